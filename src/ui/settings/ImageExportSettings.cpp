/*
 * Holds the rules behind an image export form: how presets and edits move width, height and ratio,
 * what a render costs in memory, and how the form becomes a request. Presets and edits change the
 * settings in place, renderImageEventFor turns them into the event to post, and imageExportRequest
 * translates a request for the renderer. The functions keep no state of their own;
 * estimateViewExportMemory reads the structure's scene under its lock.
 */
#include "ui/settings/ImageExportSettings.h"

#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "ui/core/WidgetText.h"  // formatRatio

#include <fmt/format.h>  // texts

#include <algorithm>  // std::clamp
#include <cmath>      // std::trunc
#include <iterator>   // std::begin, std::end
#include <shared_mutex>  // std::shared_lock

// The extent of 16 counts 4 headings and 12 sizes. A row added without raising it does not
// compile; a row removed leaves an entry with a null label.
const std::array<ResolutionPreset, 16> resolutionPresets = {{
    {"Standard Desktop & Video (16:9)", 0, 0},
    {"HD 720p (1280x720)", 1280, 720},
    {"FHD 1080p (1920x1080)", 1920, 1080},
    {"QHD 1440p (2560x1440)", 2560, 1440},
    {"4K UHD (3840x2160)", 3840, 2160},
    {"Productivity & Ultrawide", 0, 0},
    {"WUXGA 16:10 (1920x1200)", 1920, 1200},
    {"UWQHD Ultrawide 21:9 (3440x1440)", 3440, 1440},
    {"Presentations & Legacy", 0, 0},
    {"Standard Presentation 4:3 (1024x768)", 1024, 768},
    {"High-Res Presentation 4:3 (1440x1080)", 1440, 1080},
    {"Mobile & Social Media", 0, 0},
    {"Square 1:1 (1080x1080)", 1080, 1080},
    {"Portrait 4:5 (1080x1350)", 1080, 1350},
    {"Vertical 9:16 (1080x1920)", 1080, 1920},
    {"Landscape 16:9 (1200x675)", 1200, 675},
}};

void applyResolutionPreset(ImageExportSettings& settings, const ResolutionPreset& preset)
{
    if (preset.width == 0 || preset.height == 0)
        return;  // a heading
    settings.width = preset.width;
    settings.height = preset.height;
    // The ratio is replaced even when it is locked, so the next edit follows the preset: 1200 x
    // 675 gives 1.778.
    settings.aspectRatio = static_cast<float>(preset.width) / static_cast<float>(preset.height);
}

void updateImageSize(ImageExportSettings& s, bool widthEdited, bool heightEdited, bool anyEdited,
                     std::int32_t maxWidth, std::int32_t maxHeight)
{
    // One edited side drives the other, with 0.5 added before the cut to round: a width of 1280 at
    // 16:9 gives 720. A ratio of 0 is left out because it would be the divisor; with both sides
    // edited neither follows.
    if (s.fixAspect) {
        if (widthEdited && !heightEdited && s.aspectRatio != 0.0f)
            s.height = static_cast<std::int32_t>(std::trunc(static_cast<float>(s.width) / s.aspectRatio + 0.5f));
        else if (heightEdited && !widthEdited)
            s.width = static_cast<std::int32_t>(std::trunc(static_cast<float>(s.height) * s.aspectRatio + 0.5f));
    } else {
        s.aspectRatio = static_cast<float>(s.width) / static_cast<float>(std::max(s.height, 1));
    }
    // Runs after the coupling so that the derived side is bounded too: a width of 100 at ratio 2
    // gives a height of 50, raised to 64.
    if (anyEdited) {
        // A device limit below the least size still gives the least size.
        s.width = std::clamp(s.width, kMinExportSize, std::max(maxWidth, kMinExportSize));
        s.height = std::clamp(s.height, kMinExportSize, std::max(maxHeight, kMinExportSize));
    }
}

ExportMemoryEstimate estimateExportMemory(std::int32_t width, std::int32_t height, std::int32_t msaaSamples,
                                          bool ssao, const std::array<std::uint32_t, 4>& t)
{
    ExportMemoryEstimate e;
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0));
    // At 1920 x 1080 that is 2,073,600 pixels and 66,355,200 bytes; four samples add 132,710,400
    // and ambient occlusion 4,147,200.
    e.framebuffers = 32u * pixels;
    if (msaaSamples > 1)
        e.msaa = static_cast<std::uint64_t>(msaaSamples) * 16u * pixels;
    if (ssao)
        e.ssao = 2u * pixels;
    // The first three counters serve as divisors, so a zero in one of them leaves the store at 0.
    // Apart from rounding t[2] cancels out, which makes the figure 48 * t[3] * pixels / (t[0] *
    // t[1]).
    if (t[3] != 0 && t[0] != 0 && t[1] != 0 && t[2] != 0) {
        const float bytes = 2.0f * (static_cast<float>(t[3]) / static_cast<float>(t[2])) *
                            (24.0f * static_cast<float>(t[2])) * static_cast<float>(pixels) /
                            (static_cast<float>(t[0]) * static_cast<float>(t[1]));
        // Truncated to 32 bits as the renderer sizes the store; a larger figure saturates.
        e.transparency = bytes >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
    }
    e.total = e.framebuffers + e.msaa + e.ssao + e.transparency;
    return e;
}

ExportMemoryEstimate estimateViewExportMemory(const std::weak_ptr<Structure>& weak, std::int32_t width,
                                              std::int32_t height, std::int32_t msaaSamples, bool ssao)
{
    std::array<std::uint32_t, 4> counters{0, 0, 0, 0};
    if (const std::shared_ptr<Structure> structure = weak.lock()) {
        std::shared_lock hold(structure->lock);
        const Scene::SceneContext& scene = getSceneContext(*structure);
        std::copy(std::begin(scene.gpuFeedback), std::end(scene.gpuFeedback), counters.begin());
    }
    return estimateExportMemory(width, height, msaaSamples, ssao, counters);
}

std::uint64_t uncompressedImageBytes(const ImageExportSettings& s)
{
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(std::max(s.width, 0)) * static_cast<std::uint64_t>(std::max(s.height, 0));
    return pixels * 4u * (s.colorDepth == 1 ? 8u : 1u);
}

std::string aspectRatioText(float ratio)
{
    const std::string whole = Tolmerand::UI::formatRatio(ratio, 16);
    if (whole.empty())
        return fmt::format("{:.3f}", ratio);
    return fmt::format("{:s} ({:.3f})", whole, ratio);
}

RenderImageEvent renderImageEventFor(const std::weak_ptr<Structure>& structure, const ImageExportSettings& s)
{
    RenderImageEvent e;
    e.structure = structure;
    e.path = s.filePath;
    e.backgroundMode = (s.backgroundMode >= 1 && s.backgroundMode <= 3) ? s.backgroundMode : 0;
    e.axesMode = s.axesMode > 0 ? 1 : 0;
    e.colorDepth = s.colorDepth > 0 ? 1 : 0;
    // Negative sizes become 0 here, because the cast alone would turn -1 into 4,294,967,295.
    e.width = static_cast<std::uint32_t>(std::max(s.width, 0));
    e.height = static_cast<std::uint32_t>(std::max(s.height, 0));
    e.aspect = s.fixAspect ? 1 : 0;
    // The form stores 0 for "Yes" while the event asks whether to skip, so a non-zero choice sets
    // the flag.
    e.skipEmbedding = s.embedChoice != 0 ? 1 : 0;
    e.closeWindow = 1;
    return e;
}

// A plain copy field by field; embedChoice travels as `option` and the bool as 1 or 0.
Tolmerand::Vulkan::ImageExportRequest imageExportRequest(const ImageRenderRequest& r)
{
    Tolmerand::Vulkan::ImageExportRequest request;
    request.width = r.width;
    request.height = r.height;
    request.colourMode = r.colourMode;
    request.backgroundMode = r.backgroundMode;
    request.axesMode = r.axesMode;
    request.option = r.embedChoice;
    request.structure = r.structure;
    request.imageIndex = r.imageIndex;
    request.imageCount = r.imageCount;
    request.rememberSettings = r.rememberSettings ? 1 : 0;
    return request;
}
