/*
 * Checks how point groups are named and how one is chosen from a finished list of symmetry
 * operations, with no atoms searched. Hand-written operations go through classify(), which loads
 * them into a fresh PointGroupFinder and returns the name of the group that classifyPointGroup()
 * picks. The operation list, the inversion flag and the linear flag together decide that result.
 * One last check fills a finder directly, because the classification also leaves its counts there
 * and classify() discards its finder.
 */
#include "coordination/PointGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coordination/PointGroupFinder.h"

namespace {

using Kind = SymmetryElementKind;

// An operation list as a search leaves it; axes only need to be distinct where they are counted.
struct Operation {
    Kind kind;
    // Both stay 0 for mirrors; for rotations, order 3 with power 2 means two thirds of a turn.
    std::uint32_t order = 0, power = 0;
    Vec3d axis{0, 0, 1};
};

std::string classify(const std::vector<Operation>& operations, bool inversion, bool linear = false)
{
    PointGroupFinder finder;
    // The identity goes in first, as findPointGroup() leaves it, so an empty case still holds one
    // element.
    finder.elements.push_back({Vec3d{}, Kind::Identity, 0, 0});
    for (const Operation& o : operations) finder.elements.push_back({o.axis, o.kind, o.order, o.power});
    // Inversion reaches the classification through this flag alone; no Inversion element is added
    // to the list.
    finder.inversion = inversion ? 1 : 0;
    return std::string(pointGroupName(classifyPointGroup(finder, linear)));
}

const Vec3d kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
const Vec3d kXY{0.7071067812, 0.7071067812, 0}, kXmY{0.7071067812, -0.7071067812, 0};

} // namespace

TEST(PointGroup, Names)
{
    // The rows sit at the ends of each numbered family, so a shifted enum value shows up. Dn is 11
    // + n (D2 at 13, D12 at 23) and Cnv is 22 + n, while S4 to S12 take 48 to 52 because only even
    // orders have a slot. Values from 85 on fall back to C1.
    struct Case {
        int index;
        std::string name;
    } cases[] = {{0, "C1"},   {1, "C1"},    {2, "C2"},    {12, "C12"},  {13, "D2"},   {23, "D12"},  {24, "C2v"},
                 {34, "C12v"}, {35, "Cs"},  {36, "C2h"},  {46, "C12h"}, {47, "Ci"},   {48, "S4"},   {52, "S12"},
                 {53, "D2h"},  {63, "D12h"}, {64, "D2d"}, {74, "D12d"}, {75, "T"},    {76, "Td"},   {77, "Th"},
                 {78, "O"},    {79, "Oh"},  {80, "I"},    {81, "Ih"},   {82, "C∞v"},  {83, "D∞h"},  {84, "SO(3)"},
                 {85, "C1"},   {200, "C1"}, {255, "C1"}};
    for (const Case& c : cases) EXPECT_EQ(pointGroupName(static_cast<PointGroup>(c.index)), c.name) << c.index;
}

// The decision tree on operation lists shaped as the search leaves them.
TEST(PointGroup, Classification)
{
    const Operation c2z{Kind::ProperRotation, 2, 1, kZ}, c2x{Kind::ProperRotation, 2, 1, kX}, c2y{Kind::ProperRotation, 2, 1, kY};
    const Operation c3{Kind::ProperRotation, 3, 1, kZ}, c3sq{Kind::ProperRotation, 3, 2, kZ};
    const Operation mirrorZ{Kind::MirrorPlane, 0, 0, kZ}, mirrorX{Kind::MirrorPlane, 0, 0, kX}, mirrorY{Kind::MirrorPlane, 0, 0, kY};
    const Operation mirrorXY{Kind::MirrorPlane, 0, 0, kXY}, mirrorXmY{Kind::MirrorPlane, 0, 0, kXmY};
    // S4² is the plain C2, so only powers 1 and 3 are improper; lists with S4 carry c2z for the
    // square.
    const Operation s4{Kind::ImproperRotation, 4, 1, kZ}, s4cube{Kind::ImproperRotation, 4, 3, kZ};
    // An odd improper axis repeats only after 2n steps, so power 5 is valid for order 3: S3⁵ is
    // C3² combined with the mirror.
    const Operation s3{Kind::ImproperRotation, 3, 1, kZ}, s3fifth{Kind::ImproperRotation, 3, 5, kZ};
    struct Case {
        const char* what;
        std::vector<Operation> operations;
        // Separates groups whose axes agree: with two-fold axes across the main one, inversion
        // gives D2h for even n but D3d for odd n.
        bool inversion;
        std::string expected;
    } cases[] = {
        {"identity only", {}, false, "C1"},
        {"one mirror", {mirrorZ}, false, "Cs"},
        {"inversion only", {}, true, "Ci"},
        {"C2 alone", {c2z}, false, "C2"},
        {"C2 and the inversion and a mirror", {c2z, mirrorZ}, true, "C2h"},
        {"C2 and two mirrors", {c2z, mirrorX, mirrorY}, false, "C2v"},
        {"three two-fold axes", {c2z, c2x, c2y}, false, "D2"},
        {"D2d: no inversion", {c2z, c2x, c2y, mirrorXY, mirrorXmY, s4, s4cube}, false, "D2d"},
        {"D2h: inversion", {c2z, c2x, c2y, mirrorX, mirrorY, mirrorZ}, true, "D2h"},
        {"D3d: inversion with odd n", {c3, c3sq, c2x, c2x, c2x, mirrorX}, true, "D3d"},
        {"D3h: no inversion with odd n", {c3, c3sq, c2x, c2x, c2x, mirrorZ, mirrorX, s3, s3fifth}, false, "D3h"},
        {"C3h: improper entries, no inversion", {c3, c3sq, mirrorZ, s3, s3fifth}, false, "C3h"},
        {"C3v: neither", {c3, c3sq, mirrorX, mirrorX, mirrorX}, false, "C3v"},
        {"S4: improper entries, no mirror", {c2z, s4, s4cube}, false, "S4"},
        {"S6", {c3, c3sq, {Kind::ImproperRotation, 6, 1, kZ}, {Kind::ImproperRotation, 6, 5, kZ}}, true, "S6"},
        // Above order 6 improper entries without a mirror leave the plain rotation group.
        {"C7 with S7", {{Kind::ProperRotation, 7, 1, kZ}, {Kind::ImproperRotation, 7, 1, kZ}}, false, "C7"},
        {"T", {c3, {Kind::ProperRotation, 3, 1, kX}, {Kind::ProperRotation, 3, 1, kY}, c2x}, false, "T"},
        {"Td", {c3, {Kind::ProperRotation, 3, 1, kX}, {Kind::ProperRotation, 3, 1, kY}, mirrorXY}, false, "Td"},
        {"Th", {c3, {Kind::ProperRotation, 3, 1, kX}, {Kind::ProperRotation, 3, 1, kY}, mirrorX}, true, "Th"},
        {"O", {{Kind::ProperRotation, 4, 1, kX}, {Kind::ProperRotation, 4, 1, kY}, {Kind::ProperRotation, 4, 1, kZ}}, false, "O"},
        {"Oh", {{Kind::ProperRotation, 4, 1, kX}, {Kind::ProperRotation, 4, 1, kY}, {Kind::ProperRotation, 4, 1, kZ}}, true, "Oh"},
        {"I", {{Kind::ProperRotation, 5, 1, kX}, {Kind::ProperRotation, 5, 1, kY}, {Kind::ProperRotation, 5, 1, kZ}}, false, "I"},
        {"Ih", {{Kind::ProperRotation, 5, 1, kX}, {Kind::ProperRotation, 5, 1, kY}, {Kind::ProperRotation, 5, 1, kZ}}, true, "Ih"},
        // Three six-fold axes are no cubic group: the dihedral rules decide.
        {"many six-fold axes", {{Kind::ProperRotation, 6, 1, kX}, {Kind::ProperRotation, 6, 1, kY}, {Kind::ProperRotation, 6, 1, kZ}}, false, "C6"},
        {"order above 12", {{Kind::ProperRotation, 13, 1, kZ}}, false, "C1"},
    };
    for (const Case& c : cases) EXPECT_EQ(classify(c.operations, c.inversion), c.expected) << c.what;

    // With the linear flag set, inversion alone separates the two names; the same c2z list gives
    // C2 when the flag is off.
    EXPECT_EQ(classify({}, true, true), "D∞h");
    EXPECT_EQ(classify({c2z}, false, true), "C∞v");

    // The counts are left in the finder.
    PointGroupFinder finder;
    // C2 is the square of C4, so the principal order must stay 4.
    finder.elements = {{Vec3d{}, Kind::Identity, 0, 0}, {kZ, Kind::ProperRotation, 4, 1}, {kZ, Kind::ProperRotation, 2, 1},
                       {kX, Kind::MirrorPlane, 0, 0}, {kZ, Kind::ImproperRotation, 4, 1}};
    EXPECT_EQ(pointGroupName(classifyPointGroup(finder, false)), "C4h");
    EXPECT_EQ(finder.principalOrder, 4u);
    EXPECT_EQ(finder.mirrorCount, 1);
    EXPECT_EQ(finder.improperCount, 1);
}
