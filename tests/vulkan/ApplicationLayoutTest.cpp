/*
 * Runs Vulkan start, drawing and shutdown twice in one process and expects no validation message
 * from either pass. A pass creates the instance, picks a device, builds the application object on
 * it, runs the Qt event loop until enough frames are counted, then tears down in reverse order.
 * The message count is shared through QuorvinTest, so it is reset per pass.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "VulkanTestHost.h"
#include "render/RenderViewList.h"
#include "render_text/TextLayer.h"
#include "ui/core/UserInterface.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

// The shell's Application: the context as its leading part, then the render views, the user
// interface, the window and the renderer, built before the context is initialised (so the window
// learns its instance late).
struct ApplicationLike : Vk::VulkanContext {
    ApplicationLike(Vk::GpuInstance& gpu, Vk::PhysicalDeviceRecord* chosen)
        : renderViews(this), window(this), renderer(this)
    {
        Vk::VulkanSettings settings;
        settings.cacheDirectory = qgetenv("XDG_CACHE_HOME").toStdString();
        Vk::initializeVulkanContext(*this, gpu, chosen, settings, &window, &renderer, &renderViews, &userInterface);
        Vk::attachTextLayer(renderer);
        renderer.renderViews = &renderViews;
        renderer.deliverQueuedEvents = [this] { ++frames; };
    }
    // The destructor body runs before the members are destroyed, so the worker threads end while
    // the views, window and renderer still exist.
    ~ApplicationLike() { Vk::stopWorkerThreads(*this); }
    Vk::RenderViewList renderViews;
    Tolmerand::UI::UserInterface userInterface;
    Vk::VulkanWindow window;
    Vk::SceneRenderer renderer;
    int frames = 0;
};

} // namespace

TEST(ApplicationLayout, OnePassOfTheRestartLoop)
{
    QuorvinTest::guiApplication();
    for (int pass = 0; pass < 2; ++pass) { // a restart builds everything again
        Vk::GpuInstance gpu;
        Vk::prepareVulkanInstance(gpu);
        gpu.instance.installDebugOutputFilter(QuorvinTest::countValidationMessage);
        QuorvinTest::validationMessages = 0;
        ASSERT_TRUE(Vk::createVulkanInstance(gpu, true, true));
        gpu.chosenDevice = gpu.devices.selectPhysicalDevice(4, true);
        ASSERT_NE(gpu.chosenDevice, VK_NULL_HANDLE);
        {
            // The inner scope destroys the application, with its window and renderer, before the
            // instance goes.
            ApplicationLike app(gpu, gpu.devices.find(gpu.chosenDevice));
            app.window.show();
            QTimer close;
            // Closing the last window ends exec() with 0; the timeout's exit(1) makes the check
            // below fail instead of hanging.
            QObject::connect(&close, &QTimer::timeout, [&app] {
                if (app.frames >= 60)
                    app.window.close();
            });
            close.start(10);
            QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
            EXPECT_EQ(QCoreApplication::exec(), 0);
            EXPECT_GE(app.frames, 60);
            Vk::shutdownRenderer(app);
        }
        Vk::destroyVulkanInstance(gpu);
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
}
