// The listeners around the undo history: reset with and without a first state, the reset
// question, jumps and undo on a structure that is gone.
#include "actions/ActionsFixture.h"

#include "actions/events/DisplayEvents.h"
#include "actions/events/UndoEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "history/UndoHistory.h"

using UndoListenersTest = ActionsFixture;

TEST_F(UndoListenersTest, ResetNeedsTheFirstStateAndCanItselfBeUndone)
{
    const std::shared_ptr<Structure> s = addStructure();
    app->dispatcher.trigger(ResetStructureEvent{s});
    EXPECT_EQ(services.viewOf(s).message, "Reset Structure Failed");
    EXPECT_TRUE(s->undoHistory->steps.empty());

    app->dispatcher.trigger(RecordUndoStepEvent{.structure = s, .advance = 0, .storeAsInitial = 1});
    app->dispatcher.trigger(ToggleBondsEvent{s});
    app->dispatcher.trigger(ResetStructureEvent{s});
    EXPECT_EQ(services.viewOf(s).message, "Reset Structure");
    EXPECT_EQ(s->undoHistory->steps.size(), 3u);
    {
        std::shared_lock hold(s->lock);
        EXPECT_NE(getSceneContext(*s).visibility & (1u << 2), 0u);
    }
    app->dispatcher.trigger(UndoEvent{s});
    std::shared_lock hold(s->lock);
    EXPECT_EQ(getSceneContext(*s).visibility & (1u << 2), 0u) << "back to the state before the reset";
}

TEST_F(UndoListenersTest, QuestionJumpAndClosedStructures)
{
    const std::shared_ptr<Structure> s = addStructure();
    app->enqueue<ShowResetStructureDialogEvent>(ShowResetStructureDialogEvent{s});
    app->deliverQueuedEvents();
    ASSERT_EQ(services.windows().size(), 1u);
    EXPECT_EQ(services.windows()[0].kind, WindowKind::ResetStructure);
    EXPECT_EQ(services.windows()[0].drawOrder, 101);
    EXPECT_EQ(services.windows()[0].structure.lock(), s);

    // A jump past the last step restores nothing but still asks for a redraw.
    {
        std::unique_lock hold(s->lock);
        getSceneContext(*s).redrawRequested = 0;
    }
    app->dispatcher.trigger(RestoreUndoStepEvent{s, 5});
    {
        std::shared_lock hold(s->lock);
        EXPECT_EQ(getSceneContext(*s).redrawRequested, 1);
    }

    // Undo for a closed structure: nothing runs, the refresh finds nothing.
    std::weak_ptr<Structure> gone;
    {
        std::shared_ptr<Document> document;
        gone = addStructure(&document);
        context->documents.remove(document);
    }
    app->dispatcher.trigger(UndoEvent{gone});
    app->dispatcher.trigger(RedoEvent{gone});
    EXPECT_TRUE(gone.expired());
}
