/*
 * Gathers the values for a new vector object and queues them as an AddVectorEvent; the structure
 * itself is not changed here. The content callback drawBody edits the dialog's own fields, and the
 * OK callback create copies those fields into the event. The structure is held weakly and locked
 * again wherever it is read, so an open dialog does not keep it alive. While a custom box is off
 * its input is disabled, and loadDefaults puts the scene's value back when the box is switched
 * off.
 */
#include "ui/mainframe/dialogs/AddVectorDialog.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::fabs
#include <shared_mutex>   // std::shared_lock

#include <imgui.h>   // widgets

#include "actions/events/ObjectCreationEvents.h"  // AddVectorEvent
#include "scene/Structure.h"                      // Structure
#include "scene/contexts/StructureContexts.h"     // getSceneContext
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/Widgets.h"                           // hoverTooltip, inputVector3d
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout

namespace Tolmerand::UI {

namespace {

// The numbers 0, 1, 2 also index kDirectionLabels through coordinateType, so a further system
// needs an entry in both tables and a wider clamp in drawBody.
constexpr ListEntry kCoordinateTypes[] = {{0, "Cartesian"}, {1, "Crystallographic"}, {2, "Reciprocal Lattice"}};
// The numbers do not follow the rows: 1, the field's initial value, stands in the first row and 0
// in the fifth. A row position must not be taken for a type.
constexpr ListEntry kVectorTypes[] = {
    {1, "Single-Headed"}, {3, "Single-Headed, Centered"}, {2, "Double-Headed"},
    {4, "Double-Headed, Centered"}, {0, "No Arrowhead"}, {5, "No Arrowhead, Centered"},
};
constexpr const char* kDirectionLabels[3] = {"Direction (xyz):", "Direction (uvw):", "Direction (hkl):"};

// A check box in the label column that switches the input beside it.
bool switchRow(const char* label, const char* id, bool& value, const char* tooltip, const DialogColumns& columns)
{
    rowLabel(label);
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    const bool changed = ImGui::Checkbox(id, &value);
    hoverTooltip(tooltip);
    // Leaves the cursor in the same row with the width set for the next item only, so the caller
    // has to submit its input directly after this call.
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    return changed;
}

} // namespace

bool vectorDirectionValid(const double direction[3])
{
    // The squared length is enough for a test against zero: {0, 0, -2} gives 4 and passes, {0, 0,
    // 0} gives 0 and fails. Components as small as 1e-170 underflow to 0 when squared and fail as
    // well.
    const double squared = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    return squared > 0.0;   // NaN fails too
}

AddVectorDialog::AddVectorDialog(ImGuiLayerStack* owner_, MainFrameContext& frame, std::weak_ptr<Structure> target,
                                 std::uint32_t entity)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::AddVector)), context(frame), structure(std::move(target)),
      originEntity(entity)
{
    configureDialog(*this, "Add Vector", "###AddVector", 430.0f, 6.5f, " Create");
    // Both callbacks capture this, so they hold only as long as the dialog stays at its address.
    onContent = [this] { drawBody(); };
    onOk = [this] { create(); };
}

void AddVectorDialog::loadDefaults(bool type, bool color, bool radius)
{
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s)
        return;
    // Declared after s, so the lock is released before the pointer is. The other order could
    // destroy the structure while its lock is still held.
    std::shared_lock hold(s->lock);
    const Scene::SceneContext& scene = getSceneContext(*s);
    if (type)
        vectorType = scene.vectorStyle;
    if (color) {
        vectorColor[0] = scene.vectorColor.r;
        vectorColor[1] = scene.vectorColor.g;
        vectorColor[2] = scene.vectorColor.b;
        vectorColor[3] = scene.vectorColor.a;
    }
    if (radius)
        shaftRadius = scene.vectorRadius;
}

void AddVectorDialog::drawBody()
{
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    const std::shared_ptr<Structure> s = structure.lock();
    // Runs once, before the inputs show the values. Loading on later frames would overwrite what
    // the user has edited.
    if (firstDraw) {
        loadDefaults(true, true, false);
        firstDraw = false;
    }
    // A structure that has gone counts as one without a cell, which forces Cartesian below.
    const bool periodic = s && periodicCell(*s);
    if (!periodic)
        coordinateType = 0;
    // Keeps the index into the three direction labels in range.
    coordinateType = std::clamp(coordinateType, 0, 2);
    const DialogColumns columns = dialogColumns(*this);

    rowLabel("Coordinates:");
    rowInput(columns);
    // Called with either value of the flag, so EndDisabled has to follow in both cases.
    ImGui::BeginDisabled(!periodic);
    (void)entryCombo("##coordType", kCoordinateTypes, coordinateType, ListFocus::None);
    ImGui::EndDisabled();

    rowLabel(kDirectionLabels[coordinateType]);
    rowInput(columns);
    // The three components with their own tooltips; the field id stays hidden.
    (void)inputVector3d("vecDirection", vectorDirection, "%.3f", 0, columns.inputWidth(),
                        "The 1st component of the direction vector.", "The 2nd component of the direction vector.",
                        "The 3rd component of the direction vector.");
    hoverTooltip("Defines the direction vector relative to the object's position.");
    // Set after the input, so an edit counts in the same frame. The initial direction of zeros
    // leaves OK disabled.
    okEnabled = vectorDirectionValid(vectorDirection);

    rowLabel("Length:");
    rowInput(columns);
    if (ImGui::InputDouble("###length", &vectorLength, 0.01, 0.1, "%.2f Å"))
        vectorLength = std::fabs(vectorLength);
    hoverTooltip("Sets the absolute visual magnitude of the vector in Angstroms (Å).");

    // switchRow has to come first in the condition: it draws the row on each frame and writes
    // customType, so the second test sees the new state. Switching on keeps the shown style as the
    // starting point for an edit.
    if (switchRow("Type:", "##hasType", customType, "Enables/Disables a custom type for the new vector.", columns) &&
        !customType)
        loadDefaults(true, false, false);
    ImGui::BeginDisabled(!customType);
    (void)entryCombo("##vectorType", kVectorTypes, vectorType, ListFocus::SelectedRow);
    ImGui::EndDisabled();
    hoverTooltip("Controls the appearance, including arrowhead style and\nwhether it originates from the object or is "
                 "centered across it.");

    if (switchRow("Color:", "##hasColor", customColor, "Enables/Disables a custom color for the new vector.", columns) &&
        !customColor)
        loadDefaults(false, true, false);
    ImGui::BeginDisabled(!customColor);
    ImGui::ColorEdit4("##color", vectorColor, ImGuiColorEditFlags_NoInputs);
    ImGui::EndDisabled();
    hoverTooltip("Sets the displayed color of the new vector.");

    if (switchRow("Radius:", "##hasRadius", customRadius, "Enables/Disables a custom shaft radius for the new vector.",
                  columns) &&
        !customRadius)
        loadDefaults(false, false, true);
    ImGui::BeginDisabled(!customRadius);
    // The clamp runs only after an edit, for example 3.5 becomes 2.0; a radius taken from the
    // scene does not pass through it.
    if (ImGui::InputFloat("###radius", &shaftRadius, 0.01f, 0.1f, "%.2f Å"))
        shaftRadius = clampEdited(shaftRadius, 0.0f, 2.0f);
    ImGui::EndDisabled();
    hoverTooltip("Sets the shaft radius of the new vector.");
}

void AddVectorDialog::create()
{
    AddVectorEvent event;
    event.structure = structure;
    event.entity = originEntity;
    event.direction = {vectorDirection[0], vectorDirection[1], vectorDirection[2]};
    event.length = vectorLength;
    event.color = {vectorColor[0], vectorColor[1], vectorColor[2], vectorColor[3]};
    event.vectorType = static_cast<std::uint32_t>(vectorType);
    event.radius = shaftRadius;
    event.coordType = static_cast<std::uint32_t>(coordinateType);
    // Style, colour and radius are sent whether or not their boxes are ticked; these flags tell
    // the receiver which of them are custom.
    event.hasType = customType ? 1 : 0;
    event.hasColor = customColor ? 1 : 0;
    event.hasRadius = customRadius ? 1 : 0;
    context.enqueue<AddVectorEvent>(std::move(event));
}

ImGuiLayer* openAddVectorDialog(MainFrameContext& context, std::weak_ptr<Structure> structure, std::uint32_t entity)
{
    auto dialog = std::make_unique<AddVectorDialog>(&context.layers, context, std::move(structure), entity);
    // The dialog is moved into the layer stack, so the returned pointer does not own it and must
    // not be deleted.
    return context.layers.addPendingLayer(std::move(dialog)).get();
}

} // namespace Tolmerand::UI
