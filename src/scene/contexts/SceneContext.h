// Scene::SceneContext: a structure's display and state record (a registry context record).
#pragma once

#include <cstdint>        // fixed-width fields
#include <string>         // name, note, creation time

#include "ecs/Entity.h"   // entt::entity
#include "settings/Color.h"  // ColorRgba, ColorRgb

namespace Scene {

// Bits of SceneContext::visibility; a set bit shows the group.
enum class VisibilityBit : std::uint32_t {
    Atoms = 1u << 0,
    ReferenceAxes = 1u << 1,
    Bonds = 1u << 2,
    Boxes = 1u << 3,
    HydrogenAtoms = 1u << 4,
    Labels = 1u << 5,
    Lines = 1u << 6,
    Polyhedra = 1u << 7,
    Surfaces = 1u << 8,
    Vectors = 1u << 9,
    OnScreenDrawings = 1u << 10,
    MultipleBonds = 1u << 11,
};

struct SceneContext {
    std::uint32_t number = 0;                // running number within the document (1 for the first)
    entt::entity hoveredEntity = entt::null; // under the mouse in the scene viewport
    entt::entity currentEntity = entt::null; // shown by the inspector
    std::string created;                     // creation time text
    std::string name;
    std::string note;
    std::uint8_t tabColor[3] = {0, 0, 0};
    std::uint8_t hasTabColor = 0;
    std::uint32_t gpuFeedback[4] = {0, 0, 0, 0};

    float atomScale = 1.0f;
    float bondScale = 1.0f;
    float boxScale = 1.0f;
    float lineScale = 1.0f;
    float labelScale = 1.0f;
    float vectorScale = 1.0f;

    ColorRgba ellipsoidColorA{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRgba ellipsoidColorB{0.6275f, 0.6275f, 0.6275f, 1.0f};
    float ellipsoidLineWidth = 0.02f;
    float ellipsoidProbability = 0.5f;

    float boxRadius = 0.04f;
    ColorRgba boxColor{0.2f, 0.2f, 0.2f, 1.0f};

    float polyhedronLineWidth = 0.04f;
    ColorRgba polyhedronLineColor{0.0f, 0.0f, 0.0f, 1.0f};

    float ssaoRadius = 2.0f;
    float ssaoIntensity = 1.0f;
    float ssaoExponent = 1.0f;

    float surfaceIsoValue = 0.05f;
    float surfaceOpacity = 1.0f;
    ColorRgb surfacePositiveColor{1.0f, 0.0f, 0.0f};
    ColorRgb surfaceNegativeColor{0.0f, 0.0f, 1.0f};
    float surfaceLineWidth = 0.0f;
    ColorRgba surfaceLineColor{0.0f, 0.0f, 0.0f, 1.0f};

    float vectorRadius = 0.07f;
    float vectorLengthScale = 1.0f;
    float vectorHeadWidth = 2.0f;
    float vectorHeadLength = 4.0f;
    ColorRgba vectorColor{0.0f, 0.0f, 1.0f, 1.0f};
    std::int32_t vectorStyle = 1;

    std::uint32_t visibility = 0xffffffffu;   // VisibilityBit set

    std::int32_t imageWidth = 0;   // last image-export settings; 0 = not set
    std::int32_t imageHeight = 0;
    std::int32_t imageAxes = 0;
    std::int32_t imageBackgroundType = 0;
    std::int32_t imageColorDepth = 0;
    std::int32_t imageEmbed = 0;
    std::int32_t imageAspect = 0;
    std::uint32_t imageCrop = 0;

    ColorRgba backgroundFirstColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRgba backgroundSecondColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint8_t backgroundType = 0;
    std::uint8_t backgroundSpare[3] = {0, 0, 0};

    std::uint8_t modified = 0;                // unsaved changes
    std::uint8_t redrawRequested = 0;
    std::uint8_t initialSnapshotPending = 0;
    std::uint8_t resetZoomPending = 0;
    std::uint8_t powderPatternStale = 1;
    std::uint8_t bvsStale = 1;
    std::uint8_t cshmStale = 1;
    std::uint8_t bondAnglesStale = 0;
};

// Whether the structure shows the group of `bit` (its visibility switch is on).
[[nodiscard]] inline bool isShown(const SceneContext& context, VisibilityBit bit)
{
    return (context.visibility & static_cast<std::uint32_t>(bit)) != 0;
}

}  // namespace Scene
