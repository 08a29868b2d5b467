// What the scene passes of one view read: filled by prepareView for every view that a frame
// (or an image export) draws, then handed to recordScenePasses.
#pragma once

#include <cstdint>               // fixed-width fields
#include <string>                // the scene context's strings
#include <vulkan/vulkan_core.h>  // Vulkan handles

#include "scene/camera/CameraData.h" // Scene::CameraData

namespace Tolmerand::Vulkan {

class BufferSlotMap;
class PolyhedronFaceMap;
class RenderView;
class TaskGraph;

struct ViewPassInfo {
    std::int32_t viewId = 0;
    std::uint32_t width = 0;            // the camera's viewport size in pixels
    std::uint32_t height = 0;
    std::uint32_t swapchainWidth = 0;   // the context's render-target size
    std::uint32_t swapchainHeight = 0;
    float renderScale[2] = {1.0f, 1.0f};
    VkImage outputImage = VK_NULL_HANDLE;   // view image (export: export target 11)
    VkImageView outputView = VK_NULL_HANDLE;
    VkImage previewImage = VK_NULL_HANDLE;
    VkImageView previewView = VK_NULL_HANDLE;
    VkBuffer viewBlockBuffer = VK_NULL_HANDLE;
    std::uint64_t viewBlockAddress = 0;
    VkBuffer pickingBuffer = VK_NULL_HANDLE;
    // Scene context: running number, hovered entity, inspected entity (-1 for none).
    std::uint32_t sceneIds[3] = {0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::string sceneStrings[4];        // creation time, name, note, (empty)
    // Scene values the passes read.
    std::uint32_t visibility = 0xFFFFFFFFu;
    std::uint8_t showFlags = 0xFF;      // bit 0 atoms, 1 axes, 2 bonds, 3 boxes, 5 labels, 6 lines, 7 polyhedra
    std::uint8_t showFlags2 = 0x03;     // bit 0 surfaces, bit 1 vectors
    float ambientOcclusion[3] = {2.0f, 1.0f, 1.0f}; // radius, intensity, exponent
    std::uint32_t backgroundType = 0;
    float backgroundColors[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    std::uint32_t pickingValues[4] = {0, 0, 0, 0}; // the scene context's copy of the last read-back
    // The view's stores.
    RenderView* view = nullptr;
    TaskGraph* taskGraph = nullptr;
    BufferSlotMap* slots = nullptr;
    void* axes = nullptr;               // the view's reference-axes store
    void* labels = nullptr;             // the view's label store
    void* surfaces = nullptr;           // the view's surface store
    PolyhedronFaceMap* polyhedronFaces = nullptr;
    Scene::CameraData cameraBlock;      // a copy with a mutex of its own
    const std::uint8_t* lightBytes = nullptr;
    std::uint32_t lightSize = 1544;
    const float* viewParameters = nullptr;
    // Picked value, inspected copy, cursor x and y over the view image (-1, -1 when outside).
    std::uint32_t viewWords[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t viewFlag = 0;
    bool needsRefresh = false;
    bool axesShown = true;
    bool exporting = false;
    bool noPicking = false;
};

} // namespace Tolmerand::Vulkan
