// The kind manager of lines: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include <array>          // end points

#include "ecs/Entity.h"   // entt::entity
#include "scene/lines/LineEntity.h" // LineEntity

class Structure;

class LineManager {
public:
    explicit LineManager(Structure* owner) : owner(owner) {}
    LineManager(const LineManager&) = delete;
    LineManager& operator=(const LineManager&) = delete;

    // A line from start to end (Cartesian, Å) of the colour and cylinder radius, named
    // "Line {:d}" after the incremented counter. The caller holds no structure lock.
    LineEntity createLine(const std::array<double, 3>& start, const std::array<double, 3>& end, const ColorRgba& color,
                          float width);

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::LineComponent. Takes the structure lock shared for each of the two tests.
    bool isLine(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
