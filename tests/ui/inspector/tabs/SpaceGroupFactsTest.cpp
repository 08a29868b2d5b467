// The facts the unit-cell tab derives from a space-group number: crystal system and Laue class
// at the borders of their ranges, Bravais names, and the sizes of the three sets of groups.
#include "ui/inspector/tabs/SpaceGroupFacts.h"

#include <gtest/gtest.h>

namespace {

using namespace Tolmerand::UI;

// Checks pure functions that map a space-group number, or a code built from it, to names and set
// memberships. The table holds the first and last number of each range with one Laue class, so a
// border shifted by one fails on one side. Values outside the valid range must give a fallback
// name or false.
TEST(SpaceGroupFacts, SystemsAndLaueClassesAtTheirBorders)
{
    struct Case {
        int number;
        const char* system;
        const char* laue;
    };
    const Case cases[] = {
        {1, "Triclinic", "-1"},      {2, "Triclinic", "-1"},       {3, "Monoclinic", "2/m"},   {15, "Monoclinic", "2/m"},
        {16, "Orthorhombic", "mmm"}, {74, "Orthorhombic", "mmm"},  {75, "Tetragonal", "4/m"},  {88, "Tetragonal", "4/m"},
        {89, "Tetragonal", "4/mmm"}, {142, "Tetragonal", "4/mmm"}, {143, "Trigonal", "-3"},    {148, "Trigonal", "-3"},
        {149, "Trigonal", "-3m"},    {167, "Trigonal", "-3m"},     {168, "Hexagonal", "6/m"},  {176, "Hexagonal", "6/m"},
        {177, "Hexagonal", "6/mmm"}, {194, "Hexagonal", "6/mmm"},  {195, "Cubic", "m-3"},      {206, "Cubic", "m-3"},
        {207, "Cubic", "m-3m"},      {230, "Cubic", "m-3m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crystalSystemName(c.number), c.system) << c.number;
        // The Laue lookup takes the number times 100 plus a setting, so group 15 is passed as
        // 1501; the crystal system takes the plain number.
        EXPECT_EQ(laueClassName(c.number * 100 + 1), c.laue) << c.number;
    }
    EXPECT_EQ(crystalSystemName(0), "None");
    EXPECT_EQ(crystalSystemName(231), "None");
    // The last two digits are cut off by integer division: 99 gives group 0 and 23100 gives 231,
    // both outside 1 to 230, while 23099 still gives 230.
    EXPECT_EQ(laueClassName(99), "unknown");
    EXPECT_EQ(laueClassName(23100), "unknown");
    EXPECT_EQ(laueClassName(23099), "m-3m");
}

TEST(SpaceGroupFacts, BravaisNames)
{
    // Values 1 to 8 have names; 0, 9 and 255 check both sides of that range.
    EXPECT_EQ(bravaisTypeName(0), "None");
    EXPECT_EQ(bravaisTypeName(1), "Primitive (P)");
    EXPECT_EQ(bravaisTypeName(4), "Single-face centered (C)");
    EXPECT_EQ(bravaisTypeName(7), "Rhombohedrally centered (R)");
    EXPECT_EQ(bravaisTypeName(8), "Hexagonally centered (H)");
    EXPECT_EQ(bravaisTypeName(9), "None");
    EXPECT_EQ(bravaisTypeName(255), "None");
}

TEST(SpaceGroupFacts, TheThreeSetsHaveTheirSizesAndKnownMembers)
{
    int centro = 0, enantio = 0, polar = 0;
    // The loop runs past both ends of 1 to 230, so an out-of-range number wrongly taken as a
    // member would upset the totals.
    for (int n = -5; n <= 240; ++n) {
        // A true result adds 1.
        centro += isCentrosymmetricGroup(n);
        enantio += isEnantiomorphicGroup(n);
        polar += isPolarGroup(n);
        // A polar group has no inversion centre.
        EXPECT_FALSE(isPolarGroup(n) && isCentrosymmetricGroup(n)) << n;
    }
    EXPECT_EQ(centro, 92);
    EXPECT_EQ(enantio, 22);
    EXPECT_EQ(polar, 68);
    EXPECT_TRUE(isPolarGroup(99));
    EXPECT_FALSE(isCentrosymmetricGroup(99));
    EXPECT_TRUE(isCentrosymmetricGroup(123));
    EXPECT_FALSE(isPolarGroup(123));
    // 76 and 78 are mirror images of each other, while 77 between them is its own, so the set
    // cannot be tested as one continuous range.
    EXPECT_TRUE(isEnantiomorphicGroup(76));
    EXPECT_TRUE(isEnantiomorphicGroup(78));
    EXPECT_FALSE(isEnantiomorphicGroup(77));
}

} // namespace
