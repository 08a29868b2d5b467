#include "coordination/PointGroupFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kernel/shapes/ReferenceShape.h"
#include "kernel/shapes/ShapeMeasureTestSupport.h"

namespace {

constexpr std::uint8_t kIron = 26;
constexpr std::uint8_t kOxygen = 8;
constexpr std::uint8_t kNitrogen = 7;

// A centre of one element and ligands of another at the given positions.
std::vector<SymmetryPoint> environment(const std::vector<Vec3d>& atoms, std::uint8_t centre = kIron,
                                       std::uint8_t ligand = kOxygen)
{
    std::vector<SymmetryPoint> points;
    for (std::size_t i = 0; i < atoms.size(); ++i) points.push_back({atoms[i], i == 0 ? centre : ligand});
    return points;
}

std::string groupOf(const std::vector<SymmetryPoint>& points, double t)
{
    PointGroupFinder finder;
    const std::optional<PointGroup> group = finder.findPointGroup(points, t);
    return group ? std::string(pointGroupName(*group)) : std::string("none");
}

// The point groups of the ideal reference polyhedra, by shape index. The published table gives
// D6h for JEPBPY-12 (86), an elongated pentagonal bipyramid, and Cs for the sphenomegacorona
// JSPMC-12 (88): their coordinates have D5h and C2v.
std::map<int, std::string> referenceShapeGroups()
{
    const std::vector<std::pair<std::string, std::vector<int>>> column = {
        {"D∞h", {1}},
        {"C2v", {2, 3, 4, 8, 11, 27, 38, 39, 54, 63, 65, 67, 74, 87, 88}},
        {"D3h", {5, 15, 17, 21, 37, 42, 51, 52, 83}},
        {"C3v", {6, 7, 12, 26, 29, 46, 53, 64}},
        {"D4h", {9, 61, 68}},
        {"Td", {10, 41, 81}},
        {"D5h", {13, 25, 28, 59, 86}},
        {"C4v", {14, 16, 47, 48, 49, 50, 85}},
        {"D6h", {18, 32, 79}},
        {"C5v", {19, 22, 72, 73}},
        {"Oh", {20, 33, 82}},
        {"D7h", {23, 45}},
        {"C6v", {24}},
        {"D8h", {30, 58}},
        {"C7v", {31}},
        {"D4d", {34, 62}},
        {"D2d", {35, 36, 40}},
        {"D9h", {43, 71}},
        {"C8v", {44}},
        {"Cs", {55, 75}},
        {"D10h", {56, 78}},
        {"C9v", {57}},
        {"D5d", {60}},
        {"D2", {66}},
        {"D11h", {69}},
        {"C10v", {70}},
        {"D12h", {76}},
        {"C11v", {77}},
        {"D6d", {80}},
        {"Ih", {84}},
    };
    std::map<int, std::string> groups;
    for (const auto& [name, indices] : column)
        for (const int index : indices) groups[index] = name;
    return groups;
}

} // namespace

// The centre as another element, at the CShM window's default tolerance 0.001 Å. TT-8 and
// JATDI-10 are published to fewer digits and reach their group only at 0.01 Å (at 0.001 Å they
// read C3v and C1).
TEST(PointGroupFinder, EveryReferenceShapeHasItsPointGroup)
{
    const auto groups = referenceShapeGroups();
    ASSERT_EQ(groups.size(), 88u);
    std::mt19937 random(19104);
    for (const auto& [index, expected] : groups) {
        const auto shape = static_cast<ReferenceShape>(index);
        SCOPED_TRACE(std::string(referenceShapeName(shape)));
        const bool coarse = shape == ReferenceShape::TT8 || shape == ReferenceShape::JATDI10;
        const double t = coarse ? 0.01 : 0.001;
        EXPECT_EQ(groupOf(environment(referenceShapeCoordinates(shape)), t), expected);
        // Anywhere, at any orientation; the size scales the tolerance that the atoms need.
        const double size = 2.2;
        const auto placed = shape_test::placedShape(shape, shape_test::randomRotation(random), size, {1.5, -7, 3});
        EXPECT_EQ(groupOf(environment(placed), size * t), expected);
    }
}

TEST(PointGroupFinder, SmallAndDegenerateEnvironments)
{
    struct Case {
        const char* what;
        std::vector<SymmetryPoint> points;
        std::string expected;
    } cases[] = {
        {"a single point", {{{3, 4, 5}, kIron}}, "D∞h"},
        {"centre and one ligand", {{{0, 0, 0}, kIron}, {{0, 0, 2}, kOxygen}}, "C∞v"},
        {"two atoms of one element", {{{0, 0, 0}, kOxygen}, {{1, 1, 1}, kOxygen}}, "D∞h"},
        {"a linear O–Fe–O", environment({{0, 0, 0}, {0, 2, 0}, {0, -2, 0}}), "D∞h"},
        {"a linear O–Fe–N", {{{0, 0, 0}, kIron}, {{0, 2, 0}, kOxygen}, {{0, -2, 0}, kNitrogen}}, "C∞v"},
        // Bent by less than the tolerance allows a cross product: no result.
        {"slightly bent", environment({{0, 0, 0}, {2, 0, 0}, {-2, 1.2e-3, 0}}), "none"},
        {"all atoms near the centroid", environment({{0, 0, 0}, {0.002, 0, 0}, {0, 0.002, 0}}), "none"},
        {"a water-like bend", environment({{0, 0, 0}, {1, 0.5, 0}, {-1, 0.5, 0}}), "C2v"},
        {"square planar", environment({{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}}), "D4h"},
        {"cis octahedron", {{{0, 0, 0}, kIron}, {{2, 0, 0}, kNitrogen}, {{-2, 0, 0}, kOxygen}, {{0, 2, 0}, kNitrogen},
                            {{0, -2, 0}, kOxygen}, {{0, 0, 2}, kOxygen}, {{0, 0, -2}, kOxygen}}, "C2v"},
        {"trans octahedron", {{{0, 0, 0}, kIron}, {{2, 0, 0}, kNitrogen}, {{-2, 0, 0}, kNitrogen}, {{0, 2, 0}, kOxygen},
                              {{0, -2, 0}, kOxygen}, {{0, 0, 2}, kOxygen}, {{0, 0, -2}, kOxygen}}, "D4h"},
        // Two sets of four ligands, each an S4 orbit; their perpendicular two-fold axes differ, so
        // S4 alone remains (one such set by itself is D2d).
        {"S4", {{{0, 0, 0}, kIron}, {{1.3, 0.4, 0.7}, kOxygen}, {{-1.3, -0.4, 0.7}, kOxygen}, {{-0.4, 1.3, -0.7}, kOxygen},
                {{0.4, -1.3, -0.7}, kOxygen}, {{0.5, 1.1, 1.2}, kNitrogen}, {{-0.5, -1.1, 1.2}, kNitrogen},
                {{-1.1, 0.5, -1.2}, kNitrogen}, {{1.1, -0.5, -1.2}, kNitrogen}}, "S4"},
        {"D2d", environment({{0, 0, 0}, {1.3, 0.4, 0.7}, {-1.3, -0.4, 0.7}, {-0.4, 1.3, -0.7}, {0.4, -1.3, -0.7}}), "D2d"},
        // A twisted pair of triangles (D3: its three-fold axis passes through no ligand) and a
        // staggered pair (D3d).
        {"D3", environment({{0, 0, 0}, {1, 0, 1}, {-0.5, 0.8660254038, 1}, {-0.5, -0.8660254038, 1},
                            {0.8660254038, 0.5, -1}, {-0.8660254038, 0.5, -1}, {0, -1, -1}}), "D3"},
        {"D3d", environment({{0, 0, 0}, {1, 0, 1}, {-0.5, 0.8660254038, 1}, {-0.5, -0.8660254038, 1},
                             {-1, 0, -1}, {0.5, -0.8660254038, -1}, {0.5, 0.8660254038, -1}}), "D3d"},
        // No symmetry at all.
        {"C1", environment({{0, 0, 0}, {2.1, 0.2, -0.3}, {-0.4, 1.9, 0.5}, {0.3, -0.6, 2.2}, {-1.7, -1.1, -0.9}}), "C1"},
    };
    for (const Case& c : cases) EXPECT_EQ(groupOf(c.points, 0.001), c.expected) << c.what;
}

// The tolerance decides how far a distorted octahedron may be from the ideal one.
TEST(PointGroupFinder, ToleranceDecidesForADistortedOctahedron)
{
    std::vector<Vec3d> atoms = referenceShapeCoordinates(ReferenceShape::OC6);
    for (Vec3d& a : atoms) a = {2.0 * a.x, 2.0 * a.y, 2.0 * a.z};
    atoms[1].x += 0.013;
    atoms[3].z -= 0.008;
    atoms[6].y += 0.011;
    EXPECT_EQ(groupOf(environment(atoms), 0.1), "Oh");
    const std::string strict = groupOf(environment(atoms), 0.0001);
    EXPECT_NE(strict, "Oh");
    EXPECT_EQ(strict, "C1");
}

// One operation per rotation power, reduced to lowest terms; implied or repeated entries are
// stored once.
TEST(PointGroupFinder, OperationListInLowestTerms)
{
    constexpr double t = 0.001;
    PointGroupFinder finder;
    const Vec3d z{0, 0, 1};
    finder.addSymmetryElement(t, z, SymmetryElementKind::ImproperRotation, 6, 3);   // S6³ = i: dropped
    finder.addSymmetryElement(t, z, SymmetryElementKind::ImproperRotation, 2, 1);   // S2 = i: dropped
    finder.addSymmetryElement(t, z, SymmetryElementKind::ImproperRotation, 1, 1);   // S1 = σ: dropped
    finder.addSymmetryElement(t, z, SymmetryElementKind::ProperRotation, 6, 6);     // C6⁶ = E: dropped
    EXPECT_TRUE(finder.elements.empty());

    finder.addSymmetryElement(t, z, SymmetryElementKind::ImproperRotation, 12, 3);  // S12³ = S4
    finder.addSymmetryElement(t, z, SymmetryElementKind::ProperRotation, 6, 4);     // C6⁴ = C3²
    finder.addSymmetryElement(t, {0, 0, -1}, SymmetryElementKind::ProperRotation, 3, 2);  // the same, reversed
    finder.addSymmetryElement(t, {-1, 1e-4, 0}, SymmetryElementKind::MirrorPlane, 0, 0);
    finder.addSymmetryElement(t, {2, 0, 0}, SymmetryElementKind::MirrorPlane, 0, 0);  // the same plane
    ASSERT_EQ(finder.elements.size(), 3u);
    EXPECT_EQ(finder.elements[0].kind, SymmetryElementKind::ImproperRotation);
    EXPECT_EQ(finder.elements[0].order, 4u);
    EXPECT_EQ(finder.elements[0].power, 1u);
    EXPECT_EQ(finder.elements[1].order, 3u);
    EXPECT_EQ(finder.elements[1].power, 2u);
    // A normal within t of −x is cleaned and stored along +x.
    EXPECT_EQ(finder.elements[2].axis.x, 1.0);
    EXPECT_EQ(finder.elements[2].axis.y, 0.0);
    EXPECT_EQ(finder.elements[2].axis.z, 0.0);

    // A six-fold axis yields C6, C3, C2, C3² and C6⁵; its S6 family none of S6³.
    PointGroupFinder hexagon;
    std::vector<Vec3d> atoms = referenceShapeCoordinates(ReferenceShape::HP6);
    ASSERT_TRUE(hexagon.findPointGroup(environment(atoms), 0.001).has_value());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> alongZ;
    for (const SymmetryElement& e : hexagon.elements)
        if (e.kind == SymmetryElementKind::ProperRotation && std::fabs(e.axis.z) > 0.999) alongZ.push_back({e.order, e.power});
    EXPECT_EQ(alongZ, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{6, 1}, {6, 5}, {3, 1}, {3, 2}, {2, 1}}));
    for (const SymmetryElement& e : hexagon.elements) {
        EXPECT_FALSE(e.kind == SymmetryElementKind::ImproperRotation && e.order <= 2);
        if (e.kind != SymmetryElementKind::Identity && e.kind != SymmetryElementKind::Inversion) {
            EXPECT_NEAR(vec3dLength(e.axis), 1.0, 1e-12);
        }
    }
    EXPECT_EQ(hexagon.inversion, 1u);
    EXPECT_EQ(hexagon.principalOrder, 6u);
    EXPECT_EQ(hexagon.mirrorCount, 7);  // the plane and six vertical mirrors
    EXPECT_EQ(hexagon.elements.front().kind, SymmetryElementKind::Identity);
}

TEST(PointGroupFinder, PlanarEnvironmentsGetTheirPlaneWithoutATest)
{
    // Exactly planar: the plane is the first mirror found.
    const auto flat = environment({{0, 0, 0}, {2.2, 0.3, 0}, {-0.4, 1.6, 0}, {-1.1, -1.7, 0}});
    PointGroupFinder finder;
    EXPECT_EQ(finder.findPointGroup(flat, 0.001), PointGroup::Cs);
    ASSERT_EQ(finder.mirrorCount, 1);
    // Off the plane by more than 1e-8 Å but within t: found by the mirror search all the same.
    const auto nearlyFlat = environment({{0, 0, 0}, {2.2, 0.3, 1e-6}, {-0.4, 1.6, 0}, {-1.1, -1.7, -1e-6}});
    EXPECT_EQ(groupOf(nearlyFlat, 0.001), "Cs");
}

TEST(PointGroupFinder, AxisCleaningAndPointMatching)
{
    struct Case {
        Vec3d axis, cleaned;
    } cases[] = {
        {{-1, 0, 0}, {1, 0, 0}},
        {{0, -2, 0}, {0, 1, 0}},
        {{1e-4, 2e-4, -3}, {0, 0, 1}},
        {{-0.6, 0.8, 0}, {-0.6, 0.8, 0}},  // no component near −1: kept
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3d cleaned = cleanAxis(0.001, c.axis);
        EXPECT_NEAR(cleaned.x, c.cleaned.x, 1e-12);
        EXPECT_NEAR(cleaned.y, c.cleaned.y, 1e-12);
        EXPECT_NEAR(cleaned.z, c.cleaned.z, 1e-12);
    }

    EXPECT_TRUE(matchesUnderOperation({}, {}, 0.1));
    EXPECT_FALSE(matchesUnderOperation({{0, 0, 0}}, {}, 0.1));
    EXPECT_TRUE(matchesUnderOperation({{0, 0, 0}, {1, 0, 0}}, {{1.05, 0, 0}, {0, 0.05, 0}}, 0.1));
    EXPECT_FALSE(matchesUnderOperation({{0, 0, 0}, {1, 0, 0}}, {{1.2, 0, 0}, {0, 0.05, 0}}, 0.1));
    // One image may serve several points.
    EXPECT_TRUE(matchesUnderOperation({{0, 0, 0}, {0.05, 0, 0}}, {{0.02, 0, 0}, {5, 5, 5}}, 0.1));
}
