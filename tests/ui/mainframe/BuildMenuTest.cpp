// The Build menu: its enabling rules over the structure's lists, the state read from a live
// structure, and what a few items queue or open.
#include "ui/mainframe/BuildMenu.h"

#include <set>

#include "actions/events/BuildCommandsEvents.h"
#include "dialogs/DialogFixture.h"
#include "settings/RendererSettings.h"
#include "ui/core/ImGuiLayerKind.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// Checks the Build menu in three stages: the enabling rules as a pure function of a
// BuildMenuState, the filling of that state from the documents, and the effect of choosing an
// item. The rules are tested by collecting the disabled items into a set and comparing it whole,
// so an item wrongly enabled or wrongly disabled both show up. Chosen items either queue an event,
// which is seen only after deliver, open a dialog layer, or toggle a shared setting.
std::set<BuildItem> disabledItems(const BuildMenuState& state)
{
    std::set<BuildItem> disabled;
    // Walks the numbers 0 to kBuildItemCount - 1, which needs the items to be numbered from 0
    // without gaps.
    for (int i = 0; i < kBuildItemCount; ++i)
        if (!buildItemEnabled(static_cast<BuildItem>(i), state))
            disabled.insert(static_cast<BuildItem>(i));
    return disabled;
}

// The baseline in which no item is disabled; tests switch off one condition at a time from here.
BuildMenuState everything()
{
    BuildMenuState state;
    state.anyStructure = state.periodic = true;
    state.atoms = state.bonds = state.boxes = state.labels = state.lines = state.polyhedra = state.referenceAxes =
        state.surfaces = state.vectors = true;
    // Two, because adding a bond and the line through atoms are disabled when three are selected.
    state.selectedAtoms = 2;
    return state;
}

} // namespace

TEST(BuildMenu, EnablingRules)
{
    using B = BuildItem;
    EXPECT_EQ(disabledItems(BuildMenuState{}).size(), static_cast<std::size_t>(kBuildItemCount));
    EXPECT_TRUE(disabledItems(everything()).empty());

    BuildMenuState molecule = everything();
    // Without a cell just these ten items go, while plain Centroid stays enabled.
    molecule.periodic = false;
    EXPECT_EQ(disabledItems(molecule),
              (std::set<B>{B::GrowStructure, B::ReduceStructure, B::AdjustView, B::CompleteFragments, B::FillAsymmetricUnit,
                           B::FillUnitCell, B::FillCellRange, B::CreateUnitCellBox, B::CentroidPeriodic,
                           B::RemovePeriodicity}));

    BuildMenuState three = everything();
    three.selectedAtoms = 3;
    EXPECT_EQ(disabledItems(three), (std::set<B>{B::AddBond, B::LineThroughAtoms}));
    three.periodic = false;
    EXPECT_TRUE(buildItemEnabled(B::Centroid, three));
    EXPECT_FALSE(buildItemEnabled(B::CentroidPeriodic, three));

    // A structure with nothing in it: RemoveAll is already offered, but items that need bonds or
    // atoms are not.
    BuildMenuState empty;
    empty.anyStructure = true;
    EXPECT_EQ(disabledItems(empty).count(B::RemoveAll), 0u);
    for (B kind : {B::RemoveBonds, B::RemoveWeakInteractions, B::DetermineBonds, B::RemoveAtoms, B::Centroid})
        EXPECT_EQ(disabledItems(empty).count(kind), 1u);
    // The bonds flag alone is enough for both removals; no atoms or selection are set here.
    empty.bonds = true;
    EXPECT_TRUE(buildItemEnabled(B::RemoveBonds, empty));
    EXPECT_TRUE(buildItemEnabled(B::RemoveWeakInteractions, empty));
}

TEST(BuildMenu, StateComesFromTheActiveStructure)
{
    DialogFrame f;
    EXPECT_FALSE(buildMenuState(f.documents).anyStructure);
    f.addStructure();
    BuildMenuState state = buildMenuState(f.documents);
    EXPECT_TRUE(state.anyStructure);
    EXPECT_FALSE(state.periodic);
    EXPECT_FALSE(state.atoms);
    const std::vector<entt::entity> atoms = f.addAtoms(3);
    f.select(atoms);
    f.setCell(5, 5, 5);
    // The state is a snapshot, so it has to be read again after the atoms, the selection and the
    // cell were added.
    state = buildMenuState(f.documents);
    EXPECT_TRUE(state.periodic);
    EXPECT_TRUE(state.atoms);
    // Adding atoms creates no bonds by itself.
    EXPECT_FALSE(state.bonds);
    EXPECT_EQ(state.selectedAtoms, 3u);
}

TEST(BuildMenu, ItemsQueueTheirEventsAndOpenOneDialogEach)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<FillCellRangeEvent> fills;
    dialog_test::Payloads<GrowStructureEvent> grows;
    // Bound before anything is chosen, so that the receivers are in place when deliver hands over
    // the queued events.
    fills.bind(f.dispatcher);
    grows.bind(f.dispatcher);
    const BuildMenuState state = buildMenuState(f.documents);
    RendererSettings& settings = rendererSettings();
    // The settings object is shared, so the expectations are written relative to the value found
    // and hold for either one.
    const bool before = settings.hasFeature(RendererFeature::AdjustCameraOnGrow);
    // This structure has no cell, yet the item still queues its event: chooseBuildItem does not
    // apply the enabling rules itself.
    chooseBuildItem(f.context, BuildItem::FillUnitCell, state);
    chooseBuildItem(f.context, BuildItem::GrowStructure, state);
    f.deliver();
    ASSERT_EQ(fills.received.size(), 1u);
    // One whole cell: from 0 to 1 along each axis.
    EXPECT_EQ(fills.received[0].range, (std::array<float, 6>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(fills.received[0].addBonds, 1);
    EXPECT_EQ(fills.received[0].adjustView, before ? 1 : 0) << "the fill refits the view as \"Adjust View\" says";
    ASSERT_EQ(grows.received.size(), 1u);
    EXPECT_EQ(grows.received[0].name, "Grow Structure");
    // Growing asks for the refit whatever the setting says, unlike the fill above.
    EXPECT_EQ(grows.received[0].adjustView, 1);
    EXPECT_TRUE(grows.received[0].atoms.empty());

    // Each dialog is chosen twice with a frame in between, and three layers at the end mean that
    // the second choice opened no duplicate.
    for (BuildItem dialog : {BuildItem::DetermineBonds, BuildItem::FillCellRange, BuildItem::CreateBox}) {
        chooseBuildItem(f.context, dialog, state);
        f.frame();
        chooseBuildItem(f.context, dialog, state);
        f.frame();
    }
    EXPECT_EQ(f.layers.size(), 3u);
    ASSERT_NE(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::CreateBox)), nullptr);

    chooseBuildItem(f.context, BuildItem::AdjustView, state);
    EXPECT_NE(settings.hasFeature(RendererFeature::AdjustCameraOnGrow), before);
    // Toggled, the fill follows.
    chooseBuildItem(f.context, BuildItem::FillUnitCell, state);
    f.deliver();
    ASSERT_EQ(fills.received.size(), 2u);
    EXPECT_EQ(fills.received[1].adjustView, before ? 0 : 1);
    // Toggling a second time puts the shared setting back as it was found, so tests run later in
    // the same process are not affected.
    chooseBuildItem(f.context, BuildItem::AdjustView, state);
    EXPECT_EQ(settings.hasFeature(RendererFeature::AdjustCameraOnGrow), before);
}
