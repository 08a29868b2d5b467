/*
 * Lets the user choose object kinds and a shift for a paste, then queues the choices as an event
 * for the structure given at opening. Each frame of drawing edits the dialog's fields and brings
 * them back in line with whether the structure has a periodic cell. Applying translates those
 * fields into paste options, converting a lattice shift under the structure's shared lock, and
 * leaves the paste itself to whoever handles the event. The kinds are linked by position alone, so
 * the labels, the checkbox states and the option flags must keep one order.
 */
#include "ui/mainframe/dialogs/PasteObjectsDialog.h"

#include <algorithm>      // std::max
#include <shared_mutex>   // std::shared_lock

#include <imgui.h>   // widgets

#include "actions/commands/ObjectCreationCommands.h"   // fractionalToCartesianDouble
#include "scene/Structure.h"                          // Structure
#include "scene/contexts/StructureContexts.h"         // getUnitCellContext, isValidPeriodicCell
#include "ui/core/ImGuiLayerKind.h"                        // ImGuiLayerKind
#include "ui/core/Widgets.h"                               // axisMarker, vectorFieldWidth
#include "ui/mainframe/MainFrameContext.h"            // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"       // layout

namespace Tolmerand::UI {

namespace {

// The entry numbers must equal the PasteShift values, because drawing casts the chosen number
// straight to that enum.
constexpr ListEntry kShiftTypes[] = {
    {0, "Automatic",
     "Shifts coordinates of the pasted objects automatically in the camera plane.\nThis option might be the best for "
     "manually moving objects on the screen."},
    {1, "Custom Shift",
     "Applies a user-defined spatial shift for the pasted objects.\nThe type of coordinates and coordinates itself can "
     "be changed below."},
    {2, "No Shift",
     "Pastes the objects at exactly the objects original position.\nPlease note that this could cause flickering when "
     "objects exactly overlap."},
};
constexpr ListEntry kCoordinates[] = {{0, "Cartesian (X, Y, Z)"}, {1, "Crystal Lattice (a, b, c)"}};
// Entry k labels kinds[k], and pasteOptions writes the same k to its flag, so a new kind has to be
// inserted at the same place in all three lists.
constexpr const char* kKindLabels[9] = {"Atoms:", "Bonds:", "Boxes:", "Labels:", "Lines:", "Polyhedra:",
                                        "Reference Axes:", "Surfaces:", "Vectors:"};

} // namespace

PasteObjectsDialog::PasteObjectsDialog(ImGuiLayerStack* owner_, MainFrameContext& frame, std::weak_ptr<Structure> target)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::Paste)), context(frame), structure(std::move(target))
{
    configureDialog(*this, "Paste Objects", "###Paste", 450.0f, 15.0f, " Apply");
    onContent = [this] { drawBody(); };
    onOk = [this] { apply(); };
}

void PasteObjectsDialog::drawBody()
{
    // The locked pointer keeps the structure alive for the rest of this frame; once it is gone,
    // the dialog asks to be closed and draws nothing.
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s) {
        done = true;
        return;
    }
    // The value doubles as the highest coordinate choice allowed: without a cell it is 0, so a
    // lattice choice of 1 falls back to Cartesian on the next line.
    periodic = periodicCell(*s) ? 1 : 0;
    shiftCoordinates = std::min(shiftCoordinates, periodic);
    const float w = contentSize.x;
    const float c = w / 3.0f;
    const auto input = [&] {
        ImGui::SameLine();
        ImGui::SetCursorPosX(c);
        ImGui::SetNextItemWidth(2.0f * c);
    };

    rowLabel("Shift Objects:");
    input();
    // The combo works on an integer copy, which is written back to the enum only when an entry is
    // picked.
    auto type = static_cast<std::int32_t>(shiftType);
    if (entryCombo("##shiftType", kShiftTypes, type, ListFocus::FirstRow, true) >= 0) {
        shiftType = static_cast<PasteShift>(type);
        if (shiftType == PasteShift::None)
            shift[0] = shift[1] = shift[2] = 0.0;
    }
    // Updated after the combo, so the controls below react to a new shift type in the same frame.
    customShift = shiftType == PasteShift::Custom;

    rowLabel("Coordinate Type:");
    input();
    ImGui::BeginDisabled(!customShift && periodic != 0);
    (void)entryCombo("##coordType", kCoordinates, shiftCoordinates);
    ImGui::EndDisabled();

    rowLabel("Coordinates:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(c);
    ImGui::BeginDisabled(!customShift);
    // The three fields with their markers span the combos' width above them.
    const float each = vectorFieldWidth(2.0f * c);
    static constexpr const char* kIds[3] = {"##shiftX", "##shiftY", "##shiftZ"};
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0)
            ImGui::SameLine();
        // The marker leaves the cursor where the field touches it (a same-line here would put the
        // field back after the previous item, over the marker).
        axisMarker(axis);
        ImGui::SetNextItemWidth(each);
        ImGui::InputDouble(kIds[axis], &shift[axis], 0.0, 0.0, "%.3f");
    }
    ImGui::EndDisabled();

    bool any = false;
    for (int k = 0; k < 9; ++k) {
        rowLabel(kKindLabels[k]);
        ImGui::SameLine();
        ImGui::SetCursorPosX(c);
        const std::string id = "###item" + std::to_string(k + 1);
        // Bonds need their atoms.
        ImGui::BeginDisabled(k == 1 && !kinds[0]);
        // Clearing atoms also clears bonds. Atoms are drawn first, so the bonds box already
        // appears empty and disabled in this frame.
        if (ImGui::Checkbox(id.c_str(), &kinds[k]) && k == 0 && !kinds[0])
            kinds[1] = false;
        ImGui::EndDisabled();
        any = any || kinds[k];
    }
    // At least one kind has to be ticked before Apply is available.
    okEnabled = any;
}

// Reads only the dialog's state and the given cell, and takes no lock: a caller that passes a cell
// must keep it valid and unchanged during the call.
PasteOptions pasteOptions(const PasteObjectsDialog& dialog, const Scene::UnitCellContext* cell)
{
    PasteOptions options;
    options.shift = {dialog.shift[0], dialog.shift[1], dialog.shift[2]};
    switch (dialog.shiftType) {
    case PasteShift::None:
        options.shift = {0.0, 0.0, 0.0};
        options.fixedShift = 1;
        break;
    case PasteShift::Automatic:
        options.fixedShift = 0;
        break;
    case PasteShift::Custom:
        options.fixedShift = 1;
        // Lattice fractions become Cartesian lengths here: 0.5 along an edge of length 4 becomes a
        // displacement of length 2 along that edge.
        if (dialog.shiftCoordinates == 1 && cell != nullptr) {
            const Vec3d c = fractionalToCartesianDouble(*cell, {dialog.shift[0], dialog.shift[1], dialog.shift[2]});
            options.shift = {c.x, c.y, c.z};
        }
        break;
    }
    // The pointers follow the order of kinds, so the loop can fill separately named fields.
    std::uint8_t* flags[9] = {&options.atoms, &options.bonds, &options.boxes, &options.labels, &options.lines,
                              &options.polyhedra, &options.referenceAxes, &options.surfaces, &options.vectors};
    for (int k = 0; k < 9; ++k)
        *flags[k] = dialog.kinds[k] ? 1 : 0;
    options.special = 1;
    return options;
}

void PasteObjectsDialog::apply()
{
    PasteSpecialApplyEvent event;
    event.structure = structure;
    // The shared lock covers fetching the cell and converting with it, and is released before the
    // event is queued. If the structure is gone, the options are built without a cell.
    if (const std::shared_ptr<Structure> s = structure.lock()) {
        std::shared_lock hold(s->lock);
        event.options = pasteOptions(*this, isValidPeriodicCell(*s) ? getUnitCellContext(*s) : nullptr);
    } else {
        event.options = pasteOptions(*this, nullptr);
    }
    context.enqueue<PasteSpecialApplyEvent>(std::move(event));
}

// Adds a new layer on every call, with no search for an open one. The raw pointer handed back does
// not own the dialog.
ImGuiLayer* openPasteObjectsDialog(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    auto dialog = std::make_unique<PasteObjectsDialog>(&context.layers, context, std::move(structure));
    return context.layers.addPendingLayer(std::move(dialog)).get();
}

} // namespace Tolmerand::UI
