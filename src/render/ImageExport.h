// Offscreen rendering of one structure's view into the scene renderer's export attachment set,
// read back as a 16-bit-per-channel QImage (or converted to 8 bits per channel), with the
// camera's on-screen pen strokes painted on top.
#pragma once
#include <cstdint>               // fixed-width fields
#include <memory>                // std::weak_ptr
#include <mutex>                 // std::mutex
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include <QImage>                // QImage

#include "render/ViewSwitches.h"             // ViewSwitches
#include "render/passes/ViewPassInfo.h"      // ViewPassInfo
#include "vulkan/resources/GpuBufferClasses.h"  // AddressedArrayBuffer

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneRenderer;

struct ImageExportRequest {
    std::int32_t viewportNumber = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t colourMode = 0;      // 0 ARGB32, 1 RGBA64, others fail
    std::int32_t backgroundMode = 0;  // 0 current, 1 black, 2 transparent, 3 white
    std::int32_t axesMode = 0;        // 0 current setting, 1 hide reference axes
    std::int32_t option = 0;          // stored into the scene context only
    std::weak_ptr<Structure> structure;
    std::int32_t imageIndex = 0;
    std::int32_t imageCount = 1;
    std::uint8_t rememberSettings = 0;
};

enum class ExportImageStatus : std::int32_t {
    Success = 2, NoView = 3, InvalidSize = 4, Failed = 5, TransparencyStoreFailed = 6,
};

struct ExportImageResult {
    ExportImageStatus status = ExportImageStatus::Failed;
    float renderTimeMs = 0.0f;
    QImage image;
};

// The export's copy of a render view's view parameters, switches and the words after them.
struct ExportViewParameters {
    float viewParameters[8] = {0, 0.5f, 0, 0.5f, 0, 1.0f, 0, 1.0f};
    ViewSwitches viewSwitches{.cursorX = -1, .cursorY = -1};
    std::uint32_t drawExtent[2] = {0, 0};
    std::uint32_t outputExtent[2] = {0, 0};
    std::uint32_t pickedValue = 0xFFFFFFFFu;
    std::uint32_t inspectedCopy = 0xFFFFFFFFu;
    float fxaa[5] = {8.0f, 0.0078125f, 0.125f, 0.0625f, 0.3333f};
};

struct ImageExporter {
    ImageExporter(VulkanContext* context, SceneRenderer* renderer);

    VulkanContext* context;
    SceneRenderer* renderer;
    std::mutex exportMutex;       // held for the whole of exportImage
    ExportViewParameters viewParameters;
    AddressedArrayBuffer pickingBuffer; // picking target of export frames
    std::uint32_t savedAlphaMiB = 0;
    std::uint8_t savedAdaptive = 1;
    std::uint8_t alphaChanged = 0;
};

struct ExportSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// GUI thread. Every outcome is a status; nothing throws or opens a dialog.
ExportImageResult exportImage(ImageExporter& exporter, const ImageExportRequest& request);
// The largest picture the device and the "Vulkan.MaxExport*" settings allow (at most 16384).
ExportSize maxExportSize(const ImageExporter& exporter);
// Puts the transparency store back to the size and adaptivity saved before the export.
void restoreAlphaBuffer(ImageExporter& exporter);

// The one frame of an export: the scene passes with the highlights off, then the copy of the
// export output (target 11) into the host-readable target 12. Invoked by submitImmediate.
struct ExportFrameRecorder {
    SceneRenderer* renderer = nullptr;
    const ViewPassInfo* info = nullptr;
};
void recordExportFrame(const ExportFrameRecorder& recorder, VkCommandBuffer commandBuffer);

// The transparency store an export of `pixels` needs, in MiB, from the last on-screen frame's
// statistics {width, height, third count, stored fragments}; 0 when any of them is 0.
std::uint32_t exportAlphaBufferMiB(const std::uint32_t statistics[4], std::uint64_t pixels);

} // namespace Tolmerand::Vulkan
