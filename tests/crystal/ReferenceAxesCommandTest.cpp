// Rotations of the reference-axes arrows.
#include "crystal/ReferenceAxesCommand.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

namespace {

// Opposite vectors are the special case: their cross product is zero and gives no rotation axis.
// The expected matrix is the half turn about y, which reverses x and z.
TEST(ReferenceAxesCommand, RotationBetweenVectors)
{
    const std::array<float, 9> half = rotationBetweenVectorsF({1, 0, 0}, {-1, 0, 0});
    const std::array<float, 9> expected = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(half[i], expected[i], 1e-7f);
    // A quarter turn x → y, stored column by column: R·(1, 0, 0) = (0, 1, 0).
    const std::array<float, 9> quarter = rotationBetweenVectorsF({1, 0, 0}, {0, 1, 0});
    // Elements 0 to 2 are the image of x, 3 to 5 that of y and 6 to 8 that of z. So y goes to -x
    // and z stays; storage by rows would swap the signs of elements 1 and 3.
    EXPECT_NEAR(quarter[0], 0.0f, 1e-7f);
    EXPECT_NEAR(quarter[1], 1.0f, 1e-7f);
    EXPECT_NEAR(quarter[3], -1.0f, 1e-7f);
    EXPECT_NEAR(quarter[8], 1.0f, 1e-7f);
}

// The AxesComponent is what makes the entity acceptable to the command; the bare entity in the
// last test is refused.
entt::entity makeAxes(Structure& s)
{
    const entt::entity e = s.createEntity();
    std::unique_lock hold(s.lock);
    s.registry.emplace<Scene::AxesComponent>(e);
    return e;
}

TEST(ReferenceAxesCommand, CartesianLatticeAndReciprocal)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 100, 4, 4, 4);
    const entt::entity axes = makeAxes(s);
    ReferenceAxesCommand command;
    command.axes = axes;
    EXPECT_TRUE(command.execute(s));
    // A copy, not a reference, because the later runs write to the same component and this result
    // is compared with theirs.
    const Scene::AxesRotationsComponent cartesian = s.registry.get<Scene::AxesRotationsComponent>(axes);
    // Three matrices of nine values follow each other in m, one per arrow. The last three values
    // of each give the image of z: x in the first block, y in the second and z itself in the
    // third, the identity.
    const float t1[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, t2[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(cartesian.m[i], t1[i]);
        EXPECT_FLOAT_EQ(cartesian.m[9 + i], t2[i]);
        EXPECT_FLOAT_EQ(cartesian.m[18 + i], i % 4 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(s.registry.get<Scene::UpdateRequestComponent>(axes).flags, 1);

    command.axesType = 1;   // a cubic cell: as Cartesian
    EXPECT_TRUE(command.execute(s));
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(s.registry.get<Scene::AxesRotationsComponent>(axes).m[i], cartesian.m[i], 1e-6f);
    EXPECT_EQ(s.registry.get<Scene::AxesTypeComponent>(axes).type, 1);

    // Hexagonal cell, reciprocal axes: the first arrow along a*, perpendicular to b (and c).
    periodictest::setCell(s, 100, 3, 3, 5, 90, 90, 120);
    command.axesType = 2;
    EXPECT_TRUE(command.execute(s));
    const float* b1 = s.registry.get<Scene::AxesRotationsComponent>(axes).m;
    // Block 1 = T1 ∘ S1: its group 2 is S1's first column, the direction of the first arrow.
    const Mat3d& a = getUnitCellContext(s)->cellMatrices.orthogonalisation;
    // The second column of the matrix is the cell vector b. Its z part can be left out of the
    // product since b1[8] is checked to be zero. An arrow along a instead of a* would give 3·cos
    // 120° = -1.5 here, so the check tells the two apart.
    const float bx = static_cast<float>(a.at(0, 1)), by = static_cast<float>(a.at(1, 1));
    EXPECT_NEAR(b1[6] * bx + b1[7] * by, 0.0f, 1e-5f);
    EXPECT_NEAR(b1[8], 0.0f, 1e-6f);
}

TEST(ReferenceAxesCommand, RefusesOtherEntitiesAndAcceptsNone)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    ReferenceAxesCommand command;
    command.axes = s.createEntity();   // not reference axes
    EXPECT_FALSE(command.execute(s));
    EXPECT_FALSE(s.registry.all_of<Scene::AxesRotationsComponent>(command.axes));
    // With allAxes set, the unsuitable entity still in command.axes no longer matters, and a
    // structure without any reference axes counts as success.
    command.allAxes = 1;
    EXPECT_TRUE(command.execute(s));
}

}  // namespace
