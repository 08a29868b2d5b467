/*
 * Offers one checkbox for each part of a copied view and queues the ticked parts as an event for
 * one structure and camera. The structure is the one active when the dialog is created and is held
 * weakly; drawing closes the dialog once it has expired. Applying only fills in flags, so the view
 * data itself is not touched here.
 */
#include "ui/mainframe/dialogs/PasteViewDialog.h"

#include <imgui.h>   // widgets

#include "actions/events/CameraEvents.h"          // PasteViewEvent, kNullCameraEntity
#include "documents/DocumentList.h"           // activeStructure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // configureDialog, rowLabel

namespace Tolmerand::UI {

// The null entity is the starting camera choice, and nothing in this dialog changes it.
PasteViewDialog::PasteViewDialog(ImGuiLayerStack* owner_, MainFrameContext& frame, std::weak_ptr<Structure> target)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::PasteView)), context(frame), structure(std::move(target)),
      cameraEntity(kNullCameraEntity)
{
    configureDialog(*this, "Paste View", "###PasteView", 350.0f, 6.0f, " Apply");
    onContent = [this] { drawBody(); };
    onOk = [this] { apply(); };
}

void PasteViewDialog::drawBody()
{
    if (structure.expired()) {
        done = true;
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    // A checkbox is as wide as the font size plus twice the vertical frame padding. With content
    // width 350, font 13, padding 3 and spacing 8, the box starts at 350 - 19 + 8 = 339.
    const float boxX = contentSize.x - (ImGui::GetFontSize() + 2.0f * style.FramePadding.y) + style.ItemSpacing.x;
    const auto row = [&](const char* label, const char* id, bool& value) {
        rowLabel(label);
        ImGui::SameLine();
        ImGui::SetCursorPosX(boxX);
        ImGui::Checkbox(id, &value);
    };
    row("Orientation:", "###rot", pasteRotation);
    row("Center of Rotation:", "###cor", pasteRotationCenter);
    row("Projection:", "###prj", pasteProjection);
    row("Zoom/FOV:", "###zom", pasteZoom);
    row("Camera Position:", "###pos", pastePosition);
    row("Camera Target:", "###tgt", pasteTarget);
}

void PasteViewDialog::apply()
{
    PasteViewEvent event;
    event.structure = structure;
    event.camera = cameraEntity;
    event.position = pastePosition ? 1 : 0;
    event.lookAt = pasteTarget ? 1 : 0;
    event.rotation = pasteRotation ? 1 : 0;
    event.rotationCenter = pasteRotationCenter ? 1 : 0;
    event.projection = pasteProjection ? 1 : 0;
    event.fieldOfView = pasteZoom ? 1 : 0;
    context.enqueue<PasteViewEvent>(std::move(event));
}

ImGuiLayer* openPasteViewDialog(MainFrameContext& context)
{
    // The active structure is read only when a dialog is created, so switching structures later
    // does not retarget an open one.
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::PasteView), [&](ImGuiLayerStack& stack) {
        return std::make_unique<PasteViewDialog>(&stack, context, context.actions.documents.activeStructure());
    });
}

} // namespace Tolmerand::UI
