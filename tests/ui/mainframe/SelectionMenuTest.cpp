// The Selection menu: which items its structure's lists enable, and which event each item queues
// for the active structure.
#include "ui/mainframe/SelectionMenu.h"

#include <set>

#include "actions/events/SelectionEvents.h"
#include "dialogs/DialogFixture.h"
#include "ui/core/ImGuiLayerKind.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;
using S = SelectionItem;

namespace {

// Asks the enabling rule about every item by casting 0 to kSelectionItemCount - 1, which relies on
// the enumerators being numbered from zero without gaps.
std::set<S> enabledItems(const SelectionMenuState& state)
{
    std::set<S> enabled;
    for (int i = 0; i < kSelectionItemCount; ++i)
        if (selectionItemEnabled(static_cast<S>(i), state))
            enabled.insert(static_cast<S>(i));
    return enabled;
}

// Binds the recorder to the event type; answers the type's key.
template <class E>
const void* bound(mainframe_test::Recorder& recorder, entt::dispatcher& dispatcher)
{
    // Binding and returning the key in one step lets a table row name its event type once and have
    // it recorded too.
    recorder.bind<E>(dispatcher);
    return mainframe_test::Recorder::key<E>();
}

} // namespace

TEST(SelectionMenu, EnablingRules)
{
    // With no structure, nothing at all is enabled.
    EXPECT_TRUE(enabledItems(SelectionMenuState{}).empty());

    SelectionMenuState inactive;
    inactive.anyStructure = true;
    // A structure with nothing in it and nothing selected still allows inverting.
    EXPECT_EQ(enabledItems(inactive), (std::set<S>{S::InvertSelection}));

    SelectionMenuState bondsSelected = inactive;
    // Atoms exist but only bonds are selected. The items selecting atoms are therefore enabled
    // while those deselecting atoms are not, and with no cell the unit-cell items stay out as
    // well.
    bondsSelected.objects = bondsSelected.atoms = bondsSelected.bonds = true;
    bondsSelected.selected = bondsSelected.selectedBonds = true;
    EXPECT_EQ(enabledItems(bondsSelected),
              (std::set<S>{S::SelectMolecules, S::SelectAll, S::DeselectAll, S::InvertSelection, S::GrowSelection,
                           S::ReduceSelection, S::SelectHydrogen, S::SelectCarbon, S::SelectMetals, S::SelectNonMetals,
                           S::SelectAtoms, S::SelectBonds, S::SelectBySof, S::DeselectBonds}));

    SelectionMenuState everything = bondsSelected;
    everything.periodic = everything.boxes = everything.polyhedra = everything.vectors = true;
    everything.selectedAtoms = everything.selectedBoxes = everything.selectedPolyhedra = everything.selectedVectors =
        true;
    // With every flag set, all items but two are enabled. The two element-type items stay disabled
    // whatever the state offers, and are checked by name below so that the count cannot be met by
    // another pair.
    EXPECT_EQ(enabledItems(everything).size(), static_cast<std::size_t>(kSelectionItemCount - 2));
    EXPECT_FALSE(selectionItemEnabled(S::SelectElementTypes, everything));
    EXPECT_FALSE(selectionItemEnabled(S::DeselectElementTypes, everything));
}

TEST(SelectionMenu, StateComesFromTheActiveStructure)
{
    DialogFrame f;
    EXPECT_FALSE(selectionMenuState(f.documents).anyStructure);
    f.addStructure();
    f.select(f.addAtoms(2));
    SelectionMenuState state = selectionMenuState(f.documents);
    EXPECT_TRUE(state.atoms);
    EXPECT_TRUE(state.selectedAtoms);
    EXPECT_FALSE(state.bonds);
    EXPECT_FALSE(state.periodic);
    EXPECT_TRUE(selectionItemEnabled(S::SelectAtoms, state));
    EXPECT_FALSE(selectionItemEnabled(S::SelectBonds, state));
    // Atoms are present and selected here, so it is the absent cell alone that disables the two
    // unit-cell items.
    EXPECT_FALSE(selectionItemEnabled(S::SelectAtomsInUnitCell, state));
    EXPECT_FALSE(selectionItemEnabled(S::DeselectAtomsInUnitCell, state));
    f.setCell(5, 5, 5);
    // The earlier state does not follow the structure, so it is read again once the cell is set.
    state = selectionMenuState(f.documents);
    EXPECT_TRUE(selectionItemEnabled(S::SelectAtomsInUnitCell, state));
}

TEST(SelectionMenu, EachItemQueuesItsOwnEvent)
{
    DialogFrame f;
    f.addStructure();
    mainframe_test::Recorder& r = f.recorder;
    struct Case {
        S item;
        const void* event;
    };
    // Building the table binds the recorder to every listed event type before the first item is
    // chosen. An item that queued another row's event, or a second one, is thus noticed.
    const Case cases[] = {
        {S::SelectMolecules, bound<SelectMoleculesEvent>(r, f.dispatcher)},
        {S::SelectAll, bound<SelectAllEvent>(r, f.dispatcher)},
        {S::DeselectAll, bound<DeselectAllEvent>(r, f.dispatcher)},
        {S::InvertSelection, bound<InvertSelectionEvent>(r, f.dispatcher)},
        {S::GrowSelection, bound<GrowSelectionEvent>(r, f.dispatcher)},
        {S::ReduceSelection, bound<ReduceSelectionEvent>(r, f.dispatcher)},
        {S::SelectMetals, bound<SelectMetalAtomsEvent>(r, f.dispatcher)},
        {S::SelectNonMetals, bound<SelectNonMetalAtomsEvent>(r, f.dispatcher)},
        {S::SelectAtoms, bound<SelectAtomsEvent>(r, f.dispatcher)},
        {S::SelectAtomsInUnitCell, bound<SelectAtomsInUnitCellEvent>(r, f.dispatcher)},
        {S::SelectBonds, bound<SelectBondsEvent>(r, f.dispatcher)},
        {S::SelectBoxes, bound<SelectBoxesEvent>(r, f.dispatcher)},
        {S::SelectPolyhedra, bound<SelectPolyhedraEvent>(r, f.dispatcher)},
        {S::SelectVectors, bound<SelectVectorsEvent>(r, f.dispatcher)},
        {S::DeselectMetals, bound<DeselectMetalAtomsEvent>(r, f.dispatcher)},
        {S::DeselectNonMetals, bound<DeselectNonMetalAtomsEvent>(r, f.dispatcher)},
        {S::DeselectAtoms, bound<DeselectAtomsEvent>(r, f.dispatcher)},
        {S::DeselectAtomsInUnitCell, bound<DeselectAtomsInUnitCellEvent>(r, f.dispatcher)},
        {S::DeselectBonds, bound<DeselectBondsEvent>(r, f.dispatcher)},
        {S::DeselectBoxes, bound<DeselectBoxesEvent>(r, f.dispatcher)},
        {S::DeselectPolyhedra, bound<DeselectPolyhedraEvent>(r, f.dispatcher)},
        {S::DeselectVectors, bound<DeselectVectorsEvent>(r, f.dispatcher)},
    };
    for (const Case& c : cases) {
        // Cleared for each item, so that the counts below belong to this choice alone.
        r.delivered.clear();
        // The structure has no atoms, cell or boxes, yet each item still queues its event:
        // choosing does not consult the enabling rules, which are for the menu to apply.
        chooseSelectionItem(f.context, c.item);
        f.deliver();
        // The size is checked before the lookup, because indexing with a missing key would itself
        // add an entry. Together the two checks ask for exactly one event, of the expected type.
        EXPECT_EQ(r.delivered.size(), 1u) << static_cast<int>(c.item);
        EXPECT_EQ(r.delivered[c.event], 1) << static_cast<int>(c.item);
    }

    // Hydrogen and carbon share one event type and differ only in the element it carries, so
    // counting types is not enough and the payloads are kept.
    dialog_test::Payloads<SelectElementEvent> selected;
    dialog_test::Payloads<DeselectElementEvent> deselected;
    selected.bind(f.dispatcher);
    deselected.bind(f.dispatcher);
    // All four are queued before one delivery. Events of one type arrive in the order they were
    // queued, so hydrogen (1) comes before carbon (6) in both lists.
    for (S item : {S::SelectHydrogen, S::SelectCarbon, S::DeselectHydrogen, S::DeselectCarbon})
        chooseSelectionItem(f.context, item);
    f.deliver();
    ASSERT_EQ(selected.received.size(), 2u);
    ASSERT_EQ(deselected.received.size(), 2u);
    EXPECT_EQ(selected.received[0].element, 1);
    EXPECT_EQ(selected.received[1].element, 6);
    EXPECT_EQ(deselected.received[0].element, 1);
    EXPECT_EQ(deselected.received[1].element, 6);
    // The event refers to its structure weakly, so it has to be locked before it can be compared.
    EXPECT_EQ(selected.received[0].structure.lock(), f.structure);
}

TEST(SelectionMenu, SelectBySofTwiceOpensOneDialog)
{
    DialogFrame f;
    f.addStructure();
    chooseSelectionItem(f.context, S::SelectBySof);
    // A frame runs between the two choices, so the second one meets a dialog that has already been
    // through a frame.
    f.frame();
    chooseSelectionItem(f.context, S::SelectBySof);
    f.frame();
    // One layer in total, and of the expected kind: the second choice neither stacked another
    // dialog nor closed the first.
    EXPECT_EQ(f.layers.size(), 1u);
    EXPECT_NE(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::SelectBySOF)), nullptr);
}
