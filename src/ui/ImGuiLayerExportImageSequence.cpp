/*
 * Takes a snapshot of the active camera and the background before an image sequence and writes it
 * back afterwards. The structure is held weakly, so both methods lock it first and give up when it
 * is gone. saved_ links the two: a save sets it and a restore uses it up.
 */
#include "ui/ImGuiLayerExportImageSequence.h"

#include "scene/Structure.h"           // Structure, getActiveCamera, CameraEntity
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/camera/CameraEntity.h" // CameraEntity

#include <mutex>   // std::unique_lock

namespace Tolmerand::UI {

bool ImGuiLayerExportImageSequence::saveViewBeforeExport()
{
    const std::shared_ptr<Structure> target = structure.lock();
    if (!target)
        return false;
    const entt::entity active = getActiveCamera(*target);
    Scene::CameraData record;
    // Both failure returns come before the first member is written, so a failed save leaves an
    // earlier snapshot whole.
    if (!CameraEntity(target.get(), active).withLockedData([&](Scene::CameraData& r) { record = r; }))
        return false;
    {
        std::shared_lock hold(target->lock);
        const Scene::SceneContext& context = getSceneContext(*target);
        backgroundFirst_ = context.backgroundFirstColor;
        backgroundSecond_ = context.backgroundSecondColor;
        backgroundType_ = context.backgroundType;
    }
    camera_ = active;
    cameraRecord_ = record;
    saved_ = true;
    return true;
}

bool ImGuiLayerExportImageSequence::restoreViewAfterExport()
{
    const std::shared_ptr<Structure> target = structure.lock();
    if (!saved_ || !target)
        return false;
    // Cleared before the camera is tried, so a vanished camera ends the snapshot too. A vanished
    // structure returns earlier and leaves the flag set.
    saved_ = false;
    // Copy assignment keeps the camera's own mutex (OwnedMutex), so only the data goes back.
    const CameraEntity camera(target.get(), camera_);
    const bool restored = camera.modify([&](Scene::CameraData& r) { r = cameraRecord_; });
    if (restored)
        camera.updateCamera();
    {
        // The background goes back even when the camera could not be restored; the result reports
        // the camera alone.
        std::unique_lock hold(target->lock);
        Scene::SceneContext& context = getSceneContext(*target);
        context.backgroundFirstColor = backgroundFirst_;
        context.backgroundSecondColor = backgroundSecond_;
        context.backgroundType = backgroundType_;
        context.redrawRequested = 1;
    }
    return restored;
}

} // namespace Tolmerand::UI
