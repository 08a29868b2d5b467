// FIXME-MAINFRAME: the least form of the image-sequence export window (kind 50): its copy of the
// sequence settings, under the window's mutex. It draws nothing yet.
#pragma once

#include <cstdint>   // the kind
#include <mutex>     // the settings' mutex

#include "actions/events/ImageExportEvents.h"  // ImageSequenceSettings
#include "ui/LayerKindRegistry.h"        // RegisteredLayer

namespace Tolmerand::UI {

inline constexpr std::uint32_t kRenderImageSequenceWindowKind = 50;

class RenderImageSequenceDialog : public RegisteredLayer<RenderImageSequenceDialog, kRenderImageSequenceWindowKind>
{
public:
    explicit RenderImageSequenceDialog(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder)
    {
    }
    void draw() override {}

    std::mutex mutex;
    ImageSequenceSettings settings;   // guarded by `mutex`
};

} // namespace Tolmerand::UI
