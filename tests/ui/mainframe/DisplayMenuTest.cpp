// The Display menu: its enabling and marking rules without a structure and for a live one, the
// shared non-hydrogen atom style, the view items' distinct labels and what a few items queue.
#include "ui/mainframe/DisplayMenu.h"

#include <optional>
#include <set>

#include "actions/events/CameraEvents.h"
#include "actions/events/DisplayEvents.h"
#include "actions/events/UndoEvents.h"
#include "dialogs/DialogFixture.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/camera/CameraManager.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// Relies on the order of the enumerators: ShowHydrogenAtoms and whatever follows it count as show
// items, so another kind of item placed after it would be expected to be marked without a
// structure.
bool isShowItem(DisplayItem item) { return item >= DisplayItem::ShowHydrogenAtoms; }

// Asks displayItemEnabled about each value from 0 to kDisplayItemCount - 1, so the enumerators
// must run without gaps from 0. Returning a set lets a test compare the exact group of disabled
// items, whatever their order.
std::set<DisplayItem> disabledItems(const DisplayMenuState& state)
{
    std::set<DisplayItem> disabled;
    for (int i = 0; i < kDisplayItemCount; ++i)
        if (!displayItemEnabled(static_cast<DisplayItem>(i), state))
            disabled.insert(static_cast<DisplayItem>(i));
    return disabled;
}

// Atoms of the given elements along x, each with its style.
void addStyledAtoms(DialogFrame& f, const std::vector<std::pair<std::uint8_t, AtomStyle>>& atoms)
{
    std::vector<std::uint8_t> elements;
    std::vector<std::array<double, 3>> positions;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        elements.push_back(atoms[i].first);
        // Spaced 1.5 apart (0, 1.5, 3.0 and so on), so no two atoms share a place.
        positions.push_back({1.5 * static_cast<double>(i), 0.0, 0.0});
    }
    std::vector<entt::entity> made;
    f.structure->atomManager.createAtoms(elements, positions, AtomKind::SceneAtom, made);
    {
        std::unique_lock hold(f.structure->lock);
        // Pairs made[i] with atoms[i], which holds only while createAtoms returns the entities in
        // the order of its input.
        for (std::size_t i = 0; i < made.size(); ++i)
            AtomEntity(f.structure.get(), made[i]).setStyle(atoms[i].second);
    }
    // No frame runs between this helper and the caller's displayMenuState, so the resort is
    // requested and carried out here, the request first.
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    f.structure->entityLists.sortPools();
}

} // namespace

TEST(DisplayMenu, WithoutAStructureEveryItemIsDisabledAndEveryShowItemMarked)
{
    DialogFrame f;
    const DisplayMenuState state = displayMenuState(f.documents);
    EXPECT_EQ(disabledItems(state).size(), static_cast<std::size_t>(kDisplayItemCount));
    for (int i = 0; i < kDisplayItemCount; ++i) {
        const auto item = static_cast<DisplayItem>(i);
        // Equality checks both directions: a show item left unmarked fails, and so does any other
        // item that is marked.
        EXPECT_EQ(displayItemMarked(item, state), isShowItem(item)) << static_cast<int>(item);
    }
}

TEST(DisplayMenu, AStructureEnablesItsItemsAndMarksItsSwitches)
{
    using D = DisplayItem;
    DialogFrame f;
    f.addStructure();
    DisplayMenuState state = displayMenuState(f.documents);
    ASSERT_TRUE(state.camera);
    EXPECT_FALSE(state.periodic);
    // These three depend on content. Once two atoms are added, the first two leave the set and
    // only ApplyBondDesignRules stays disabled.
    EXPECT_EQ(disabledItems(state), (std::set<D>{D::SetAtomStyle, D::ApplyAtomDesignRules, D::ApplyBondDesignRules}));

    (void)f.addAtoms(2);
    {
        std::unique_lock hold(f.structure->lock);
        // Clears the Bonds bit alone; the other bits keep their values, which the ShowAtoms check
        // below depends on.
        getSceneContext(*f.structure).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::Bonds);
    }
    state = displayMenuState(f.documents);
    EXPECT_EQ(disabledItems(state), (std::set<D>{D::ApplyBondDesignRules}));
    EXPECT_FALSE(displayItemMarked(D::ShowBonds, state));
    EXPECT_TRUE(displayItemMarked(D::ShowAtoms, state));
    // Compared with the state's own flag, so the test holds whichever projection a new structure
    // starts with.
    EXPECT_EQ(displayItemMarked(D::Perspective, state), state.perspective);

    // Structures open, none active: only the items that need no structure of their own stay on.
    const std::shared_ptr<Document> empty = f.documents.addDocument().lock();
    (void)f.documents.setCurrent(empty, std::weak_ptr<Structure>());
    ASSERT_TRUE(f.documents.activeStructure().expired());
    state = displayMenuState(f.documents);
    EXPECT_TRUE(state.any);
    EXPECT_FALSE(state.camera);
    // The first structure's Bonds bit is still cleared, yet the item is marked: with no active
    // structure the show items fall back to marked.
    EXPECT_TRUE(displayItemMarked(D::ShowBonds, state));
}

TEST(DisplayMenu, TheStyleMarkIsTheStyleOfEveryNonHydrogenAtom)
{
    using A = AtomStyle;
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint8_t, AtomStyle>> atoms;
        // The shared style as its number, or nullopt when the atoms give no single answer.
        std::optional<std::int32_t> marked;
    };
    // In the third case the hydrogen sphere is skipped and the two Covalent atoms agree, giving 4.
    // With hydrogen atoms alone, none is left to decide, so the result is nullopt, as for an empty
    // structure.
    const Case cases[] = {
        {"all spheres", {{6, A::Sphere}, {8, A::Sphere}}, 0},
        {"spheres and ellipsoids", {{6, A::Sphere}, {8, A::Ellipsoid}}, std::nullopt},
        {"a hydrogen atom of another style", {{6, A::Covalent}, {1, A::Sphere}, {7, A::Covalent}}, 4},
        {"only hydrogen atoms", {{1, A::Sphere}, {1, A::Sphere}}, std::nullopt},
        {"no atoms", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh frame for each case, so atoms of an earlier one cannot affect the shared style.
        DialogFrame f;
        f.addStructure();
        addStyledAtoms(f, c.atoms);
        EXPECT_EQ(displayMenuState(f.documents).sharedStyle, c.marked) << c.what;
    }
}

TEST(DisplayMenu, ViewsWithEqualTagsHaveDistinctLabels)
{
    DialogFrame f;
    f.addStructure();
    for (int i = 0; i < 2; ++i)
        f.structure->viewManager.createView().setTag("Side");
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    f.structure->entityLists.sortPools();
    const DisplayMenuState state = displayMenuState(f.documents);
    // The structure already has one view of its own, so the two created here stand at indices 1
    // and 2.
    ASSERT_EQ(state.views.size(), 3u);
    // ImGui hides what follows "##" but includes it in the item's ID, so both entries read "Side"
    // and still react separately. The number is the index plus one: views[1] ends in view2.
    EXPECT_EQ(state.views[1].label, "Side##view2");
    EXPECT_EQ(state.views[2].label, "Side##view3");
    EXPECT_NE(state.views[1].camera, state.views[2].camera);
    // Counts through the whole list instead of stopping at the first match, so two active views
    // would fail too.
    std::size_t active = 0;
    for (const DisplayMenuState::View& view : state.views)
        if (view.active) {
            ++active;
            EXPECT_EQ(view.camera, entt::to_integral(getActiveCamera(*f.structure)));
        }
    EXPECT_EQ(active, 1u);
}

TEST(DisplayMenu, ItemsQueueTheirEventsForTheActiveStructure)
{
    DialogFrame f;
    f.addStructure();
    const DisplayMenuState state = displayMenuState(f.documents);
    dialog_test::Payloads<SetProjectionEvent> projections;
    dialog_test::Payloads<ResetViewEvent> resets;
    dialog_test::Payloads<ToggleHydrogenAtomsEvent> hydrogens;
    dialog_test::Payloads<CycleAlignmentEvent> alignments;
    // The receivers must be bound before deliver() hands out the queued events, or they would
    // record nothing.
    projections.bind(f.dispatcher);
    resets.bind(f.dispatcher);
    hydrogens.bind(f.dispatcher);
    alignments.bind(f.dispatcher);
    chooseDisplayItem(f.context, DisplayItem::Perspective, state);
    chooseDisplayItem(f.context, DisplayItem::ResetView, state);
    chooseDisplayItem(f.context, DisplayItem::ShowHydrogenAtoms, state);
    chooseDisplayItem(f.context, DisplayItem::CycleAlignment, state);
    f.deliver();
    ASSERT_EQ(projections.received.size(), 1u);
    // Choosing Perspective switches to the other projection: type 0 is expected when the state is
    // in perspective, otherwise 1.
    EXPECT_EQ(projections.received[0].type, state.perspective ? 0u : 1u);
    EXPECT_EQ(projections.received[0].camera, state.activeCamera);
    EXPECT_EQ(projections.received[0].structure.lock(), f.structure);
    ASSERT_EQ(resets.received.size(), 1u);
    EXPECT_EQ(resets.received[0].notify, 0);
    EXPECT_EQ(resets.received[0].clearModified, 0);
    EXPECT_EQ(resets.received[0].storeAsInitial, 0);
    ASSERT_EQ(hydrogens.received.size(), 1u);
    EXPECT_EQ(hydrogens.received[0].structure.lock(), f.structure);
    ASSERT_EQ(alignments.received.size(), 1u);
    EXPECT_EQ(alignments.received[0].reverse, 0);

    // The two dialogs open once each, however often they are chosen.
    for (int i = 0; i < 2; ++i) {
        chooseDisplayItem(f.context, DisplayItem::SetViewDirection, state);
        chooseDisplayItem(f.context, DisplayItem::SetCenterOfRotation, state);
        // Drawing a frame between the rounds makes the second choice meet dialogs that are already
        // open.
        f.frame();
    }
    // Four choices were made, two for each dialog, but only two layers may exist.
    EXPECT_EQ(f.layers.size(), 2u);
}
