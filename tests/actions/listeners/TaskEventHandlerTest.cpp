// Which frame-data tasks each render-data event restarts, and on which views.
#include "actions/ActionsFixture.h"

#include "actions/events/RenderDataEvents.h"
#include "actions/listeners/TaskEventHandler.h"

namespace {

using Ids = std::vector<std::uint16_t>;

} // namespace

using TaskEventHandlerTest = ActionsFixture;

// Posts render-data events and compares the task ids that the fixture's fake services noted as
// restarted on each structure's view. Two structures are open each time, so a restart that reaches
// the wrong view shows up as well as a missing one. Per-structure events name their target, the
// active variants go through the current document, and the last event reaches both views.
TEST_F(TaskEventHandlerTest, PerStructureEventsRestartTheirKindsOnly)
{
    const std::shared_ptr<Structure> a = addStructure();
    const std::shared_ptr<Structure> b = addStructure();
    struct Case {
        const char* name;
        std::function<void()> post;
        Ids expected;
    };
    // The structure list holds the ids of the four narrower events plus 48, 49, 56, 57, 80, 81, 88
    // and 89.
    const Case cases[] = {
        {"structure", [&] { app->dispatcher.trigger(StructureChangedEvent{a}); },
         Ids{0, 1, 8, 9, 16, 17, 24, 25, 32, 33, 40, 41, 48, 49, 56, 57, 80, 81, 88, 89}},
        {"atoms", [&] { app->dispatcher.trigger(AtomsChangedEvent{a}); }, Ids{0, 1, 8, 9}},
        {"bonds", [&] { app->dispatcher.trigger(BondsChangedEvent{a}); }, Ids{16, 17}},
        {"boxes", [&] { app->dispatcher.trigger(BoxesChangedEvent{a}); }, Ids{24, 25, 32, 33}},
        {"lines", [&] { app->dispatcher.trigger(LinesChangedEvent{a}); }, Ids{40, 41}},
    };
    for (const Case& c : cases) {
        // Resetting and reopening the views empties their restart records, so each case sees only
        // its own event.
        services.reset();
        services.openSceneView({}, a);
        services.openSceneView({}, b);
        c.post();
        EXPECT_EQ(services.viewOf(a).restartedTasks, c.expected) << c.name;
        EXPECT_TRUE(services.viewOf(b).restartedTasks.empty()) << c.name;
    }
}

TEST_F(TaskEventHandlerTest, ActiveAndAllViewsVariants)
{
    std::shared_ptr<Document> documentA;
    const std::shared_ptr<Structure> a = addStructure(&documentA);
    const std::shared_ptr<Structure> b = addStructure();

    // No current document yet: the active variants find nothing.
    app->dispatcher.trigger(ActiveBondsChangedEvent{});
    EXPECT_TRUE(services.viewOf(a).restartedTasks.empty());

    // Only a becomes current, so b must stay untouched by the active variant.
    ASSERT_TRUE(context->documents.setCurrent(documentA, a));
    app->dispatcher.trigger(ActiveLinesChangedEvent{});
    EXPECT_EQ(services.viewOf(a).restartedTasks, (Ids{40, 41}));
    EXPECT_TRUE(services.viewOf(b).restartedTasks.empty());

    services.reset();
    services.openSceneView({}, a);
    services.openSceneView({}, b);
    app->dispatcher.trigger(AllRenderDataChangedEvent{});
    // The ids of atoms, bonds and lines together; the box ids 24, 25, 32 and 33 are not among
    // them.
    const Ids atomsBondsLines{0, 1, 8, 9, 16, 17, 40, 41};
    EXPECT_EQ(services.viewOf(a).restartedTasks, atomsBondsLines);
    EXPECT_EQ(services.viewOf(b).restartedTasks, atomsBondsLines);
}
