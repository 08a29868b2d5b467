/*
 * Moves the rotation centre of a structure's active camera. The structure is fixed once in init,
 * and drawBody and apply stay with it even if another becomes active. They share rotationCenter,
 * whose unit depends on centerMethod: fractions for Crystal, Å for the other two. Each change of
 * method therefore converts or replaces the numbers, and apply turns fractions back into Å before
 * it writes to the camera and records an undo step. Without init the weak pointer is empty and
 * drawBody ends the dialog on its first frame.
 */
#include "ui/mainframe/dialogs/CenterOfRotationDialog.h"

#include <cmath>          // std::isfinite
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock

#include <imgui.h>   // widgets

#include "actions/events/ResultEvents.h"          // RecordUndoStepEvent
#include "documents/DocumentList.h"           // activeStructure
#include "crystal/Inertia.h"                      // entitiesCentroidF
#include "kernel/crystal/CellParameters.h"        // fractionalToCartesianF
#include "scene/Structure.h"                      // Structure
#include "scene/camera/CameraEntity.h"            // CameraEntity
#include "scene/camera/CameraManager.h"           // getActiveCamera
#include "scene/contexts/StructureContexts.h"     // getUnitCellContext, isValidPeriodicCell
#include "history/UndoHistory.h"            // SnapshotKind
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/Widgets.h"                           // hoverTooltip
#include "imgui_ext/TextHeadings.h"            // drawText, drawDisabledText
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // configureDialog, coordinateTable

namespace Tolmerand::UI {

namespace {

constexpr const char* kCellOnly = "Only available for periodic structures (unit cell required).";

// The structure and its active camera, when it is still there and its active camera is a camera
// at all (entity 0 is a valid id, so the test matters); a null camera otherwise.
CameraEntity activeCameraOf(const std::weak_ptr<Structure>& weak, std::shared_ptr<Structure>& structure)
{
    // Handed out through the parameter because the camera below is built on the raw pointer: the
    // caller's shared pointer has to live as long as the camera is used. It can be set while the
    // returned camera is null, so callers test the camera.
    structure = weak.lock();
    if (!structure)
        return {};
    const entt::entity camera = getActiveCamera(*structure);
    if (!structure->cameraManager.isCamera(camera))
        return {};
    return CameraEntity(structure.get(), camera);
}

// Fractional ↔ Cartesian with the structure's cell; the point is left as it is without one.
void toCartesian(Structure& structure, float point[3])
{
    // Held across both the lookup and the conversion, since cell points to data that belongs to
    // the structure.
    std::shared_lock hold(structure.lock);
    const Scene::UnitCellContext* cell = isValidPeriodicCell(structure) ? getUnitCellContext(structure) : nullptr;
    if (cell == nullptr)
        return;
    const Vec3f p = fractionalToCartesianF(cell->cellMatrices, {point[0], point[1], point[2]});
    point[0] = p.x, point[1] = p.y, point[2] = p.z;
}

// The reverse of toCartesian. In a cubic cell with 10 Å edges, (5, 0, 0) Å becomes (0.5, 0, 0).
void toFractional(Structure& structure, float point[3])
{
    std::shared_lock hold(structure.lock);
    const Scene::UnitCellContext* cell = isValidPeriodicCell(structure) ? getUnitCellContext(structure) : nullptr;
    if (cell == nullptr)
        return;
    const Vec3f p = applyCellMatrixF(*cell, {point[0], point[1], point[2]});
    point[0] = p.x, point[1] = p.y, point[2] = p.z;
}

} // namespace

std::array<float, 3> atomsCentroid(Structure& structure)
{
    // Takes a copy of the atom list, so the centroid is computed from a fixed set of entities.
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    const Vec3f c = entitiesCentroidF(atoms, structure);
    return {c.x, c.y, c.z};
}

CenterOfRotationDialog::CenterOfRotationDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::CenterOfRotation)), context(frame)
{
    configureDialog(*this, "Center of Rotation", "###CenterOfRotation", 550.0f, 6.0f, " OK");
    onInit = [this] { init(); };
    onContent = [this] { drawBody(); };
    onOk = [this] { apply(); };
}

void CenterOfRotationDialog::init()
{
    structure = context.actions.documents.activeStructure();
    std::shared_ptr<Structure> s;
    const CameraEntity camera = activeCameraOf(structure, s);
    // Without a camera the fields keep their initial values: a centre of zeros and the centre of
    // gravity method.
    if (camera.isNull())
        return;
    const std::array<float, 3> centre =
        camera.queryVector3([](const Scene::CameraData& d) { return std::array<float, 3>{d.rotationCenter[0], d.rotationCenter[1], d.rotationCenter[2]}; });
    const std::array<float, 3> gravity = atomsCentroid(*s);
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        rotationCenter[i] = centre[static_cast<std::size_t>(i)];
        const float d = centre[static_cast<std::size_t>(i)] - gravity[static_cast<std::size_t>(i)];
        squared += d * d;
    }
    // The limit is a squared distance, so 0.01 stands for 0.1 Å. An offset of (0.06, 0.06, 0)
    // gives 0.0072 and counts as the centre of gravity; (0.2, 0, 0) gives 0.04 and selects
    // Cartesian. The coordinates stay those of the camera in both cases.
    centerMethod = squared >= 0.01f ? CenterMethod::Cartesian : CenterMethod::CenterOfGravity;
}

void CenterOfRotationDialog::drawBody()
{
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s) {
        done = true;
        return;
    }
    const bool periodic = periodicCell(*s);
    // EndTable may be called only for a table that was begun, so a false result has to leave
    // before it.
    if (!beginMethodTable("PositioningMethod", 0.618f, "Coordinates", 0.382f, "Positioning Method"))
        return;
    // The centroid is taken at the click and then stays in rotationCenter; apply does not compute
    // it again.
    if (ImGui::RadioButton("Center of Gravity", centerMethod == CenterMethod::CenterOfGravity)) {
        centerMethod = CenterMethod::CenterOfGravity;
        const std::array<float, 3> gravity = atomsCentroid(*s);
        for (int i = 0; i < 3; ++i)
            rotationCenter[i] = gravity[static_cast<std::size_t>(i)];
    }
    if (centerMethod == CenterMethod::CenterOfGravity) {
        ImGui::SameLine();
        drawDisabledText("(Automatic)");
    }
    // A click on the button that is already active also returns true, so the old method is tested
    // before it is overwritten. Converting twice would spoil the point: with a 10 Å edge, 0.5
    // would become 5 and then 50.
    if (ImGui::RadioButton("Cartesian Coordinates (Å)", centerMethod == CenterMethod::Cartesian)) {
        if (centerMethod == CenterMethod::Crystal)
            toCartesian(*s, rotationCenter);
        centerMethod = CenterMethod::Cartesian;
    }
    ImGui::BeginDisabled(!periodic);
    // Both other methods hold Å, so one conversion serves either; a second click on this button
    // must not divide by the cell again.
    if (ImGui::RadioButton("Crystal Coordinates (Fractional)", centerMethod == CenterMethod::Crystal)) {
        if (centerMethod != CenterMethod::Crystal)
            toFractional(*s, rotationCenter);
        centerMethod = CenterMethod::Crystal;
    }
    ImGui::EndDisabled();
    if (!periodic)
        hoverTooltip(kCellOnly);

    ImGui::TableSetColumnIndex(1);
    drawText("Coordinates");
    ImGui::BeginDisabled(centerMethod == CenterMethod::CenterOfGravity);
    static constexpr const char* kCrystal[3] = {"a:", "b:", "c:"};
    static constexpr const char* kCartesian[3] = {"X:", "Y:", "Z:"};
    // The ids stay the same for both label sets, so the fields keep their identity when the method
    // changes.
    static constexpr const char* kIds[3] = {"##xa", "##yb", "##zc"};
    coordinateTable(centerMethod == CenterMethod::Crystal ? kCrystal : kCartesian, kIds, rotationCenter, "%.4f");
    ImGui::EndDisabled();
    ImGui::EndTable();

    drawText("Advanced");
    ImGui::Checkbox("Snap view to the new rotation center", &snapView);
    hoverTooltip("Automatically re-centers the camera view on the new rotation point.");
}

void CenterOfRotationDialog::apply()
{
    std::shared_ptr<Structure> s;
    const CameraEntity camera = activeCameraOf(structure, s);
    if (camera.isNull())
        return;
    // Works on a copy, so the fields keep what was typed. Values that are not finite become 0
    // before the conversion, because a single NaN would spread through the matrix to all three
    // coordinates.
    float point[3];
    for (int i = 0; i < 3; ++i)
        point[i] = std::isfinite(rotationCenter[i]) ? rotationCenter[i] : 0.0f;
    if (centerMethod == CenterMethod::Crystal)
        toCartesian(*s, point);
    const std::array<float, 3> centre{point[0], point[1], point[2]};
    if (snapView) {
        // Direction and distance are read before the setters run, so that the old view is carried
        // over to the new centre. With centre (1, 2, 3), view (0, 0, 1) and distance 20, the
        // camera goes to (1, 2, 23).
        const std::array<float, 3> view = camera.getViewVector();
        const float distance = camera.queryFloat([](const Scene::CameraData& d) { return d.distance; });
        camera.setRotationCenter(centre);
        camera.setLookAt(centre);
        camera.setPosition({centre[0] + view[0] * distance, centre[1] + view[1] * distance, centre[2] + view[2] * distance});
    } else {
        // Only the pivot changes here; position and look-at point are not set.
        camera.setRotationCenter(centre);
    }
    // The step is recorded after the camera has been written, and the early return above leaves
    // none when there is no camera. The dispatcher is used only under its mutex here.
    std::lock_guard lock(context.actions.dispatcherMutex);
    context.actions.dispatcher.trigger(
        RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(SnapshotKind::Cameras)});
}

ImGuiLayer* openCenterOfRotationDialog(MainFrameContext& context)
{
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::CenterOfRotation), [&](ImGuiLayerStack& stack) {
        return std::make_unique<CenterOfRotationDialog>(&stack, context);
    });
}

} // namespace Tolmerand::UI
