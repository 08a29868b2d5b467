// The window list without a GUI context: serials, windows handed over twice, and the
// find-or-create that the window requests use.
#include "ui/ImGuiLayer.h"

#include <gtest/gtest.h>

#include <memory>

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
    list.addPending(std::move(first));
    list.addPending(std::move(second));
    EXPECT_EQ(a->serial, 1u);
    EXPECT_EQ(b->serial, 2u);

    // Handed over again, pending and then listed: still one entry each, same serial, drawn once.
    list.addPending(std::unique_ptr<ImGuiLayer>(a));
    EXPECT_EQ(list.size(), 2u);
    list.drawLayers();
    list.addPending(std::unique_ptr<ImGuiLayer>(b));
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
