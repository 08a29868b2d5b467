// The Properties menu: its enabling state, the analysis windows made by the layer above or
// focused, and the inertia axes drawn as three lines through the centre of mass.
#include "ui/mainframe/PropertiesMenu.h"

#include <cmath>
#include <set>
#include <shared_mutex>
#include <string>

#include "actions/events/DisplayEvents.h"
#include "actions/events/ResultEvents.h"
#include "dialogs/DialogFixture.h"
#include "scene/lines/LineEntity.h"
#include "ui/core/ImGuiLayerKind.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// A window of the kind asked for: the menu knows analysis windows only by kind and constructor.
struct AnalysisWindowStandIn final : ImGuiLayer {
    // The kind goes to the base class as its number, the same number firstOfKind is later given to
    // find this window.
    AnalysisWindowStandIn(ImGuiLayerStack* owner, ImGuiLayerKind kind) : ImGuiLayer(owner, kindNumber(kind)) {}
    void draw() override {}
};

// Reads the line's ends under a shared lock and returns them by value, so the result stays usable
// once the lock is released. The calling thread must not already hold the structure's lock.
std::pair<std::array<float, 3>, std::array<float, 3>> endpoints(DialogFrame& f, entt::entity line)
{
    std::shared_lock hold(f.structure->lock);
    return f.structure->getLineEndpointsF(line);
}

} // namespace

TEST(PropertiesMenu, StateFollowsTheActiveStructure)
{
    DialogFrame f;
    PropertiesMenuState state = propertiesMenuState(f.documents);
    EXPECT_FALSE(state.anyStructure);
    EXPECT_FALSE(state.periodic);
    f.addStructure();
    // The state is a plain value read at one moment, so it is read again after every change to the
    // documents.
    state = propertiesMenuState(f.documents);
    EXPECT_TRUE(state.anyStructure);
    EXPECT_FALSE(state.periodic);
    f.setCell(3, 4, 5);
    EXPECT_TRUE(propertiesMenuState(f.documents).periodic);
}

TEST(PropertiesMenu, AnalysisWindowsAreMadeAboveOnceThenFocused)
{
    DialogFrame f;
    // No makeAnalysisWindow has been set yet, so the request must pass without adding a layer.
    openAnalysisWindow(f.context, ImGuiLayerKind::PowderPattern);   // nobody builds it
    EXPECT_EQ(f.layers.size(), 0u);

    std::vector<ImGuiLayerKind> made;
    f.context.makeAnalysisWindow = [&](ImGuiLayerStack& stack, ImGuiLayerKind kind) -> std::unique_ptr<ImGuiLayer> {
        // Records each call of the factory, which tells a window built again from one that was
        // merely found.
        made.push_back(kind);
        return std::make_unique<AnalysisWindowStandIn>(&stack, kind);
    };
    // The powder pattern is asked for twice with another kind in between, so the repeat must find
    // its window by kind and not just take the latest one.
    for (const ImGuiLayerKind kind : {ImGuiLayerKind::PowderPattern, ImGuiLayerKind::CHN, ImGuiLayerKind::PowderPattern}) {
        openAnalysisWindow(f.context, kind);
        ImGuiLayer* window = f.layers.firstOfKind(kindNumber(kind));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->visible);
    }
    // Three requests, but only two constructions: the third found the existing powder window.
    EXPECT_EQ(made, (std::vector<ImGuiLayerKind>{ImGuiLayerKind::PowderPattern, ImGuiLayerKind::CHN}));
    EXPECT_EQ(f.layers.size(), 2u);
    EXPECT_TRUE(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::PowderPattern))->openRequested) << "focused, not made again";
}

TEST(PropertiesMenu, InertiaAxesAreThreeLinesThroughTheCentreOfMass)
{
    DialogFrame f;
    f.addStructure();
    const std::vector<entt::entity> atoms = f.addAtoms(3);   // C at x = 0, 1.5, 3
    // The recorders are bound before the call, so that the events it queues reach them on
    // delivery.
    dialog_test::Payloads<SortPoolsEvent> sorts;
    dialog_test::Payloads<StructureChangedEvent> changes;
    sorts.bind(f.dispatcher);
    changes.bind(f.dispatcher);

    addInertiaAxes(f.context, f.structure);
    f.deliver();
    // One call adds three lines yet announces them together, with a single event of each type.
    EXPECT_EQ(sorts.received.size(), 1u);
    EXPECT_EQ(changes.received.size(), 1u);
    // The resort level is raised before sortPools, and both come before the copy, so that the list
    // read below takes in the new lines.
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    f.structure->entityLists.sortPools();
    const EntityLists::List lines = f.structure->entityLists.copyOf(&EntityLists::allLines);
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> tags;
    for (entt::entity entity : lines) {
        LineEntity line(f.structure.get(), entity);
        const auto [start, end] = endpoints(f, entity);
        const float length = std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
        EXPECT_NEAR(length, 20.0f, 1e-4f);
        // The midpoint is the centre of mass: three equal atoms at x = 0, 1.5 and 3 average to
        // 1.5. With a length of 20, each line reaches 10 to either side of it.
        EXPECT_NEAR((start[0] + end[0]) / 2, 1.5f, 1e-4f);
        EXPECT_NEAR((start[1] + end[1]) / 2, 0.0f, 1e-4f);
        // The tags go into a set, so two axes with the same tag would leave fewer than three
        // entries and fail the comparison below.
        tags.insert(std::string(line.getTagView()));
        EXPECT_NE(std::string(line.getNoteView()).find(" kg m²"), std::string::npos);
    }
    EXPECT_EQ(tags, (std::set<std::string>{"Principal Axis of Inertia (Ixx)", "Principal Axis of Inertia (Iyy)",
                                           "Principal Axis of Inertia (Izz)"}));

    // With a selection only the selected atoms count.
    f.select({atoms[0], atoms[1]});
    addInertiaAxes(f.context, f.structure);
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    f.structure->entityLists.sortPools();
    const EntityLists::List more = f.structure->entityLists.copyOf(&EntityLists::allLines);
    // The second call adds to the earlier axes and does not replace them: 3 + 3 = 6.
    ASSERT_EQ(more.size(), 6u);
    int centredAtSelection = 0;
    for (entt::entity entity : more) {
        const auto [start, end] = endpoints(f, entity);
        // The selected atoms at x = 0 and 1.5 have their centre at 0.75. The first three lines are
        // centred at 1.5, far outside the tolerance, so only the new ones are counted.
        if (std::fabs((start[0] + end[0]) / 2 - 0.75f) < 1e-4f)
            ++centredAtSelection;
    }
    EXPECT_EQ(centredAtSelection, 3);
}
