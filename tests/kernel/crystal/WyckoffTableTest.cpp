// The built-in Wyckoff positions: worked examples, coverage and per-setting invariants, with the
// general position checked against the operations generated from the Hall symbols.
#include "kernel/crystal/SpaceGroupData.h"
#include "kernel/crystal/SpaceGroupTable.h"
#include "kernel/crystal/WyckoffTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string label(const WyckoffPositionEntry& e) { return std::string(e.label, strnlen(e.label, 4)); }

// The triplet as a symmetry operation (rows from the column-ordered map).
SymmetryOperation asOperation(const WyckoffPositionEntry& e) {
    const double* m = e.map;
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8], m[9], m[10], m[11]};
}

bool sameModuloOne(const SymmetryOperation& a, const SymmetryOperation& b) {
    const double x[12] = {a.r00, a.r01, a.r02, a.r10, a.r11, a.r12, a.r20, a.r21, a.r22, a.t0, a.t1, a.t2};
    const double y[12] = {b.r00, b.r01, b.r02, b.r10, b.r11, b.r12, b.r20, b.r21, b.r22, b.t0, b.t1, b.t2};
    for (int i = 0; i < 9; ++i)
        if (std::fabs(x[i] - y[i]) > 1e-12) return false;
    for (int i = 9; i < 12; ++i) {
        const double d = x[i] - y[i];
        if (std::fabs(d - std::round(d)) > 1e-9) return false;
    }
    return true;
}

TEST(WyckoffTable, WorkedExamples) {
    const std::vector<WyckoffPositionEntry> p1 = wyckoffPositions(200);
    ASSERT_GE(p1.size(), 3u);
    EXPECT_EQ(label(p1[0]), "2i");
    EXPECT_EQ(label(p1[1]), "2i");
    EXPECT_STREQ(p1[0].siteSymmetry, "1");
    EXPECT_EQ(label(p1.back()), "1a");
    EXPECT_STREQ(p1.back().siteSymmetry, "-1");
    EXPECT_EQ(p1.size(), 2u + 8u);  // 2i and the eight inversion centres 1h … 1a
    EXPECT_TRUE(wyckoffPositions(101).empty());
    EXPECT_TRUE(wyckoffPositions(0).empty());
    EXPECT_TRUE(wyckoffPositions(9999).empty());
    // No tabulated setting has the operations of this origin shift.
    EXPECT_TRUE(wyckoffPositions(15401).empty());
    EXPECT_FALSE(wyckoffPositions(15100).empty());  // "P 31 2 (0 0 4)" is covered

    // setSpaceGroup keeps them in reverse order: lowest multiplicity first.
    SpaceGroupData data;
    setSpaceGroup(data, 200);
    ASSERT_EQ(data.wyckoffPositions.size(), p1.size());
    EXPECT_EQ(label(data.wyckoffPositions.front()), "1a");
    EXPECT_EQ(label(data.wyckoffPositions.back()), "2i");

    // 47: the 27th position is lettered A (α); site symmetries are oriented to the setting's axes.
    bool alpha = false;
    for (const WyckoffPositionEntry& e : wyckoffPositions(4700)) alpha = alpha || label(e) == "8A";
    EXPECT_TRUE(alpha);
    bool oriented = false;
    for (const WyckoffPositionEntry& e : wyckoffPositions(2501)) {  // P 2 m m
        const SymmetryOperation o = asOperation(e);
        if (o.r00 == 1 && o.r11 == 0 && o.r22 == 1 && o.t1 == 0 && o.r01 == 0 && o.r02 == 0 && o.r20 == 0)
            oriented = oriented || std::string(e.siteSymmetry) == ".m.";
    }
    EXPECT_TRUE(oriented);
}

TEST(WyckoffTable, CoverageAndPerSettingInvariants) {
    int settingsWithData = 0;
    std::size_t triplets = 0;
    for (const SpaceGroupTableEntry& t : spaceGroupTable()) {
        const std::vector<WyckoffPositionEntry> w = wyckoffPositions(t.key);
        const SpaceGroupSetting& s = t.setting;
        const bool noData = t.key == 0 || (t.key >= 101 && t.key <= 105) || (t.key >= 201 && t.key <= 205) ||
                            t.key == 406 || t.key == 712 || t.key == 15401 ||
                            (s.hallSymbol.find('(') != std::string_view::npos &&
                             s.hallSymbol.find(',') != std::string_view::npos);
        EXPECT_EQ(w.empty(), noData) << t.key;
        if (w.empty()) continue;
        SCOPED_TRACE(t.key);
        ++settingsWithData;
        triplets += w.size();

        // The general position is the whole group: its triplets are the setting's operations.
        ASSERT_EQ(w[0].multiplicity, s.operationCount);
        for (int i = 0; i < s.operationCount; ++i) {
            int found = 0;
            for (int k = 0; k < s.operationCount; ++k) found += sameModuloOne(s.operations[i], asOperation(w[k]));
            EXPECT_EQ(found, 1) << "operation " << i;
        }

        // Positions: multiplicity triplets each, letters descending, labels and symbols well formed,
        // and every triplet's centring copies present.
        std::size_t first = 0;
        char previousLetter = 0;
        while (first < w.size()) {
            const WyckoffPositionEntry& head = w[first];
            ASSERT_GT(head.multiplicity, 0);
            ASSERT_LE(first + head.multiplicity, w.size());
            EXPECT_EQ(label(head), std::to_string(head.multiplicity) + head.letter);
            EXPECT_LE(std::strlen(head.siteSymmetry), 6u);
            if (previousLetter != 0 && previousLetter != 'A') {
                EXPECT_LT(head.letter, previousLetter);
            }
            previousLetter = head.letter;
            EXPECT_EQ(s.operationCount % head.multiplicity, 0);
            for (std::size_t k = first; k < first + head.multiplicity; ++k) {
                EXPECT_EQ(label(w[k]), label(head));
                EXPECT_STREQ(w[k].siteSymmetry, head.siteSymmetry);
                for (double v : {w[k].map[9], w[k].map[10], w[k].map[11]}) EXPECT_TRUE(v >= 0.0 && v < 1.0);
                for (int c = s.primitiveOperationCount; c < s.operationCount; c += s.primitiveOperationCount) {
                    SymmetryOperation copy = asOperation(w[k]);
                    copy.t0 += s.operations[c].t0;
                    copy.t1 += s.operations[c].t1;
                    copy.t2 += s.operations[c].t2;
                    int found = 0;
                    for (std::size_t m = first; m < first + head.multiplicity; ++m)
                        found += sameModuloOne(copy, asOperation(w[m]));
                    EXPECT_EQ(found, 1) << label(head) << " triplet " << k - first;
                }
            }
            first += head.multiplicity;
        }
    }
    EXPECT_EQ(settingsWithData, 527);
    EXPECT_EQ(triplets, 24079u);
}

}  // namespace
