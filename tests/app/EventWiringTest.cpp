// Delivery order of queued events, re-enqueueing, wiring twice and unwiring, on the
// application's own dispatcher.
#include "actions/ActionsFixture.h"

#include "actions/events/FileEvents.h"
#include "actions/events/UndoEvents.h"
#include "app/EventWiring.h"
#include "history/UndoHistory.h"

namespace {

struct Probe { int value = 0; };

struct ProbeListener
{
    // Has to be set before `reenqueue` goes above zero, since onProbe uses it without a null
    // check.
    entt::dispatcher* dispatcher = nullptr;
    std::vector<int> seen;
    int reenqueue = 0;   // times the listener enqueues its own type again
    void onProbe(Probe& probe)
    {
        seen.push_back(probe.value);
        // The count drops before the new event is queued, so the chain ends by itself: with
        // `reenqueue` 1, a probe of 10 queues 11, and 11 queues nothing.
        if (reenqueue > 0) {
            --reenqueue;
            dispatcher->enqueue<Probe>(Probe{probe.value + 1});
        }
    }
};

} // namespace

using EventWiringTest = ActionsFixture;

TEST_F(EventWiringTest, QueuedEventsArriveInOrderAndReenqueuedOnesWaitAFrame)
{
    ProbeListener listener;
    listener.dispatcher = &app->dispatcher;
    // The sink keeps the address of this local listener, hence the disconnect before the test
    // returns.
    app->dispatcher.sink<Probe>().connect<&ProbeListener::onProbe>(listener);
    app->enqueue<Probe>(Probe{1});
    app->enqueue<Probe>(Probe{2});
    EXPECT_TRUE(listener.seen.empty()) << "queued events wait for the end of the frame";
    app->deliverQueuedEvents();
    EXPECT_EQ(listener.seen, (std::vector<int>{1, 2}));

    listener.reenqueue = 1;
    app->enqueue<Probe>(Probe{10});
    app->deliverQueuedEvents();
    EXPECT_EQ(listener.seen, (std::vector<int>{1, 2, 10})) << "its own type waits for the next delivery";
    app->deliverQueuedEvents();
    EXPECT_EQ(listener.seen, (std::vector<int>{1, 2, 10, 11}));
    app->dispatcher.disconnect(&listener);
}

TEST_F(EventWiringTest, WiringTwiceGivesOneCallAndUnwiringSilencesEveryListener)
{
    NotificationRecorder recorder;
    app->dispatcher.sink<NotificationEvent>().connect<&NotificationRecorder::onNotification>(recorder);
    wireEventListeners(*app);   // the fixture wired them already
    const std::shared_ptr<Structure> structure = addStructure();
    // Counted after the structure is added, so the checks below hold whatever number of steps it
    // starts with.
    const std::size_t stepsBefore = structure->undoHistory->steps.size();
    // trigger() calls the listeners at once, without a delivery; a second connection would make
    // the count `stepsBefore` + 2.
    app->dispatcher.trigger(RecordUndoStepEvent{.structure = structure});
    EXPECT_EQ(structure->undoHistory->steps.size(), stepsBefore + 1) << "one recording, not two";

    unwireEventListeners(*app);
    app->dispatcher.trigger(RecordUndoStepEvent{.structure = structure});
    // Queued rather than triggered, so that both ways of sending are tried after the unwiring; the
    // one entry expected below is the structure added above.
    app->enqueue<NewFileEvent>();
    app->deliverQueuedEvents();
    EXPECT_EQ(structure->undoHistory->steps.size(), stepsBefore + 1);
    EXPECT_EQ(context->documents.structureEntries().size(), 1u) << "NewFileEvent reached no listener";
    app->dispatcher.disconnect(&recorder);
    wireEventListeners(*app);   // for the fixture's own unwiring
}
