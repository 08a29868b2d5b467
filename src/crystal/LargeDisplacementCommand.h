// Two commands that act on atoms by a numeric property: atoms drawn as displacement ellipsoids
// whose mean displacement exceeds a threshold go back to plain spheres, and the visible scene
// atoms whose site occupancy compares with a value are selected.
#pragma once

#include <cstdint>                     // fields

#include "scene/StructureCommand.h"    // StructureCommand
#include "scene/EntityLists.h"         // EntityLists::List

class Structure;

class LargeDisplacementCommand final : public StructureCommand {
public:
    explicit LargeDisplacementCommand(double threshold = 0.5) : threshold(threshold) {}
    // On the selected scene atoms, or when none is selected on the asymmetric-unit, unit-cell and
    // scene atoms in turn. True when at least one atom was switched to Sphere.
    bool execute(Structure& structure) override;

    double threshold = 0.5;   // Å², compared with (U11 + U22 + U33) / 3, strictly greater
};

// The per-list step: every atom with a displacement component, drawn Ellipsoid or Ellipsoid with
// Lines, whose mean diagonal displacement exceeds the threshold becomes a Sphere (which resets
// its radius and model matrix). True when any atom was switched. Takes the structure lock itself.
bool markLargeDisplacements(Structure& structure, const EntityLists::List& atoms, double threshold);

// How an occupancy compares with the value; other codes select nothing.
enum class ValueRelation : std::int32_t {
    Less = 0,
    LessOrEqual = 1,
    Equal = 2,         // exact single-precision equality
    Greater = 3,
    GreaterOrEqual = 4,
};

class SelectByValueCommand final : public StructureCommand {
public:
    SelectByValueCommand(float value, std::int32_t relation, bool clearFirst)
        : value(value), relation(relation), clearFirst(clearFirst ? 1 : 0) {}
    // Optionally deselects the selected atoms first, then selects each visible scene atom whose
    // occupancy (1 without one) stands in the relation to value. The selection mode and filter of
    // the structure apply. Answers changed.
    bool execute(Structure& structure) override;

    float value = 0.0f;
    std::int32_t relation = 0;   // ValueRelation
    std::uint8_t clearFirst = 0;
    std::uint8_t changed = 0;    // written by execute: some atom was newly selected
};
