/*
 * Pins down the numbering of the shape catalogue and the data looked up through it. Integers are
 * cast to ReferenceShape, so the tests fix which index carries which name, which run of indices
 * belongs to each coordination number, and how the points of a shape are ordered. Code that stores
 * or casts these indices relies on that numbering, so inserting or reordering shapes breaks the
 * expectations here.
 */
#include "kernel/shapes/ReferenceShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ReferenceShape, NamesOfTheCatalogue)
{
    struct Case {
        int index;
        std::string_view name;
    } cases[] = {{0, "Custom"}, {1, "L-2"}, {7, "fac-vOC-3"}, {20, "OC-6"}, {38, "JBTP-8"}, {88, "JSPMC-12"},
                 {89, ""},      {200, ""}, {255, ""}};
    for (const Case& c : cases) EXPECT_EQ(referenceShapeName(static_cast<ReferenceShape>(c.index)), c.name) << c.index;
    EXPECT_EQ(referenceShapeName(ReferenceShape::MerVOC3), "mer-vOC-3");
    EXPECT_EQ(referenceShapeName(ReferenceShape::TPR6), "TPR-6");
    EXPECT_EQ(referenceShapeName(ReferenceShape::JBAPPR12), "JBAPPR-12");
}

TEST(ReferenceShape, ShapesOfEachCoordinationNumber)
{
    // Both ends are included, and vector equality compares element by element, so the shapes must
    // also come in ascending index order: range(1, 4) is 1, 2, 3, 4.
    const auto range = [](int first, int last) {
        std::vector<ReferenceShape> shapes;
        for (int i = first; i <= last; ++i) shapes.push_back(static_cast<ReferenceShape>(i));
        return shapes;
    };
    for (const int number : {0, 1, 13, 255}) EXPECT_TRUE(referenceShapesForCoordination(static_cast<std::uint8_t>(number)).empty());
    EXPECT_EQ(referenceShapesForCoordination(2), range(1, 4));
    EXPECT_EQ(referenceShapesForCoordination(5), range(13, 17));
    EXPECT_EQ(referenceShapesForCoordination(7), range(23, 29));
    EXPECT_EQ(referenceShapesForCoordination(8), range(30, 42));
    EXPECT_EQ(referenceShapesForCoordination(11), range(69, 75));
    EXPECT_EQ(referenceShapesForCoordination(12), range(76, 88));
    std::size_t total = 0;
    for (int number = 2; number <= 12; ++number) {
        // A shape has one point per ligand plus the centre, so one filed under the wrong number
        // fails here: six ligands need 7 points.
        for (const ReferenceShape shape : referenceShapesForCoordination(static_cast<std::uint8_t>(number)))
            EXPECT_EQ(referenceShapeCoordinates(shape).size(), static_cast<std::size_t>(number + 1));
        total += referenceShapesForCoordination(static_cast<std::uint8_t>(number)).size();
    }
    // Indices 1 to 88 are counted; index 0, "Custom", belongs to no coordination number.
    EXPECT_EQ(total, 88u);
}

TEST(ReferenceShape, Coordinates)
{
    const auto octahedron = referenceShapeCoordinates(ReferenceShape::OC6);
    ASSERT_EQ(octahedron.size(), 7u);
    EXPECT_EQ(octahedron[0].x, 0.0);
    EXPECT_EQ(octahedron[0].y, 0.0);
    EXPECT_EQ(octahedron[0].z, 0.0);
    // Fixes the ligand order as well as the geometry: point 5 lies on +z.
    EXPECT_EQ(octahedron[5].z, 1.0);

    // An index without a polyhedron yields the centre alone, not an empty list.
    for (const int index : {0, 89, 200}) {
        const auto none = referenceShapeCoordinates(static_cast<ReferenceShape>(index));
        ASSERT_EQ(none.size(), 1u);
        EXPECT_EQ(none[0].x, 0.0);
        EXPECT_EQ(none[0].y, 0.0);
        EXPECT_EQ(none[0].z, 0.0);
    }

    // Every ligand of the trigonal prism lies √7/2 from the centre.
    const auto prism = referenceShapeCoordinates(ReferenceShape::TPR6);
    ASSERT_EQ(prism.size(), 7u);
    for (std::size_t k = 1; k < prism.size(); ++k) EXPECT_NEAR(vec3dLength(prism[k]), std::sqrt(7.0) / 2.0, 1e-9);

    // The two trigonal bipyramids differ only in the height of their apices.
    const auto tbpy = referenceShapeCoordinates(ReferenceShape::TBPY5);
    const auto jtbpy = referenceShapeCoordinates(ReferenceShape::JTBPY5);
    ASSERT_EQ(tbpy.size(), jtbpy.size());
    EXPECT_NEAR(tbpy[1].z, 1.0, 1e-12);
    EXPECT_NEAR(jtbpy[1].z, std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(jtbpy[2].z, -std::sqrt(2.0), 1e-9);
    // Points 1 and 2 are the apices, so 3 to 5 are the equatorial ligands, which must match
    // exactly.
    for (std::size_t k = 3; k < tbpy.size(); ++k) {
        EXPECT_EQ(tbpy[k].x, jtbpy[k].x);
        EXPECT_EQ(tbpy[k].y, jtbpy[k].y);
        EXPECT_EQ(tbpy[k].z, jtbpy[k].z);
    }
}
