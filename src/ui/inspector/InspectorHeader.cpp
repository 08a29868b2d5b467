/*
 * Draws the quick buttons of an inspected entity and carries out their clicks. drawInspectorHeader
 * reads the entity's flag components again on each draw, lays out the buttons its kind allows and
 * gives them callbacks into the toggle, focus and link functions. A toggle changes the entity
 * first and then asks for the refresh its kind needs, as an update request or a pool resort. Focus
 * and link clicks work out a point or a target entity and enqueue an event through
 * HeaderLinks::actions. Toggles and focus take structure.lock themselves, so a caller must not
 * already hold it.
 */
#include "ui/inspector/InspectorHeader.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <string>         // identifiers

#include <imgui.h>        // buttons, spacing

#include "actions/ActionContext.h"             // ActionContext
#include "actions/events/AppEvents.h"          // SetInspectorEntityEvent
#include "actions/events/CameraEvents.h"       // FocusObjectEvent
#include "documents/DocumentList.h"        // activeStructure
#include "chemistry/BondManager.h"             // isBond
#include "kernel/crystal/CellParameters.h"     // fractionalToCartesianF
#include "scene/Components.h"                  // Scene::CoordinateComponent, ParentComponent, UpdateRequestComponent
#include "scene/KindComponents.h"              // Scene::LightDataComponent
#include "scene/PoolResortCommands.h"          // requestPoolResort
#include "scene/Structure.h"                   // Structure, the kind managers
#include "scene/atoms/AtomEntity.h"            // AtomEntity
#include "scene/boxes/BoxEntity.h"             // BoxEntity
#include "scene/contexts/StructureContexts.h"  // getUnitCellContext
#include "scene/contexts/UnitCellContext.h"    // Scene::UnitCellContext
#include "scene/lights/LightEntity.h"          // LightEntity
#include "scene/polyhedra/PolyhedronEntity.h"  // PolyhedronEntity
#include "scene/surfaces/SurfaceEntity.h"      // SurfaceEntity
#include "scene/vectors/VectorEntity.h"        // VectorEntity
#include "ui/core/Widgets.h"                        // the toggle buttons, hoverTooltip, visibilityButtonWidth

namespace Tolmerand::UI {

namespace {

// Bits of an entity's update request. They are combined with |, so each has to stay a separate
// power of two: 1 | 2 = 3 asks for both.
constexpr std::int32_t kRebuildGeometry = 1;
constexpr std::int32_t kRefreshAppearance = 2;

// The word is the first half of the names given to the buttons, for example "atom" + "Focus" =
// "atomFocus". The switch has no default, so a compiler can warn about a new kind without a word;
// the return after it serves values outside the enum.
const char* kindWord(HeaderKind kind)
{
    switch (kind) {
    case HeaderKind::Atom: return "atom";
    case HeaderKind::Bond: return "bond";
    case HeaderKind::Box: return "box";
    case HeaderKind::Line: return "line";
    case HeaderKind::Label: return "label";
    case HeaderKind::Axes: return "axes";
    case HeaderKind::Polyhedron: return "polyhedron";
    case HeaderKind::Surface: return "surface";
    case HeaderKind::Vector: return "vector";
    case HeaderKind::Light: return "light";
    }
    return "";
}

// Used both to draw the button and to refuse a point in headerFocusPoint, so the two agree on
// which kinds can be focused.
bool hasFocusButton(HeaderKind kind) { return kind != HeaderKind::Axes && kind != HeaderKind::Light; }
bool hasLightingToggle(HeaderKind kind) { return kind != HeaderKind::Label && kind != HeaderKind::Light; }

// The entity's update request with `bits` added (merge = true) or replaced by them.
void writeUpdateRequest(Structure& structure, entt::entity entity, std::int32_t bits, bool merge)
{
    EntityHandle handle(&structure, entity);
    // A merge keeps what is pending: old 1 with bits 2 writes 3. Without a merge old counts as 0,
    // so bits 1 writes 1 and a pending 2 is dropped. The old value is fetched before the exclusive
    // hold begins.
    const std::int32_t old = merge ? handle.getUpdateRequest() : 0;
    std::unique_lock hold(structure.lock);
    handle.requestUpdate(old | bits);
}

// Works in the box's own coordinate system first and converts the finished centre once. The caller
// holds structure.lock while the box and the cell are read.
std::array<float, 3> boxCentre(Structure& structure, entt::entity entity)
{
    const BoxEntity box(&structure, entity);
    const std::array<float, 3> origin = box.getOriginF();
    const std::array<float, 3> length = box.getLength();
    // On an axis with origin 0.5 and length 1 this gives 0.5 + 0.5 · 1 = 1.
    Vec3f centre{origin[0] + 0.5f * length[0], origin[1] + 0.5f * length[1], origin[2] + 0.5f * length[2]};
    // Without a unit cell context there is no matrix to convert with, and the fractional values
    // are returned as they are.
    if (box.getCoordinateSystem() == 0)   // lattice: the centre is fractional
        if (const Scene::UnitCellContext* cell = getUnitCellContext(structure))
            centre = fractionalToCartesianF(cell->cellMatrices, centre);
    return {centre.x, centre.y, centre.z};
}

// The position of kinds that keep it in a CoordinateComponent, narrowed from its stored type to
// float. An entity without that component answers the origin, so the caller still gets a point.
std::array<float, 3> coordinateOf(Structure& structure, entt::entity entity)
{
    const auto* c = structure.registry.try_get<Scene::CoordinateComponent>(entity);
    if (c == nullptr)
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)};
}

// Queues the Inspector's move to another entity. A null entity, such as the answer of placeIn for
// an id outside the list, makes the click do nothing.
void postTarget(const HeaderLinks& links, entt::entity entity)
{
    if (links.actions != nullptr && entity != entt::null)
        links.actions->enqueue<SetInspectorEntityEvent>(
            SetInspectorEntityEvent{InspectTarget{links.target, entt::to_integral(entity), InspectKind::Entity}});
}

// SameLine comes first because the link continues a row of buttons that is already begun. The
// callback runs inside this call, so the callers' lambdas may capture locals by reference.
void linkButton(const char* letter, const char* tooltip, const ButtonCallback& onClick)
{
    ImGui::SameLine();
    if (ImGui::Button(letter, ImVec2(visibilityButtonWidth(), 0.0f)))
        onClick();
    hoverTooltip(tooltip);
}

// The ParentComponent is tested before getParent is called. A parent that parentLinkOf has no
// letter for leaves the row without a link button.
void drawParentLink(Structure& structure, entt::entity entity, const HeaderLinks& links)
{
    if (!structure.isEntityOfKind<Scene::ParentComponent>(entity))
        return;
    const entt::entity parent = EntityHandle(&structure, entity).getParent();
    const ParentLink link = parentLinkOf(structure, parent);
    if (link.letter != nullptr)
        linkButton(link.letter, link.tooltip, [&] { postTarget(links, parent); });
}

void drawAtomLinks(Structure& structure, entt::entity atom, const HeaderLinks& links)
{
    // The kind test has to come first, because the site id is read through AtomEntity. An atom
    // without a site id gets neither button, though the "UC" target is looked up by atom id.
    if (!structure.atomManager.isAtom(atom) || !AtomEntity(&structure, atom).hasSiteId())
        return;
    linkButton("AU", "Go to the corresponding atom of the asymmetric unit.",
               [&] { postTarget(links, asymmetricUnitAtomOf(structure, atom)); });
    linkButton("UC", "Go to the corresponding atom of the unit cell.",
               [&] { postTarget(links, unitCellAtomOf(structure, atom)); });
}

// Ids count from 1 and list places from 0: id 3 reads entities[2], and in a list of 3 an id of 4
// answers null. Id 0 is turned away first, as n - 1 would wrap around. The mutex covers both the
// size test and the read, so the list cannot shrink between them.
entt::entity placeIn(Structure& structure, const EntityLists::List EntityLists::*list, std::uint32_t n)
{
    if (n == 0)
        return entt::null;
    std::lock_guard hold(structure.entityLists.structureMutex);
    const EntityLists::List& entities = structure.entityLists.*list;
    return n <= entities.size() ? entities[n - 1] : entt::entity(entt::null);
}

} // namespace

std::optional<std::array<float, 3>> headerFocusPoint(HeaderKind kind, Structure& structure, entt::entity entity)
{
    if (entity == entt::null || !hasFocusButton(kind) || !structure.isValidEntity(entity))
        return std::nullopt;
    // Taken after the validity check and held for the whole switch, so the components behind one
    // point are read under a single hold. boxCentre and coordinateOf rely on this hold and take
    // none.
    std::shared_lock hold(structure.lock);
    switch (kind) {
    case HeaderKind::Atom: {
        const std::array<double, 3> p = AtomEntity(&structure, entity).getCoordinate();
        return std::array<float, 3>{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
    case HeaderKind::Bond:
    case HeaderKind::Line: return coordinateOf(structure, entity);
    case HeaderKind::Box: return boxCentre(structure, entity);
    case HeaderKind::Label: return structure.getLabelPositionF(entity);
    case HeaderKind::Polyhedron: return PolyhedronEntity(&structure, entity).getPositionF();
    case HeaderKind::Surface: {
        const std::array<double, 3> c = SurfaceEntity(&structure, entity).getCenter();
        return std::array<float, 3>{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    }
    case HeaderKind::Vector: return VectorEntity(&structure, entity).getOriginF();
    // hasFocusButton has already turned these two away; they are listed so that the switch names
    // each kind.
    case HeaderKind::Axes:
    case HeaderKind::Light: break;
    }
    return std::nullopt;
}

// Asks the managers one after another and answers for the first that knows the entity. Letters are
// not unique: "B" is a bond or a box and "L" a line or a label, so the tooltip tells them apart.
ParentLink parentLinkOf(Structure& structure, entt::entity parent)
{
    if (!structure.isValidEntity(parent))
        return {};
    if (structure.atomManager.isAtom(parent))
        return {"A", "Go to parent atom."};
    if (structure.bondManager->isBond(parent))
        return {"B", "Go to parent bond."};
    if (structure.boxManager.isBox(parent))
        return {"B", "Go to parent box."};
    if (structure.vectorManager.isVector(parent))
        return {"V", "Go to parent vector."};
    if (structure.lineManager.isLine(parent))
        return {"L", "Go to parent line."};
    if (structure.labelManager.isLabel(parent))
        return {"L", "Go to parent label."};
    if (structure.polyhedronManager.isPolyhedron(parent))
        return {"P", "Go to parent polyhedron."};
    if (structure.surfaceManager.isSurface(parent))
        return {"S", "Go to parent surface."};
    return {};
}

void toggleHeaderVisibility(HeaderKind kind, Structure& structure, entt::entity entity)
{
    if (entity == entt::null)
        return;
    EntityHandle(&structure, entity).toggleVisible();
    // Axes and surfaces also need an appearance refresh after the flag has changed. It is merged,
    // so a pending geometry rebuild survives.
    if (kind == HeaderKind::Axes || kind == HeaderKind::Surface)
        writeUpdateRequest(structure, entity, kRefreshAppearance, true);
}

void toggleHeaderSelection(HeaderKind kind, Structure& structure, entt::entity entity)
{
    if (entity == entt::null)
        return;
    EntityHandle(&structure, entity).toggleSelected();
    if (kind == HeaderKind::Axes || kind == HeaderKind::Surface)
        writeUpdateRequest(structure, entity, kRefreshAppearance, true);
}

// Each kind follows its lighting flag in its own way, so the flag is switched first and the switch
// below then asks for the matching refresh.
void toggleHeaderLighting(HeaderKind kind, Structure& structure, entt::entity entity)
{
    if (entity == entt::null || !hasLightingToggle(kind))
        return;
    EntityHandle(&structure, entity).toggleLighting();
    switch (kind) {
    // The request is replaced, not merged: whatever was pending, the value becomes exactly 1.
    case HeaderKind::Polyhedron: writeUpdateRequest(structure, entity, kRebuildGeometry, false); break;
    case HeaderKind::Axes: writeUpdateRequest(structure, entity, kRefreshAppearance, true); break;
    // A surface needs both: the merged appearance bit and the pool resort that the default case
    // asks for.
    case HeaderKind::Surface:
        writeUpdateRequest(structure, entity, kRefreshAppearance, true);
        (void)requestPoolResort(structure);
        break;
    // Reached by atoms, bonds, boxes, lines and vectors, which get a resort and no update request.
    // Labels and lights have returned above.
    default: (void)requestPoolResort(structure); break;
    }
}

void toggleLightEnabled(Structure& structure, entt::entity light)
{
    if (light == entt::null || !structure.isValidEntity(light))
        return;
    // One exclusive hold covers reading the switch, flipping it and requesting the update.
    // writeUpdateRequest cannot be used under it, as it would take the same lock a second time.
    std::unique_lock hold(structure.lock);
    LightEntity handle(EntityHandle(&structure, light));
    if (Scene::LightDataComponent* data = handle.getDataNoLock()) {
        // Any non-zero value counts as on and becomes 0; only 0 becomes 1.
        data->enabled = data->enabled != 0 ? 0 : 1;
        handle.requestUpdate(kRebuildGeometry);
    }
}

// AtomEntity reads the id from the atom, so `atom` must be a scene atom; drawAtomLinks checks that
// before it offers the button.
entt::entity asymmetricUnitAtomOf(Structure& structure, entt::entity atom)
{
    return placeIn(structure, &EntityLists::allAsymmetricUnitAtoms, AtomEntity(&structure, atom).getSiteId());
}

entt::entity unitCellAtomOf(Structure& structure, entt::entity atom)
{
    return placeIn(structure, &EntityLists::allUnitCellAtoms, AtomEntity(&structure, atom).getAtomId());
}

bool drawInspectorHeader(HeaderKind kind, Structure& structure, entt::entity entity, const HeaderLinks& links)
{
    const std::string word = kindWord(kind);
    EntityHandle handle(&structure, entity);
    bool changed = false;
    // A light has its own short header: one switch bound to LightDataComponent::enabled, then the
    // spacer and an early return. The visible flag, selection and links below are not used for it.
    if (kind == HeaderKind::Light) {
        bool enabled = false;
        // The inner block ends the shared hold before the button is drawn, because a click runs
        // toggleLightEnabled, which takes the lock exclusively. An invalid light, or one without
        // data, shows as disabled.
        if (structure.isValidEntity(entity)) {
            std::shared_lock hold(structure.lock);
            const Scene::LightDataComponent* data = LightEntity(handle).getDataNoLock();
            enabled = data != nullptr && data->enabled != 0;
        }
        visibilityToggleButton(
            [&] {
                toggleLightEnabled(structure, entity);
                changed = true;
            },
            "lightEnabled", enabled, enabled ? "Enabled" : "Disabled");
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        return changed && entity != entt::null;
    }
    // Flags are components: having VisibleComponent means visible. The state is read before the
    // button, so a click in this frame shows in the icon on the next draw.
    const bool visible = structure.isEntityOfKind<Scene::VisibleComponent>(entity);
    visibilityToggleButton(
        [&] {
            toggleHeaderVisibility(kind, structure, entity);
            changed = true;
        },
        word + "Visibility", visible, visible ? "Visible" : "Hidden");
    if (hasFocusButton(kind)) {
        ImGui::SameLine();
        focusButton(
            [&] {
                // The point is worked out at the click and not on each draw. No point or no
                // dispatcher ends the click without an event.
                const std::optional<std::array<float, 3>> point = headerFocusPoint(kind, structure, entity);
                if (!point || links.actions == nullptr)
                    return;
                FocusObjectEvent event{links.actions->documents.activeStructure(), kNullCameraEntity,
                                       {(*point)[0], (*point)[1], (*point)[2]}};
                links.actions->enqueue<FocusObjectEvent>(std::move(event));
            },
            word + "Focus", "Focus object");
    }
    ImGui::SameLine();
    const bool selected = structure.isEntityOfKind<Scene::SelectedComponent>(entity);
    checkToggleButton([&] { toggleHeaderSelection(kind, structure, entity); }, word + "Selected", selected,
                      selected ? "Selected" : "Unselected");
    if (hasLightingToggle(kind)) {
        ImGui::SameLine();
        const bool lit = structure.isEntityOfKind<Scene::EnableLightingComponent>(entity);
        sunToggleButton(
            [&] {
                toggleHeaderLighting(kind, structure, entity);
                changed = true;
            },
            word + "Lighting", lit, lit ? "Lighting enabled" : "Lighting disabled");
    }
    // Atoms get the "AU" and "UC" links in the place where other kinds get their parent link.
    if (kind == HeaderKind::Atom)
        drawAtomLinks(structure, entity, links);
    else
        drawParentLink(structure, entity, links);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    // The callbacks set `changed` even when the toggle returned early for a null entity, so the
    // null test here keeps such a click from counting as an edit.
    return changed && entity != entt::null;
}

} // namespace Tolmerand::UI
