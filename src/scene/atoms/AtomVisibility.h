// Which atoms of a structure's visible-atom list are drawn: the one rule that the renderer's
// atom gathering and the 3D model export both follow, so that a model file holds what the view
// shows. Whole kinds are switched by the structure's visibility bits (isShown).
#pragma once

#include "ecs/Entity.h"  // entt::entity

class AtomEntity;
class Structure;

// Smallest magnitude of a radius that is drawn (atoms and bonds alike).
inline constexpr float kDrawnRadiusEpsilon = 1e-8f;

// Whether a radius draws anything: not |radius| < kDrawnRadiusEpsilon (so a NaN radius draws).
[[nodiscard]] bool isDrawnRadius(float radius);

// Whether a listed atom is shown by its style and element: not of the hidden style, and not
// hydrogen while the structure hides hydrogen atoms. Reads without a lock (the caller holds the
// structure lock at least shared).
[[nodiscard]] bool isAtomShown(const AtomEntity& atom, bool hydrogenHidden);

// Whether a shown atom has a radius to draw (Scene::AtomRadiusComponent, as f32, passing
// isDrawnRadius); one without is shown (selected for drawing) but produces nothing. No lock.
[[nodiscard]] bool hasDrawnRadius(const Structure& structure, entt::entity atom);

// Whether the entity is a live atom of element 1. No lock.
[[nodiscard]] bool isHydrogenAtom(const Structure& structure, entt::entity atom);
