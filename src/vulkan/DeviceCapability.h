// What the device or the configuration offers, as small values in the context's capability set.
#pragma once
#include <cstdint>        // uint8_t
#include <memory>         // std::shared_ptr
#include <mutex>          // std::mutex
#include <unordered_set>  // std::unordered_set

namespace Tolmerand::Vulkan {

enum class DeviceCapability : uint8_t {
    SamplerAnisotropy2 = 0, SamplerAnisotropy4 = 1, SamplerAnisotropy8 = 2, SamplerAnisotropy16 = 3,
    DeferredHostOperations = 7, DepthResolveAverage = 8, DedicatedDeviceMemory = 9, DynamicRendering = 10,
    IndexTypeUint8 = 11, IntelMesaAtomic64Fix = 12, IntelFloat16Fix = 13, Msaa2 = 17, Msaa4 = 18, Msaa8 = 19,
    ShaderSmBuiltins = 21, PipelineCache = 22, PresentId = 24, PresentWait = 25, SeparateComputeQueueFamily = 28,
    ShaderInt64Atomics = 29, ShaderFloat16 = 30, ShaderInt64 = 31, StorageImageMultisample = 32, Swapchain = 33,
    Timestamps = 34, ThreadedRecording = 35, ValidationLayer = 36, Wayland = 37, WideLines = 38,
};

// Filled during bring-up under the mutex and only read afterwards, without it.
struct DeviceCapabilitySet {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::unordered_set<uint8_t> values;
};

} // namespace Tolmerand::Vulkan
