/*
 * Checks how the selection state of a structure reacts to single picks, lists, element-wide
 * requests, filters and modes. The fixture builds one structure with atoms, a box, a bond, a
 * polyhedron and an entity that cannot be selected, and each test then drives s.selection and
 * reads back isSelected. The boolean results matter as much as the state: setSelected answers
 * whether something changed, while other calls follow rules of their own. Changes also raise a
 * pending resort level, which tests read through level().
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"

using scenetest::Document;

namespace {

// Default member initialisers run in declaration order, so doc and s must stay ahead of the
// entities created from them.
struct SelectionFixture : ::testing::Test {
    Document doc;
    Structure& s = doc.add();
    entt::entity o1 = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom).entity;
    entt::entity o2 = s.atomManager.createAtom(8, {1, 0, 0}, "O2", AtomKind::SceneAtom).entity;
    entt::entity si = s.atomManager.createAtom(14, {2, 0, 0}, "Si1", AtomKind::SceneAtom).entity;
    entt::entity box = s.boxManager.createBox().entity;
    entt::entity bond = makeSelectable<Scene::BondComponent>();
    entt::entity polyhedron = makeSelectable<Scene::PolyhedronComponent>();
    entt::entity plain = s.createEntity();

    // The kind component alone does not make an entity selectable; SelectableComponent does, and
    // plain goes without it.
    template<typename Kind>
    entt::entity makeSelectable()
    {
        const entt::entity e = s.createEntity();
        std::unique_lock hold(s.lock);
        s.registry.emplace<Kind>(e);
        s.registry.emplace<Scene::RenderableComponent>(e);
        s.registry.emplace<Scene::SelectableComponent>(e);
        return e;
    }

    void SetUp() override { requestPoolResort(s); }

    ResortLevel level() { return s.entityLists.pendingResortLevel(); }
};

}  // namespace

TEST_F(SelectionFixture, FilterAdmitsSelectingButNotDeselecting)
{
    ASSERT_TRUE(s.selection.setSelected(bond, true));
    s.selection.filter = SelectionFilter::Atoms;
    EXPECT_FALSE(s.selection.setSelected(polyhedron, true));
    EXPECT_FALSE(s.selection.isSelected(polyhedron));
    // The filter is now Atoms, yet the bond can still be dropped; only selecting it again is
    // refused.
    EXPECT_TRUE(s.selection.setSelected(bond, false));
    EXPECT_FALSE(s.selection.isSelected(bond));
    EXPECT_TRUE(s.selection.setSelected(o1, true));
    EXPECT_FALSE(s.selection.setSelected(bond, true));
    EXPECT_FALSE(s.selection.setSelected(plain, true));   // not selectable under any filter
}

TEST_F(SelectionFixture, AlreadySelectedLeavesTheLevel)
{
    ASSERT_TRUE(s.selection.setSelected(o1, true));
    EXPECT_EQ(level(), ResortLevel::RebuildLists);
    // Bringing the level back to None first makes the repeat call meaningful: had it requested
    // anything, the level would have risen again.
    sortPoolsIfRequested(s);
    EXPECT_FALSE(s.selection.setSelected(o1, true));
    EXPECT_EQ(level(), ResortLevel::None);
}

TEST_F(SelectionFixture, ModeOffSelectsNothingButDeselects)
{
    ASSERT_TRUE(s.selection.setSelected(o1, true));
    s.selection.mode = SelectionMode::Off;
    EXPECT_FALSE(s.selection.selectByMode(o2, true));
    EXPECT_FALSE(s.selection.selectListByMode({o2, si}, true));
    // Off blocks the direct call too, not just the mode-driven ones, but still lets a selected
    // entity go.
    EXPECT_FALSE(s.selection.setSelected(o2, true));
    EXPECT_TRUE(s.selection.setSelected(o1, false));
}

TEST_F(SelectionFixture, ReplaceClearsEvenOnANonSelectablePick)
{
    ASSERT_TRUE(s.selection.setSelected(o1, true));
    s.selection.mode = SelectionMode::Replace;
    // The old selection is cleared before the pick is judged, so false here does not mean that
    // nothing changed.
    EXPECT_FALSE(s.selection.selectByMode(plain, true));
    EXPECT_FALSE(s.selection.isSelected(o1));
    EXPECT_TRUE(s.selection.selectByMode(o2, true));
    EXPECT_TRUE(s.selection.isSelected(o2));
}

TEST_F(SelectionFixture, SubtractDeselectsOnlyListedSelected)
{
    s.selection.setSelectedList({o1, si, box}, true);
    requestPoolResort(s);
    s.selection.mode = SelectionMode::Subtract;
    EXPECT_FALSE(s.selection.selectListByMode({o2}, true));      // none of them selected
    EXPECT_FALSE(s.selection.selectListByMode({o1, si}, false)); // deselect requests do nothing
    // True needs just one entity actually deselected; the unselected o2 and the repeated o1 do no
    // harm.
    EXPECT_TRUE(s.selection.selectListByMode({o1, o2, o1}, true));
    EXPECT_FALSE(s.selection.isSelected(o1));
    EXPECT_TRUE(s.selection.isSelected(si));
    EXPECT_TRUE(s.selection.isSelected(box));
    EXPECT_TRUE(s.selection.selectByMode(si, true));   // picking a selected entity deselects it
    EXPECT_FALSE(s.selection.selectByMode(si, true));
}

TEST_F(SelectionFixture, FiltersKeepOtherKindsSelected)
{
    s.selection.setSelectedList({o1, bond, polyhedron, box}, true);
    s.selection.filter = SelectionFilter::Polyhedra;
    // Setting the filter does not touch what is already selected; applyFilter does. The box stays
    // because it is not among the kinds the filter sweeps out.
    s.selection.applyFilter();
    EXPECT_FALSE(s.selection.isSelected(o1));
    EXPECT_FALSE(s.selection.isSelected(bond));
    EXPECT_TRUE(s.selection.isSelected(polyhedron));
    EXPECT_TRUE(s.selection.isSelected(box));
}

TEST_F(SelectionFixture, ClearSelectionAlwaysAnswersTrue)
{
    // Nothing is selected yet, but the call still answers true and asks for a list rebuild, so its
    // result cannot serve as a change test.
    EXPECT_TRUE(s.selection.clearSelection());
    EXPECT_EQ(level(), ResortLevel::RebuildLists);
    s.selection.setSelectedList({o1, box}, true);
    EXPECT_TRUE(s.selection.clearSelection());
    EXPECT_FALSE(s.selection.isSelected(box));
}

TEST_F(SelectionFixture, ByElement)
{
    s.selection.selectAtomsOfElement(8, true);
    EXPECT_TRUE(s.selection.isSelected(o1));
    EXPECT_TRUE(s.selection.isSelected(o2));
    EXPECT_FALSE(s.selection.isSelected(si));
    // fullySelectedElements belongs to the entity lists, so they are refreshed before it is read.
    // Element 14 is absent because its only atom is unselected.
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.fullySelectedElements, std::vector<std::uint8_t>{8});
    s.selection.selectAtomsOfElement(8, false);
    EXPECT_FALSE(s.selection.isSelected(o1));
    EXPECT_FALSE(s.selection.isSelected(o2));
}
