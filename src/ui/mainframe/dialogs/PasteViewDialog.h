// The Paste View dialog: which parts of the view on the clipboard are applied to a camera of
// its structure; it closes when that structure is gone.
#pragma once

#include <cstdint>   // the camera entity
#include <memory>    // std::weak_ptr

#include "ui/core/ToolDialog.h"   // ToolDialog

class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

class PasteViewDialog final : public ToolDialog {
public:
    PasteViewDialog(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Structure> structure);

    void drawBody();
    void apply();

    MainFrameContext& context;
    std::weak_ptr<Structure> structure;
    std::uint32_t cameraEntity;   // the null entity: the structure's active camera
    bool pastePosition = true;
    bool pasteTarget = true;
    bool pasteRotation = true;
    bool pasteRotationCenter = true;
    bool pasteProjection = true;
    bool pasteZoom = true;
};

ImGuiLayer* openPasteViewDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
