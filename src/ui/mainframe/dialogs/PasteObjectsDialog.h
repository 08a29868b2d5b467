// The Paste Objects dialog: which kinds of the copied objects are pasted into its structure
// and how they are shifted; it closes when that structure is gone.
#pragma once

#include <cstdint>   // choices
#include <memory>    // std::weak_ptr

#include "actions/events/ClipboardEvents.h"   // PasteOptions
#include "ui/core/ToolDialog.h"                    // ToolDialog

class Structure;
namespace Scene {
struct UnitCellContext;
}

namespace Tolmerand::UI {

struct MainFrameContext;

enum class PasteShift : std::int32_t { Automatic = 0, Custom = 1, None = 2 };

class PasteObjectsDialog final : public ToolDialog {
public:
    PasteObjectsDialog(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Structure> structure);

    void drawBody();
    void apply();

    MainFrameContext& context;
    std::weak_ptr<Structure> structure;
    double shift[3] = {0.0, 0.0, 0.0};
    bool customShift = false;
    // Atoms, bonds, boxes, labels, lines, polyhedra, reference axes, surfaces, vectors.
    bool kinds[9] = {true, true, true, true, true, true, true, true, true};
    PasteShift shiftType = PasteShift::Automatic;
    std::int32_t shiftCoordinates = 0;   // 0 Cartesian, 1 crystal lattice
    std::int32_t periodic = 1;
};

// The options Apply sends for the dialog's choices; a custom lattice shift is converted with the cell
// (null without one: the shift stays as typed).
[[nodiscard]] PasteOptions pasteOptions(const PasteObjectsDialog& dialog,
                                        const Scene::UnitCellContext* cell);

ImGuiLayer* openPasteObjectsDialog(MainFrameContext& context, std::weak_ptr<Structure> structure);

} // namespace Tolmerand::UI
