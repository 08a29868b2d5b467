// The line of quick buttons between an inspected entity's tab title and its rows: visibility,
// focus, selection and lighting toggles, a light's switch, the link to the parent entity and an
// atom's links to its asymmetric-unit and unit-cell atoms. Toggles write components at once and
// record no undo step; focus and links only queue events.
#pragma once

#include <array>     // focus points
#include <cstdint>   // HeaderKind
#include <memory>    // std::weak_ptr
#include <optional>  // no focus point

#include "ecs/Entity.h"   // entt::entity

struct ActionContext;
class Structure;

namespace Tolmerand::UI {

// The kinds of entity that have a header; the others (asymmetric-unit and unit-cell atoms, views,
// the structure, styles, unit cell, operations, atom types) draw none.
enum class HeaderKind : std::uint8_t { Atom, Bond, Box, Line, Label, Axes, Polyhedron, Surface, Vector, Light };

// What the header's buttons post to: the dispatcher (null: nothing is queued) and the Inspector's
// target structure, which the link events carry.
struct HeaderLinks {
    ActionContext* actions = nullptr;
    std::weak_ptr<Structure> target;
};

// Draws the header of `entity` as `kind`, then a 2-pixel spacer. Answers whether a click changed
// the entity as the rows do (its visibility or lighting, a light switched on or off), which is an
// edit of the document; a selection is none. The caller holds no structure lock.
bool drawInspectorHeader(HeaderKind kind, Structure& structure, entt::entity entity, const HeaderLinks& links);

// Where the focus button turns the view, Cartesian Å; none for a kind without a focus button or a
// null entity. A box is focused at its centre, origin + length / 2 (converted from the lattice
// when the box is in lattice coordinates and the structure has a cell).
std::optional<std::array<float, 3>> headerFocusPoint(HeaderKind kind, Structure& structure, entt::entity entity);

// The letter and tooltip of the parent link of a parent entity; null letter when the parent is
// not valid or of a kind without a link.
struct ParentLink {
    const char* letter = nullptr;
    const char* tooltip = nullptr;
};
ParentLink parentLinkOf(Structure& structure, entt::entity parent);

// The header's clicks, without drawing. Each does nothing for the null entity.
void toggleHeaderVisibility(HeaderKind kind, Structure& structure, entt::entity entity);
void toggleHeaderSelection(HeaderKind kind, Structure& structure, entt::entity entity);
void toggleHeaderLighting(HeaderKind kind, Structure& structure, entt::entity entity);
void toggleLightEnabled(Structure& structure, entt::entity light);
// The "AU" and "UC" targets of a scene atom: the place (site id, resp. atom id) − 1 of the
// structure's asymmetric-unit, resp. unit-cell atom list; null when the id is 0 or past the list.
entt::entity asymmetricUnitAtomOf(Structure& structure, entt::entity atom);
entt::entity unitCellAtomOf(Structure& structure, entt::entity atom);

} // namespace Tolmerand::UI
