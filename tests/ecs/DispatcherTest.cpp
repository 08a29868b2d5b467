// Dispatcher: queued delivery order, triggering, connections, re-entry.
#include "ecs/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct NumberEvent { int value = 0; };
struct TextEvent { std::string text; };
struct EmptyEvent {};

struct Recorder {
    entt::dispatcher* d = nullptr;
    std::vector<std::string> log;
    int reenqueue = 0;         // NumberEvent: enqueue value+1 this many times
    bool nestedUpdate = false; // NumberEvent 1: run update() inside the delivery
    bool clearInside = false;  // NumberEvent 1: clear<NumberEvent>() inside the delivery

    void onNumber(NumberEvent& e) {
        log.push_back(std::string("n").append(std::to_string(e.value)));
        if (reenqueue > 0) {
            --reenqueue;
            const NumberEvent* held = &e;
            for (int i = 0; i < 100; ++i) d->enqueue<NumberEvent>(e.value + 1);  // may reallocate a vector
            EXPECT_EQ(held->value, e.value);  // the event it holds stays put
            d->enqueue<TextEvent>("late");
        }
        if (e.value == 1 && nestedUpdate) {
            nestedUpdate = false;
            d->update();
            EXPECT_EQ(e.value, 1);
        }
        if (e.value == 1 && clearInside) {
            clearInside = false;
            d->clear<NumberEvent>();
            EXPECT_EQ(e.value, 1);  // the event being delivered survives the clear
        }
    }
    void onText(const TextEvent& e) {
        log.push_back("t" + e.text);
        if (e.text == "early") d->enqueue<NumberEvent>(50);
    }
    void onEmpty(EmptyEvent&) { log.push_back("e"); }
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec.d = &d;
        d.sink<NumberEvent>().connect<&Recorder::onNumber>(rec);
        d.sink<TextEvent>().connect<&Recorder::onText>(rec);
        d.sink<EmptyEvent>().connect<&Recorder::onEmpty>(rec);
    }
    entt::dispatcher d;
    Recorder rec;
};

TEST_F(DispatcherTest, QueuedEventsArriveInOrderAtNextUpdate) {
    d.enqueue<NumberEvent>(1);
    d.enqueue(NumberEvent{2});
    d.enqueue<EmptyEvent>();
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(d.size<NumberEvent>(), 2u);
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n1", "n2", "e"}));
    EXPECT_EQ(d.size(), 0u);
    d.update();
    EXPECT_EQ(rec.log.size(), 3u);
}

TEST_F(DispatcherTest, OwnTypeWaitsLaterTypeComesInSamePass) {
    // Type order: NumberEvent, TextEvent, EmptyEvent (connection order in SetUp).
    rec.reenqueue = 1;
    d.enqueue<NumberEvent>(7);
    d.update();
    // TextEvent comes later in the order: delivered in the same pass; the 100
    // re-enqueued NumberEvents wait.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n7", "tlate"}));
    EXPECT_EQ(d.size<NumberEvent>(), 100u);
    d.update();
    EXPECT_EQ(rec.log.size(), 102u);
    EXPECT_EQ(rec.log[2], "n8");
    // An earlier type enqueued by a later type's listener waits too.
    rec.log.clear();
    d.enqueue<TextEvent>("early");
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"tearly"}));
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"tearly", "n50"}));
}

TEST_F(DispatcherTest, TriggerRunsAtOnceAndLeavesQueue) {
    d.enqueue<NumberEvent>(1);
    d.trigger(NumberEvent{2});
    NumberEvent local{3};
    d.trigger(local);
    d.trigger<EmptyEvent>();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n2", "n3", "e"}));
    EXPECT_EQ(d.size<NumberEvent>(), 1u);
}

TEST_F(DispatcherTest, ConnectTwiceGivesOneCallAndDisconnectStopsAll) {
    d.sink<NumberEvent>().connect<&Recorder::onNumber>(rec);
    d.trigger(NumberEvent{1});
    EXPECT_EQ(rec.log.size(), 1u);
    Recorder second;
    d.sink<NumberEvent>().connect<&Recorder::onNumber>(second);  // another instance: a second listener
    d.trigger(NumberEvent{2});
    EXPECT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(second.log.size(), 1u);
    d.sink<NumberEvent>().disconnect<&Recorder::onNumber>(second);
    d.trigger(NumberEvent{3});
    EXPECT_EQ(second.log.size(), 1u);
    d.sink<NumberEvent>().disconnect();
    d.disconnect(&rec);
    d.enqueue<NumberEvent>(4);
    d.trigger(NumberEvent{5});
    d.trigger(TextEvent{"x"});
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n1", "n2", "n3"}));
    // Undelivered events without listeners are dropped at the update.
    EXPECT_EQ(d.size(), 0u);
}

TEST_F(DispatcherTest, ClearDropsUndelivered) {
    d.enqueue<NumberEvent>(1);
    d.enqueue<TextEvent>("a");
    d.clear<NumberEvent>();
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"ta"}));
    d.enqueue<NumberEvent>(2);
    d.enqueue<TextEvent>("b");
    d.clear();
    d.update();
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(DispatcherTest, NestedUpdateNeitherRepeatsNorLoses) {
    rec.nestedUpdate = true;
    d.enqueue<NumberEvent>(1);
    d.enqueue<NumberEvent>(2);
    d.enqueue<NumberEvent>(3);
    d.enqueue<TextEvent>("x");
    d.update();
    // The nested update delivers 2, 3 and x while 1 is still being delivered; the
    // outer pass then finds nothing left.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n1", "n2", "n3", "tx"}));
    d.update();
    EXPECT_EQ(rec.log.size(), 4u);
    d.enqueue<NumberEvent>(4);
    d.update();
    EXPECT_EQ(rec.log.back(), "n4");
    EXPECT_EQ(d.size(), 0u);
}

TEST_F(DispatcherTest, ClearInsideDeliveryKeepsCurrentEvent) {
    rec.clearInside = true;
    d.enqueue<NumberEvent>(1);
    d.enqueue<NumberEvent>(2);
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n1"}));
    d.enqueue<NumberEvent>(3);
    d.update();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n1", "n3"}));
}

TEST_F(DispatcherTest, UpdateOfOneType) {
    d.enqueue<NumberEvent>(1);
    d.enqueue<TextEvent>("a");
    d.update<TextEvent>();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"ta"}));
    EXPECT_EQ(d.size<NumberEvent>(), 1u);
}

struct Counter {
    std::atomic<int> calls{0};
    void on(const NumberEvent& e) { calls.fetch_add(e.value, std::memory_order_relaxed); }
};

TEST(Dispatcher, TriggersFromSeveralThreads) {
    // Files are loaded by workers that trigger their events while the GUI thread
    // delivers queued ones: triggers only read the dispatcher.
    entt::dispatcher d;
    Counter c;
    d.sink<NumberEvent>().connect<&Counter::on>(c);
    d.trigger<EmptyEvent>();  // an unused type: no listener, nothing created
    EXPECT_EQ(d.size(), 0u);
    const auto work = [&] {
        for (int i = 0; i < 2000; ++i) d.trigger(NumberEvent{1});
    };
    std::thread a(work), b(work);
    for (int i = 0; i < 100; ++i) {
        d.enqueue<NumberEvent>(1);
        d.update();
    }
    a.join();
    b.join();
    EXPECT_EQ(c.calls.load(), 4100);
}

}  // namespace
