// The Render Image to File window: output file, size with presets and aspect lock, background,
// axes, colour depth, embedding and cropping; posts the render request a few frames after the press.
#pragma once

#include "actions/events/ImageExportEvents.h"  // RenderImageEvent, ShowSaveRenderedImageDialogEvent
#include "ui/core/ImGuiLayerKind.h"                 // ImGuiLayerKind::RenderImage
#include "ui/core/LayerKindRegistry.h"              // RegisteredLayer
#include "ui/settings/ImageExportSettings.h"   // ImageExportSettings, ExportMemoryEstimate

#include <cstdint>     // sizes
#include <functional>  // the hooks
#include <memory>      // std::weak_ptr
#include <mutex>       // the window's mutex
#include <string>      // texts

class Structure;

namespace Tolmerand::Vulkan { class RenderView; }

namespace Tolmerand::UI {

inline constexpr std::uint32_t kRenderImageWindowKind = static_cast<std::uint32_t>(ImGuiLayerKind::RenderImage);

// What the window asks of the application. Empty hooks do nothing (headless tests).
struct RenderImageServices
{
    // First draw: fills the form from the structure (its kept record, else its view); false when
    // the structure or its render view is gone.
    std::function<bool(ImageExportSettings&)> initialSettings;
    std::function<bool()> viewAlive;                                // each frame: structure and view still there
    std::function<void(const ImageExportSettings&)> keepSettings;   // Close and Escape
    std::function<void(const ShowSaveRenderedImageDialogEvent&)> chooseFile;
    std::function<void(const RenderImageEvent&)> render;
    std::function<ExportMemoryEstimate(std::int32_t, std::int32_t)> estimateMemory;
    std::function<std::string(std::uint64_t)> formatBytes;
    std::function<std::shared_ptr<Vulkan::RenderView>()> renderView;   // the structure's view, for the preview
};

// Opening the window stops a continuously turning view, so that the picture holds still while it
// is set up: the structure's rotation record goes back to its defaults (no speed, every axis on,
// camera axes, not paused), when the structure has an active camera.
void stopSceneRotationForExport(const std::weak_ptr<Structure>& structure);

// The form a structure opens with: the record kept at the last Close, else the document's image
// settings when they carry a size, else the view's size and the camera's aspect lock. False when
// the structure or its camera is gone.
bool loadExportSettings(const std::weak_ptr<Structure>& structure, ImageExportSettings& settings);
// Keeps a copy with the structure for the next opening (replacing an earlier one).
void keepExportSettings(const std::weak_ptr<Structure>& structure, const ImageExportSettings& settings);

class ImGuiLayerRenderImage : public RegisteredLayer<ImGuiLayerRenderImage, kRenderImageWindowKind>
{
public:
    ImGuiLayerRenderImage(ImGuiLayerStack* owner, std::weak_ptr<Structure> target, std::string initialName,
                          std::int32_t maxWidthLimit, std::int32_t maxHeightLimit, RenderImageServices hooks);
    void draw() override;

    std::mutex mutex;   // held for the whole draw; the save dialog's handler takes it to set the path
    std::weak_ptr<Structure> structure;
    std::string widthRangeText;
    std::string heightRangeText;
    std::string initialFileName;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
    ImageExportSettings exportSettings;   // guarded by `mutex`

private:
    void initialise();
    void drawForm();
    void drawMemoryRow(const ExportMemoryEstimate& memory);
    void drawPreview(float x, float top, float bottom, float scale);
    bool drawPresets();
    void closeKeepingSettings();

    RenderImageServices services_;
};

} // namespace Tolmerand::UI
