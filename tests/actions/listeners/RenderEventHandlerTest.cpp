// The renderer and application flags: redraw, swapchain and present mode, model quality, MSAA,
// the UI backend's rebuild, the highlight block and the unread application flag.
#include "actions/ActionsFixture.h"

#include "actions/events/AppEvents.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

#include <QSettings>

#include <cstdint>

using RenderEventHandlerTest = ActionsFixture;

namespace {

// What a killed session leaves: the value in the settings file on disk, read afresh.
int storedOnDisk(const char* key)
{
    // A key that is absent reads as 0, which no clamped quality or sample count can equal, so a
    // value that was never written fails the comparison.
    return QSettings(settings().settingsFile().fileName(), QSettings::IniFormat).value(key).toInt();
}

// Counts the deliveries of the update event, which lets a test tell a triggered event, counted at
// once, from an enqueued one, counted only after frame().
struct Counter
{
    int calls = 0;
    void onUpdateAll(RequestAllStructuresUpdateEvent&) { ++calls; }
};

} // namespace

TEST_F(RenderEventHandlerTest, RedrawWaitsForADeviceAndASwapchain)
{
    app->dispatcher.trigger(RequestRedrawEvent{});
    EXPECT_EQ(app->vulkan.resizePending.load(), 0) << "no device, no swapchain: nothing to draw into";

    // Stand-in handles, never used: only their presence is tested. Put back before teardown.
    Tolmerand::Vulkan::PhysicalDeviceRecord record;
    record.handle = reinterpret_cast<VkPhysicalDevice>(std::uintptr_t{1});
    // Points at a local, so it has to be null again before record goes out of scope.
    app->vulkan.physicalDevice = &record;
    app->vulkan.swapchain.handle = reinterpret_cast<VkSwapchainKHR>(std::uintptr_t{1});
    app->dispatcher.trigger(RequestRedrawEvent{});
    EXPECT_EQ(app->vulkan.resizePending.load(), 1);
    EXPECT_EQ(app->vulkan.forceSwapchainRecreation.load(), 0) << "a redraw keeps the swapchain";
    app->vulkan.swapchain.handle = VK_NULL_HANDLE;
    app->vulkan.physicalDevice = nullptr;
}

// The cases build on each other: the mode starts as FIFO, the first request changes it to MAILBOX,
// and the two that are not offered, IMMEDIATE and -5, must leave that MAILBOX in place. Ignoring a
// mode still raises both flags.
TEST_F(RenderEventHandlerTest, SwapchainRequestsRecreateAndRedraw)
{
    app->vulkan.surface.presentModes = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR};
    app->vulkan.surface.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    struct Case {
        std::int32_t requested;
        VkPresentModeKHR after;
    };
    // An offered mode is taken; one the surface does not offer is ignored; both recreate.
    for (const Case c : {Case{VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_MAILBOX_KHR},
                         Case{VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR}, Case{-5, VK_PRESENT_MODE_MAILBOX_KHR}}) {
        // Both flags are cleared in each pass, so that a 1 belongs to this request and not to the
        // one before.
        app->vulkan.forceSwapchainRecreation = 0;
        app->vulkan.resizePending = 0;
        app->dispatcher.trigger(SetPresentModeEvent{c.requested});
        EXPECT_EQ(app->vulkan.surface.presentMode, c.after) << c.requested;
        EXPECT_EQ(app->vulkan.forceSwapchainRecreation.load(), 1) << c.requested;
        EXPECT_EQ(app->vulkan.resizePending.load(), 1) << c.requested;
    }
    app->vulkan.forceSwapchainRecreation = 0;
    app->vulkan.resizePending = 0;
    app->dispatcher.trigger(RecreateSwapchainEvent{});
    EXPECT_EQ(app->vulkan.forceSwapchainRecreation.load(), 1);
    EXPECT_EQ(app->vulkan.resizePending.load(), 1);
}

TEST_F(RenderEventHandlerTest, QualityAndSampleCountsAreStoredClamped)
{
    struct Quality {
        std::uint8_t requested, stored;
    };
    // Quality is kept within 1 to 4: 0 is raised to 1, while 9 and 255 come down to 4. The value
    // in memory and the one on disk must agree.
    for (const Quality c : {Quality{0, 1}, Quality{1, 1}, Quality{3, 3}, Quality{4, 4}, Quality{9, 4}, Quality{255, 4}}) {
        app->dispatcher.trigger(SetModelQualityEvent{c.requested});
        EXPECT_EQ(rendererSettings().quality, c.stored) << int(c.requested);
        EXPECT_EQ(storedOnDisk("Renderer/Quality"), c.stored) << int(c.requested);
    }

    Counter counter;
    app->dispatcher.sink<RequestAllStructuresUpdateEvent>().connect<&Counter::onUpdateAll>(counter);
    struct Samples {
        std::uint32_t requested;
        int stored;
    };
    // Samples are kept within 1 to 8. The largest unsigned value has to give 8: converted to int
    // before the clamp it would become -1 and end up as 1.
    for (const Samples c : {Samples{0, 1}, Samples{4, 4}, Samples{16, 8}, Samples{0xFFFFFFFFu, 8}}) {
        app->dispatcher.trigger(SetMsaaSamplesEvent{c.requested});
        EXPECT_EQ(rendererSettings().msaaSamples, c.stored) << c.requested;
        EXPECT_EQ(storedOnDisk("Renderer/MSAA"), c.stored) << c.requested;
    }
    EXPECT_EQ(counter.calls, 0) << "the renderer update is enqueued, not triggered";
    frame();
    // One update for each of the four sample requests, so equal ones are not merged, and the
    // quality changes made before the counter was connected left none in the queue.
    EXPECT_EQ(counter.calls, 4);
    app->dispatcher.sink<RequestAllStructuresUpdateEvent>().disconnect(&counter);
    // The renderer settings are not part of the application object, so values left here would
    // carry over into later tests.
    rendererSettings().quality = 2;
    rendererSettings().msaaSamples = 4;
}

TEST_F(RenderEventHandlerTest, WithoutADeviceTheUiRebuildIsFatalAndTheHighlightWaits)
{
    // A highlight buffer that cannot be made leaves the block unuploaded; nothing is reported.
    app->dispatcher.trigger(UpdateHighlightSettingsEvent{});
    EXPECT_EQ(app->sceneRenderer.highlightBlock.buffer, VK_NULL_HANDLE);
    EXPECT_TRUE(services.errors.empty());
    EXPECT_EQ(app->vulkan.quitRequested.load(), 0);

    app->dispatcher.trigger(RecreateUiBackendEvent{});
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0], "Cannot create ImGui Vulkan backend!");
    EXPECT_EQ(app->vulkan.quitRequested.load(), 1);
}

TEST_F(RenderEventHandlerTest, ApplicationFlagIsSet)
{
    EXPECT_EQ(app->taskEvents.applicationFlag, 0);
    // Enqueued and not triggered, so the flag changes only when frame() delivers the queue.
    app->enqueue<SetApplicationFlagEvent>();
    frame();
    EXPECT_EQ(app->taskEvents.applicationFlag, 1);
}
