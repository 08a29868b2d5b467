/*
 * Drives a real window through frames, resizing, minimising, closing, input, file drops and
 * renderer recreation, and checks a few helpers that need no visible window. The tests observe the
 * program by putting counting lambdas into the hooks of the context and the renderer. They then
 * run the Qt event loop through processUntil until a counter or a context field reaches the
 * expected value. Hooks that matter during start-up are set before bringUp(), since the first
 * expose happens inside that call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <imgui.h>

#include "base/PoolJobs.h"    // fileJobPool
#include "threads/JobPool.h"  // waitForDone
#include "ui/core/ImGuiLayer.h"
#include "ui/viewport/InputController.h"

#include "VulkanTestHost.h"
#include "vulkan/FrameDriver.h"
#include "vulkan/FrameRequests.h"
#include "vulkan/FrameStatistics.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// The GUI drawn over the UI pass's black: a main menu bar with the program's name (the bare user
// interface lists no window of its own).
struct MenuBarWindow final : Tolmerand::UI::ImGuiLayer {
    explicit MenuBarWindow(Tolmerand::UI::ImGuiLayerStack* owner) : ImGuiLayer(owner, 1) { visible = true; }
    void draw() override
    {
        // ImGui allows EndMainMenuBar only after BeginMainMenuBar has returned true, so the call
        // stays inside the condition.
        if (ImGui::BeginMainMenuBar()) {
            ImGui::TextUnformatted("Quorvin");
            ImGui::EndMainMenuBar();
        }
    }
};

// The X screen as an image, read back from the root window.
QImage grabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 stands for the whole screen, so the result shows what was really presented.
    // Without a screen the image is null, which the caller tests for.
    return screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
}

} // namespace

TEST(VulkanWindow, RunsFramesThroughResizeMinimiseAndQuit)
{
    VulkanTestHost host;
    int frames = 0;
    // This callback serves as the frame counter; the waits below compare against it.
    host.renderer->deliverQueuedEvents = [&frames] { ++frames; };
    host.userInterface.layers.addLayer(std::make_unique<MenuBarWindow>(&host.userInterface.layers));
    ASSERT_TRUE(host.bringUp());
    Vk::VulkanWindow& window = *host.window;
    Vk::VulkanContext& c = host.context;

    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames >= 300; }, 120000)) << frames;
    EXPECT_EQ(c.renderTargetSize.width, 1920u); // the initial extent until the first resize

    // The UI pass clears to opaque black and draws the GUI (the menu bar) over it.
    QuorvinTest::processUntil([] { return false; }, 200);
    const QImage screen = grabScreen();
    ASSERT_FALSE(screen.isNull());
    {
        // Clipped to the image, because a window reaching past the screen edge would lead pixel()
        // outside it.
        const QRect area = window.geometry().intersected(screen.rect());
        ASSERT_FALSE(area.isEmpty());
        int nonBlack = 0;
        // Steps of 7 sample about one pixel in 49, and any bar taller than 7 pixels is still
        // crossed. QRect's bottom() and right() are inclusive, hence <=. The mask drops the alpha
        // byte, since opaque black reads as 0xFF000000.
        for (int y = area.top(); y <= area.bottom(); y += 7)
            for (int x = area.left(); x <= area.right(); x += 7)
                if ((screen.pixel(x, y) & 0xFFFFFF) != 0)
                    ++nonBlack;
        EXPECT_GT(nonBlack, 0);
    }

    window.resize(1280, 720);
    const int before = frames;
    // Frames alone would not do, as they could still belong to the old size; the new extent and
    // the cleared request show that the resize has been handled.
    ASSERT_TRUE(QuorvinTest::processUntil([&] {
        return frames > before + 30 && c.surface.extent.width == 1280 && c.resizePending == 0;
    }, 60000));
    EXPECT_EQ(c.surface.extent.height, 720u);
    EXPECT_EQ(c.renderTargetSize.width, 3840u); // adaptive: one allocation for all sizes up to 4K
    EXPECT_EQ(c.renderTargetSize.height, 2160u);

    window.showMinimized();
    // The condition never becomes true, so this is a plain 300 ms pause with events running. No
    // frame count is expected while minimised, only that frames resume after showNormal().
    QuorvinTest::processUntil([] { return false; }, 300);
    window.showNormal();
    const int restored = frames;
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames > restored + 30; }, 60000));

    // The close button quits when no exit dialog is wired; the paint handling ends the loop.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // If closing does not end the loop, this makes exec() return 1 after 30 seconds, and the test
    // fails instead of hanging.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); }); // guard
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(c.quitRequested.load(), 1);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// With the shell's exit dialog wired, the close button only asks: the window stays and frames
// go on until the confirmation sets the quit flag.
TEST(VulkanWindow, CloseButtonAsksForTheExitConfirmation)
{
    VulkanTestHost host;
    int asked = 0;
    // Setting this hook is what turns closing into a question: the test above leaves it empty, and
    // there close() ends the program.
    host.context.hooks.requestExit = [&asked] { ++asked; };
    ASSERT_TRUE(host.bringUp());
    host.window->close();
    QuorvinTest::processUntil([] { return false; }, 300);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host.context.quitRequested.load(), 0);
    EXPECT_TRUE(host.window->isVisible());
}

TEST(VulkanWindow, UiScaleFromSettings)
{
    // Zero, and values as near to it as 1e-9, come back as 0 and are not raised to the lower
    // bound. Other scales are held between 0.5 and 2.0, so 0.1 becomes 0.5 and 3.0 becomes 2.0.
    EXPECT_EQ(Vk::windowUiScale(0.0f), 0.0f);
    EXPECT_EQ(Vk::windowUiScale(1e-9f), 0.0f);
    EXPECT_EQ(Vk::windowUiScale(0.1f), 0.5f);
    EXPECT_EQ(Vk::windowUiScale(3.0f), 2.0f);
    EXPECT_EQ(Vk::windowUiScale(1.25f), 1.25f);
}

TEST(VulkanWindow, ResizeBeforeTheSwapchainSetsNoRequest)
{
    VulkanTestHost host;
    // bringUp() was not called, so there is no swapchain that a resize could make out of date.
    host.window->resize(1000, 700);
    QuorvinTest::processUntil([] { return false; }, 100);
    EXPECT_EQ(host.context.resizePending.load(), 0);
}

TEST(FrameStatistics, WindowsKeep299Values)
{
    Vk::FrameStatistics s;
    Vk::initFrameStatistics(s);
    // Room for 300 values covers the 299 that are kept and one more, so a value added before the
    // oldest is dropped needs no new allocation.
    EXPECT_GE(s.intervals.capacity(), 300u);
    for (int i = 0; i < 1000; ++i) {
        s.frameInterval = 1000.0 * i; // µs → i ms
        s.durationMs = static_cast<float>(i);
        Vk::addFrameTime(s);
    }
    // Of the values 0 to 999 the last 299 remain, 701 to 999, and their mean is (701 + 999) / 2 =
    // 850.
    ASSERT_EQ(s.intervals.size(), 299u);
    ASSERT_EQ(s.durations.size(), 299u);
    EXPECT_FLOAT_EQ(s.intervals.front(), 701.0f); // the oldest 701 were dropped
    EXPECT_FLOAT_EQ(s.intervalMin, 701.0f);
    EXPECT_FLOAT_EQ(s.intervalMax, 999.0f);
    EXPECT_FLOAT_EQ(s.durationMean, 850.0f);
}

namespace {

struct RecordingAction : Tolmerand::UI::InputAction {
    RecordingAction(std::uint32_t priority, Tolmerand::UI::InputEventClass c, bool take)
        : InputAction(nullptr, priority, c), takes(take)
    {
    }
    bool handleEvent(QEvent*) override
    {
        // Counted before the answer is given, so `calls` tells how often the action was asked,
        // whether or not it took the event.
        ++calls;
        return takes;
    }
    bool takes;
    int calls = 0;
};

} // namespace

// The window takes every input event into the viewport's queue; routed before a frame (here
// without a GUI, so all at once) each meets only the actions of its open channels.
TEST(VulkanWindow, InputIsQueuedAndRoutesDecideWhichActionsAreAsked)
{
    namespace UI = Tolmerand::UI;
    VulkanTestHost host;
    UI::InputController controller;
    auto owned = [&](std::uint32_t priority, UI::InputEventClass c, bool take) {
        auto action = std::make_unique<RecordingAction>(priority, c, take);
        // The raw pointer is fetched before the move, which leaves `action` empty. The controller
        // owns the object from then on, so the pointer is good while the controller lives.
        RecordingAction* raw = action.get();
        controller.addInputAction(std::move(action));
        return raw;
    };
    // This action would take the key if it were asked, so its zero calls later show that its
    // closed channel kept the event away.
    RecordingAction* scene = owned(10, UI::InputEventClass::SceneKeyboard, true);
    RecordingAction* ui = owned(40, UI::InputEventClass::GuiKeyboard, false);
    RecordingAction* mouse = owned(50, UI::InputEventClass::SceneMouseButtons, true);
    host.window->viewportController = &controller;

    // Assigning the whole set closes every other channel, leaving GUI keys alone open.
    controller.inputChannels = {static_cast<uint8_t>(UI::InputChannel::GuiKeyInput)};
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(host.window->event(&key));
    EXPECT_EQ(ui->calls, 0) << "routed before a frame";
    EXPECT_TRUE(controller.inputQueued());
    // Routing is called by hand because no frames run here: the window has not been shown.
    EXPECT_TRUE(controller.routeQueuedInput());
    EXPECT_EQ(scene->calls, 0);
    EXPECT_EQ(ui->calls, 1);

    // No mouse channel open: no action is asked, the button states stay untouched.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    host.window->event(&press);
    controller.routeQueuedInput();
    EXPECT_EQ(mouse->calls, 0);
    EXPECT_FALSE(controller.buttonStates.at(0));

    controller.inputChannels.insert(static_cast<uint8_t>(UI::InputChannel::SceneMouseInput));
    // The same press is sent again with the channel open. The count ends at 1, not 2, which shows
    // that the earlier press was discarded when routed and did not wait for a channel to open.
    EXPECT_TRUE(host.window->event(&press));
    controller.routeQueuedInput();
    EXPECT_EQ(mouse->calls, 1);
    EXPECT_TRUE(controller.buttonStates.at(0));
    EXPECT_FALSE(controller.buttonStates.at(2));
    EXPECT_FALSE(controller.inputQueued());
    // The controller is declared after the host and so is destroyed first; without this the window
    // would keep a dangling pointer during the host's teardown.
    host.window->viewportController = nullptr;
}

TEST(VulkanWindow, DropsOpenLocalFilesOnPoolThreads)
{
    VulkanTestHost host;
    // Atomic because the hook runs on pool threads, possibly for both files at once.
    std::atomic<int> opened{0};
    host.context.hooks.openFile = [&opened](const std::string&) { ++opened; };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.cif"), QUrl::fromLocalFile("/tmp/b.cif"), QUrl("https://example.org/c.cif")});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    host.window->event(&drop);
    // The files are opened in the background, so the count is final only after this wait. It also
    // keeps `opened`, which the hook holds by reference, alive until the jobs are done.
    fileJobPool().waitForDone();
    // Two of the three URLs are local files; the https one is skipped.
    EXPECT_EQ(opened.load(), 2);
}

TEST(VulkanWindow, PixelRatioChangesBelowAThousandthAreIgnored)
{
    VulkanTestHost host;
    int recreated = 0;
    host.context.hooks.recreateUiBackend = [&recreated] { ++recreated; };
    Vk::PixelRatioTracker& tracker = host.window->pixelRatioTracker;
    const float ratio = static_cast<float>(host.window->devicePixelRatio());
    // The real ratio of the window cannot be changed here, so the remembered one is shifted
    // instead: 0.0005 lies under the threshold of 0.001 and 0.25 well above it.
    tracker.devicePixelRatio = ratio + 0.0005f;
    EXPECT_FALSE(tracker.onDevicePixelRatioChanged());
    tracker.devicePixelRatio = ratio + 0.25f;
    EXPECT_TRUE(tracker.onDevicePixelRatioChanged());
    // A change that counts also stores the window's ratio, so the same difference is not reported
    // twice.
    EXPECT_EQ(tracker.devicePixelRatio, ratio);
    EXPECT_EQ(recreated, 1);
}

TEST(VulkanWindow, UpdateCheckOnFirstExpose)
{
    struct Case {
        uint64_t frequency, lastCheck;
        int posted;
    };
    // The rows are a check that is due, a frequency of 0, which turns checking off, and a last
    // check far ahead of now. That last value is 2^63 - 1, so adding the frequency to it does not
    // overflow, and it must not pass for an old check.
    const Case cases[] = {{86400, 0, 1}, {0, 0, 0}, {86400, ~uint64_t(0) / 2, 0}};
    for (const Case& k : cases) {
        Vk::VulkanSettings settings;
        settings.updateFrequency = k.frequency;
        settings.lastUpdateCheck = k.lastCheck;
        // Each case needs a host of its own, because the check belongs to the first expose of a
        // window.
        VulkanTestHost host(settings, false);
        int posted = 0;
        host.context.hooks.checkForUpdates = [&posted] { ++posted; };
        ASSERT_TRUE(host.bringUp());
        EXPECT_EQ(posted, k.posted) << k.frequency << " " << k.lastCheck;
    }
}

TEST(VulkanWindow, RendererAndSwapchainRecreationDuringFrames)
{
    Vk::VulkanSettings settings;
    settings.enableThreadedRecording = false;
    VulkanTestHost host(settings);
    int frames = 0;
    host.renderer->deliverQueuedEvents = [&frames] { ++frames; };
    ASSERT_TRUE(host.bringUp());
    Vk::VulkanContext& c = host.context;
    // Lets some frames pass first, so that the requests below meet a renderer that is already
    // running.
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames >= 10; }, 60000));

    int presetsInstalled = 0;
    // Set after the bring-up, so the count of 1 comes from the recreation alone.
    c.hooks.installPresetFiles = [&presetsInstalled] { ++presetsInstalled; };
    // The request is carried out by a later frame, so the test waits for frames to go on and then
    // checks that the flag was cleared.
    Vk::requestRendererRecreation(c);
    int before = frames;
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames > before + 10; }, 60000));
    EXPECT_EQ(presetsInstalled, 1);
    EXPECT_EQ(c.recreateRendererRequested.load(), 0);
    EXPECT_NE(host.renderer->commandBuffer(), VK_NULL_HANDLE);

    // Kept for comparison: a request for a mode that may already be active still has to produce a
    // new swapchain, and the changed handle shows that it did.
    const VkSwapchainKHR old = c.swapchain.handle;
    Vk::requestPresentMode(c, VK_PRESENT_MODE_FIFO_KHR);
    before = frames;
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames > before + 10; }, 60000));
    EXPECT_EQ(c.surface.presentMode, VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_NE(c.swapchain.handle, old);
    EXPECT_EQ(c.forceSwapchainRecreation.load(), 0);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}
