/*
 * Collects the origin, edge lengths and coordinate system of a box and queues them as a
 * CreateBoxEvent. The active structure is looked up on each frame and again in createBox; once
 * there is none, drawBody cancels the dialog. The six numbers are not converted when the system
 * changes, only their meaning and labels do.
 */
#include "ui/mainframe/dialogs/CreateBoxDialog.h"

#include <imgui.h>   // widgets

#include "actions/events/ObjectCreationEvents.h"  // CreateBoxEvent
#include "documents/DocumentList.h"           // activeStructure
#include "scene/Structure.h"                      // Structure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout

namespace Tolmerand::UI {

namespace {

// Here 1 is Cartesian and 0 the lattice, while the vector dialog uses 0 for Cartesian, so the two
// numberings cannot be exchanged.
constexpr ListEntry kCoordinateSystems[] = {
    {1, "Cartesian (X, Y, Z)"},
    {0, "Crystal Lattice (a, b, c)"},
};

} // namespace

// The flag sets only the starting system; drawBody tests the cell itself on each frame.
CreateBoxDialog::CreateBoxDialog(ImGuiLayerStack* owner_, MainFrameContext& frame, bool periodic)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::CreateBox)), context(frame), coordinateSystem(periodic ? 0 : 1)
{
    configureDialog(*this, "Create Box", "###CreateBox", 430.0f, 5.0f, " Create Box");
    onContent = [this] { drawBody(); };
    onOk = [this] { createBox(); };
}

void CreateBoxDialog::drawBody()
{
    const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock();
    if (!structure) {
        triggerCancel = true;
        return;
    }
    const bool periodic = periodicCell(*structure);
    // Works one way: if the cell goes and later returns, the choice stays Cartesian until the user
    // changes it.
    if (!periodic)
        coordinateSystem = 1;
    const DialogColumns columns = dialogColumns(*this);
    pairedHeadings(columns, "Origin:", "Length:");
    static constexpr const char* kCartesian[3] = {"x / Å:", "y / Å:", "z / Å:"};
    static constexpr const char* kLattice[3] = {"x / a:", "y / b:", "z / c:"};
    static constexpr const char* kOriginIds[3] = {"###xammin", "###ybmmin", "###zcmmin"};
    static constexpr const char* kLengthIds[3] = {"###xammax", "###ybmmax", "###zcmmax"};
    // The combo is drawn below these rows, so a new choice changes the labels on the next frame. A
    // length of 1 then means 1 Å instead of one cell edge.
    for (int axis = 0; axis < 3; ++axis)
        pairedRow(columns, coordinateSystem == 1 ? kCartesian[axis] : kLattice[axis], kOriginIds[axis],
                  boxOrigin[axis], kLengthIds[axis], boxLength[axis]);
    rowLabel("Coord. System:");
    rowInput(columns);
    ImGui::BeginDisabled(!periodic);
    (void)entryCombo("##boxCoordinates", kCoordinateSystems, coordinateSystem, ListFocus::SelectedRow);
    ImGui::EndDisabled();
}

void CreateBoxDialog::createBox()
{
    CreateBoxEvent event;
    event.structure = context.actions.documents.activeStructure();
    event.origin = {boxOrigin[0], boxOrigin[1], boxOrigin[2]};
    event.lengths = {boxLength[0], boxLength[1], boxLength[2]};
    event.coordinates = static_cast<std::uint32_t>(coordinateSystem);
    context.enqueue<CreateBoxEvent>(std::move(event));
}

ImGuiLayer* openCreateBoxDialog(MainFrameContext& context, bool periodic)
{
    // The periodic flag matters only when the lambda builds a new dialog.
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::CreateBox), [&](ImGuiLayerStack& stack) {
        return std::make_unique<CreateBoxDialog>(&stack, context, periodic);
    });
}

} // namespace Tolmerand::UI
