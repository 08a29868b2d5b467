// runOnStructure and the status-text listener.
#include "ActionsFixture.h"

#include "actions/CommandFrame.h"
#include "base/ProcessClock.h"

using CommandFrameTest = ActionsFixture;

TEST_F(CommandFrameTest, CommandsRunOnlyOnLiveStructuresAndKeepThemAliveMeanwhile)
{
    int calls = 0;
    // An empty weak pointer must be skipped just like an expired one, which the second call below
    // covers.
    runOnStructure({}, [&](Structure&) { ++calls; });
    std::weak_ptr<Structure> gone;
    {
        std::shared_ptr<Document> document;
        std::shared_ptr<Structure> structure = addStructure(&document);
        gone = structure;
        // Removing the document and dropping the local pointer leaves the structure variable as
        // the last owner, and that ends with this block.
        context->documents.remove(document);
        document.reset();
    }
    ASSERT_TRUE(gone.expired());
    runOnStructure(gone, [&](Structure&) { ++calls; });
    EXPECT_EQ(calls, 0);

    std::shared_ptr<Document> document;
    // The returned shared pointer is dropped at once, so only the document owns the structure.
    // Once the command lets that go, whatever runOnStructure holds is all that keeps it alive.
    std::weak_ptr<Structure> closing = addStructure(&document);
    runOnStructure(closing, [&](Structure&) {
        context->documents.remove(document);
        document.reset();   // the last owner outside the command lets go
        EXPECT_FALSE(closing.expired()) << "alive until the command returns";
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(closing.expired());
}

TEST_F(CommandFrameTest, NotificationsReplaceTheViewportMessageAndNeedAViewport)
{
    const std::shared_ptr<Structure> structure = addStructure();
    const double before = secondsSinceStart();
    postNotification(app->dispatcher, structure, "First");
    postNotification(app->dispatcher, structure, "Second");
    // A copy taken after both posts, so the checks below all see the same state.
    const StandInSceneView view = services.viewOf(structure);
    EXPECT_EQ(view.message, "Second");
    EXPECT_EQ(view.messageShown, 1);
    // The exact posting time is unknown, but it lies between the two clock readings, so the expiry
    // must lie 1.5 seconds after some moment in that span.
    EXPECT_GE(view.messageExpiry, before + 1.5);
    EXPECT_LE(view.messageExpiry, secondsSinceStart() + 1.5);

    // No viewport: dropped without a trace; no structure at all: the same.
    ASSERT_TRUE(services.requestViewportClose(structure));
    postNotification(app->dispatcher, structure, "Third");
    EXPECT_EQ(services.viewOf(structure).message, "Second");
    // Nothing is left to inspect here; the call passes by returning normally.
    postNotification(app->dispatcher, {}, "Nobody");
}
