#include "actions/ViewEventHandler.h"

#include "actions/CommandFrame.h"          // postNotification, postUndoStep
#include "app/Application.h"               // Application::dispatcher
#include "crystal/ResetViewCommand.h"      // ResetViewCommand
#include "scene/Structure.h"               // Structure, getActiveCamera
#include "scene/StructureContexts.h"       // setStructureModified
#include "scene/camera/CameraOperations.h" // CameraOperations

#include <algorithm>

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

void ViewEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ResetViewEvent>().connect<&ViewEventHandler::onResetView>(*this);
}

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
        postUndoStep(app_->dispatcher, event.structure, SnapshotKind::Cameras);
    if (event.notify != 0)
        postNotification(app_->dispatcher, event.structure, "Reset View");
    if (event.clearModified != 0)
        setStructureModified(*structure, false);
    if (event.storeAsInitial != 0)
        structure->undoHistory.recordUndoStep(SnapshotKind::Cameras, true, true);
}
