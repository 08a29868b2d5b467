// The built-in space-group settings: worked examples, whole-table invariants, and setSpaceGroup.
#include "kernel/crystal/SpaceGroupData.h"
#include "kernel/crystal/SpaceGroupTable.h"

#include <gtest/gtest.h>

#include "crystal/CrystalTestText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks a sorted table of space-group settings, keyed by 100 times the group number plus a
// setting index. Some tests compare exact lists for a few codes, some sweep the whole table, and
// others check what setSpaceGroup and setSpaceGroupFromOperations put into a SpaceGroupData.
// Operations are compared as text, or as a 3×3 matrix plus a translation through multiply and
// equalModuloLattice. A code that is not in the table yields a setting with code 0, so sweeps that
// rely on a group number pass over key 0.
const std::string kMinus = "\xE2\x88\x92";

// Lets the expected lists be typed with a plain "-", although symmetryOperationToText writes a
// negative coordinate with U+2212.
std::string ascii(const std::string& text) { return asciiMinus(text); }

std::vector<std::string> asciiTexts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) out.push_back(ascii(t));
    return out;
}

// Callers pass a pointer pair such as {p, p + 8}, which builds the vector from that range of a
// table list.
std::vector<std::string> texts(const std::vector<SymmetryOperation>& ops) {
    std::vector<std::string> out;
    for (const SymmetryOperation& o : ops) out.push_back(ascii(symmetryOperationToText(o)));
    return out;
}

// Composes a(b(x)) = A(Bx + tb) + ta, so the translation is A·tb + ta. The sum is not reduced
// modulo 1: "-x, y+1/2, -z+1/2" with itself gives (0, 1, 0), and the exact-inverse check below
// depends on seeing that whole step.
SymmetryOperation multiply(const SymmetryOperation& a, const SymmetryOperation& b) {  // b first
    const double A[9] = {a.r00, a.r01, a.r02, a.r10, a.r11, a.r12, a.r20, a.r21, a.r22};
    const double B[9] = {b.r00, b.r01, b.r02, b.r10, b.r11, b.r12, b.r20, b.r21, b.r22};
    const double tb[3] = {b.t0, b.t1, b.t2}, ta[3] = {a.t0, a.t1, a.t2};
    double R[9], t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) R[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
        t[i] = ta[i] + A[3 * i] * tb[0] + A[3 * i + 1] * tb[1] + A[3 * i + 2] * tb[2];
    }
    return {R[0], R[1], R[2], R[3], R[4], R[5], R[6], R[7], R[8], t[0], t[1], t[2]};
}

// Equal rotation and translations equal modulo 1 within 1e-9.
bool equalModuloLattice(const SymmetryOperation& a, const SymmetryOperation& b) {
    const double x[9] = {a.r00, a.r01, a.r02, a.r10, a.r11, a.r12, a.r20, a.r21, a.r22};
    const double y[9] = {b.r00, b.r01, b.r02, b.r10, b.r11, b.r12, b.r20, b.r21, b.r22};
    // Rotations must match to the last bit, which holds for products of integer matrices. Only
    // translations can pick up rounding, for example from thirds.
    for (int i = 0; i < 9; ++i)
        if (x[i] != y[i]) return false;
    const double d[3] = {a.t0 - b.t0, a.t1 - b.t1, a.t2 - b.t2};
    // The distance to the nearest integer is what counts: a difference of 0.9999999999 is 1e-10
    // from 1 and passes, while 0.5 rounds to 1, leaves 0.5 and fails.
    for (double v : d)
        if (std::fabs(v - std::round(v)) > 1e-9) return false;
    return true;
}

TEST(SpaceGroupTable, P21cWorkedExample) {
    SpaceGroupData data;
    setSpaceGroup(data, 1400);
    EXPECT_EQ(data.code, 1400);
    EXPECT_EQ(data.operations.size(), 4u);
    EXPECT_EQ(data.primitiveOperations.size(), 4u);
    EXPECT_EQ(findSpaceGroupSetting(1400).centring, LatticeCentring::P);
    EXPECT_EQ(data.operationTexts[0], "x, y, z");
    // Compared without ascii() so that the stored bytes are pinned too: the coordinate sign is
    // U+2212, the translation sign a plain "+".
    EXPECT_EQ(data.operationTexts[1], kMinus + "x, y+1/2, " + kMinus + "z+1/2");
    EXPECT_EQ(asciiTexts(data.operationTexts),
              (std::vector<std::string>{"x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z", "x, -y+1/2, z+1/2"}));
    // Inverses are not wrapped into [0, 1): y' = y+1/2 solves to y = y'-1/2. The third coordinate,
    // -z+1/2, undoes itself and keeps its +1/2.
    EXPECT_EQ(asciiTexts(data.inverseOperationTexts),
              (std::vector<std::string>{"x, y, z", "-x, y-1/2, -z+1/2", "-x, -y, -z", "x, -y+1/2, z-1/2"}));
    // A primitive lattice adds no centring copies, so both lists agree in content and order.
    EXPECT_EQ(data.primitiveOperationTexts, data.operationTexts);
}

TEST(SpaceGroupTable, GenerationOrderOfTheWorkedExamples) {
    const std::vector<std::string> cmcm = {"x, y, z",   "-x, -y, z+1/2", "x, -y, -z", "-x, y, -z+1/2",
                                           "-x, -y, -z", "x, y, -z+1/2",  "-x, y, z", "x, -y, z+1/2"};
    const SpaceGroupSetting s6300 = findSpaceGroupSetting(6300);
    // The counts are asserted, not just expected, because the pointer ranges and the loop below
    // read 8 and 16 operations straight from the table.
    ASSERT_EQ(s6300.operationCount, 16);
    ASSERT_EQ(s6300.primitiveOperationCount, 8);
    EXPECT_EQ(texts({s6300.primitiveOperations, s6300.primitiveOperations + 8}), cmcm);
    for (int i = 0; i < 8; ++i) {  // then the same eight with (1/2, 1/2, 0) added
        const SymmetryOperation& p = s6300.operations[i];
        const SymmetryOperation& c = s6300.operations[8 + i];
        // In these eight operations t0 and t1 are 0, so the centred copies hold 1/2 in both; fmod
        // would bring a sum of 1 back to 0, as the table's [0, 1) range requires.
        EXPECT_DOUBLE_EQ(c.t0, std::fmod(p.t0 + 0.5, 1.0));
        EXPECT_DOUBLE_EQ(c.t1, std::fmod(p.t1 + 0.5, 1.0));
        EXPECT_DOUBLE_EQ(c.t2, p.t2);
    }
    const SpaceGroupSetting s19500 = findSpaceGroupSetting(19500);
    ASSERT_EQ(s19500.operationCount, 12);
    // Three blocks of four, with the coordinates in the cyclic orders xyz, zxy and yzx. The signs
    // of the last block run in another order than those of the first two, so the list has to be
    // spelled out.
    EXPECT_EQ(texts({s19500.operations, s19500.operations + 12}),
              (std::vector<std::string>{"x, y, z", "-x, -y, z", "x, -y, -z", "-x, y, -z", "z, x, y", "-z, -x, y",
                                        "z, -x, -y", "-z, x, -y", "y, z, x", "y, -z, -x", "-y, z, -x", "-y, -z, x"}));
}

TEST(SpaceGroupTable, LargestAndMissingCodes) {
    SpaceGroupData data;
    setSpaceGroup(data, 22700);
    // 192 = 48 × 4, since an F lattice has four points per cell. The sweep over all settings uses
    // the same 192 and 48 as upper limits.
    EXPECT_EQ(data.operations.size(), 192u);
    EXPECT_EQ(data.primitiveOperations.size(), 48u);
    EXPECT_EQ(data.operationTexts.size(), 192u);
    EXPECT_FALSE(data.wyckoffPositions.empty());

    // The record still holds the 192 operations of 22700 when the first missing code is set, so
    // anything left over would show up here.
    for (SpaceGroupCode code : {SpaceGroupCode(9999), SpaceGroupCode(0), SpaceGroupCode(65535)}) {
        setSpaceGroup(data, code);
        // The requested code is kept in the record even though the lookup itself answers with code
        // 0. A caller therefore cannot tell from data.code that the setting was missing.
        EXPECT_EQ(data.code, code);
        EXPECT_EQ(data.operationTexts, std::vector<std::string>{"x, y, z"});
        EXPECT_EQ(data.inverseOperationTexts, std::vector<std::string>{"x, y, z"});
        EXPECT_EQ(data.primitiveOperationTexts, std::vector<std::string>{"x, y, z"});
        EXPECT_TRUE(data.wyckoffPositions.empty());
        EXPECT_EQ(spaceGroupOperations(code).size(), 1u);
        const SpaceGroupSetting s = findSpaceGroupSetting(code);
        EXPECT_EQ(s.code, 0);
        EXPECT_TRUE(s.hallSymbol.empty() && s.hermannMauguinSymbol.empty() && s.schoenfliesSymbol.empty());
        EXPECT_EQ(s.centring, LatticeCentring::None);
    }
}

TEST(SpaceGroupTable, CodesSymbolsAndCentrings) {
    const auto table = spaceGroupTable();
    // Asserted first because the next lines index the table and call back().
    ASSERT_EQ(table.size(), 765u);
    EXPECT_EQ(table[0].key, 0);
    EXPECT_EQ(table.back().key, 23000);
    EXPECT_EQ(table.back().setting.hallSymbol, "-I 4bd 2c 3");
    EXPECT_EQ(table.back().setting.hermannMauguinSymbol, "I a -3 d");
    int previousNumber = 0, expectedIndex = 0, numbers = 0;
    // Starts at 1 because each step looks at the entry before it, and key 0 belongs to no group
    // number.
    for (std::size_t i = 1; i < table.size(); ++i) {
        const SpaceGroupTableEntry& e = table[i];
        EXPECT_GT(e.key, table[i - 1].key);
        EXPECT_EQ(e.key, e.setting.code);
        // Key 1521 splits into group 15 and setting index 21.
        const int number = e.key / 100, index = e.key % 100;
        // A new group must be exactly one above the last, and its settings count up from 0 without
        // gaps. After 1400 and 1401, a 1403 would be reported with index 3 where 2 was expected.
        if (number != previousNumber) {
            EXPECT_EQ(number, previousNumber + 1) << e.key;
            expectedIndex = 0;
            previousNumber = number;
            ++numbers;
        }
        EXPECT_EQ(index, expectedIndex++) << e.key;
        if (number == 2) {
            EXPECT_EQ(e.setting.schoenfliesSymbol, "Ci^1");
        }
        const char letter = e.setting.hermannMauguinSymbol.at(0);
        const LatticeCentring expected = letter == 'P' ? LatticeCentring::P : letter == 'A' ? LatticeCentring::A
                                         : letter == 'B' ? LatticeCentring::B : letter == 'C' ? LatticeCentring::C
                                         : letter == 'I' ? LatticeCentring::I : letter == 'F' ? LatticeCentring::F
                                         : letter == 'R' ? LatticeCentring::R : LatticeCentring::None;
        // Without this, an unforeseen first letter would map to None and go unnoticed if the
        // stored centring were None as well.
        EXPECT_NE(expected, LatticeCentring::None) << e.key;
        EXPECT_EQ(e.setting.centring, expected) << e.key;
    }
    // Together with the step of one checked above, this count means that groups 1 to 230 all
    // occur.
    EXPECT_EQ(numbers, 230);
    // The double-prime axis stays part of the Hall symbol.
    EXPECT_EQ(findSpaceGroupSetting(15000).hallSymbol, "P 3 2\"");
    EXPECT_EQ(findSpaceGroupSetting(15401).hallSymbol, "P 32 2\" (0 0 1)");
}

TEST(SpaceGroupTable, OperationListInvariantsOfEverySetting) {
    for (const SpaceGroupTableEntry& e : spaceGroupTable()) {
        const SpaceGroupSetting& s = e.setting;
        SCOPED_TRACE(e.key);
        ASSERT_GE(s.operationCount, 1);
        ASSERT_LE(s.operationCount, 192);
        ASSERT_LE(s.primitiveOperationCount, 48);
        // The full list is the primitive one repeated for each lattice point of the cell, so the
        // division leaves no remainder.
        ASSERT_EQ(s.operationCount % s.primitiveOperationCount, 0);
        const SymmetryOperation id = identitySymmetryOperation();
        EXPECT_TRUE(equalModuloLattice(s.primitiveOperations[0], id));
        // Testing the sum is enough: the loop further down requires each translation to be at
        // least 0, and such numbers add up to 0 only if all of them are 0.
        EXPECT_EQ(s.primitiveOperations[0].t0 + s.primitiveOperations[0].t1 + s.primitiveOperations[0].t2, 0.0);
        for (int i = 0; i < s.operationCount; ++i) {
            const SymmetryOperation& o = s.operations[i];
            for (double t : {o.t0, o.t1, o.t2}) EXPECT_TRUE(t >= 0.0 && t < 1.0) << i;
            // Exact inverse: both products give the identity without any lattice translation.
            const SymmetryOperation left = multiply(s.inverseOperations[i], o);
            const SymmetryOperation right = multiply(o, s.inverseOperations[i]);
            for (const SymmetryOperation& p : {left, right}) {
                EXPECT_TRUE(equalModuloLattice(p, id)) << i;
                // The check above ignores whole lattice steps and this one rejects them. If the
                // inverse of y+1/2 were stored as y+1/2, the product would carry t1 = 1, pass the
                // first check and fail here.
                EXPECT_LT(std::fabs(p.t0) + std::fabs(p.t1) + std::fabs(p.t2), 1e-12) << i;
            }
        }
        for (int i = 0; i < s.primitiveOperationCount; ++i) {
            for (double t : {s.primitiveOperations[i].t0, s.primitiveOperations[i].t1, s.primitiveOperations[i].t2})
                EXPECT_TRUE(t >= 0.0 && t < 1.0);
            // The primitive operations must be the leading entries of the full list in the same
            // order, so an index below primitiveOperationCount means the same operation in both.
            EXPECT_TRUE(equalModuloLattice(s.primitiveOperations[i], s.operations[i])) << i;
        }
        // Closed under composition modulo the lattice, and no operation listed twice.
        for (int i = 0; i < s.operationCount; ++i)
            for (int j = 0; j < s.operationCount; ++j) {
                const SymmetryOperation p = multiply(s.operations[i], s.operations[j]);
                int found = 0;
                // Each match adds 1: a total of 0 means the product is not in the list, 2 that an
                // operation is listed twice. For 192 operations this makes 192³, about 7 million,
                // comparisons.
                for (int k = 0; k < s.operationCount; ++k) found += equalModuloLattice(p, s.operations[k]);
                ASSERT_EQ(found, 1) << i << " * " << j;
            }
    }
}

TEST(SpaceGroupTable, EverySettingHasItsTypesPrimitiveCountExceptFourFlaggedOnes) {
    // Maps a group number to the primitive count of its index-0 setting. It is filled in a pass of
    // its own before the comparison.
    std::map<int, int> standard;
    for (const SpaceGroupTableEntry& e : spaceGroupTable())
        if (e.key != 0 && e.key % 100 == 0) standard[e.key / 100] = e.setting.primitiveOperationCount;
    for (const SpaceGroupTableEntry& e : spaceGroupTable()) {
        if (e.key == 0) continue;
        if (e.key >= 1518 && e.key <= 1521) {
            // Listed under C2h^6 (15) with "C -2yc (…)" Hall symbols, which generate Cc-type groups:
            // two coset representatives and no inversion. Codes are file format, so they stay.
            EXPECT_EQ(e.setting.primitiveOperationCount, 2) << e.key;
            EXPECT_EQ(e.setting.schoenfliesSymbol, "C2h^6");
            continue;
        }
        // A group with no index-0 setting would read as 0 from the map and fail here.
        EXPECT_EQ(e.setting.primitiveOperationCount, standard[e.key / 100]) << e.key;
    }
    // Pins both ends of the exempt range 1518 to 1521, so a renumbering cannot silently shift the
    // exemption onto other settings.
    EXPECT_EQ(findSpaceGroupSetting(1518).hermannMauguinSymbol, "F d 1 1");
    EXPECT_EQ(findSpaceGroupSetting(1521).hallSymbol, "C -2yc (x-1/2*z+3/8,y+3/8,1/2*z)");
}

TEST(SpaceGroupTable, ChangedBasesCarryTheirOwnLattice) {
    // A doubled cell keeps its lattice letter P but carries the extra translation.
    const SpaceGroupSetting s303 = findSpaceGroupSetting(303);
    EXPECT_EQ(s303.hallSymbol, "P 2y (1/2*x,y,-1/2*x+z)");
    // Two operations times two lattice points give four: the last two listed are the first two
    // with (1/2, 0, 1/2) added.
    EXPECT_EQ(s303.primitiveOperationCount, 2);
    EXPECT_EQ(s303.operationCount, 4);
    EXPECT_EQ(texts({s303.operations, s303.operations + 4}),
              (std::vector<std::string>{"x, y, z", "-x, y, -z", "x+1/2, y, z+1/2", "-x+1/2, y, -z+1/2"}));
    // An origin shift in twelfths keeps the order of the unshifted list: 2-folds at −z+1/6.
    const SpaceGroupSetting shifted = findSpaceGroupSetting(15401), plain = findSpaceGroupSetting(15400);
    ASSERT_EQ(shifted.operationCount, plain.operationCount);
    for (int i = 0; i < plain.operationCount; ++i) {
        const SymmetryOperation& a = plain.operations[i];
        const SymmetryOperation& b = shifted.operations[i];
        // Moving the origin changes translations only, so equal indices must hold equal rotations.
        // These four matrix entries are enough to tell the six rotations of this group apart.
        EXPECT_TRUE(a.r00 == b.r00 && a.r11 == b.r11 && a.r22 == b.r22 && a.r01 == b.r01) << i;
    }
    // Turning z over about a point 1/12 up gives -z + 2/12, hence the 1/6.
    EXPECT_EQ(ascii(symmetryOperationToText(shifted.operations[3])), "y, x, -z+1/6");
    // "C 2y (x+1/4,y+1/4,z)": C centring becomes (1/2, 1/2, 0) again.
    const SpaceGroupSetting s512 = findSpaceGroupSetting(512);
    EXPECT_EQ(s512.hallSymbol, "C 2y (x+1/4,y+1/4,z)");
    // Shifting the axis by 1/4 turns -x into -x+1/2. The centred copy adds another 1/2, which
    // makes a whole step and drops out, leaving "-x, y+1/2, -z" as the fourth entry.
    EXPECT_EQ(texts({s512.operations, s512.operations + 4}),
              (std::vector<std::string>{"x, y, z", "-x+1/2, y, -z", "x+1/2, y+1/2, z", "-x, y+1/2, -z"}));
}

// FNV-1a over the operation texts of every setting in table order: freezes the order of the
// operations, which documents refer to by index, for the settings whose order is our own choice.
TEST(SpaceGroupTable, OperationOrderIsFrozen) {
    // Unsigned 64-bit arithmetic wraps by definition, so the result is the same on every platform.
    std::uint64_t hash = 14695981039346656037ull;
    for (const SpaceGroupTableEntry& e : spaceGroupTable())
        for (int i = 0; i < e.setting.operationCount; ++i)
            for (unsigned char c : symmetryOperationToText(e.setting.operations[i]) + ";") {
                // The XOR has to come before the multiplication; the other order is a different
                // hash. Reading bytes as unsigned char makes 0xE2 of the display minus enter as
                // 226 instead of a sign-extended value.
                hash ^= c;
                hash *= 1099511628211ull;
            }
    // The hash covers the written text, so a change in how operations are formatted alters it just
    // as a reordering does. The inverse and primitive lists are not part of it.
    EXPECT_EQ(hash, 2036567663825232357ull);
}

TEST(SpaceGroupTable, SetSpaceGroupGivesCopiesAndTextsOfEverySetting) {
    SpaceGroupData data;  // reused, as when a structure's group is set again
    for (const SpaceGroupTableEntry& e : spaceGroupTable()) {
        setSpaceGroup(data, e.key);
        const SpaceGroupSetting& s = e.setting;
        // Operations left over from the setting before, or appended to them, would already fail on
        // the size.
        ASSERT_EQ(data.operations.size(), s.operationCount) << e.key;
        ASSERT_EQ(data.primitiveOperationTexts.size(), s.primitiveOperationCount) << e.key;
        for (int i = 0; i < s.operationCount; ++i) {
            EXPECT_EQ(data.operationTexts[i], symmetryOperationToText(s.operations[i])) << e.key;
            EXPECT_EQ(data.inverseOperationTexts[i], symmetryOperationToText(s.inverseOperations[i])) << e.key;
            // The numbers are sampled by one component; the texts above compare the rest as far as
            // the text shows it.
            EXPECT_EQ(data.inverseOperations[i].t1, s.inverseOperations[i].t1);
        }
        for (int i = 0; i < s.primitiveOperationCount; ++i)
            EXPECT_EQ(data.primitiveOperationTexts[i], symmetryOperationToText(s.primitiveOperations[i])) << e.key;
        EXPECT_EQ(data.wyckoffPositions.size(), wyckoffPositions(e.key).size());
    }
}

TEST(SpaceGroupTable, SpaceGroupDataIsAnOrdinaryValue) {
    SpaceGroupData a;
    setSpaceGroup(a, 6300);
    SpaceGroupData b = a;
    EXPECT_EQ(b.operationTexts, a.operationTexts);
    SpaceGroupData c = std::move(a);
    EXPECT_EQ(c.operations.size(), 16u);
    // A moved-from std::vector is empty after move construction. If the type fell back to copying,
    // the 16 operations would still be in a.
    EXPECT_TRUE(a.operations.empty());  // NOLINT(bugprone-use-after-move): moving empties the source
    // Going from 16 operations down to 2 shows that the lists are replaced, not extended.
    setSpaceGroup(c, 200);
    EXPECT_EQ(c.operations.size(), 2u);
    EXPECT_EQ(c.operationTexts.size(), 2u);
}

TEST(SpaceGroupTable, EverySettingIsFoundByItsOwnOperations) {
    for (const SpaceGroupTableEntry& e : spaceGroupTable()) {
        const SpaceGroupSetting& s = e.setting;
        // 0 is also the answer for "no such setting", so finding it would prove nothing.
        if (s.code == 0) continue;
        // In another order, one translation a whole cell off. That each list finds its own
        // setting also shows that no two settings have the same operations.
        std::vector<SymmetryOperation> list(s.operations, s.operations + s.operationCount);
        // After the reversal the front is the last table operation and the back is the identity.
        std::reverse(list.begin(), list.end());
        list.front().t0 += 1.0;
        ASSERT_EQ(findSettingWithOperations(list), s.code);
        // One operation short, or one of them twice, is no setting of that size.
        if (s.operationCount > 1) {
            // Overwriting the identity with the front entry keeps the length but leaves one
            // operation doubled and one absent. Dropping that copy then gives a list that is one
            // short without duplicates. With a single operation neither step would make sense.
            list.back() = list.front();
            EXPECT_NE(findSettingWithOperations(list), s.code) << s.code;
            list.pop_back();
            EXPECT_NE(findSettingWithOperations(list), s.code) << s.code;
        }
    }
}

TEST(SpaceGroupTable, SpaceGroupDataFromOperationsAsListed) {
    // C 2/c with its origin moved by (1/4, 0, 0): no table setting, taken as it stands.
    std::vector<SymmetryOperation> list = spaceGroupOperations(1500);
    for (SymmetryOperation& op : list) {
        // Moving the origin by p changes a translation to t + p - R·p. For p = 1/4 along x that
        // adds 0 where r00 is 1 and 1/2 where it is -1, so -x becomes -x+1/2.
        op.t0 += 0.25 - 0.25 * op.r00;
        // Brings a centred copy with 1/2 + 1/2 = 1 back to 0.
        op.t0 -= std::floor(op.t0);
    }
    // The rest of the test only means something if the table really has no such list.
    ASSERT_EQ(findSettingWithOperations(list), 0);
    SpaceGroupData data;
    setSpaceGroup(data, 1500);
    // The record is filled from the table first, so the call must replace what came with 1500. The
    // code passed in is kept although the operations are not those of that setting.
    setSpaceGroupFromOperations(data, 1500, list);
    EXPECT_EQ(data.code, 1500);
    ASSERT_EQ(data.operations.size(), 8u);
    EXPECT_EQ(data.primitiveOperations.size(), 4u);  // the C centring found among the list
    EXPECT_TRUE(data.wyckoffPositions.empty());
    ASSERT_EQ(data.inverseOperations.size(), 8u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Here the inverses are held to the identity only modulo the lattice, less strictly than
        // those of the table.
        EXPECT_TRUE(equalModuloLattice(multiply(data.inverseOperations[i], list[i]), identitySymmetryOperation())) << i;
        // The order of the caller's list is preserved, index by index.
        EXPECT_EQ(data.operationTexts[i], symmetryOperationToText(list[i]));
    }
    EXPECT_EQ(data.primitiveOperationTexts.size(), 4u);
    EXPECT_EQ(data.inverseOperationTexts.size(), 8u);
}

}  // namespace
