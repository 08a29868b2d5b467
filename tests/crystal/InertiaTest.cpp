// Centroids, centres of mass and principal axes of inertia.
#include "crystal/Inertia.h"

#include <gtest/gtest.h>

#include "../scene/SceneFixture.h"

namespace {

entt::entity atomAt(Structure& s, std::uint8_t element, const std::array<double, 3>& p)
{
    return s.atomManager.createAtom(element, p, "", AtomKind::SceneAtom).entity;
}

TEST(Inertia, CentresAndSingleAtom)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const entt::entity one = atomAt(s, 1, {0, 0, 0});   // mass 1.00794
    const entt::entity heavy = atomAt(s, 8, {4, 0, 0});
    std::shared_lock hold(s.lock);
    const double m1 = 1.00794, m2 = 15.9994;
    // Weighted by mass the centre is at 4·15.9994 / 17.00734 ≈ 3.763, near the heavier atom,
    // whereas the centroid below ignores mass and gives 2.
    EXPECT_NEAR(centerOfMass({one, heavy}, s).x, 4.0 * m2 / (m1 + m2), 1e-12);
    hold.unlock();
    EXPECT_DOUBLE_EQ(entitiesCentroid({one, heavy}, s).x, 2.0);
    // An empty list gives the origin, not a division by zero.
    EXPECT_DOUBLE_EQ(entitiesCentroid({}, s).x, 0.0);
    const InertiaTensor single = inertiaTensor({heavy}, s, false);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(single.m[i], 0.0);
    // Elements 12 onward hold the centre, here the atom's x; the loop above covers the tensor
    // columns.
    EXPECT_EQ(single.m[12], 4.0);
    EXPECT_EQ(principalMomentsOfInertia(single).moments[0], 0.0);
}

TEST(Inertia, LinearMoleculeAlongZ)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    std::vector<entt::entity> atoms = {atomAt(s, 6, {0, 0, -1.2}), atomAt(s, 6, {0, 0, 0}), atomAt(s, 6, {0, 0, 1.2})};
    const InertiaTensor t = inertiaTensor(atoms, s, true);
    EXPECT_EQ(t.m[10], 0.0);   // Izz
    // 2·1.2² = 2.88: passing true counts each atom with mass 1, not carbon's mass.
    EXPECT_NEAR(t.m[0], 2.88, 1e-12);
    const PrincipalAxes axes = principalMomentsOfInertia(t);
    EXPECT_EQ(axes.moments[0], 0.0);
    // Moments come in ascending order, converted from u·Å² to kg·m².
    EXPECT_NEAR(axes.moments[1], 2.88 * 1.66053906892e-47, 1e-60);
    // Index 6 is row 2, column 0; an axis has no preferred sign, hence the absolute value.
    EXPECT_NEAR(std::abs(axes.axes[6]), 1.0, 1e-12);   // column 0 along z
}

}  // namespace
