#include "actions/listeners/ViewEventHandler.h"

#include "actions/ActionContext.h"            // ActionContext
#include "actions/ActionServices.h"           // pointRenderViewAt
#include "actions/ClipboardAccess.h"          // ClipboardAccess
#include "actions/CommandFrame.h"             // postNotification, postUndoStep
#include "actions/PlatformServices.h"         // clipboard
#include "actions/commands/CameraCommands.h"  // withActiveCamera and the camera operations
#include "crystal/FitCameraCommand.h"         // FitCameraCommand
#include "crystal/ResetViewCommand.h"         // ResetViewCommand
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/Structure.h"                  // Structure, getActiveCamera
#include "scene/contexts/StructureContexts.h" // setStructureModified
#include "scene/camera/CameraMath.h"          // rotateView
#include "scene/camera/CameraOperations.h"    // CameraOperations

#include <fmt/format.h>

#include <algorithm>
#include <shared_mutex>

namespace {

// The event's camera, or the active camera when its index part is all ones.
entt::entity cameraOf(Structure& structure, std::uint32_t camera)
{
    if ((camera & 0x00ffffffu) == 0x00ffffffu)
        return getActiveCamera(structure);
    return static_cast<entt::entity>(camera);
}

// Identity view rotation and zero Euler angles, then the camera update; the structure counts
// as modified, as after every camera change. False when the entity is no camera.
bool resetViewRotation(Structure& structure, entt::entity camera)
{
    if (!structure.cameraManager.isCamera(camera))
        return false;
    CameraOperations operations(CameraEntity(&structure, camera));
    const bool changed = operations.modify([](Scene::CameraData& r) {
        constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::copy(std::begin(identity), std::end(identity), r.viewRotation);
        std::fill(std::begin(r.eulerAngles), std::end(r.eulerAngles), 0.0f);
        r.rotation[0] = r.rotation[1] = r.rotation[2] = 0.0f;
        r.rotation[3] = 1.0f;
    });
    if (changed)
        operations.updateCamera();
    setStructureModified(structure, true);
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::connect(entt::dispatcher& d)
{
    d.sink<ResetViewEvent>().connect<&ViewEventHandler::onResetView>(*this);
    d.sink<CameraPanLeftEvent>().connect<&ViewEventHandler::onCameraPanLeft>(*this);
    d.sink<CameraPanRightEvent>().connect<&ViewEventHandler::onCameraPanRight>(*this);
    d.sink<CameraPanUpEvent>().connect<&ViewEventHandler::onCameraPanUp>(*this);
    d.sink<CameraPanDownEvent>().connect<&ViewEventHandler::onCameraPanDown>(*this);
    d.sink<CameraMoveForwardEvent>().connect<&ViewEventHandler::onCameraMoveForward>(*this);
    d.sink<CameraMoveBackwardEvent>().connect<&ViewEventHandler::onCameraMoveBackward>(*this);
    d.sink<CameraPanEvent>().connect<&ViewEventHandler::onCameraPan>(*this);
    d.sink<CameraRotateUpEvent>().connect<&ViewEventHandler::onCameraRotateUp>(*this);
    d.sink<CameraRotateDownEvent>().connect<&ViewEventHandler::onCameraRotateDown>(*this);
    d.sink<CameraRotateLeftEvent>().connect<&ViewEventHandler::onCameraRotateLeft>(*this);
    d.sink<CameraRotateRightEvent>().connect<&ViewEventHandler::onCameraRotateRight>(*this);
    d.sink<CameraRollRightEvent>().connect<&ViewEventHandler::onCameraRollRight>(*this);
    d.sink<CameraRollLeftEvent>().connect<&ViewEventHandler::onCameraRollLeft>(*this);
    d.sink<CameraDragEvent>().connect<&ViewEventHandler::onCameraDrag>(*this);
    d.sink<CameraRotateEulerAngleEvent>().connect<&ViewEventHandler::onCameraRotateEulerAngle>(*this);
    d.sink<SetRotationCenterEvent>().connect<&ViewEventHandler::onSetRotationCenter>(*this);
    d.sink<ViewAlongAxisEvent>().connect<&ViewEventHandler::onViewAlongAxis>(*this);
    d.sink<ViewAlongDefaultAxisEvent>().connect<&ViewEventHandler::onViewAlongDefaultAxis>(*this);
    d.sink<ViewAlongLatticeDirectionEvent>().connect<&ViewEventHandler::onViewAlongLatticeDirection>(*this);
    d.sink<ViewAlongCellAxisBEvent>().connect<&ViewEventHandler::onViewAlongCellAxisB>(*this);
    d.sink<ViewAlongCellAxisCEvent>().connect<&ViewEventHandler::onViewAlongCellAxisC>(*this);
    d.sink<SetProjectionEvent>().connect<&ViewEventHandler::onSetProjection>(*this);
    d.sink<ToggleProjectionEvent>().connect<&ViewEventHandler::onToggleProjection>(*this);
    d.sink<SetPerspectiveProjectionEvent>().connect<&ViewEventHandler::onSetPerspectiveProjection>(*this);
    d.sink<SetOrthographicProjectionEvent>().connect<&ViewEventHandler::onSetOrthographicProjection>(*this);
    d.sink<SetCameraPositionEvent>().connect<&ViewEventHandler::onSetCameraPosition>(*this);
    d.sink<FocusCameraEvent>().connect<&ViewEventHandler::onFocusCamera>(*this);
    d.sink<FocusObjectEvent>().connect<&ViewEventHandler::onFocusObject>(*this);
    d.sink<CopyViewEvent>().connect<&ViewEventHandler::onCopyView>(*this);
    d.sink<PasteViewEvent>().connect<&ViewEventHandler::onPasteView>(*this);
    d.sink<PasteViewToActiveEvent>().connect<&ViewEventHandler::onPasteViewToActive>(*this);
    d.sink<ActivateViewEvent>().connect<&ViewEventHandler::onActivateView>(*this);
    d.sink<CreateViewEvent>().connect<&ViewEventHandler::onCreateView>(*this);
    d.sink<ResetRotationEvent>().connect<&ViewEventHandler::onResetRotation>(*this);
    d.sink<ResetZoomEvent>().connect<&ViewEventHandler::onResetZoom>(*this);
    d.sink<CycleAlignmentEvent>().connect<&ViewEventHandler::onCycleAlignment>(*this);
    d.sink<CycleViewEvent>().connect<&ViewEventHandler::onCycleView>(*this);
}

entt::dispatcher& ViewEventHandler::dispatcher()
{
    return context_->dispatcher;
}

void ViewEventHandler::recordCameraStep(const std::weak_ptr<Structure>& structure)
{
    postUndoStep(dispatcher(), structure, SnapshotKind::Cameras);
}

// ---------------------------------------------------------------------------------------------
// View reset
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onResetView(ResetViewEvent& event)
{
    const std::shared_ptr<Structure> structure = event.structure.lock();
    if (!structure)
        return;
    const entt::entity camera = cameraOf(*structure, event.camera);
    resetViewRotation(*structure, camera);

    ResetViewCommand command;
    command.camera = camera;
    command.execute(*structure);
    // One camera step for the view the user ends up with: after the fit, not between the
    // rotation reset and the fit (that camera was never shown).
    if (event.clearModified == 0)
        postUndoStep(context_->dispatcher, event.structure, SnapshotKind::Cameras);
    if (event.notify != 0)
        postNotification(context_->dispatcher, event.structure, "Reset View");
    if (event.clearModified != 0)
        setStructureModified(*structure, false);
    if (event.storeAsInitial != 0)
        structure->undoHistory->recordUndoStep(SnapshotKind::Cameras, true, true);
}

// ---------------------------------------------------------------------------------------------
// Motion without an undo step
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onCameraPanLeft(CameraPanLeftEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { panCamera(c, -e.amount, 0.0f); });
}

void ViewEventHandler::onCameraPanRight(CameraPanRightEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { panCamera(c, e.amount, 0.0f); });
}

void ViewEventHandler::onCameraPanUp(CameraPanUpEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { panCamera(c, 0.0f, e.amount); });
}

void ViewEventHandler::onCameraPanDown(CameraPanDownEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { panCamera(c, 0.0f, -e.amount); });
}

void ViewEventHandler::onCameraMoveForward(CameraMoveForwardEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { moveCamera(c, e.amount); });
}

void ViewEventHandler::onCameraMoveBackward(CameraMoveBackwardEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { moveCamera(c, -e.amount); });
}

void ViewEventHandler::onCameraPan(CameraPanEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { panCamera(c, e.dx, e.dy); });
}

void ViewEventHandler::onCameraRotateUp(CameraRotateUpEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 0, {1, 0, 0}, e.angle); });
}

void ViewEventHandler::onCameraRotateDown(CameraRotateDownEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 0, {1, 0, 0}, -e.angle); });
}

void ViewEventHandler::onCameraRotateLeft(CameraRotateLeftEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 1, {0, -1, 0}, -e.angle); });
}

void ViewEventHandler::onCameraRotateRight(CameraRotateRightEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 1, {0, -1, 0}, e.angle); });
}

void ViewEventHandler::onCameraRollRight(CameraRollRightEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 2, {0, 0, -1}, -e.angle); });
}

void ViewEventHandler::onCameraRollLeft(CameraRollLeftEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateCameraView(c, 2, {0, 0, -1}, e.angle); });
}

void ViewEventHandler::onCameraDrag(CameraDragEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { rotateCamera(c, {e.axis[0], e.axis[1], e.axis[2]}, e.angle); });
}

void ViewEventHandler::onCameraRotateEulerAngle(CameraRotateEulerAngleEvent& e)
{
    if (e.axis < 0 || e.axis > 2)
        return;
    std::array<float, 3> axis{0.0f, 0.0f, 0.0f};
    axis[static_cast<std::size_t>(e.axis)] = 1.0f;
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        const CameraOperations operations(c);
        (void)operations.modify([&](Scene::CameraData& r) {
            r.eulerAngles[e.axis] += e.angle;
            rotateView(r, Vec3f{axis[0], axis[1], axis[2]}, e.angle);
        });
        operations.updateCamera();
    });
}

void ViewEventHandler::onSetRotationCenter(SetRotationCenterEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { setCameraRotationCentre(c, {e.point[0], e.point[1], e.point[2]}); });
}

// ---------------------------------------------------------------------------------------------
// Changes recorded as a camera step
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onViewAlongAxis(ViewAlongAxisEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { setCameraRotation(c, e.rotation); });
    recordCameraStep(e.structure);
}

void ViewEventHandler::onViewAlongDefaultAxis(ViewAlongDefaultAxisEvent& e)
{
    constexpr float kAlongX[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    constexpr float kAgainstX[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { setCameraRotation(c, e.flag != 0 ? kAlongX : kAgainstX); });
    recordCameraStep(e.structure);
}

void ViewEventHandler::alignAlongCell(const std::weak_ptr<Structure>& weak, std::uint32_t camera, double u, double v,
                                      double w)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure || !isValidPeriodicCell(*structure))
        return;
    std::array<double, 3> direction{};
    {
        std::shared_lock hold(structure->lock);
        const Scene::UnitCellContext* cell = getUnitCellContext(*structure);
        if (cell == nullptr)
            return;
        // a = (m11, 0, 0), b = (m12, m22, 0), c = (m13, m23, m33): the columns of the cell matrix.
        const Mat3d& m = cell->cellMatrices.orthogonalisation;
        direction = {m.at(0, 0) * u + m.at(0, 1) * v + m.at(0, 2) * w, m.at(1, 1) * v + m.at(1, 2) * w,
                     m.at(2, 2) * w};
    }
    withActiveCamera(weak, camera, [&](CameraEntity& c) { alignCameraAlong(c, direction); });
    recordCameraStep(weak);
}

void ViewEventHandler::onViewAlongLatticeDirection(ViewAlongLatticeDirectionEvent& e)
{
    alignAlongCell(e.structure, e.camera, e.u, e.v, e.w);
}

void ViewEventHandler::onViewAlongCellAxisB(ViewAlongCellAxisBEvent& e)
{
    alignAlongCell(e.structure, e.camera, 0.0, e.reverse != 0 ? -1.0 : 1.0, 0.0);
}

void ViewEventHandler::onViewAlongCellAxisC(ViewAlongCellAxisCEvent& e)
{
    alignAlongCell(e.structure, e.camera, 0.0, 0.0, e.reverse != 0 ? -1.0 : 1.0);
}

void ViewEventHandler::changeProjection(const std::weak_ptr<Structure>& structure, std::uint32_t camera, int type)
{
    withActiveCamera(structure, camera, [&](CameraEntity& c) {
        const int wanted = type >= 0 ? type : (CameraOperations(c).getProjectionType() == 0 ? 1 : 0);
        const int now = setCameraProjection(c, wanted);
        postNotification(dispatcher(), structure,
                         fmt::format("{:s} Projection", now == 0 ? "Orthographic" : "Perspective"));
    });
    recordCameraStep(structure);
}

void ViewEventHandler::onSetProjection(SetProjectionEvent& e)
{
    changeProjection(e.structure, e.camera, e.type == 0 ? 0 : 1);
}

void ViewEventHandler::onToggleProjection(ToggleProjectionEvent& e)
{
    changeProjection(e.structure, e.camera, -1);
}

void ViewEventHandler::onSetPerspectiveProjection(SetPerspectiveProjectionEvent& e)
{
    changeProjection(e.structure, e.camera, 1);
}

void ViewEventHandler::onSetOrthographicProjection(SetOrthographicProjectionEvent& e)
{
    changeProjection(e.structure, e.camera, 0);
}

void ViewEventHandler::onSetCameraPosition(SetCameraPositionEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { CameraOperations(c).setPosition({e.point[0], e.point[1], e.point[2]}); });
    recordCameraStep(e.structure);
}

void ViewEventHandler::onFocusCamera(FocusCameraEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { focusCamera(c, {e.point[0], e.point[1], e.point[2]}, false); });
    recordCameraStep(e.structure);
}

void ViewEventHandler::onFocusObject(FocusObjectEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { focusCamera(c, {e.point[0], e.point[1], e.point[2]}, true); });
    recordCameraStep(e.structure);
}

// ---------------------------------------------------------------------------------------------
// View clipboard
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onCopyView(CopyViewEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        ClipboardAccess& clipboard = context_->platform->clipboard();
        if (clipboard.available())
            clipboard.setText(viewToJson(c));
        postNotification(dispatcher(), e.structure, "Copy View");
    });
}

void ViewEventHandler::onPasteView(PasteViewEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        std::size_t length = 0;
        const std::string text = context_->platform->clipboard().text(&length);
        ViewParts parts;
        parts.position = e.position != 0;
        parts.lookAt = e.lookAt != 0;
        parts.rotation = e.rotation != 0;
        parts.rotationCenter = e.rotationCenter != 0;
        parts.projection = e.projection != 0;
        parts.fieldOfView = e.fieldOfView != 0;
        // The size limit counts characters as the clipboard reports them.
        if (length > 1024 || !applyViewJson(c, text, parts)) {
            postNotification(dispatcher(), e.structure, "Paste View: Format Error.");
            return;
        }
        postNotification(dispatcher(), e.structure, "Paste View");
        recordCameraStep(e.structure);
    });
}

void ViewEventHandler::onPasteViewToActive(PasteViewToActiveEvent& e)
{
    PasteViewEvent all;
    all.structure = e.structure;
    all.camera = e.camera;
    onPasteView(all);
}

// ---------------------------------------------------------------------------------------------
// Views, zoom and alignment
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onActivateView(ActivateViewEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    if (!structure)
        return;
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        if (!activateView(*structure, c.entity))
            return;
        context_->services->pointRenderViewAt(e.structure, static_cast<std::uint32_t>(c.entity));
        if (e.notify == 0)
            return;
        postNotification(dispatcher(), e.structure, fmt::format("Activated View: {:s}", c.getTag()));
    });
}

void ViewEventHandler::onCreateView(CreateViewEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    if (!structure)
        return;
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        (void)createViewFrom(*structure, c.entity);
        postNotification(dispatcher(), e.structure, "View Created");
    });
}

void ViewEventHandler::onResetRotation(ResetRotationEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        resetViewRotation(*c.structure, c.entity);
        if (e.notify != 0)
            postNotification(dispatcher(), e.structure, "Reset Rotation");
    });
    if (e.recordUndoStep != 0)
        recordCameraStep(e.structure);
}

void ViewEventHandler::onResetZoom(ResetZoomEvent& e)
{
    if (const std::shared_ptr<Structure> structure = e.structure.lock()) {
        FitCameraCommand fit;
        fit.camera = static_cast<entt::entity>(e.camera) == entt::null ? getActiveCamera(*structure)
                                                                        : static_cast<entt::entity>(e.camera);
        fit.margin = 0.1f;
        fit.mode = e.fitMode;
        if (e.fitMode != 0)
            (void)fit.execute(*structure);
        if (e.notify != 0)
            postNotification(dispatcher(), e.structure, "Reset Zoom");
    }
    recordCameraStep(e.structure);
}

void ViewEventHandler::onCycleAlignment(CycleAlignmentEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    if (!structure)
        return;
    // Without an active camera nothing turns; the structure still counts as modified and the step
    // is recorded, as after every camera command.
    if (context_->analysis.cycleAlignment != nullptr)
        context_->analysis.cycleAlignment(*structure, e.reverse != 0);
    setStructureModified(*structure, true);
    postNotification(dispatcher(), e.structure, e.reverse != 0 ? "Cycle Alignment (Reverse)" : "Cycle Alignment");
    recordCameraStep(e.structure);
}

void ViewEventHandler::onCycleView(CycleViewEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    if (!structure)
        return;
    const EntityLists::List cameras = structure->entityLists.copyOf(&EntityLists::allCameras);
    if (cameras.empty())
        return;
    const entt::entity active = getActiveCamera(*structure);
    auto it = std::find(cameras.begin(), cameras.end(), active);
    const entt::entity next = (it == cameras.end() || std::next(it) == cameras.end()) ? cameras.front() : *std::next(it);
    if (next == entt::null || next == active)
        return;
    dispatcher().trigger(ActivateViewEvent{e.structure, entt::to_integral(next), 0});
    postNotification(dispatcher(), e.structure, "Cycle View");
}
