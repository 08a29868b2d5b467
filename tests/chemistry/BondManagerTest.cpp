#include <gtest/gtest.h>

#include "BondingFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/RotationFromZAxis.h"
#include "scene/Components.h"

using namespace bondingtest;

namespace {

struct BondManagerTest : testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
};

TEST_F(BondManagerTest, CreateStoresTheSmallerIdFirstAndHonoursTheModes)
{
    std::vector<AtomEntity> atoms;
    for (int i = 0; i < 8; ++i)
        atoms.push_back(sceneAtom(s, 6, {double(i), 0, 0}));
    const entt::entity a3 = atoms[3].entity, a7 = atoms[7].entity;
    ASSERT_LT(entt::to_integral(a3), entt::to_integral(a7));

    BondEntity first = s.bondManager.createBond(a7, a3, 1, 0);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getAtomA(), a3);
    EXPECT_EQ(first.getAtomB(), a7);
    EXPECT_TRUE(s.bondManager.createBond(a3, a7, 1, 1).isNull());
    EXPECT_TRUE(s.bondManager.createBond(a3, a7, 1, 0).isValid());
    EXPECT_TRUE(s.bondManager.createBond(a3, a3, 1, 0).isNull());
    EXPECT_TRUE(s.bondManager.createBond(a3, entt::null, 1, 0).isNull());
    EXPECT_EQ(bondTriples(s).size(), 2u);
    EXPECT_TRUE(s.bondAngleJob.isDirty());

    // An entity that no longer exists is refused and changes nothing.
    ASSERT_TRUE(s.deletion.deleteEntityLocked(atoms[5].entity));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_TRUE(s.bondManager.createBond(atoms[5].entity, a3, 1, 0).isNull());
    EXPECT_EQ(bondTriples(s).size(), 2u);
}

TEST_F(BondManagerTest, GeometryFollowsTheAtoms)
{
    const AtomEntity a = sceneAtom(s, 6, {1, 2, 3});
    const AtomEntity b = sceneAtom(s, 8, {1, 2, 5});
    const AtomEntity c = sceneAtom(s, 8, {4, 6, 3});
    BondEntity along = s.bondManager.createBond(a.entity, b.entity, 1, 0);
    BondEntity oblique = s.bondManager.createBond(a.entity, c.entity, 1, 0);
    std::shared_lock hold(s.lock);
    EXPECT_FLOAT_EQ(along.getLength(), 2.0f);
    EXPECT_EQ(along.getCoordinate(), (std::array<double, 3>{1, 2, 4}));
    const auto& model = s.registry.get<Scene::ModelMatrixComponent>(oblique.entity).m;
    const auto& n = s.registry.get<Scene::NormalizedDirectionComponent>(oblique.entity);
    EXPECT_FLOAT_EQ(oblique.getLength(), 5.0f);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // Third column = length × direction, first two columns = radius × unit vectors ⟂ to it.
    EXPECT_FLOAT_EQ(model[8], 3.0f);
    EXPECT_FLOAT_EQ(model[9], 4.0f);
    EXPECT_NEAR(model[0] * 0.6f + model[1] * 0.8f, 0.0f, 1e-6f);
    EXPECT_NEAR(std::hypot(model[0], model[1], model[2]), 0.07f, 1e-6f);
    EXPECT_FLOAT_EQ(model[12], 2.5f);
    EXPECT_FLOAT_EQ(model[13], 4.0f);
    EXPECT_FLOAT_EQ(model[15], 1.0f);
}

TEST_F(BondManagerTest, CoincidentAtomsGiveALengthZeroBondAlongZ)
{
    const AtomEntity a = sceneAtom(s, 6, {1, 1, 1});
    const AtomEntity b = sceneAtom(s, 6, {1, 1, 1});
    BondEntity bond = s.bondManager.createBond(a.entity, b.entity, 1, 0);
    std::shared_lock hold(s.lock);
    EXPECT_EQ(bond.getLength(), 0.0f);
    const auto& n = s.registry.get<Scene::NormalizedDirectionComponent>(bond.entity);
    EXPECT_EQ((std::array<float, 3>{n.x, n.y, n.z}), (std::array<float, 3>{0, 0, 1}));
    const auto& rotation = s.registry.get<Scene::RotationMatrixComponent>(bond.entity).m;
    const Scene::RotationMatrixComponent identity;
    EXPECT_TRUE(std::equal(rotation, rotation + 16, identity.m));
    const auto& model = s.registry.get<Scene::ModelMatrixComponent>(bond.entity).m;
    EXPECT_EQ(model[8], 0.0f);
    EXPECT_EQ(model[9], 0.0f);
    EXPECT_EQ(model[10], 0.0f);
}

TEST_F(BondManagerTest, RawModeLeavesTheDefaults)
{
    const AtomEntity a = sceneAtom(s, 6, {0, 0, 0});
    const AtomEntity b = sceneAtom(s, 6, {0, 0, 3});
    BondEntity bond = s.bondManager.createBond(a.entity, b.entity, 1, 2);
    std::shared_lock hold(s.lock);
    EXPECT_FALSE(s.bondAngleJob.isDirty());
    EXPECT_EQ(bond.getLength(), 1.0f);
    const auto& dir = s.registry.get<Scene::DirectionComponent>(bond.entity);
    EXPECT_EQ(dir.z, 0.0);
    const Scene::ModelMatrixComponent identity;
    const auto& model = s.registry.get<Scene::ModelMatrixComponent>(bond.entity).m;
    EXPECT_TRUE(std::equal(model, model + 16, identity.m));
    EXPECT_EQ(s.registry.get<Scene::BondColorComponent>(bond.entity).first, kDefaultBondColor);
    EXPECT_FLOAT_EQ(bond.getRadius(), 0.07f);
    EXPECT_TRUE(s.registry.all_of<Scene::EnableLightingComponent>(bond.entity));
}

TEST_F(BondManagerTest, ColoursAndOpacityByStyle)
{
    const AtomEntity o = sceneAtom(s, 8, {0, 0, 0});   // red in the test services
    const AtomEntity c = sceneAtom(s, 6, {1.4, 0, 0});
    BondEntity bond = s.bondManager.createBond(o.entity, c.entity, 1, 0);
    std::unique_lock hold(s.lock);
    ASSERT_EQ(bond.getStyle(), 0);
    EXPECT_EQ(bond.getFirstColor(), scenetest::kOxygenColor);
    EXPECT_EQ(bond.getSecondColor(), (ColorRgba{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(bond.isOpaque());
    AtomEntity(o).setColor({1, 0, 0, 0.5f});
    EXPECT_FALSE(bond.isOpaque());
    bond.setStyle(1);
    s.bondManager.setColor(bond.entity, {0, 0, 1, 1});
    EXPECT_EQ(bond.getFirstColor(), (ColorRgba{0, 0, 1, 1}));
    EXPECT_EQ(bond.getSecondColor(), (ColorRgba{0, 0, 1, 1}));
    EXPECT_TRUE(bond.isOpaque());
}

TEST_F(BondManagerTest, BondsOfAtomAndItsIndexAgree)
{
    std::vector<AtomEntity> atoms;
    for (int i = 0; i < 5; ++i)
        atoms.push_back(sceneAtom(s, 6, {1.5 * i, 0, 0}));
    const AtomEntity lonely = sceneAtom(s, 6, {20, 0, 0});
    for (int i = 0; i + 1 < 5; ++i)
        s.bondManager.createBond(atoms[i].entity, atoms[i + 1].entity, 1, 0);
    s.bondManager.createBond(atoms[0].entity, atoms[2].entity, 1, 0);
    const BondsOfAtomIndex index(s);
    for (const AtomEntity& a : atoms)
        EXPECT_EQ(index.of(a.entity), s.bondManager.bondsOfAtom(a.entity));
    EXPECT_EQ(s.bondManager.bondsOfAtom(atoms[0].entity).size(), 2u);
    EXPECT_TRUE(s.bondManager.bondsOfAtom(lonely.entity).empty());
    EXPECT_TRUE(index.of(lonely.entity).empty());
    const entt::entity bond = s.bondManager.bondsOfAtom(atoms[1].entity).front();
    EXPECT_TRUE(s.bondManager.bondsOfAtom(bond).empty());   // not an atom
    EXPECT_TRUE(s.bondManager.bondsOfAtom(entt::null).empty());
    EXPECT_TRUE(s.bondManager.isBond(bond));
    EXPECT_FALSE(s.bondManager.isBond(atoms[1].entity));
}

TEST(RotationFromZAxis, TurnsZOntoTheDirection)
{
    const Mat3f down = rotationFromZAxis({0, 0, -1});
    EXPECT_EQ(down.m[0], 1.0f);
    EXPECT_EQ(down.m[4], -1.0f);
    EXPECT_EQ(down.m[8], -1.0f);
    const Vec3f n{0.6f, 0.0f, 0.8f};
    const Mat3f r = rotationFromZAxis(n);
    EXPECT_FLOAT_EQ(r.m[6], 0.6f);
    EXPECT_FLOAT_EQ(r.m[8], 0.8f);
    EXPECT_NEAR(r.m[0] * r.m[6] + r.m[1] * r.m[7] + r.m[2] * r.m[8], 0.0f, 1e-6f);
}

}  // namespace
