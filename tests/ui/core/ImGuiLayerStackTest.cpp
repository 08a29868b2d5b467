// The window list without a GUI context: serials, windows handed over twice, and the
// find-or-create that the window requests use.
#include "ui/core/ImGuiLayer.h"

#include <gtest/gtest.h>

#include "ui/core/TimedRedraw.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tolmerand::UI;

namespace {

class PlainWindow : public ImGuiLayer
{
public:
    PlainWindow(ImGuiLayerStack* owner, std::uint32_t kind) : ImGuiLayer(owner, kind, 100) { visible = true; }
    void draw() override { ++draws; }
    int draws = 0;
};

// A maker that counts its calls, for findOrCreate.
struct Maker
{
    std::uint32_t kind;
    int calls = 0;
    std::unique_ptr<ImGuiLayer> operator()(ImGuiLayerStack& list)
    {
        ++calls;
        return std::make_unique<PlainWindow>(&list, kind);
    }
};

} // namespace

TEST(ImGuiLayerStack, SerialsCountFromOneAndAWindowIsListedOnce)
{
    ImGuiLayerStack list;
    auto first = std::make_unique<PlainWindow>(&list, 7);
    auto second = std::make_unique<PlainWindow>(&list, 7);
    PlainWindow* a = first.get();
    PlainWindow* b = second.get();
    list.addPendingLayer(std::move(first));
    list.addPendingLayer(std::move(second));
    EXPECT_EQ(a->serial, 1u);
    EXPECT_EQ(b->serial, 2u);

    // Handed over again, pending and then listed: still one entry each, same serial, drawn once.
    list.addPendingLayer(std::unique_ptr<ImGuiLayer>(a));
    EXPECT_EQ(list.size(), 2u);
    list.drawLayers();
    list.addPendingLayer(std::unique_ptr<ImGuiLayer>(b));
    list.drawLayers();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(b->serial, 2u);
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 2);
}

TEST(ImGuiLayerStack, FindOrCreateBringsTheListedWindowForward)
{
    ImGuiLayerStack list;
    Maker settings{54};
    ImGuiLayer* made = list.findOrCreate(54, std::ref(settings));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, 54u);
    EXPECT_FALSE(made->openRequested);

    // Still pending (same frame), then listed: found both times, never made again.
    EXPECT_EQ(list.findOrCreate(54, std::ref(settings)), made);
    EXPECT_TRUE(made->openRequested);
    list.drawLayers();
    made->openRequested = false;
    EXPECT_EQ(list.findOrCreate(54, std::ref(settings)), made);
    EXPECT_TRUE(made->openRequested);
    EXPECT_EQ(settings.calls, 1);
    EXPECT_EQ(list.size(), 1u);

    // Another kind is a window of its own.
    Maker about{1};
    EXPECT_NE(list.findOrCreate(1, std::ref(about)), made);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.firstOfKind(54), made);
    EXPECT_EQ(list.firstOfKind(29), nullptr);
}

TEST(ImGuiLayerStack, AClosingWindowIsNotReused)
{
    ImGuiLayerStack list;
    Maker settings{54};
    ImGuiLayer* old = list.findOrCreate(54, std::ref(settings));
    list.drawLayers();
    // It asked to close and goes at its next draw: bringing it forward would open nothing.
    old->closeRequested = true;
    ImGuiLayer* fresh = list.findOrCreate(54, std::ref(settings));
    EXPECT_NE(fresh, old);
    EXPECT_EQ(settings.calls, 2);
    list.drawLayers();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.firstOfKind(54), fresh);
}

TEST(ImGuiLayerStack, AMakerThatBuildsNothingListsNothing)
{
    ImGuiLayerStack list;
    EXPECT_EQ(list.findOrCreate(54, [](ImGuiLayerStack&) { return std::unique_ptr<ImGuiLayer>(); }), nullptr);
    EXPECT_EQ(list.size(), 0u);
}

namespace {

// A window that logs its draws by name and runs an optional action inside its draw.
class LoggingWindow : public ImGuiLayer
{
public:
    LoggingWindow(ImGuiLayerStack* owner, std::vector<std::string>& log, std::string name, int order)
        : ImGuiLayer(owner, 7, order), log_(log), name_(std::move(name))
    {
        visible = true;
    }
    void draw() override
    {
        log_.push_back(name_);
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// One pass's draw log.
std::vector<std::string> pass(ImGuiLayerStack& list, std::vector<std::string>& log)
{
    log.clear();
    list.drawLayers();
    return log;
}

} // namespace

TEST(ImGuiLayerStack, WindowPassCases)
{
    using Log = std::vector<std::string>;
    struct Case {
        const char* name;
        // Builds the list (windows listed at once) and returns the logs of three passes.
        std::function<std::vector<Log>(ImGuiLayerStack&, Log&)> run;
        std::vector<Log> expected;
    };
    const Case cases[] = {
        {"closing itself: not drawn again, gone from the next pass",
         [](ImGuiLayerStack& list, Log& log) {
             auto a = std::make_unique<LoggingWindow>(&list, log, "a", 10);
             auto b = std::make_unique<LoggingWindow>(&list, log, "b", 20);
             LoggingWindow* raw = a.get();
             raw->action = [raw] { raw->closeRequested = true; };
             list.addLayer(std::move(a));
             list.addLayer(std::move(b));
             std::vector<Log> logs{pass(list, log)};
             EXPECT_FALSE(list.contains(nullptr));
             logs.push_back(pass(list, log));
             EXPECT_EQ(list.size(), 1u);
             logs.push_back(pass(list, log));
             return logs;
         },
         {{"a", "b"}, {"b"}, {"b"}}},
        {"queued during the pass: drawn from the next pass, in draw-order position",
         [](ImGuiLayerStack& list, Log& log) {
             auto a = std::make_unique<LoggingWindow>(&list, log, "a", 10);
             auto c = std::make_unique<LoggingWindow>(&list, log, "c", 30);
             LoggingWindow* raw = a.get();
             raw->action = [&list, &log, raw] {
                 auto b = std::make_unique<LoggingWindow>(&list, log, "b", 20);
                 EXPECT_NE(list.addPendingLayer(std::move(b)), nullptr);
                 raw->action = nullptr;
             };
             list.addLayer(std::move(a));
             list.addLayer(std::move(c));
             return std::vector<Log>{pass(list, log), pass(list, log), pass(list, log)};
         },
         {{"a", "c"}, {"a", "b", "c"}, {"a", "b", "c"}}},
        {"disabled or invisible: listed and findable by kind, not drawn",
         [](ImGuiLayerStack& list, Log& log) {
             auto a = std::make_unique<LoggingWindow>(&list, log, "a", 10);
             auto b = std::make_unique<LoggingWindow>(&list, log, "b", 20);
             a->enabled = false;
             b->visible = false;
             ImGuiLayer* first = a.get();
             list.addLayer(std::move(a));
             list.addLayer(std::move(b));
             std::vector<Log> logs{pass(list, log), pass(list, log)};
             EXPECT_EQ(list.firstOfKind(7), first);
             EXPECT_EQ(list.size(), 2u);
             first->enabled = true;
             logs.push_back(pass(list, log));
             return logs;
         },
         {{}, {}, {"a"}}},
    };
    for (const Case& c : cases) {
        ImGuiLayerStack list;
        Log log;
        EXPECT_EQ(c.run(list, log), c.expected) << c.name;
    }
}

TEST(ImGuiLayerStack, AnEmptyPendingListDoesNotResort)
{
    // Many equal draw orders: the unstable sort moves equal windows about, so a re-sort in a
    // pass without newcomers would show as a changed order.
    ImGuiLayerStack list;
    std::vector<std::string> log;
    for (int i = 0; i < 40; ++i)
        list.addLayer(std::make_unique<LoggingWindow>(&list, log, std::to_string(i), 100));
    const std::vector<std::string> first = pass(list, log);
    EXPECT_EQ(pass(list, log), first);
    EXPECT_EQ(pass(list, log), first);
    // A window queued between passes joins (sorted in) at the start of the next one.
    list.addPendingLayer(std::make_unique<LoggingWindow>(&list, log, "late", 1));
    EXPECT_EQ(pass(list, log).front(), "late");
}

// Frames run on demand: a window queued while none runs (by a worker, or by a listener at a
// frame's end) asks for the frame that draws it; a window already listed asks for nothing.
TEST(ImGuiLayerStack, AQueuedWindowAsksForTheFrameThatDrawsIt)
{
    ImGuiLayerStack list;
    std::vector<std::string> log;
    (void)takeDueRedraw(RedrawClock::now() + std::chrono::hours(1));
    auto owned = std::make_unique<LoggingWindow>(&list, log, "a", 100);
    LoggingWindow* window = owned.get();
    ASSERT_NE(list.addPendingLayer(std::move(owned)), nullptr);
    EXPECT_TRUE(takeDueRedraw(RedrawClock::now()));
    EXPECT_EQ(pass(list, log), std::vector<std::string>{"a"});
    EXPECT_EQ(list.addPendingLayer(std::unique_ptr<ImGuiLayer>(window)), nullptr);
    EXPECT_FALSE(takeDueRedraw(RedrawClock::now() + std::chrono::hours(1)));
}

TEST(ImGuiLayerStack, AddingAListedObjectAgainListsAndDeletesNothing)
{
    ImGuiLayerStack list;
    std::vector<std::string> log;
    auto owned = std::make_unique<LoggingWindow>(&list, log, "a", 100);
    LoggingWindow* window = owned.get();
    EXPECT_EQ(window->serial, 1u);
    list.addLayer(std::move(owned));
    EXPECT_TRUE(list.contains(window));

    // Both add operations: nothing listed twice, the object still alive and drawn once.
    list.addLayer(std::unique_ptr<ImGuiLayer>(window));
    EXPECT_EQ(list.addPendingLayer(std::unique_ptr<ImGuiLayer>(window)), nullptr);
    EXPECT_EQ(list.addPendingLayer(nullptr), nullptr);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(pass(list, log), (std::vector<std::string>{"a"}));

    // A queued window is held by the list and by the pointer it answered.
    std::shared_ptr<ImGuiLayer> queued = list.addPendingLayer(std::make_unique<LoggingWindow>(&list, log, "b", 100));
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->serial, 2u);
    EXPECT_FALSE(list.contains(queued.get())) << "pending windows are not listed yet";
    EXPECT_TRUE(list.holds(queued.get()));
    list.drawLayers();
    EXPECT_TRUE(list.contains(queued.get()));
    queued->closeRequested = true;
    list.drawLayers();
    EXPECT_FALSE(list.contains(queued.get()));
    EXPECT_EQ(queued.use_count(), 1) << "the list let go; the window lives on in its other holder";
}
