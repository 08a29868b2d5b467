/*
 * Applies view commands to the cameras of a structure. Most listeners hand a lambda to
 * withActiveCamera, which supplies the camera to change; view reset, zoom reset, alignment and
 * view cycling look up the structure themselves. Plain motion posts no undo step, while alignment,
 * projection, position and focus changes post a camera step once the change is made. The listeners
 * share no state except the context, which gives them the dispatcher, the platform clipboard, the
 * services and the analysis hooks.
 */
#include "actions/listeners/ViewEventHandler.h"

#include "actions/ActionContext.h"            // ActionContext
#include "actions/ActionServices.h"           // pointRenderViewAt
#include "actions/ClipboardAccess.h"          // ClipboardAccess
#include "actions/CommandFrame.h"             // postNotification, postUndoStep
#include "actions/PlatformServices.h"         // clipboard
#include "actions/commands/CameraCommands.h"  // withActiveCamera and the camera operations
#include "base/Logging.h"                 // logWarning
#include "crystal/FitCameraCommand.h"         // FitCameraCommand
#include "crystal/ResetViewCommand.h"         // ResetViewCommand
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/Structure.h"                  // Structure, getActiveCamera
#include "scene/contexts/StructureContexts.h" // setStructureModified
#include "scene/camera/CameraEntity.h"    // CameraEntity
#include "scene/camera/CameraOperations.h" // the camera operations

#include <fmt/format.h>

#include <algorithm>
#include <shared_mutex>

namespace {

// Euler angles 0 and the identity rotation, then the camera update. False when the entity is no
// camera.
bool resetViewRotation(Structure& structure, entt::entity camera)
{
    // Checked before the CameraEntity is built, because the callers pass on an entity without
    // testing it and ignore the result.
    if (!structure.cameraManager.isCamera(camera))
        return false;
    const CameraEntity view(&structure, camera);
    // When the edit is refused, the function leaves before the update and the modified mark, so a
    // failed reset does not make the document look changed.
    if (!view.modify(clearViewRotation))
        return false;
    // clearViewRotation edits only the stored camera data; without this call, what is derived from
    // that data would still show the old rotation.
    view.updateCamera();
    // Marks the structure on each successful reset. A caller that wants it unmodified has to clear
    // the mark afterwards, as onResetView does.
    setStructureModified(structure, true);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::connect(entt::dispatcher& d)
{
    // Each sink stores the address of this handler, so the object must stay in place while
    // connected. A listener missing from this list compiles but never receives its event from the
    // dispatcher.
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
    d.sink<SetEulerAngleEvent>().connect<&ViewEventHandler::onSetEulerAngle>(*this);
    d.sink<SetRotationCenterEvent>().connect<&ViewEventHandler::onSetRotationCenter>(*this);
    d.sink<ViewAlongAxisEvent>().connect<&ViewEventHandler::onViewAlongAxis>(*this);
    d.sink<ViewAlongDefaultAxisEvent>().connect<&ViewEventHandler::onViewAlongDefaultAxis>(*this);
    d.sink<ViewAlongDirectionEvent>().connect<&ViewEventHandler::onViewAlongDirection>(*this);
    d.sink<ViewAlongBAxisEvent>().connect<&ViewEventHandler::onViewAlongBAxis>(*this);
    d.sink<ViewAlongCAxisEvent>().connect<&ViewEventHandler::onViewAlongCAxis>(*this);
    d.sink<SetProjectionEvent>().connect<&ViewEventHandler::onSetProjection>(*this);
    d.sink<ToggleProjectionEvent>().connect<&ViewEventHandler::onToggleProjection>(*this);
    d.sink<SetPerspectiveEvent>().connect<&ViewEventHandler::onSetPerspective>(*this);
    d.sink<SetOrthographicEvent>().connect<&ViewEventHandler::onSetOrthographic>(*this);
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

// Listeners post through the dispatcher of the context, while connect gets its dispatcher as an
// argument. Both have to be the same object, or the ActivateViewEvent that onCycleView triggers
// would not come back to onActivateView.
entt::dispatcher& ViewEventHandler::dispatcher()
{
    return context_->dispatcher;
}

// Call this after the camera has changed, so that the step holds the view the user ends up with.
// The snapshot kind limits the step to cameras.
void ViewEventHandler::recordCameraStep(const std::weak_ptr<Structure>& structure)
{
    postUndoStep(dispatcher(), structure, SnapshotKind::Cameras);
}

// ---------------------------------------------------------------------------------------------
// View reset
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onResetView(ResetViewEvent& event)
{
    // The strong pointer keeps the structure alive through the reset, the fit and the history call
    // below, which all use it directly.
    const std::shared_ptr<Structure> structure = event.structure.lock();
    if (!structure)
        return;
    // Resolved once, so that the rotation reset and the fit work on the same camera even if the
    // active one changes in between.
    const entt::entity camera = resolveCamera(*structure, event.camera);
    resetViewRotation(*structure, camera);

    ResetViewCommand command;
    command.camera = camera;
    // Runs after the rotation reset, so the fit is made for the unrotated view; in the other order
    // the camera would be fitted to an orientation that is then thrown away.
    command.execute(*structure);
    // One camera step for the view the user ends up with: after the fit, not between the
    // rotation reset and the fit (that camera was never shown).
    if (event.clearModified == 0)
        postUndoStep(context_->dispatcher, event.structure, SnapshotKind::Cameras);
    if (event.notify != 0)
        postNotification(context_->dispatcher, event.structure, "Reset View");
    // Has to come after resetViewRotation, which sets the mark to true. With this flag set no
    // camera step is posted above either, so the reset leaves the document counted as unmodified.
    if (event.clearModified != 0)
        setStructureModified(*structure, false);
    // Goes straight to the history of the structure instead of posting an event, and does not
    // depend on clearModified: with clearModified 0 and storeAsInitial 1, both this step and the
    // posted one are requested.
    if (event.storeAsInitial != 0)
        structure->undoHistory->recordUndoStep(SnapshotKind::Cameras, true, true);
}

// ---------------------------------------------------------------------------------------------
// Motion without an undo step
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onCameraPanLeft(CameraPanLeftEvent& e)
{
    // The lambdas here capture the event by reference, so they are valid only while the listener
    // runs; withActiveCamera has to call them before it returns and must not keep them.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { panLeft(r, e.amount); }); });
}

void ViewEventHandler::onCameraPanRight(CameraPanRightEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { panRight(r, e.amount); }); });
}

void ViewEventHandler::onCameraPanUp(CameraPanUpEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { panUp(r, e.amount); }); });
}

void ViewEventHandler::onCameraPanDown(CameraPanDownEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { panDown(r, e.amount); }); });
}

void ViewEventHandler::onCameraMoveForward(CameraMoveForwardEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { moveForward(r, e.amount); }); });
}

void ViewEventHandler::onCameraMoveBackward(CameraMoveBackwardEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { moveBackward(r, e.amount); }); });
}

void ViewEventHandler::onCameraPan(CameraPanEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { changeAndUpdate(c, [&](Scene::CameraData& r) { panBy(r, e.dx, e.dy); }); });
}

void ViewEventHandler::onCameraRotateUp(CameraRotateUpEvent& e)
{
    // Up and down pass the same axis, so the direction comes from the step function alone.
    // Swapping the sign of the axis here as well would cancel the difference between the two
    // commands.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepUp, e.angle, {1, 0, 0}); });
}

void ViewEventHandler::onCameraRotateDown(CameraRotateDownEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepDown, e.angle, {1, 0, 0}); });
}

void ViewEventHandler::onCameraRotateLeft(CameraRotateLeftEvent& e)
{
    // Left and right share the axis with y at -1 in the same way, and only the step function tells
    // them apart.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepLeft, e.angle, {0, -1, 0}); });
}

void ViewEventHandler::onCameraRotateRight(CameraRotateRightEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepRight, e.angle, {0, -1, 0}); });
}

void ViewEventHandler::onCameraRollRight(CameraRollRightEvent& e)
{
    // Both rolls turn about z at -1; again the step function alone separates right from left.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepRollRight, e.angle, {0, 0, -1}); });
}

void ViewEventHandler::onCameraRollLeft(CameraRollLeftEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { rotateByStep(c, rotationStepRollLeft, e.angle, {0, 0, -1}); });
}

void ViewEventHandler::onCameraDrag(CameraDragEvent& e)
{
    // A drag brings its own axis and angle, so it skips rotateByStep and its fixed axes and turns
    // the camera by exactly what the event holds.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { c.rotate({e.axis[0], e.axis[1], e.axis[2]}, e.angle); });
}

void ViewEventHandler::onSetEulerAngle(SetEulerAngleEvent& e)
{
    // The index is passed on without a range check here, so a sender must supply one that
    // rotateEulerAngle accepts.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { c.rotateEulerAngle(e.index, e.value); });
}

void ViewEventHandler::onSetRotationCenter(SetRotationCenterEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { c.setRotationCenter({e.point[0], e.point[1], e.point[2]}); });
}

// ---------------------------------------------------------------------------------------------
// Changes recorded as a camera step
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onViewAlongAxis(ViewAlongAxisEvent& e)
{
    // The event carries the matrix as a flat array in row order, nine values in all. Row 1, column
    // 2 is read from index 3 * 1 + 2 = 5; a sender that fills the array by columns would get the
    // transposed rotation.
    Mat3f rows;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows.at(r, c) = e.rotation[3 * r + c];
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { c.setRotation(rows); });
    // Posted outside the lambda, so the step is requested whether or not a camera was found to
    // turn.
    recordCameraStep(e.structure);
}

void ViewEventHandler::onViewAlongDefaultAxis(ViewAlongDefaultAxisEvent& e)
{
    // Needs no unit cell, unlike the listeners that go through alignAlongCell, so it also works
    // for a structure without a periodic cell.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { c.setRotation(rotationAlongDefaultAxis(e.flag != 0)); });
    recordCameraStep(e.structure);
}

// Shared path of the listeners whose rotation depends on the unit cell: rotationOf computes it
// from the cell matrices, and an empty result means no turn. Each early return also skips the undo
// step, so a refused alignment leaves no entry in the history.
void ViewEventHandler::alignAlongCell(const std::weak_ptr<Structure>& weak, std::uint32_t camera,
                                      const std::function<std::optional<Mat3f>(const CellMatrices&)>& rotationOf)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    // Without a valid cell, or for a zero direction, there is no direction to look along.
    if (!structure || !isValidPeriodicCell(*structure))
        return;
    std::optional<Mat3f> rotation;
    {
        // Held only while the matrices are read and the rotation is computed. The block ends
        // before the camera is changed, because a shared mutex must not be locked again by the
        // thread that holds it; for the same reason rotationOf must not take this lock.
        std::shared_lock hold(structure->lock);
        // Looked up again under the lock, since the validity test above ran without this lock and
        // the cell may have gone since.
        const Scene::UnitCellContext* cell = getUnitCellContext(*structure);
        if (cell == nullptr)
            return;
        rotation = rotationOf(cell->cellMatrices);
    }
    if (!rotation)
        return;
    withActiveCamera(weak, camera, [&](CameraEntity& c) { c.setRotation(*rotation); });
    recordCameraStep(weak);
}

void ViewEventHandler::onViewAlongDirection(ViewAlongDirectionEvent& e)
{
    // The rotation is computed inside alignAlongCell, under the read lock, so this lambda should
    // do no more than calculate.
    alignAlongCell(e.structure, e.camera, [&](const CellMatrices& cell) { return rotationAlongDirection(cell, {e.u, e.v, e.w}); });
}

void ViewEventHandler::onViewAlongBAxis(ViewAlongBAxisEvent& e)
{
    alignAlongCell(e.structure, e.camera, [&](const CellMatrices& cell) { return rotationAlongBAxis(cell, e.flag != 0); });
}

void ViewEventHandler::onViewAlongCAxis(ViewAlongCAxisEvent& e)
{
    alignAlongCell(e.structure, e.camera, [&](const CellMatrices& cell) { return rotationAlongCAxis(cell, e.flag != 0); });
}

// A type of 0 gives orthographic, 1 perspective, and a negative value toggles whatever is set now.
// One function for all four listeners keeps the message and the undo step the same for each.
void ViewEventHandler::changeProjection(const std::weak_ptr<Structure>& structure, std::uint32_t camera, int type)
{
    withActiveCamera(structure, camera, [&](CameraEntity& c) {
        if (type >= 0)
            c.setProjectionType(type);
        else
            changeAndUpdate(c, toggleProjection);
        // Reads the camera after the change, so a toggle from perspective reports Orthographic.
        // Built before the change, the message would name the projection just left.
        postNotification(dispatcher(), structure, fmt::format("{:s} Projection", c.isOrthographic() ? "Orthographic" : "Perspective"));
    });
    recordCameraStep(structure);
}

void ViewEventHandler::onSetProjection(SetProjectionEvent& e)
{
    // The converted value must not be negative, or changeProjection would toggle instead of
    // setting the type.
    changeProjection(e.structure, e.camera, static_cast<int>(e.type));
}

void ViewEventHandler::onToggleProjection(ToggleProjectionEvent& e)
{
    changeProjection(e.structure, e.camera, -1);
}

void ViewEventHandler::onSetPerspective(SetPerspectiveEvent& e)
{
    changeProjection(e.structure, e.camera, 1);
}

void ViewEventHandler::onSetOrthographic(SetOrthographicEvent& e)
{
    changeProjection(e.structure, e.camera, 0);
}

void ViewEventHandler::onSetCameraPosition(SetCameraPositionEvent& e)
{
    withActiveCamera(e.structure, e.camera,
                     [&](CameraEntity& c) { c.setPosition({e.point[0], e.point[1], e.point[2]}); });
    recordCameraStep(e.structure);
}

void ViewEventHandler::onFocusCamera(FocusCameraEvent& e)
{
    // Looks at the point from straight along z and keeps the camera's distance. For the point (1,
    // 2, 3) and a distance of 10, lookAt becomes (1, 2, 3) and position (1, 2, 13). The stored
    // rotation and the distance are not touched.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        changeAndUpdate(c, [&](Scene::CameraData& r) {
            const float distance = r.distance;
            // Copies as many values as the event's point holds, so lookAt and position need room
            // for at least that many.
            std::copy(std::begin(e.point), std::end(e.point), r.lookAt);
            std::copy(std::begin(e.point), std::end(e.point), r.position);
            // Added after the copy, which would otherwise overwrite the offset and leave the
            // camera sitting on the point it looks at.
            r.position[2] += distance;
        });
    });
    recordCameraStep(e.structure);
}

void ViewEventHandler::onFocusObject(FocusObjectEvent& e)
{
    // Leaves the new placement to focusOnPoint, whereas onFocusCamera writes position and lookAt
    // itself.
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) { focusOnPoint(c, {e.point[0], e.point[1], e.point[2]}); });
    recordCameraStep(e.structure);
}

// ---------------------------------------------------------------------------------------------
// View clipboard
// ---------------------------------------------------------------------------------------------

void ViewEventHandler::onCopyView(CopyViewEvent& e)
{
    // Copying changes nothing, so the document stays saved.
    withActiveCamera(
        e.structure, e.camera,
        [&](CameraEntity& c) {
            // Without a clipboard the command ends quietly: the message is posted only after the
            // text has been handed over, so it does not report a copy that was not attempted.
            ClipboardAccess& clipboard = context_->platform->clipboard();
            if (!clipboard.available())
                return;
            clipboard.setText(copyViewText(c));
            postNotification(dispatcher(), e.structure, "Copy View");
        },
        false);
}

void ViewEventHandler::onPasteView(PasteViewEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        ClipboardAccess& clipboard = context_->platform->clipboard();
        // Starts at 0 because clipboard.text, which fills it, is not called when the clipboard is
        // unavailable; text and length then still agree.
        std::size_t length = 0;
        const std::string text = clipboard.available() ? clipboard.text(&length) : std::string();
        ViewPasteParts parts;
        parts.position = e.position != 0;
        parts.lookAt = e.lookAt != 0;
        parts.rotation = e.rotation != 0;
        parts.rotationCenter = e.rotationCenter != 0;
        parts.projection = e.projection != 0;
        // The event calls this part fieldOfView and the paste options call it zoom; it is the one
        // flag whose name changes on the way.
        parts.zoom = e.fieldOfView != 0;
        // Only FormatError counts as a failure. Any other status falls through to the success
        // message and the undo step, so a new error status would need its own branch here.
        if (pasteViewText(c, text, length, parts) == PasteViewStatus::FormatError) {
            postNotification(dispatcher(), e.structure, "Paste View: Format Error.");
            return;
        }
        postNotification(dispatcher(), e.structure, "Paste View");
        // Recorded inside the lambda, unlike in most listeners, so that a format error, which
        // returns earlier, adds no step.
        recordCameraStep(e.structure);
    });
}

void ViewEventHandler::onPasteViewToActive(PasteViewToActiveEvent& e)
{
    // Only the structure and the camera are filled in, so the default values of PasteViewEvent
    // decide which parts are pasted. Changing those defaults changes this command as well.
    PasteViewEvent all;
    all.structure = e.structure;
    all.camera = e.camera;
    // Called directly, not sent through the dispatcher, so other listeners of PasteViewEvent do
    // not hear of it.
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
        // The render view is redirected only after activation succeeds; otherwise it could show a
        // camera that the structure does not treat as active.
        if (!activateView(*structure, c.entity))
            return;
        // Uses the entity of the camera that withActiveCamera supplied, not the id in the event,
        // so the render view and the activated camera match.
        context_->services->pointRenderViewAt(e.structure, static_cast<std::uint32_t>(c.entity));
        // Lets a caller with a message of its own, such as onCycleView, keep this one silent.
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
        // This listener posts no undo step and does not redirect the render view itself.
        createViewFrom(*structure, c.entity);
        postNotification(dispatcher(), e.structure, "View Created");
    });
}

void ViewEventHandler::onResetRotation(ResetRotationEvent& e)
{
    withActiveCamera(e.structure, e.camera, [&](CameraEntity& c) {
        // The same reset as in onResetView but without the fit after it. The result is ignored, so
        // the message appears even when nothing was reset.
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
        fit.camera = resolveCamera(*structure, e.camera);
        // Margin and mode are set before execute, which takes no options of its own besides the
        // structure.
        fit.margin = 0.1f;
        fit.mode = e.fitMode;
        // Mode 0 skips the fit altogether, yet the message and the undo step below still follow.
        if (e.fitMode != 0)
            if (!fit.execute(*structure))
                logWarning(LogCategory::App, "Reset Zoom: the camera could not be fitted to the structure.");
        if (e.notify != 0)
            postNotification(dispatcher(), e.structure, "Reset Zoom");
    }
    // Stands outside the block, so a fit that fails is logged but does not hold back the step.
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
    // Set by hand because this listener does not go through withActiveCamera. It comes before the
    // message and the step, and also applies when no cycling hook is installed.
    setStructureModified(*structure, true);
    postNotification(dispatcher(), e.structure, e.reverse != 0 ? "Cycle Alignment (Reverse)" : "Cycle Alignment");
    recordCameraStep(e.structure);
}

void ViewEventHandler::onCycleView(CycleViewEvent& e)
{
    const std::shared_ptr<Structure> structure = e.structure.lock();
    if (!structure)
        return;
    // Works on a copy, so the iterators below stay valid even if the camera list of the structure
    // changes meanwhile.
    const EntityLists::List cameras = structure->entityLists.copyOf(&EntityLists::allCameras);
    if (cameras.empty())
        return;
    const entt::entity active = getActiveCamera(*structure);
    auto it = std::find(cameras.begin(), cameras.end(), active);
    // Steps to the next camera and wraps at the end. With cameras A, B, C, an active B leads to C
    // and an active C back to A; an active camera missing from the list also leads to A.
    const entt::entity next = (it == cameras.end() || std::next(it) == cameras.end()) ? cameras.front() : *std::next(it);
    // With a single camera the wrap ends at the active one again, so the command stops here
    // without a message.
    if (next == entt::null || next == active)
        return;
    // trigger runs the listeners before it returns, so the switch is done when the message below
    // is posted. The last argument, 0, turns off the message of onActivateView, and the user sees
    // only this one.
    dispatcher().trigger(ActivateViewEvent{e.structure, entt::to_integral(next), 0});
    postNotification(dispatcher(), e.structure, "Cycle View");
}
