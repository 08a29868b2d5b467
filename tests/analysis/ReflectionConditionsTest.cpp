// The condition types and index classes as tables of cases, and the rows derived from every
// built-in setting's operations: against the absences themselves and against the rows that
// International Tables gives for a selection of settings.
#include "analysis/ReflectionConditions.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

namespace {

// Rows written out in International Tables' terms (classes 00l 0k0 0kl h00 h0l hk0 hkl 0kk hh0 hhl
// h0h hkk hkh hhh), as listed for these settings with three corrections:
// - the two rhombohedral-axes rows carried type 21 (|h| ≥ |k| ≥ |l|) on hkl, which removes whole
//   orbits of allowed reflections (±(3, 1, 2) in R 3); a rhombohedral-axes lattice is primitive,
//   so they stand here with no integral condition;
// - R 3 c in hexagonal axes lacked its glide's zone condition (h −h 0 l, l even; here on its
//   equivalent h0l), so it allowed (1, 0, 1), whose waves the glide cancels.
struct KnownRow {
    unsigned code;
    const char* setting;
    ReflectionConditionRow row;
};
const KnownRow kKnownRows[] = {
    {100, "P 1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {102, "B 1", {3, 0, 3, 1, 5, 1, 5, 0, 0, 0, 0, 0, 0, 0}},
    {104, "F 1", {3, 2, 27, 1, 28, 26, 7, 0, 0, 0, 0, 0, 0, 0}},
    {105, "I 1", {3, 2, 4, 1, 5, 6, 13, 0, 0, 0, 0, 0, 0, 0}},
    {400, "P 1 21 1", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {401, "P 1 1 21", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {402, "P 21 1 1", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {500, "C 1 2 1", {0, 2, 2, 1, 1, 6, 6, 0, 0, 0, 0, 0, 0, 0}},
    {4300, "F d d 2", {19, 17, 29, 16, 30, 0, 7, 29, 0, 0, 30, 0, 0, 0}},
    {7000, "F d d d", {19, 17, 29, 16, 30, 31, 7, 29, 31, 0, 30, 0, 0, 0}},
    {10300, "P 4 c c", {3, 0, 3, 0, 3, 0, 0, 2, 0, 3, 1, 0, 0, 1}},
    {14100, "I 41/a m d", {19, 2, 4, 1, 5, 26, 13, 0, 0, 12, 0, 0, 0, 12}},
    {14400, "P 31", {18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {14600, "R 3 (hexagonal axes)", {18, 0, 0, 0, 0, 0, 14, 0, 0, 18, 0, 0, 0, 0}},
    {14601, "R 3 (rhombohedral axes)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {16100, "R 3 c (hexagonal axes)", {20, 0, 0, 0, 3, 0, 14, 0, 0, 18, 0, 0, 0, 0}},
    {16101, "R 3 c (rhombohedral axes)", {3, 2, 0, 1, 0, 0, 0, 0, 0, 3, 0, 1, 2, 1}},
    {16900, "P 61", {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {19400, "P 63/m m c", {3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1}},
    {22600, "F m -3 c", {3, 2, 27, 1, 28, 26, 7, 0, 0, 28, 0, 26, 26, 1}},
    {23000, "I a -3 d", {19, 17, 27, 16, 28, 26, 13, 0, 0, 12, 0, 25, 23, 12}},
};

constexpr std::int32_t kRange = 8;

// Every (h, k, l) ≠ 0 with |h|, |k|, |l| ≤ kRange for which `wrong` holds, as text (empty when none).
template<typename Wrong>
std::string reflectionsWhere(Wrong wrong)
{
    std::string out;
    for (std::int32_t h = -kRange; h <= kRange; ++h)
        for (std::int32_t k = -kRange; k <= kRange; ++k)
            for (std::int32_t l = -kRange; l <= kRange; ++l) {
                if (h == 0 && k == 0 && l == 0)
                    continue;
                if (wrong(MillerIndex{h, k, l}) && out.size() < 200)
                    out += fmt::format("({:d} {:d} {:d}) ", h, k, l);
            }
    return out;
}

// The reflections that a row, read over each orbit, treats otherwise than the setting's operations.
std::string disagreements(const ReflectionConditionRow& row, const ReflectionSymmetry& symmetry)
{
    return reflectionsWhere([&](const MillerIndex& h) { return passesConditionRow(row, symmetry, h) == symmetry.isSystematicallyAbsent(h); });
}

TEST(ReflectionConditions, ConditionTypes)
{
    struct Case {
        std::uint8_t type;
        MillerIndex hkl;
        bool allowed;
    };
    const Case cases[] = {
        {0, {1, 1, 1}, true},      {1, {-3, 0, 0}, false},    {1, {-2, 1, 1}, true},    {2, {0, 1, 0}, false},
        {3, {0, 0, -4}, true},     {4, {0, 1, 2}, false},     {5, {1, 0, -1}, true},    {6, {1, 2, 0}, false},
        {7, {1, 1, 1}, true},      {7, {2, 0, 2}, true},      {7, {1, 1, 0}, false},    {8, {0, 2, 2}, true},
        {8, {0, 2, 0}, false},     {9, {1, 0, 3}, true},      {10, {3, -3, 0}, true},   {11, {5, 0, 2}, true},
        {11, {5, 0, 1}, false},    {12, {1, 0, 2}, true},     {12, {2, 0, 2}, false},   {13, {1, 1, 1}, false},
        {14, {2, 0, 0}, false},    {14, {1, 0, -2}, true},    {14, {-1, 0, 1}, false},  {15, {-1, 0, 1}, true},
        {16, {-4, 0, 0}, true},    {16, {2, 0, 0}, false},    {17, {0, 8, 0}, true},    {18, {0, 0, -3}, true},
        {18, {0, 0, 4}, false},    {19, {0, 0, 2}, false},    {20, {0, 0, 3}, false},   {20, {0, 0, -12}, true},
        {21, {3, 2, 1}, true},     {21, {1, 2, 3}, false},    {22, {1, 2, 0}, true},    {22, {2, 1, 0}, false},
        {23, {1, 2, 0}, true},     {23, {2, 2, 0}, false},    {24, {2, 1, 0}, true},    {25, {2, 1, 0}, true},
        {25, {2, 2, 0}, false},    {26, {2, 4, 1}, true},     {26, {2, 1, 2}, false},   {27, {1, 2, 2}, true},
        {28, {1, 2, 2}, false},    {29, {0, 2, 2}, true},     {29, {0, 2, 4}, false},   {30, {2, 0, 6}, true},
        {31, {4, 2, 0}, false},    {31, {2, 2, 0}, true},     {32, {1, 2, 3}, true},    {255, {1, 0, 0}, true},
        // Negative indices and extremes of 32 bits: no sum may wrap.
        {4, {0, 2147483647, 2147483647}, true},   {14, {-2147483647 - 1, 2147483647, 2147483647}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testReflectionCondition(c.type, c.hkl[0], c.hkl[1], c.hkl[2]), c.allowed)
            << int(c.type) << " (" << c.hkl[0] << " " << c.hkl[1] << " " << c.hkl[2] << ")";
}

TEST(ReflectionConditions, ClassMembershipIsLiteral)
{
    using C = ReflectionClass;
    const auto bits = [](std::initializer_list<C> classes) {
        std::uint16_t out = 0;
        for (const C c : classes)
            out |= static_cast<std::uint16_t>(1u << static_cast<unsigned>(c));
        return out;
    };
    struct Case {
        MillerIndex hkl;
        std::uint16_t classes;
    };
    const Case cases[] = {
        {{1, 2, 3}, bits({C::Indexhkl})},
        {{0, 0, 5}, bits({C::Index00l, C::Index0kl, C::Indexh0l, C::Indexhhl, C::Indexhkl})},
        {{-4, 0, 0}, bits({C::Indexh00, C::Indexh0l, C::Indexhk0, C::Indexhkk, C::Indexhkl})},
        {{0, 3, 0}, bits({C::Index0k0, C::Index0kl, C::Indexhk0, C::Indexhkh, C::Indexhkl})},
        {{2, 2, 0}, bits({C::Indexhh0, C::Indexhk0, C::Indexhhl, C::Indexhkl})},
        {{0, 2, 2}, bits({C::Index0kk, C::Index0kl, C::Indexhkk, C::Indexhkl})},
        {{2, 0, 2}, bits({C::Indexh0h, C::Indexh0l, C::Indexhkh, C::Indexhkl})},
        {{1, 1, 1}, bits({C::Indexhhh, C::Indexhhl, C::Indexhkk, C::Indexhkh, C::Indexhkl})},
        {{1, -1, 1}, bits({C::Indexhkh, C::Indexhkl})},   // no class tests k = −h
        {{1, 1, 2}, bits({C::Indexhhl, C::Indexhkl})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reflectionClassesOf(c.hkl), c.classes) << c.hkl[0] << " " << c.hkl[1] << " " << c.hkl[2];
}

// Three settings whose change of basis adds centring vectors that no condition type can say:
// (1/4, 1/2, 3/4) in "C -2yc (1/2*x,y,-1/2*x+z)", (1/2, 0, 0) beside (0, 1/2, 1/2) in
// "C 2 -2 (1/2*z,x,y)" (h even and k + l even), and a rhombohedral centring with a glide across
// [1 −1 0] in "-C 2yc (x+y-16/3*z,-x+y+16/3*z,1/3*z)". The reflection list takes its absences from
// the operations, so their patterns are right all the same.
bool isBeyondConditionTypes(SpaceGroupCode code)
{
    return code == 918 || code == 3505 || code == 1523;
}

// The heart of the table: for all 764 settings, a row derived from the operations, read over each
// reflection's orbit, gives exactly the operations' absences, and never removes an allowed
// reflection where it cannot.
TEST(ReflectionConditions, DerivedRowOfEverySettingGivesItsAbsences)
{
    std::size_t settings = 0;
    for (const SpaceGroupTableEntry& entry : spaceGroupTable()) {
        if (entry.key == 0)
            continue;
        ++settings;
        SCOPED_TRACE(std::to_string(entry.key) + " " + std::string(entry.setting.hallSymbol));
        const ReflectionSymmetry symmetry(entry.key);
        const ReflectionConditionRow row = reflectionConditionMask(entry.key);
        EXPECT_NE(row[static_cast<std::size_t>(ReflectionClass::Indexhkl)], 21);
        if (!isBeyondConditionTypes(entry.key)) {
            EXPECT_EQ(disagreements(row, symmetry), "");
            continue;
        }
        EXPECT_NE(disagreements(row, symmetry), "");
        EXPECT_EQ(reflectionsWhere([&](const MillerIndex& h) {
                      return !passesConditionRow(row, symmetry, h) && !symmetry.isSystematicallyAbsent(h);
                  }),
                  "");
    }
    EXPECT_EQ(settings, 764u);
}

TEST(ReflectionConditions, DerivedRowsAgreeWithInternationalTables)
{
    for (const KnownRow& known : kKnownRows) {
        SCOPED_TRACE(known.setting);
        const ReflectionSymmetry symmetry(static_cast<SpaceGroupCode>(known.code));
        EXPECT_EQ(disagreements(known.row, symmetry), "");
    }
}

TEST(ReflectionConditions, RowsWithoutConditionsAndUnknownCodes)
{
    const ReflectionConditionRow none{};
    EXPECT_EQ(reflectionConditionMask(0), none);
    EXPECT_EQ(reflectionConditionMask(100), none);     // P 1
    EXPECT_EQ(reflectionConditionMask(23100), none);   // missing from the table
    EXPECT_EQ(reflectionConditionMask(14601), none);   // R 3, rhombohedral axes: primitive
}

TEST(ReflectionConditions, PartRowsReadLiterallyAndByOrbit)
{
    // F 1: (1, 0, 0) fails h00 (h even); (1, 1, 1) passes type 7 on hkl.
    const ReflectionConditionRow f1 = reflectionConditionMask(104);
    EXPECT_FALSE(passesConditionRow(f1, {1, 0, 0}));
    EXPECT_TRUE(passesConditionRow(f1, {1, 1, 1}));
    // P 4 c c: (1, 1, 1) fails hhl (l even). (1, −1, 1) passes every class it belongs to, but
    // it is the image of (1, 1, 1) under the fourfold axis and is just as absent.
    const ReflectionConditionRow p4cc = reflectionConditionMask(10300);
    const ReflectionSymmetry symmetry(10300);
    EXPECT_FALSE(passesConditionRow(p4cc, {1, 1, 1}));
    EXPECT_TRUE(passesConditionRow(p4cc, {1, -1, 1}));
    EXPECT_FALSE(passesConditionRow(p4cc, symmetry, {1, -1, 1}));
    EXPECT_TRUE(symmetry.isSystematicallyAbsent({1, -1, 1}));
    // R 3 in rhombohedral axes: type 21 on hkl, as once listed, would remove (3, 1, 2), which no
    // operation makes absent.
    ReflectionConditionRow listed{};
    listed[static_cast<std::size_t>(ReflectionClass::Indexhkl)] = 21;
    EXPECT_FALSE(passesConditionRow(listed, {3, 1, 2}));
    EXPECT_FALSE(ReflectionSymmetry(14601).isSystematicallyAbsent({3, 1, 2}));
    EXPECT_TRUE(passesConditionRow(reflectionConditionMask(14601), {3, 1, 2}));
    // R 3 c in rhombohedral axes keeps its zone conditions: hhl l even, hhh h even.
    const ReflectionConditionRow r3c = reflectionConditionMask(16101);
    EXPECT_EQ(r3c[static_cast<std::size_t>(ReflectionClass::Indexhkl)], 0);
    EXPECT_FALSE(passesConditionRow(r3c, {1, 1, 1}));
    EXPECT_FALSE(passesConditionRow(r3c, {2, 2, 1}));
    EXPECT_TRUE(passesConditionRow(r3c, {3, 1, 2}));
}

} // namespace
