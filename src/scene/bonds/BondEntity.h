// The bond handle: accessors of a bond entity and its geometry from the positions of its two
// atoms. Bonds store their two atoms with the smaller entity id first; every reader may rely on
// that order. Bonds are created by the bond manager of the bonding layer (chemistry/BondManager.h).
#pragma once

#include <array>                  // midpoints
#include <cmath>                  // std::sqrt
#include <cstdint>                // BondType bytes
#include <utility>                // std::pair

#include "kernel/crystal/LinearAlgebra.h"      // Mat3f, Vec3f
#include "kernel/crystal/RotationFromZAxis.h"  // rotationFromZAxis
#include "ecs/Entity.h"           // entt::entity
#include "scene/Components.h"     // the geometry components
#include "scene/EntityHandle.h"   // EntityHandle
#include "scene/bonds/BondComponents.h"  // Scene::RotationMatrixComponent
#include "settings/Color.h"       // ColorRgba

class Structure;

// The bond colour when neither a design nor an atom gives one: RGB 255, 140, 0, opaque.
inline constexpr ColorRgba kDefaultBondColor = colorFromBytes(255, 140, 0);

class BondEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    BondEntity() = default;
    ~BondEntity() override = default;

    // Plain reads and writes; the caller holds the structure lock as needed and has checked that
    // the entity is a live bond.
    std::uint8_t getType() const;
    float getLength() const;
    void setFragments(std::uint8_t fragments);
    entt::entity getAtomA() const;   // null when the bond has no connectivity
    entt::entity getAtomB() const;
    std::array<double, 3> getCoordinate() const;   // the midpoint
    float getRadius() const;
    void setRadius(float radius);   // then updateGeometry
    int getStyle() const;           // 0 "By Atoms", 1 "Single Color", 2 "Two Colors"
    void setStyle(int style);
    // Style 0: the colour of the first (second) atom, the default bond colour when that atom is
    // not valid; otherwise the bond's own colour.
    ColorRgba getFirstColor() const;
    ColorRgba getSecondColor() const;
    bool isOpaque() const;
    // Midpoint, direction, unit direction, length, rotation and model matrix from the atoms'
    // positions, the radius and the structure's bond scaling. No lock.
    void updateGeometry();
};

// Everything updateGeometry derives from the two atom positions, the radius and the structure's
// bond scaling; bulk creation computes it the same way.
struct BondGeometry {
    Scene::CoordinateComponent midpoint;
    Scene::DirectionComponent direction;
    Scene::NormalizedDirectionComponent unit;
    float length = 0.0f;
    Scene::RotationMatrixComponent rotation;
    Scene::ModelMatrixComponent model;
};

// Inline: the bulk creation of a million bonds calls it once per bond.
inline BondGeometry bondGeometry(const std::array<double, 3>& pa, const std::array<double, 3>& pb, float radius,
                                 float bondScale)
{
    BondGeometry g;
    const double mid[3] = {(pa[0] + pb[0]) * 0.5, (pa[1] + pb[1]) * 0.5, (pa[2] + pb[2]) * 0.5};
    const double v[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    g.midpoint = {mid[0], mid[1], mid[2]};
    g.direction = {v[0], v[1], v[2]};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    g.length = static_cast<float>(length);
    Vec3f n{0.0f, 0.0f, 1.0f};
    if (length > 0.0) {
        const float inv = 1.0f / g.length;
        n = {static_cast<float>(v[0]) * inv, static_cast<float>(v[1]) * inv, static_cast<float>(v[2]) * inv};
    }
    g.unit = {n.x, n.y, n.z};
    const Mat3f r = rotationFromZAxis(n);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            g.rotation.m[4 * c + row] = r.m[3 * c + row];
    const float scaled = radius * bondScale;
    const float columnScale[3] = {scaled, scaled, g.length};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row)
            g.model.m[4 * c + row] = g.rotation.m[4 * c + row] * columnScale[c];
    g.model.m[12] = static_cast<float>(mid[0]);
    g.model.m[13] = static_cast<float>(mid[1]);
    g.model.m[14] = static_cast<float>(mid[2]);
    g.model.m[15] = 1.0f;
    return g;
}
