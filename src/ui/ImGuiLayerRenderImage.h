// FIXME-MAINFRAME: the least form of the Render Image to File window (kind 49): the file path
// that the save dialog hands it, under the window's mutex. It draws nothing yet.
#pragma once

#include <cstdint>   // the kind
#include <mutex>     // the path's mutex
#include <string>    // the path

#include "ui/LayerKindRegistry.h"   // RegisteredLayer

namespace Tolmerand::UI {

inline constexpr std::uint32_t kRenderImageWindowKind = 49;

class ImGuiLayerRenderImage : public RegisteredLayer<ImGuiLayerRenderImage, kRenderImageWindowKind>
{
public:
    explicit ImGuiLayerRenderImage(ImGuiLayerStack* owner, int drawOrder = 100) : RegisteredLayer(owner, drawOrder) {}
    void draw() override {}

    std::mutex mutex;
    std::string filePath;   // UTF-8; guarded by `mutex`
};

} // namespace Tolmerand::UI
