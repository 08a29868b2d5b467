// The Export Image Sequence window: runs a sequence set up in the sequence dialog, one frame
// event per UI frame, behind a progress popup with Cancel, and puts the camera, background and
// reference axes back when the sequence ends.
#pragma once

#include "actions/events/ImageExportEvents.h"  // RenderImageSequenceEvent, ShowOutputFolderDialogEvent
#include "ui/core/ImGuiLayerKind.h"                 // ImGuiLayerKind::ExportImageSequence
#include "ui/core/LayerKindRegistry.h"              // RegisteredLayer

#include <cstdint>     // the kind
#include <functional>  // the hooks
#include <memory>      // std::weak_ptr
#include <string>      // the statistics line

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kExportImageSequenceWindowKind = kindNumber(ImGuiLayerKind::ExportImageSequence);

// What the sequence dialog and the export window ask of the application; each hands its copy
// to the window it opens. Empty hooks do nothing (headless tests).
struct ImageSequenceServices
{
    std::function<void(RenderImageSequenceEvent)> postFrame;           // under the dispatcher's mutex
    std::function<void()> dropQueuedFrames;                            // undelivered frame events
    std::function<void()> restoreAlphaBuffer;                          // the transparency store's own size
    std::function<void(const ShowOutputFolderDialogEvent&)> chooseFolder;
    std::function<bool(const std::weak_ptr<Structure>&)> hasRenderView;  // empty: every structure has one
    std::function<double()> clock;                                     // empty: seconds since the start
};

// The camera's view rotation, position and look-at point at the start of a sequence; nothing
// without the structure or its active camera.
void recordSequenceStart(Structure& structure, RenderImageSequenceSettings& settings);
// Puts back the recorded camera (when the active camera exists) and the background and axes
// saved before the sequence.
void restoreSequenceStart(Structure& structure, const RenderImageSequenceSettings& settings);

class ImGuiLayerExportImageSequence
    : public RegisteredLayer<ImGuiLayerExportImageSequence, kExportImageSequenceWindowKind>
{
public:
    ImGuiLayerExportImageSequence(ImGuiLayerStack* owner, std::weak_ptr<Structure> target,
                                  RenderImageSequenceSettings settings, SequenceMode mode,
                                  ImageSequenceServices hooks);
    void draw() override;

    // Every end of a sequence: the start view, background and axes back, `currentFrame` −1.
    void restoreViewAfterExport();
    // Escape, Cancel, or a click outside the simulation's popup: the frame posted in this step is
    // dropped, the view restored and the dialog reopened with these settings.
    void cancel();
    // "{current}/{count}", then with the mean time per image and the time left.
    std::string statisticsLine() const;

    std::weak_ptr<Structure> structure;
    RenderImageSequenceSettings sequenceSettings;
    SequenceMode sequenceMode = SequenceMode::Simulate;
    bool popupOpened = false;

private:
    void drawProgress(float popupWidth, float popupHeight, float headingWidth, const char* heading);
    void reopenDialog(bool restoreOnOpen);
    double now() const;

    ImageSequenceServices services_;
};

} // namespace Tolmerand::UI
