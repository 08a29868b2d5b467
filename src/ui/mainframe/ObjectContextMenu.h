// The right-click menu of a scene viewport's image: for the entity the picking read-back left
// as the structure's hovered entity, object items (inspect, delete, select, show) and the items
// of its kind (atoms: labels, polyhedra, vectors, hybridisation, oxidation state, style, growing,
// fill sphere, centroids; vectors: their style), or for the empty background its background,
// selection and mouse-tool items. Most items post events; a few change a component at once.
#pragma once

#include <array>     // the atom's position
#include <cstddef>   // selection counts
#include <cstdint>   // entity ids and codes
#include <memory>    // std::shared_ptr
#include <string>    // the header
#include <vector>    // item lists

#include "ecs/Entity.h"               // entt::entity
#include "ui/mainframe/MenuItems.h"   // MenuItem

class Structure;
namespace Tolmerand::Vulkan { struct SceneViewEntry; }

namespace Tolmerand::UI {

struct MainFrameContext;
class ImGuiLayerSceneViewport;

enum class ContextTargetKind : std::uint8_t { Background, Atom, Bond, Vector, OtherObject, Gone };
// "background", "atom", "bond", "vector", "object", "deleted entity" (the log's words).
const char* contextTargetKindName(ContextTargetKind kind);

// Everything the menu shows of its entity, read once per frame (no lock held afterwards).
struct ContextMenuTarget {
    entt::entity entity = entt::null;
    ContextTargetKind kind = ContextTargetKind::Background;
    std::string header;              // kind word and tag ("Atom Ca1"); empty without a tag
    bool selectable = false, selected = false, visible = false;
    bool periodic = false;           // the structure has a valid periodic cell
    std::size_t selectedAtoms = 0;
    // Atoms only.
    std::uint8_t element = 0;
    std::int32_t style = 0;
    std::uint8_t hybridization = 0;
    bool hasOxidationState = false;
    std::int8_t oxidationState = 0;
    bool hasSiteId = false;
    bool hasDisplacement = false;
    std::array<double, 3> position{};
    // Vectors only: its own type, else the structure's.
    std::int32_t vectorType = 1;
};
// −1 (entt::null) is the background; an id that names no live entity any more is Gone.
[[nodiscard]] ContextMenuTarget readContextMenuTarget(Structure& structure, entt::entity entity);

// The menu's items for the target in the viewport (`viewport` keeps the Fill Sphere settings
// and the menu's anchor).
[[nodiscard]] std::vector<MenuItem> objectContextMenuItems(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                                                           const std::shared_ptr<Structure>& structure,
                                                           const ContextMenuTarget& target);

// The Fill Sphere radii after an edit: each clamped to 0..20 Å (NaN becomes 0).
void clampFillSphereRadii(float& minRadius, float& maxRadius);
// The Fill Sphere form: radii, switches and the button that posts the request and closes the
// popup; the radii are clamped after the inputs.
void drawFillSphereForm(MainFrameContext& context, ImGuiLayerSceneViewport& viewport,
                        const std::weak_ptr<Structure>& structure, const std::array<double, 3>& centre);

// Opens the popup on a right-button release over the image (unless a popup is open) and draws
// it while it is open. Called by the viewport every frame in which no right-button drag runs
// or ended.
void drawObjectContextMenu(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, Vulkan::SceneViewEntry& entry);

} // namespace Tolmerand::UI
