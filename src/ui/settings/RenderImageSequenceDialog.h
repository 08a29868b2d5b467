// The Render Image Sequence dialog: output folder, prefix and start number, format, size,
// background and axes, and the animation (rotation, swing or camera travel) with its speed;
// "Simulate" plays it in the viewport, "Render Images" writes the numbered images.
#pragma once

#include "actions/events/ImageExportEvents.h"            // RenderImageSequenceSettings
#include "ui/core/ImGuiLayerKind.h"                           // ImGuiLayerKind::RenderImageSequence
#include "ui/core/ToolDialog.h"                               // ToolDialog
#include "ui/settings/ImGuiLayerExportImageSequence.h"   // ImageSequenceServices

#include <cstdint>  // the kind
#include <memory>   // std::weak_ptr
#include <mutex>    // the dialog's mutex

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kRenderImageSequenceWindowKind = kindNumber(ImGuiLayerKind::RenderImageSequence);

class RenderImageSequenceDialog final : public ToolDialog
{
public:
    RenderImageSequenceDialog(ImGuiLayerStack* owner, std::weak_ptr<Structure> target,
                              const RenderImageSequenceSettings& settings, bool restore, ImageSequenceServices hooks);
    ~RenderImageSequenceDialog() override;

    // The oldest live dialog that `stack` lists or holds pending; null when there is none.
    static RenderImageSequenceDialog* firstIn(ImGuiLayerStack& stack);

    // Open callback: the structure's stored settings (or, reopened after a cancel, the view put
    // back), a rebuilt prefix and the view's size.
    void initialize();
    // Content callback, every frame.
    void drawContent();
    // "Simulate": the motion in the viewport, no files.
    void simulate();
    // "Render Images": the numbered image files.
    void renderImages();

    std::mutex mutex;   // the content's draw and the folder dialog's handler
    std::weak_ptr<Structure> structure;
    RenderImageSequenceSettings sequenceSettings;   // guarded by `mutex`
    bool restoreOnOpen = false;

private:
    // The steps Simulate and Render Images share; false when the structure is gone.
    bool prepareScene();
    void startExport(SequenceMode mode);
    void drawImageSection(float scale);
    void drawAnimationSection(float scale, bool periodic);

    ImageSequenceServices services_;
};

// A dialog with default settings for the structure; the caller adds it to the window list.
std::unique_ptr<RenderImageSequenceDialog> makeRenderImageSequenceDialog(ImGuiLayerStack* owner,
                                                                         std::weak_ptr<Structure> structure,
                                                                         ImageSequenceServices services);

} // namespace Tolmerand::UI
