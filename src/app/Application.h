// The application of one pass of the restart loop: built in main's stack frame after
// the GPU is chosen, destroyed before the Vulkan instance. Its leading part is the
// VulkanContext (a base, so that GPU objects holding a `context` pointer reach the
// whole application through it: static_cast<Application*>(context)).
#pragma once

#if __has_include("vulkan/VulkanContext.h")
#include "vulkan/VulkanContext.h"  // Tolmerand::Vulkan::VulkanContext
#define QUORVIN_HAVE_VULKAN_CONTEXT 1
#else
#include <atomic>
#include <cstdint>
namespace Tolmerand::Vulkan {
struct GpuInstance;
struct PhysicalDeviceRecord;
// FIXME-VULKAN: stand-in for the Vulkan platform's context until it lands; only the
// members the shell itself touches.
struct VulkanContext
{
    GpuInstance* instance = nullptr;
    PhysicalDeviceRecord* physicalDevice = nullptr;
    std::atomic<std::int32_t> rendererState{0};  // 0 none, 1 creating, 2+ created
    void* device = nullptr;                       // VkDevice once brought up
    std::int32_t quitRequested = 0;               // nonzero: the window ends the event loop
};
} // namespace Tolmerand::Vulkan
#endif

#include <QRect>
#include <QStringList>

#include <memory>
#include <mutex>

class QWindow;

struct Application;

// Set by main after the listeners are wired, cleared before the Application dies.
extern Application* gApplication;
// The restart request: set by the RestartEvent listener, read and cleared by main.
extern int gRestartRequested;
extern QRect gRestartGeometry;
// Files named on the command line, opened once the renderer is up.
extern QStringList gFilesToOpen;
