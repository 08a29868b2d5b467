// Instance creation, device probing, GPU choice and the device report.
//
// Index: instance creation · device probing · conformance and selection · report · teardown
#include "vulkan/GpuInstance.h"

#include <algorithm>          // std::sort, std::unique, std::find
#include <cstring>            // std::strcmp
#include <dlfcn.h>            // dlopen, dlclose
#include <fmt/format.h>       // fmt::format
#include <QVersionNumber>     // QVersionNumber
#include <QVulkanFunctions>   // QVulkanFunctions

#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";
// Used twice: requested at instance creation, and looked up afterwards in the list of supported
// extensions.
constexpr const char* kInstanceExtensions[] = {
    "VK_KHR_surface", "VK_KHR_get_physical_device_properties2", "VK_KHR_get_surface_capabilities2"};

std::string versionText(const GpuInstance& gpu)
{
    return fmt::format("{:d}.{:d}.{:d}", gpu.apiVersionMajor, gpu.apiVersionMinor, gpu.apiVersionPatch);
}

// Fills a typed slot from the instance. A missing function leaves the slot null, records a message
// with its name and returns false, so that a chain of calls can stop there.
template <typename Fn>
bool fetchInstanceFunction(GpuInstance& gpu, Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(gpu.instance.getInstanceProcAddr(name));
    if (slot == nullptr) {
        appendVulkanMessage(gpu, fmt::format("Vulkan function \"{:s}\" could not be retrieved.", name));
        return false;
    }
    return true;
}

} // namespace

// The device list reports its warnings through this pointer, so it has to point at the instance
// that contains the list.
GpuInstance::GpuInstance() { devices.owner = this; }

// ---------------------------------------------------------------------------------------
// Instance creation
// ---------------------------------------------------------------------------------------

void prepareVulkanInstance(GpuInstance& gpu)
{
    // Qt reads the requested version in create(), so it has to be set before createVulkanInstance
    // runs.
    gpu.instance.setApiVersion(QVersionNumber(1, 3, 0));
    gpu.supportedLayers.clear();
    for (const QVulkanLayer& layer : gpu.instance.supportedLayers())
        gpu.supportedLayers.push_back(layer.name.toStdString());
    // Cleared first so that a second call does not double the names. checkInstanceExtensions
    // searches this list, so with the list still empty every required extension would count as
    // missing.
    gpu.supportedExtensions.clear();
    for (const QVulkanExtension& extension : gpu.instance.supportedExtensions())
        gpu.supportedExtensions.push_back(extension.name.toStdString());
}

bool checkInstanceVersion(GpuInstance& gpu)
{
    // 1.0 to 1.2 are refused: 1.2.5 fails, while 1.3.0 passes.
    if (gpu.apiVersionMajor == 1 && gpu.apiVersionMinor >= 0 && gpu.apiVersionMinor <= 2) {
        appendVulkanMessage(gpu, fmt::format(
            "This application requires a Vulkan instance version of {:d}.{:d}.{:d} or higher. However, an instance "
            "version of {:s} has been obtained. Please consider updating the driver of your graphics card.",
            1, 3, 0, versionText(gpu)));
        return false;
    }
    return true;
}

bool checkInstanceExtensions(GpuInstance& gpu)
{
    // The loop goes on after a miss, so the user gets one message for each missing extension
    // instead of only the first.
    bool allFound = true;
    for (const char* name : kInstanceExtensions) {
        if (std::find(gpu.supportedExtensions.begin(), gpu.supportedExtensions.end(), name) != gpu.supportedExtensions.end())
            continue;
        appendVulkanMessage(gpu, fmt::format(
            "A Vulkan instance of version {:s} has been successfully created. However, the required Vulkan extension "
            "\"{:s}\" was not found. Please consider updating the driver of your graphics card.", versionText(gpu), name));
        allFound = false;
    }
    return allFound;
}

// Creates the instance, checks it, loads the function pointers and probes the devices, in that
// order, because each step uses the one before. Every failure adds a message and returns false.
// Once create() has succeeded, a false return leaves the instance alive, and destroyVulkanInstance
// has to end it.
bool createVulkanInstance(GpuInstance& gpu, bool enableValidationLayer, bool probeVulkanLibrary)
{
    QByteArrayList layers;
    if (enableValidationLayer)
        layers.append(kValidationLayer);
    // Set even when empty, which removes a validation layer left from an earlier attempt. Layers
    // and extensions take effect only if set before create().
    gpu.instance.setLayers(layers);
    QByteArrayList extensions;
    for (const char* name : kInstanceExtensions)
        extensions.append(name);
    gpu.instance.setExtensions(extensions);

    if (probeVulkanLibrary) {
        bool found = false;
        // Only the presence of a loadable library matters, so the handle is closed at once and the
        // first name that opens ends the search.
        for (const char* name : {"libvulkan.so.2", "libvulkan.so.1", "libvulkan.so"}) {
            if (void* library = dlopen(name, RTLD_NOW)) {
                dlclose(library);
                found = true;
                break;
            }
        }
        if (!found) {
            appendVulkanMessage(gpu, "A Vulkan library was not found on this system. Please consider updating the driver "
                                     "of your graphics card.");
            return false;
        }
    }

    if (!gpu.instance.create()) {
        appendVulkanMessage(gpu, "A Vulkan instance could not be created. Please consider updating the driver of your "
                                 "graphics card.");
        return false;
    }
    gpu.vkGetInstanceProcAddr =
        reinterpret_cast<PFN_vkGetInstanceProcAddr>(gpu.instance.getInstanceProcAddr("vkGetInstanceProcAddr"));
    if (gpu.vkGetInstanceProcAddr == nullptr) {
        appendVulkanMessage(gpu, "A Vulkan instance was created but the Vulkan function vkGetInstanceProcAddr could "
                                 "not be obtained. Please consider updating the driver of your graphics card.");
        return false;
    }

    // Read back after creation because Qt leaves out requested layers and extensions that are not
    // supported: the lists can differ from what was asked for, and a missing validation layer does
    // not make creation fail.
    gpu.enabledLayers.clear();
    for (const QByteArray& layer : gpu.instance.layers())
        gpu.enabledLayers.push_back(layer.toStdString());
    gpu.enabledExtensions.clear();
    for (const QByteArray& extension : gpu.instance.extensions())
        gpu.enabledExtensions.push_back(extension.toStdString());
    const QVersionNumber version = gpu.instance.supportedApiVersion();
    // A version number may have fewer than three segments; the absent ones count as 0, so 1.3 is
    // stored as 1.3.0.
    gpu.apiVersionMajor = version.segmentCount() > 0 ? version.segmentAt(0) : 0;
    gpu.apiVersionMinor = version.segmentCount() > 1 ? version.segmentAt(1) : 0;
    gpu.apiVersionPatch = version.segmentCount() > 2 ? version.segmentAt(2) : 0;

    // The version is checked first, so an instance that is too old gives the version message alone
    // and not a list of missing extensions as well.
    if (!checkInstanceVersion(gpu))
        return false;
    if (!checkInstanceExtensions(gpu))
        return false;

    // The chain stops at the first function that is missing, so there is at most one such message
    // and the slots after it are not filled.
    if (!fetchInstanceFunction(gpu, gpu.vkGetDeviceProcAddr, "vkGetDeviceProcAddr")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceFeatures2, "vkGetPhysicalDeviceFeatures2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceProperties2, "vkGetPhysicalDeviceProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceFormatProperties2, "vkGetPhysicalDeviceFormatProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceImageFormatProperties2, "vkGetPhysicalDeviceImageFormatProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceMemoryProperties2, "vkGetPhysicalDeviceMemoryProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceQueueFamilyProperties2, "vkGetPhysicalDeviceQueueFamilyProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceSparseImageFormatProperties2, "vkGetPhysicalDeviceSparseImageFormatProperties2")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceSurfaceSupportKHR, "vkGetPhysicalDeviceSurfaceSupportKHR")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceSurfaceCapabilitiesKHR, "vkGetPhysicalDeviceSurfaceCapabilitiesKHR")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceSurfaceFormatsKHR, "vkGetPhysicalDeviceSurfaceFormatsKHR")
        || !fetchInstanceFunction(gpu, gpu.vkGetPhysicalDeviceSurfacePresentModesKHR, "vkGetPhysicalDeviceSurfacePresentModesKHR"))
        return false;

    // Count, then fill: a fixed-size probe array would lose every device on systems with many.
    gpu.devices.records.clear();
    QVulkanFunctions* f = gpu.instance.functions();
    uint32_t count = 0;
    // The call without an array only asks for the number of devices.
    VkResult result = f->vkEnumeratePhysicalDevices(gpu.instance.vkInstance(), &count, nullptr);
    std::vector<VkPhysicalDevice> handles;
    if (result == VK_SUCCESS) {
        handles.resize(count, VK_NULL_HANDLE);
        result = f->vkEnumeratePhysicalDevices(gpu.instance.vkInstance(), &count, handles.data());
        // The second call writes back how many handles it delivered. If that is fewer than
        // announced, the null entries at the end are cut off.
        handles.resize(count);
        if (result == VK_INCOMPLETE)
            result = VK_SUCCESS; // devices appeared in between; the ones returned are valid
    }
    if (result != VK_SUCCESS) {
        appendVulkanMessage(gpu, fmt::format(
            "Vulkan {:s} initialized successfully, but an unexpected error occurred while searching for graphics "
            "hardware. (Error: vkEnumeratePhysicalDevices returned {:s})", versionText(gpu), vkResultName(result)));
        return false;
    }
    // std::unique removes only neighbouring duplicates, hence the sort. It also fixes the order of
    // the records: by handle value, not by enumeration, and the policies that take the first or
    // last device follow that order.
    handles.erase(std::remove(handles.begin(), handles.end(), VK_NULL_HANDLE), handles.end());
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    if (handles.empty()) {
        appendVulkanMessage(gpu, fmt::format(
            "Vulkan {:s} initialized successfully, but no compatible graphics hardware was detected on this system. "
            "Please ensure your graphics drivers are correctly installed and up to date.", versionText(gpu)));
        return false;
    }
    gpu.devices.records.reserve(handles.size());
    for (VkPhysicalDevice handle : handles) {
        // Each record is allocated on its own because probing stores pointers to the record's own
        // members in it; a record that moved with a growing vector would leave them dangling.
        gpu.devices.records.push_back(std::make_unique<PhysicalDeviceRecord>());
        probePhysicalDevice(gpu, *gpu.devices.records.back(), handle);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Device probing
// ---------------------------------------------------------------------------------------

void probePhysicalDevice(GpuInstance& gpu, PhysicalDeviceRecord& r, VkPhysicalDevice handle)
{
    r.owner = &gpu;
    // The record refers to itself here and in the structure chains below, so it must stay at its
    // address and must not be copied.
    r.description = &r;
    r.queueFamilyCount = 0;
    // Probing lists the queue families but picks none, so both indices stay at -1.
    r.graphicsQueueFamily = -1;
    r.computeQueueFamily = -1;
    r.handle = handle;
    QVulkanFunctions* f = gpu.instance.functions();
    f->vkGetPhysicalDeviceProperties(handle, &r.properties);
    f->vkGetPhysicalDeviceMemoryProperties(handle, &r.memoryProperties);
    // Sums only the device-local heaps: with 8 GiB local, 16 GiB of host memory and another 1 GiB
    // local, the result is 9 GiB.
    r.deviceLocalBytes = 0;
    for (uint32_t i = 0; i < r.memoryProperties.memoryHeapCount; ++i)
        if (r.memoryProperties.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
            r.deviceLocalBytes += r.memoryProperties.memoryHeaps[i].size;

    // One query fills the whole chain: properties2, then driver, depth-stencil resolve and 1.2
    // properties. Each structure needs its sType set, and a link must be made after its structure
    // is reset, since the reset clears pNext.
    r.depthStencilResolveProperties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DEPTH_STENCIL_RESOLVE_PROPERTIES, nullptr, 0, 0, 0, 0};
    r.driverProperties = {};
    r.driverProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES;
    r.driverProperties.pNext = &r.depthStencilResolveProperties;
    r.properties12 = {};
    r.properties12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES;
    r.depthStencilResolveProperties.pNext = &r.properties12;
    r.properties2 = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &r.driverProperties, {}};
    gpu.vkGetPhysicalDeviceProperties2(handle, &r.properties2);

    uint32_t count = 0;
    r.extensions.clear();
    // If the extensions cannot be counted, the list stays empty and the feature structures are not
    // queried.
    if (f->vkEnumerateDeviceExtensionProperties(handle, nullptr, &count, nullptr) == VK_SUCCESS) {
        r.extensions.resize(count);
        const VkResult fill = f->vkEnumerateDeviceExtensionProperties(handle, nullptr, &count, r.extensions.data());
        r.extensions.resize(count);
        if (fill == VK_SUCCESS) {
            // Built from the end so that each structure points at one already prepared: features,
            // then 1.1, 1.2 and 1.3. The links stay in the record after the query.
            r.features13 = {};
            r.features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
            r.features12 = {};
            r.features12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
            r.features12.pNext = &r.features13;
            r.features11 = {};
            r.features11.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES;
            r.features11.pNext = &r.features12;
            r.features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &r.features11, {}};
            gpu.vkGetPhysicalDeviceFeatures2(handle, &r.features);
            // This structure may be chained only when the device has the extension, so it gets a
            // query of its own. The local head is discarded; the answer stays in the record,
            // outside the main feature chain.
            if (hasDeviceExtension(r, VK_EXT_INDEX_TYPE_UINT8_EXTENSION_NAME)) {
                r.indexTypeUint8Features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_INDEX_TYPE_UINT8_FEATURES_EXT, nullptr, VK_FALSE};
                VkPhysicalDeviceFeatures2 only{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &r.indexTypeUint8Features, {}};
                gpu.vkGetPhysicalDeviceFeatures2(handle, &only);
            }
        } else {
            // A partly filled list is not kept, so hasDeviceExtension answers false for every name
            // on this device.
            r.extensions.clear();
        }
    }

    // The counter still holds the number of extensions and is reset before it is used for the
    // queue families.
    count = 0;
    f->vkGetPhysicalDeviceQueueFamilyProperties(handle, &count, nullptr);
    r.queueFamilyProperties.resize(count);
    f->vkGetPhysicalDeviceQueueFamilyProperties(handle, &count, r.queueFamilyProperties.data());
    r.queueFamilyProperties.resize(count);
}

// Compares whole names, case included; a record with an empty list gives false.
bool hasDeviceExtension(const PhysicalDeviceRecord& record, const char* name)
{
    for (const VkExtensionProperties& extension : record.extensions)
        if (std::strcmp(extension.extensionName, name) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Conformance and selection
// ---------------------------------------------------------------------------------------

bool isDriverConformant(const PhysicalDeviceRecord& record)
{
    // Accepts conformance version 1.3 and above: 1.2.7 fails, 1.3.0 and 2.0.0 pass. Of the
    // versions with major 0 only 0.0.0 passes, which is also what the cleared structure holds
    // before the query.
    const VkConformanceVersion& v = record.driverProperties.conformanceVersion;
    if (v.major > 1)
        return true;
    if (v.major == 1)
        return v.minor >= 3;
    return v.major == 0 && v.minor == 0 && v.patch == 0;
}

// The list keeps ownership of the record. A null handle finds nothing, because null handles are
// dropped before records are made, so the result of a failed selection can be passed in directly.
PhysicalDeviceRecord* PhysicalDeviceList::find(VkPhysicalDevice handle) const
{
    for (const auto& record : records)
        if (record->handle == handle)
            return record.get();
    return nullptr;
}

// Policy 0 tries a discrete GPU and then an integrated one, 1 the other way round; 2, 3 and 4 take
// the first discrete, integrated or CPU device; 5 and 6 take the first or last device with a
// conformant driver. A null handle means that no device was chosen. `report` switches messages on
// and changes nothing in the choice.
VkPhysicalDevice PhysicalDeviceList::selectPhysicalDevice(int policy, bool report)
{
    bool anyConformant = false;
    // Runs through all records even after a conformant one is found, so that each device with an
    // unsuitable driver gets its warning.
    for (const auto& record : records) {
        if (isDriverConformant(*record)) {
            anyConformant = true;
            continue;
        }
        if (report && owner != nullptr) {
            const VkConformanceVersion& v = record->driverProperties.conformanceVersion;
            appendVulkanWarning(*owner, fmt::format(
                "The physical device '{:s}' has no conformant Vulkan driver (obtained version: {:d}.{:d}.{:d}; "
                "required: {:d}.{:d}.{:d}). ", record->properties.deviceName, v.major, v.minor, v.patch, 1, 3, 0));
        }
    }
    // With no conformant driver at all, no policy is tried, not even those that choose by type
    // alone.
    if (records.empty() || !anyConformant) {
        if (report && owner != nullptr)
            appendVulkanMessage(*owner, kNoSuitableGpuText);
        return VK_NULL_HANDLE;
    }
    auto firstOfType = [this](VkPhysicalDeviceType type) -> PhysicalDeviceRecord* {
        for (const auto& record : records)
            if (record->properties.deviceType == type)
                return record.get();
        return nullptr;
    };
    // The format text arrives as a parameter, so fmt cannot check it at compile time and needs
    // fmt::runtime.
    auto warn = [this, report](const char* format, const PhysicalDeviceRecord& record) {
        if (report && owner != nullptr)
            appendVulkanWarning(*owner, fmt::format(fmt::runtime(format), record.properties.deviceName));
    };
    constexpr const char* kSkippedPreferable =
        "Preferable physical device '{:s}' is skipped. Please consider updating the driver of your graphics card.";
    constexpr const char* kSkippedOther =
        "Non-preferable physical device '{:s}' is skipped. Please consider updating the driver of your graphics card.";
    switch (policy) {
    case 0:
    case 1: {
        // These are the policy numbers of the two device types: policy 0 gives 2 then 3, policy 1
        // gives 3 then 2.
        const int preferred = policy == 0 ? 2 : 3;
        const int other = policy == 0 ? 3 : 2;
        // The nested call is silent because this call has already reported the drivers. It selects
        // by type only, so conformance is tested here: under policy 0 a discrete GPU with a 1.1
        // driver is warned about, and the integrated one is tried next.
        if (PhysicalDeviceRecord* first = find(selectPhysicalDevice(preferred, false))) {
            if (isDriverConformant(*first))
                return first->handle;
            warn(kSkippedPreferable, *first);
        }
        if (PhysicalDeviceRecord* second = find(selectPhysicalDevice(other, false))) {
            if (isDriverConformant(*second))
                return second->handle;
            warn(kSkippedOther, *second);
        }
        return VK_NULL_HANDLE;
    }
    case 2: if (auto* r = firstOfType(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU)) return r->handle; return VK_NULL_HANDLE;
    case 3: if (auto* r = firstOfType(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU)) return r->handle; return VK_NULL_HANDLE;
    case 4: if (auto* r = firstOfType(VK_PHYSICAL_DEVICE_TYPE_CPU)) return r->handle; return VK_NULL_HANDLE;
    case 5:
        // Warns about each device passed over before the first conformant one; those after it are
        // not looked at.
        for (const auto& record : records) {
            if (isDriverConformant(*record))
                return record->handle;
            warn(kSkippedPreferable, *record);
        }
        return VK_NULL_HANDLE;
    case 6:
        // The same search from the end of the list, so the device with the highest handle value is
        // tried first.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (isDriverConformant(**it))
                return (*it)->handle;
            warn(kSkippedPreferable, **it);
        }
        return VK_NULL_HANDLE;
    default:
        // An unknown policy number chooses no device, and adds no message of its own.
        return VK_NULL_HANDLE;
    }
}

// ---------------------------------------------------------------------------------------
// Report and teardown
// ---------------------------------------------------------------------------------------

void appendVulkanMessage(GpuInstance& gpu, std::string text)
{
    // The report and the teardown take the same mutex, so neither sees a list while a message is
    // being added.
    std::lock_guard lock(gpu.messageMutex);
    gpu.errors.push_back(std::move(text));
}

void appendVulkanWarning(GpuInstance& gpu, std::string text)
{
    std::lock_guard lock(gpu.messageMutex);
    gpu.warnings.push_back(std::move(text));
}

// Joins the title, the errors, the warnings and the chosen device with blank lines between them.
// Empty parts are left out together with their blank line, so the text never starts with one.
std::string formatDeviceReport(GpuInstance& gpu, const std::string& title)
{
    std::string text = title;
    auto appendList = [&text](const std::vector<std::string>& list, const char* one, const char* many) {
        if (list.empty())
            return;
        if (!text.empty())
            text += "\n\n";
        // The heading follows the count: one entry gives the singular form, two or more the
        // plural, with each entry starting on a new line.
        text += list.size() == 1 ? one : many;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += '\n';
            text += list[i];
        }
    };
    {
        // One lock covers both lists, so errors and warnings come from the same moment; it is
        // released before the device part.
        std::lock_guard lock(gpu.messageMutex);
        appendList(gpu.errors, "Error:\n", "Errors:\n");
        appendList(gpu.warnings, "Warning:\n", "Warnings:\n");
    }
    if (gpu.chosenDevice != VK_NULL_HANDLE) {
        // The chosen handle may have no record, for instance after the records were cleared; the
        // report then ends without the device part.
        if (const PhysicalDeviceRecord* record = gpu.devices.find(gpu.chosenDevice)) {
            if (!text.empty())
                text += "\n\n";
            text += fmt::format("Physical Device: {:s}\nDriver: {:s} {:s}", record->properties.deviceName,
                                record->driverProperties.driverName, record->driverProperties.driverInfo);
        }
    }
    return text;
}

// Returns the structure to its state before creation. The lists of supported names go too, so
// prepareVulkanInstance has to run again before the next createVulkanInstance.
void destroyVulkanInstance(GpuInstance& gpu)
{
    gpu.supportedLayers.clear();
    gpu.supportedExtensions.clear();
    gpu.enabledLayers.clear();
    gpu.enabledExtensions.clear();
    // The instance is invalid when creation failed or was never tried, and then there is nothing
    // to destroy.
    if (gpu.instance.isValid())
        gpu.instance.destroy();
    // The handles in the records belong to the destroyed instance and mean nothing after it, so
    // record pointers obtained from find end here as well.
    gpu.devices.records.clear();
    std::lock_guard lock(gpu.messageMutex);
    gpu.errors.clear();
    gpu.warnings.clear();
}

} // namespace Tolmerand::Vulkan
