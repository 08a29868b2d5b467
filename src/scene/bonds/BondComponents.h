// Components of bonds.
#pragma once

#include <cstdint>        // fixed-width fields

#include "ecs/Entity.h"   // entt::entity
#include "settings/Color.h"  // ColorRgba

namespace Scene {

// The two atoms a bond joins, first atom then second atom.
struct BondConnectivityComponent {
    entt::entity atomA = entt::null;
    entt::entity atomB = entt::null;
};

struct BondTypeComponent {
    std::uint8_t type = 1;        // BondType
    std::uint8_t fragments = 1;   // 1 to 255
};

struct BondColorComponent {
    ColorRgba first;
    ColorRgba second;
};

struct BondOrderComponent {
    float order = 1.0f;
};

struct BondIDComponent {
    std::uint32_t id = 0;
};

// Plane normal of multiple bonds.
struct BondPlaneComponent {
    float normal[3] = {0, 0, 1};
};

struct RotationMatrixComponent {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Whole-structure bond statistics (a registry context record of bond determination).
struct BondStatistics {
    std::uint32_t bondCount = 0;
    float minLength = 0.0f;
    float maxLength = 0.0f;
};

}  // namespace Scene
