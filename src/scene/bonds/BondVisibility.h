// Which bonds of a structure's visible-bond list are drawn, and in how many lines: the one rule
// that the renderer's bond gathering and the 3D model export both follow, so that a model file
// holds what the view shows.
#pragma once

#include <cstdint>  // the stored type and fragment bytes

#include "ecs/Entity.h"      // entt::entity
#include "settings/Color.h"  // ColorRgba

class BondEntity;
class Structure;

// Whether a listed bond is shown by its ends: not while the structure hides hydrogen atoms and
// atom A or atom B is one. No lock (the caller holds the structure lock at least shared).
[[nodiscard]] bool isBondShown(const BondEntity& bond, bool hydrogenHidden);

// The radius a bond is drawn with: its Scene::RadiusComponent (0 without one) × the structure's
// bond scale. Drawn only when it passes isDrawnRadius (scene/atoms/AtomVisibility.h). No lock.
[[nodiscard]] float drawnBondRadius(const Structure& structure, entt::entity bond, float bondScale);

// Whether both halves of a bond are drawn in one colour: the squared distance of the two RGBA
// colours below 1e-8.
[[nodiscard]] bool bondHalvesAlike(const ColorRgba& first, const ColorRgba& second);

// The parallel lines a bond of the stored type is drawn with: 2 for a double and 3 for a triple
// bond while the structure shows multiple bonds, else 1 (aromatic bonds included).
[[nodiscard]] unsigned bondLineCount(std::uint8_t type, bool multipleBondsShown);

// Whether the bond is drawn by its model matrix alone: one line, at most one fragment and one
// colour.
[[nodiscard]] bool isDrawnByModelMatrix(unsigned lines, unsigned fragments, bool halvesAlike);

// Whether a bond with a drawn radius produces anything: a bond of 0 fragments does only when it is
// drawn by its model matrix.
[[nodiscard]] bool isBondDrawn(unsigned lines, unsigned fragments, bool halvesAlike);
