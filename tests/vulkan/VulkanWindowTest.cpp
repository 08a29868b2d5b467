#include <gtest/gtest.h>

#include <cstdlib>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include "VulkanTestHost.h"
#include "vulkan/FrameDriver.h"
#include "vulkan/FrameStatistics.h"

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// The Xvfb screen as an image (ImageMagick's import), or a null image when that fails.
QImage grabScreen()
{
    const QString path = QString::fromLocal8Bit(qgetenv("TMPDIR")) + "/screen.png";
    if (QProcess::execute("/usr/bin/import", {"-window", "root", path}) != 0)
        return {};
    return QImage(path);
}

} // namespace

TEST(VulkanWindow, RunsFramesThroughResizeMinimiseAndQuit)
{
    VulkanTestHost host;
    int frames = 0;
    host.renderer->deliverQueuedEvents = [&frames] { ++frames; };
    ASSERT_TRUE(host.bringUp());
    Vk::VulkanWindow& window = *host.window;
    Vk::VulkanContext& c = host.context;

    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames >= 300; }, 120000)) << frames;
    EXPECT_EQ(c.renderTargetSize.width, 1920u); // the initial extent until the first resize

    // The UI pass clears to opaque black and draws nothing yet: the window's pixels are black.
    const QImage screen = grabScreen();
    if (!screen.isNull()) {
        const QRect area = window.geometry().intersected(screen.rect());
        ASSERT_FALSE(area.isEmpty());
        int nonBlack = 0;
        for (int y = area.top(); y <= area.bottom(); y += 7)
            for (int x = area.left(); x <= area.right(); x += 7)
                if ((screen.pixel(x, y) & 0xFFFFFF) != 0)
                    ++nonBlack;
        EXPECT_EQ(nonBlack, 0);
    }

    window.resize(1280, 720);
    const int before = frames;
    ASSERT_TRUE(QuorvinTest::processUntil([&] {
        return frames > before + 30 && c.surface.extent.width == 1280 && c.resizePending == 0;
    }, 60000));
    EXPECT_EQ(c.surface.extent.height, 720u);
    EXPECT_EQ(c.renderTargetSize.width, 3840u); // adaptive: one allocation for all sizes up to 4K
    EXPECT_EQ(c.renderTargetSize.height, 2160u);

    window.showMinimized();
    QuorvinTest::processUntil([] { return false; }, 300);
    window.showNormal();
    const int restored = frames;
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return frames > restored + 30; }, 60000));

    // The close button quits when no exit dialog is wired; the paint handling ends the loop.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); }); // guard
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(c.quitRequested.load(), 1);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(VulkanWindow, UiScaleFromSettings)
{
    EXPECT_EQ(Vk::windowUiScale(0.0f), 0.0f);
    EXPECT_EQ(Vk::windowUiScale(1e-9f), 0.0f);
    EXPECT_EQ(Vk::windowUiScale(0.1f), 0.5f);
    EXPECT_EQ(Vk::windowUiScale(3.0f), 2.0f);
    EXPECT_EQ(Vk::windowUiScale(1.25f), 1.25f);
}

TEST(VulkanWindow, ResizeBeforeTheSwapchainSetsNoRequest)
{
    VulkanTestHost host;
    host.window->resize(1000, 700);
    QuorvinTest::processUntil([] { return false; }, 100);
    EXPECT_EQ(host.context.resizePending.load(), 0);
}

TEST(FrameDriver, CursorTableMapsByName)
{
    EXPECT_EQ(Vk::cursorShapeForUi(-1), Qt::BlankCursor);
    EXPECT_EQ(Vk::cursorShapeForUi(1), Qt::IBeamCursor);
    EXPECT_EQ(Vk::cursorShapeForUi(7), Qt::PointingHandCursor);
    EXPECT_EQ(Vk::cursorShapeForUi(8), Qt::ForbiddenCursor); // NotAllowed in this Dear ImGui
    EXPECT_EQ(Vk::cursorShapeForUi(99), Qt::ArrowCursor);
}

TEST(FrameStatistics, WindowsKeep299Values)
{
    Vk::FrameStatistics s;
    Vk::initFrameStatistics(s);
    EXPECT_GE(s.intervals.capacity(), 300u);
    for (int i = 0; i < 1000; ++i) {
        s.frameInterval = 1000.0 * i; // µs → i ms
        s.durationMs = static_cast<float>(i);
        Vk::addFrameTime(s);
    }
    ASSERT_EQ(s.intervals.size(), 299u);
    ASSERT_EQ(s.durations.size(), 299u);
    EXPECT_FLOAT_EQ(s.intervals.front(), 701.0f); // the oldest 701 were dropped
    EXPECT_FLOAT_EQ(s.intervalMin, 701.0f);
    EXPECT_FLOAT_EQ(s.intervalMax, 999.0f);
    EXPECT_FLOAT_EQ(s.durationMean, 850.0f);
}
