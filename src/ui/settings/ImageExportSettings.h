// The values of the Render Image to File form and their rules: the resolution presets, the
// size limits and the coupling of width and height, the GPU memory estimate, and the render
// request the form posts.
#pragma once

#include "actions/PlatformServices.h"           // ImageRenderRequest
#include "actions/events/ImageExportEvents.h"  // RenderImageEvent
#include "render/ImageExport.h"                // Tolmerand::Vulkan::ImageExportRequest

#include <array>    // transparency counters
#include <cstdint>  // sizes
#include <memory>   // std::weak_ptr
#include <string>   // path, texts

class Structure;

struct ImageExportSettings
{
    std::string filePath;     // the extension chooses the format
    std::int32_t width = 0;
    std::int32_t height = 0;
    float aspectRatio = 1.0f;      // width / height
    std::int32_t embedChoice = 0;  // 0 "Yes (PNG only)", 1 "No"
    std::int32_t cropChoice = 1;   // 0 "Yes (Single-Color Background Only)", 1 "No"
    std::int32_t backgroundMode = 0;  // 0 current, 1 black, 2 transparent, 3 white
    std::int32_t axesMode = 0;        // 0 current setting, 1 hide the reference axes
    std::int32_t colorDepth = 0;      // 0 8 bits, 1 16 bits per channel
    std::int32_t renderDelay = 5;     // frames still to wait before a pressed render is posted
    float previewSize[2] = {100.0f, 100.0f};
    bool fixAspect = true;
    bool renderPending = false;
};

// One row of the presets popup; a width of 0 marks a group heading.
struct ResolutionPreset
{
    const char* label;
    std::int32_t width;
    std::int32_t height;
};
extern const std::array<ResolutionPreset, 16> resolutionPresets;

inline constexpr std::int32_t kMinExportSize = 64;

// A preset sets both sizes and the ratio; it counts as no edit, so no clamping follows.
void applyResolutionPreset(ImageExportSettings& settings, const ResolutionPreset& preset);
// The per-frame size rules after the form's fields: with the ratio fixed the other size follows
// the one edited (rounded); without it the ratio follows the sizes. When anything was edited
// (`anyEdited`) both sizes are then clamped to [64, limit].
void updateImageSize(ImageExportSettings& settings, bool widthEdited, bool heightEdited, bool anyEdited,
                     std::int32_t maxWidth, std::int32_t maxHeight);

struct ExportMemoryEstimate
{
    std::uint64_t framebuffers = 0;
    std::uint64_t msaa = 0;
    std::uint64_t ssao = 0;
    std::uint64_t transparency = 0;
    std::uint64_t total = 0;
};
// The GPU memory a render of width × height needs: 32 bytes a pixel for the framebuffers,
// 16 × samples with multi-sampling, 2 with ambient occlusion, and the transparency store as
// the view's four counters size it.
ExportMemoryEstimate estimateExportMemory(std::int32_t width, std::int32_t height, std::int32_t msaaSamples,
                                          bool ssao, const std::array<std::uint32_t, 4>& transparencyCounters);
// The estimate for a render of the structure's view: the transparency store as the view's last
// read-back counters (its scene context's GPU feedback) size it; none when the structure is gone.
ExportMemoryEstimate estimateViewExportMemory(const std::weak_ptr<Structure>& structure, std::int32_t width,
                                              std::int32_t height, std::int32_t msaaSamples, bool ssao);
// Width × height × 4 bytes, × 8 at 16 bits per channel.
std::uint64_t uncompressedImageBytes(const ImageExportSettings& settings);
// "16:9 (1.778)", or "1.234" when no ratio with a denominator up to 16 is within 0.001.
std::string aspectRatioText(float ratio);

// The request the form posts; backgrounds outside 1 … 3 go as the current one.
RenderImageEvent renderImageEventFor(const std::weak_ptr<Structure>& structure, const ImageExportSettings& settings);

// The scene renderer's request for a rendering the listeners ask for.
Tolmerand::Vulkan::ImageExportRequest imageExportRequest(const ImageRenderRequest& request);
