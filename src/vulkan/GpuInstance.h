// The Vulkan instance of one pass of the restart loop, the probed physical devices, the GPU
// choice and the error/warning lists from which the device report is built.
#pragma once
#include <cstdint>           // uint32_t, uint64_t
#include <memory>            // std::unique_ptr
#include <mutex>             // std::mutex
#include <string>            // std::string
#include <vector>            // std::vector
#include <QVulkanInstance>   // QVulkanInstance (includes the Vulkan headers)

namespace Tolmerand::Vulkan {

struct GpuInstance;

// One probed physical device. Its chained structures point into the record itself, so a
// record is built in place and never moved (the list keeps owning pointers).
struct PhysicalDeviceRecord {
    PhysicalDeviceRecord() = default;
    PhysicalDeviceRecord(const PhysicalDeviceRecord&) = delete;
    PhysicalDeviceRecord& operator=(const PhysicalDeviceRecord&) = delete;

    GpuInstance* owner = nullptr;
    PhysicalDeviceRecord* description = nullptr;       // the record the working fields came from
    std::vector<VkQueueFamilyProperties> queueFamilies; // working copy (bring-up)
    std::vector<uint32_t> queueFamilyIndices;          // distinct families the device uses
    uint32_t queueFamilyCount = 0;
    int32_t graphicsQueueFamily = -1;
    int32_t computeQueueFamily = -1;
    std::vector<VkDeviceQueueCreateInfo> queueCreateInfos;
    std::vector<float> queuePriorities;
    VkPhysicalDevice handle = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties properties{};
    VkPhysicalDeviceProperties2 properties2{};
    VkPhysicalDeviceMemoryProperties memoryProperties{};
    VkPhysicalDeviceFeatures2 features{};
    VkPhysicalDeviceVulkan11Features features11{};
    VkPhysicalDeviceVulkan12Features features12{};
    VkPhysicalDeviceVulkan13Features features13{};
    VkPhysicalDeviceFeatures2 enabledFeatures{};       // what bring-up enables
    VkPhysicalDeviceVulkan11Features enabledFeatures11{};
    VkPhysicalDeviceVulkan12Features enabledFeatures12{};
    VkPhysicalDeviceVulkan13Features enabledFeatures13{};
    VkPhysicalDeviceDriverProperties driverProperties{};
    VkPhysicalDeviceIndexTypeUint8FeaturesEXT indexTypeUint8Features{};
    VkPhysicalDeviceDepthStencilResolveProperties depthStencilResolveProperties{};
    VkPhysicalDeviceVulkan12Properties properties12{}; // integer sample counts (chained after the above)
    std::vector<VkQueueFamilyProperties> queueFamilyProperties;
    std::vector<VkExtensionProperties> extensions;
    uint64_t deviceLocalBytes = 0;                     // sum of the device-local heaps
};

// The described devices in list order (ascending handle value, duplicates removed).
struct PhysicalDeviceList {
    GpuInstance* owner = nullptr;
    std::vector<std::unique_ptr<PhysicalDeviceRecord>> records;

    // The chosen device for `policy` (DeviceSelectionPolicy) or null. With `report` the
    // findings go to the owner's message lists.
    VkPhysicalDevice selectPhysicalDevice(int policy, bool report);
    PhysicalDeviceRecord* find(VkPhysicalDevice handle) const;
};

enum class DeviceSelectionPolicy : int {
    PreferDiscrete = 0, PreferIntegrated = 1, DiscreteOnly = 2, IntegratedOnly = 3,
    SoftwareOnly = 4, FirstConformant = 5, LastConformant = 6,
};

struct GpuInstance {
    GpuInstance();
    GpuInstance(const GpuInstance&) = delete;
    GpuInstance& operator=(const GpuInstance&) = delete;

    QVulkanInstance instance;
    PhysicalDeviceList devices;
    // Instance-level entry points Qt does not wrap, fetched once.
    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
    PFN_vkGetDeviceProcAddr vkGetDeviceProcAddr = nullptr;
    PFN_vkGetPhysicalDeviceFeatures2 vkGetPhysicalDeviceFeatures2 = nullptr;
    PFN_vkGetPhysicalDeviceProperties2 vkGetPhysicalDeviceProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceFormatProperties2 vkGetPhysicalDeviceFormatProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceImageFormatProperties2 vkGetPhysicalDeviceImageFormatProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceMemoryProperties2 vkGetPhysicalDeviceMemoryProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceQueueFamilyProperties2 vkGetPhysicalDeviceQueueFamilyProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceSparseImageFormatProperties2 vkGetPhysicalDeviceSparseImageFormatProperties2 = nullptr;
    PFN_vkGetPhysicalDeviceSurfaceSupportKHR vkGetPhysicalDeviceSurfaceSupportKHR = nullptr;
    PFN_vkGetPhysicalDeviceSurfaceCapabilitiesKHR vkGetPhysicalDeviceSurfaceCapabilitiesKHR = nullptr;
    PFN_vkGetPhysicalDeviceSurfaceFormatsKHR vkGetPhysicalDeviceSurfaceFormatsKHR = nullptr;
    PFN_vkGetPhysicalDeviceSurfacePresentModesKHR vkGetPhysicalDeviceSurfacePresentModesKHR = nullptr;
    std::mutex messageMutex; // guards warnings and errors
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> supportedLayers;     // captured by the caller before creation
    std::vector<std::string> enabledLayers;
    std::vector<std::string> supportedExtensions; // captured by the caller before creation
    std::vector<std::string> enabledExtensions;
    int32_t apiVersionMajor = 0;
    int32_t apiVersionMinor = 0;
    int32_t apiVersionPatch = 0;
    VkPhysicalDevice chosenDevice = VK_NULL_HANDLE;
};

// Requests API 1.3 and copies the loader's layer and instance-extension names into `gpu`.
void prepareVulkanInstance(GpuInstance& gpu);
// Creates the instance and describes the devices; false after appending at least one error.
[[nodiscard]] bool createVulkanInstance(GpuInstance& gpu, bool enableValidationLayer, bool probeVulkanLibrary);
// Steps 5 and 6 of the creation, separated so that they can be judged on recorded versions.
[[nodiscard]] bool checkInstanceVersion(GpuInstance& gpu);
[[nodiscard]] bool checkInstanceExtensions(GpuInstance& gpu);
// Fills one record in place from its handle.
void probePhysicalDevice(GpuInstance& gpu, PhysicalDeviceRecord& record, VkPhysicalDevice handle);
[[nodiscard]] bool isDriverConformant(const PhysicalDeviceRecord& record);
[[nodiscard]] bool hasDeviceExtension(const PhysicalDeviceRecord& record, const char* name);
void appendVulkanMessage(GpuInstance& gpu, std::string text);
void appendVulkanWarning(GpuInstance& gpu, std::string text);
[[nodiscard]] std::string formatDeviceReport(GpuInstance& gpu, const std::string& title);
void destroyVulkanInstance(GpuInstance& gpu);

// The title the shell shows when no device was chosen and no error explains why.
inline constexpr const char* kNoSuitableGpuText =
    "No suitable GPU device found! Please consider updating the driver of your graphics card.";

} // namespace Tolmerand::Vulkan
