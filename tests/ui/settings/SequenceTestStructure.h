// A structure with a named active view and a known background, a window list, and hooks that
// record what the image-sequence windows ask of the application: the set-up of the sequence
// dialog and export window tests.
#pragma once

#include "scene/Structure.h"                   // createStructure, getActiveCamera
#include "scene/StructureList.h"               // StructureList
#include "scene/camera/CameraEntity.h"         // CameraEntity
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "ui/core/ImGuiLayer.h"                     // ImGuiLayerStack
#include "ui/settings/ImGuiLayerExportImageSequence.h"  // ImageSequenceServices

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Builds one structure without defaults, optionally with a tagged camera on an activated view, and
// writes a known name, background and visible axes into its scene context. services() hands the
// code under test callbacks that write into the counters and frame list kept here, so a test
// drives a window and then reads these members. The helpers take the structure's lock or go
// through the camera's locked access, so a test can call them without locking first.
struct SequenceTestStructure
{
    SequenceTestStructure(const char* name, const char* cameraName)
    {
        structure.reset(createStructure(list.creationRecord, "", StructureCreationFlags::NoDefaults));
        // With a null cameraName no view is made and `camera` stays entt::null, so the viewport
        // and position helpers have no camera to work on.
        if (cameraName != nullptr) {
            camera = structure->viewManager.createView().entity;
            structure->cameraManager.activateCamera(camera);
            CameraEntity(structure.get(), camera).setTag(cameraName);
        }
        std::unique_lock hold(structure->lock);
        Scene::SceneContext& scene = getSceneContext(*structure);
        scene.name = name;
        scene.backgroundFirstColor = originalBackground;
        scene.backgroundSecondColor = originalBackground;
        scene.backgroundType = 1;
        // Or-ed in, so the other visibility bits keep the values they had.
        scene.visibility |= static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes);
    }

    // The callbacks capture `this`: the object must stay at its address and outlive each copy of
    // the returned services.
    Tolmerand::UI::ImageSequenceServices services()
    {
        Tolmerand::UI::ImageSequenceServices s;
        s.postFrame = [this](RenderImageSequenceEvent e) { frames.push_back(std::move(e)); };
        s.dropQueuedFrames = [this] { ++dropped; };
        s.restoreAlphaBuffer = [this] { ++alphaRestored; };
        // Reads the member at each call, so a test moves time on by assigning `clock`.
        s.clock = [this] { return clock; };
        return s;
    }

    void setViewport(std::uint32_t width, std::uint32_t height)
    {
        (void)CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& r) {
            r.viewportWidth = width;
            r.viewportHeight = height;
        });
    }
    float cameraZ()
    {
        float z = 0.0f;
        (void)CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& r) { z = r.position[2]; });
        return z;
    }
    void setCameraZ(float z)
    {
        (void)CameraEntity(structure.get(), camera).withLockedData([z](Scene::CameraData& r) { r.position[2] = z; });
    }
    Scene::SceneContext scene()
    {
        // Held until the return value has been copied, so the caller gets a consistent snapshot
        // that later edits do not change.
        std::shared_lock hold(structure->lock);
        return getSceneContext(*structure);
    }
    bool axesVisible()
    {
        return (scene().visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::ReferenceAxes)) != 0;
    }

    const ColorRgba originalBackground{0.2f, 0.3f, 0.4f, 1.0f};
    // Declared before `structure`, which is created from its record and so releases its reference
    // first on destruction.
    StructureList list;
    std::shared_ptr<Structure> structure;
    entt::entity camera = entt::null;
    Tolmerand::UI::ImGuiLayerStack windows;
    std::vector<RenderImageSequenceEvent> frames;
    int dropped = 0;
    int alphaRestored = 0;
    double clock = 0.0;
};
