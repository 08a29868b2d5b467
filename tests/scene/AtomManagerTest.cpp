/*
 * Tests what createAtom and cloneAtom put on a new atom entity, for the three atom kinds, an
 * unknown kind value and sources that are not atoms. Each test builds its own Document and
 * Structure, makes entities through the structure's managers, and then checks the AtomEntity
 * getters or the components in s.registry. Creating and cloning are called with s.lock free; atom
 * data is then read under a shared hold and changed under a unique one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "scene/AtomComponents.h"
#include "scene/Components.h"

using scenetest::Document;

TEST(AtomManager, CreatedAtomCarriesItsComponents)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity first = s.atomManager.createAtom(8, {1.0, 2.0, 3.0}, "O1", AtomKind::SceneAtom);
    // Ids count up from 1 in order of creation, so these two atoms get 1 and 2, while the site id
    // stays 0 until setSiteId is called.
    const AtomEntity second = s.atomManager.createAtom(14, {0, 0, 0}, "", AtomKind::SceneAtom);
    std::shared_lock hold(s.lock);
    EXPECT_EQ(first.getAtomId(), 1u);
    EXPECT_EQ(first.getSiteId(), 0u);
    EXPECT_EQ(second.getAtomId(), 2u);
    EXPECT_EQ(first.getElement(), 8);
    EXPECT_EQ(first.getColor(), scenetest::kOxygenColor);
    EXPECT_DOUBLE_EQ(s.registry.get<Scene::AtomRadiusComponent>(first.entity).radius, scenetest::testAtomRadius(8));
    EXPECT_DOUBLE_EQ(first.getMass(), 15.9994);
    EXPECT_EQ(first.getCoordinate(), (std::array<double, 3>{1.0, 2.0, 3.0}));
    // The test sets no unit cell, and then the fractional coordinates equal the Cartesian ones,
    // with cell tuple {0, 0, 0}.
    EXPECT_EQ(first.getFractionalCoordinate(), (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(first.getCellTuple(), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(first.getStyle(), 0);
    EXPECT_EQ(s.registry.get<Scene::TagComponent>(first.entity).tag, "O1");
    EXPECT_TRUE((s.registry.all_of<Scene::AtomComponent, Scene::RenderableComponent, Scene::VisibleComponent,
                                   Scene::SelectableComponent, Scene::EnableLightingComponent>(first.entity)));
    // A sphere of the atom's radius at its position.
    const float* m = s.registry.get<Scene::ModelMatrixComponent>(first.entity).m;
    // The matrix is column-major with the translation in m[12] to m[14], so m[13] is y = 2.0,
    // while m[0] is the x scale, the radius.
    EXPECT_FLOAT_EQ(m[0], static_cast<float>(scenetest::testAtomRadius(8)));
    EXPECT_FLOAT_EQ(m[13], 2.0f);
}

TEST(AtomManager, KindsAndTheirTests)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity au = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::AsymmetricUnitAtom);
    const AtomEntity uc = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::UnitCellAtom);
    const AtomEntity odd = s.atomManager.createAtom(8, {0, 0, 0}, "", static_cast<AtomKind>(7));
    EXPECT_TRUE(s.atomManager.isAsymmetricUnitAtom(au.entity));
    EXPECT_FALSE(s.atomManager.isAtom(au.entity));
    EXPECT_TRUE(s.atomManager.isUnitCellAtom(uc.entity));
    EXPECT_TRUE(s.atomManager.isAtom(odd.entity));   // any other kind value is a scene atom
    EXPECT_FALSE(s.atomManager.isAtom(entt::null));
    EXPECT_TRUE(s.isAnyAtom(uc.entity));
    std::shared_lock hold(s.lock);
    // The bookkeeping kinds go without the drawing and picking flags, so lists built from those
    // components leave them out; lighting is still set.
    EXPECT_FALSE(s.registry.any_of<Scene::RenderableComponent>(au.entity));
    EXPECT_FALSE(s.registry.any_of<Scene::VisibleComponent>(uc.entity));
    EXPECT_FALSE(s.registry.any_of<Scene::SelectableComponent>(uc.entity));
    EXPECT_TRUE(s.registry.all_of<Scene::EnableLightingComponent>(au.entity));
}

TEST(AtomManager, CloneCopiesDataButNotFlags)
{
    Document doc;
    Structure& s = doc.add();
    AtomEntity source = s.atomManager.createAtom(8, {1, 2, 3}, "O7", AtomKind::SceneAtom);
    {
        std::unique_lock hold(s.lock);
        source.setIsotropicDisplacement(0.02);
        source.setCellShift({1, 0, -1});
        source.setSiteId(4);
    }
    s.selection.setSelected(source.entity, true);
    EntityHandle(source).setVisible(false);
    // A clone keeps the source's atom id instead of drawing a new one, so the counter must read
    // the same afterwards.
    const std::uint32_t counter = s.atomManager.counter;

    const AtomEntity clone = s.atomManager.cloneAtom(source.entity, AtomKind::SceneAtom);
    ASSERT_NE(clone.entity, entt::null);
    EXPECT_EQ(s.atomManager.counter, counter);
    // The source is hidden and selected, yet the clone starts visible and unselected, like a newly
    // created atom.
    EXPECT_TRUE(EntityHandle(clone).isVisible());
    EXPECT_FALSE(EntityHandle(clone).isSelected());
    std::shared_lock hold(s.lock);
    EXPECT_EQ(clone.getAtomId(), source.getAtomId());
    EXPECT_EQ(clone.getSiteId(), 4u);
    EXPECT_EQ(clone.getCoordinate(), source.getCoordinate());
    EXPECT_EQ(clone.getColor(), source.getColor());
    EXPECT_EQ(s.registry.get<Scene::TagComponent>(clone.entity).tag, "O7");
    // An isotropic displacement of 0.02 is read back as its square root, about 0.141. The cell
    // shift, in contrast, is not carried over.
    EXPECT_DOUBLE_EQ(clone.getDisplacement().rmsAmplitudes[1], std::sqrt(0.02));
    EXPECT_FALSE(s.registry.all_of<Scene::CellShiftComponent>(clone.entity));
}

TEST(AtomManager, CloneOfANonAtomCreatesNothing)
{
    Document doc;
    Structure& s = doc.add();
    const BoxEntity box = s.boxManager.createBox();
    // in_use counts the living entities, so an equal count afterwards shows that a refused clone
    // leaves no stray empty entity behind.
    const std::size_t before = s.registry.storage<entt::entity>().in_use();
    EXPECT_EQ(s.atomManager.cloneAtom(box.entity, AtomKind::SceneAtom).entity, entt::null);
    EXPECT_EQ(s.atomManager.cloneAtom(entt::null, AtomKind::SceneAtom).entity, entt::null);
    EXPECT_EQ(s.registry.storage<entt::entity>().in_use(), before);
}
