// A complete Vulkan host for the tests: the GUI application, the instance on lavapipe (the
// "software-GPU" policy), the context, the render views, the user interface, the window and the
// scene renderer, laid out and wired as the Application lays them out. Validation messages are
// counted by a debug-output filter.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "render/RenderViewList.h"
#include "render/SceneRenderer.h"
#include "render_text/TextLayer.h"
#include "ui/core/UserInterface.h"
#include "vulkan/GpuInstance.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

namespace QuorvinTest {

inline std::atomic<int> validationMessages{0};
inline std::string lastValidationMessage;

inline bool countValidationMessage(VkDebugReportFlagsEXT flags, VkDebugReportObjectTypeEXT, uint64_t, size_t, int32_t,
                                   const char*, const char* message)
{
    if (flags & (VK_DEBUG_REPORT_ERROR_BIT_EXT | VK_DEBUG_REPORT_WARNING_BIT_EXT
                 | VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT)) {
        ++validationMessages;
        lastValidationMessage = message != nullptr ? message : "";
    }
    return false; // still logged
}

inline QGuiApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "tests_vulkan";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` or the timeout; true when `done` became true.
template <typename Done>
bool processUntil(Done done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct VulkanTestHost {
    explicit VulkanTestHost(Tolmerand::Vulkan::VulkanSettings settings = {}, bool validation = true)
    {
        namespace Vk = Tolmerand::Vulkan;
        guiApplication();
        validationMessages = 0;
        Vk::prepareVulkanInstance(gpu);
        gpu.instance.installDebugOutputFilter(countValidationMessage);
        instanceOk = Vk::createVulkanInstance(gpu, validation, true);
        if (!instanceOk)
            return;
        gpu.chosenDevice = gpu.devices.selectPhysicalDevice(4, true);
        context.instance = &gpu;
        window = std::make_unique<Vk::VulkanWindow>(&context);
        renderer = std::make_unique<Vk::SceneRenderer>(&context);
        Vk::attachTextLayer(*renderer);
        renderer->renderViews = &renderViews;
        initializeVulkanContext(context, gpu, gpu.devices.find(gpu.chosenDevice), settings, window.get(), renderer.get(),
                                &renderViews, &userInterface);
    }

    // Shows the window and waits for the bring-up of its first expose, and until no frame is
    // in flight on the submission thread (the state is Ready again between frames).
    bool bringUp()
    {
        if (!instanceOk || context.physicalDevice == nullptr)
            return false;
        window->show();
        return processUntil([this] {
                   return Tolmerand::Vulkan::rendererCreated(context) && !context.frameSubmission.inFlight();
               }) && context.device != VK_NULL_HANDLE;
    }

    ~VulkanTestHost()
    {
        Tolmerand::Vulkan::shutdownRenderer(context);
        Tolmerand::Vulkan::stopWorkerThreads(context);
        window.reset();
        renderer.reset();
        Tolmerand::Vulkan::destroyVulkanInstance(gpu);
    }

    Tolmerand::Vulkan::GpuInstance gpu;
    Tolmerand::Vulkan::VulkanContext context;
    Tolmerand::Vulkan::RenderViewList renderViews{&context};
    Tolmerand::UI::UserInterface userInterface;
    std::unique_ptr<Tolmerand::Vulkan::VulkanWindow> window;
    std::unique_ptr<Tolmerand::Vulkan::SceneRenderer> renderer;
    bool instanceOk = false;
};

} // namespace QuorvinTest
