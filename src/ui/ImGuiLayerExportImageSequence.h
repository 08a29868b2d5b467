// FIXME-SETTINGS: the least form of the Export Image Sequence window (kind 4): the structure
// whose view a sequence moves and the view it started from, which the window puts back when the
// sequence ends or fails. It draws nothing and posts no frames yet.
#pragma once

#include <cstdint>   // the kind
#include <memory>    // std::weak_ptr

#include "scene/camera/CameraData.h" // Scene::CameraData
#include "scene/contexts/SceneContext.h" // the background fields
#include "ui/LayerKindRegistry.h"   // RegisteredLayer

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kExportImageSequenceWindowKind = 4;

class ImGuiLayerExportImageSequence
    : public RegisteredLayer<ImGuiLayerExportImageSequence, kExportImageSequenceWindowKind>
{
public:
    ImGuiLayerExportImageSequence(ImGuiLayerStack* owner, std::weak_ptr<Structure> structure, int drawOrder = 100)
        : RegisteredLayer(owner, drawOrder)
        , structure(std::move(structure))
    {
    }
    void draw() override {}

    // Remembers the active camera's record and the structure's background; false when the
    // structure or its active camera is gone.
    bool saveViewBeforeExport();
    // Puts the remembered camera record and background back (once; later calls do nothing).
    // False when nothing was remembered or the structure or that camera is gone.
    bool restoreViewAfterExport();

    std::weak_ptr<Structure> structure;

private:
    bool saved_ = false;
    entt::entity camera_ = entt::null;
    Scene::CameraData cameraRecord_;
    ColorRgba backgroundFirst_{};
    ColorRgba backgroundSecond_{};
    std::uint8_t backgroundType_ = 0;
};

} // namespace Tolmerand::UI
