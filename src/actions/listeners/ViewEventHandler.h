// Listeners of the view and camera events: each resolves the camera of the event's structure,
// runs one camera operation on it, and reports with a status text and, where the change can be
// taken back, a camera undo step.
#pragma once

#include "actions/events/CameraEvents.h"  // the camera events
#include "actions/events/UndoEvents.h"    // ResetViewEvent
#include "ecs/Dispatcher.h"               // entt::dispatcher

#include "kernel/crystal/LinearAlgebra.h" // Mat3f

#include <functional>               // the rotation of a cell alignment
#include <memory>                   // std::weak_ptr
#include <optional>                 // a rotation that may not exist

struct ActionContext;
struct CellMatrices;
class Structure;

class ViewEventHandler {
public:
    explicit ViewEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    // The view rotation reset, then the default orientation and the camera fit.
    void onResetView(ResetViewEvent& event);

    // Keyboard and drag motion: no undo step, no text.
    void onCameraPanLeft(CameraPanLeftEvent& event);
    void onCameraPanRight(CameraPanRightEvent& event);
    void onCameraPanUp(CameraPanUpEvent& event);
    void onCameraPanDown(CameraPanDownEvent& event);
    void onCameraMoveForward(CameraMoveForwardEvent& event);
    void onCameraMoveBackward(CameraMoveBackwardEvent& event);
    void onCameraPan(CameraPanEvent& event);
    void onCameraRotateUp(CameraRotateUpEvent& event);
    void onCameraRotateDown(CameraRotateDownEvent& event);
    void onCameraRotateLeft(CameraRotateLeftEvent& event);
    void onCameraRotateRight(CameraRotateRightEvent& event);
    void onCameraRollRight(CameraRollRightEvent& event);
    void onCameraRollLeft(CameraRollLeftEvent& event);
    void onCameraDrag(CameraDragEvent& event);
    void onSetEulerAngle(SetEulerAngleEvent& event);
    void onSetRotationCenter(SetRotationCenterEvent& event);

    // Changes recorded as a camera step.
    void onViewAlongAxis(ViewAlongAxisEvent& event);
    void onViewAlongDefaultAxis(ViewAlongDefaultAxisEvent& event);
    void onViewAlongDirection(ViewAlongDirectionEvent& event);
    void onViewAlongBAxis(ViewAlongBAxisEvent& event);
    void onViewAlongCAxis(ViewAlongCAxisEvent& event);
    void onSetProjection(SetProjectionEvent& event);
    void onToggleProjection(ToggleProjectionEvent& event);
    void onSetPerspective(SetPerspectiveEvent& event);
    void onSetOrthographic(SetOrthographicEvent& event);
    void onSetCameraPosition(SetCameraPositionEvent& event);
    void onFocusCamera(FocusCameraEvent& event);
    void onFocusObject(FocusObjectEvent& event);

    // The view clipboard.
    void onCopyView(CopyViewEvent& event);
    void onPasteView(PasteViewEvent& event);
    void onPasteViewToActive(PasteViewToActiveEvent& event);

    // Views, zoom and alignment.
    void onActivateView(ActivateViewEvent& event);
    void onCreateView(CreateViewEvent& event);
    void onResetRotation(ResetRotationEvent& event);
    void onResetZoom(ResetZoomEvent& event);
    void onCycleAlignment(CycleAlignmentEvent& event);
    void onCycleView(CycleViewEvent& event);

private:
    entt::dispatcher& dispatcher();
    void recordCameraStep(const std::weak_ptr<Structure>& structure);
    // The projection change of the four projection events: type -1 toggles.
    void changeProjection(const std::weak_ptr<Structure>& structure, std::uint32_t camera, int type);
    // The three cell-direction alignments: nothing without a valid periodic cell.
    void alignAlongCell(const std::weak_ptr<Structure>& structure, std::uint32_t camera,
                        const std::function<std::optional<Mat3f>(const CellMatrices&)>& rotationOf);

    ActionContext* context_;
};
