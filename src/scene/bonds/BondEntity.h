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
#include "ecs/EcsFwd.h"           // entt::entity, entt::registry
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
    // not valid; otherwise the bond's own colour (storedBondColors).
    ColorRgba getFirstColor() const;
    ColorRgba getSecondColor() const;
    // The bond's own colours, whatever its style (storeBondColors).
    void setColors(const ColorRgba& first, const ColorRgba& second);
    bool isOpaque() const;
    // Midpoint, unit direction and length from the atoms' positions. No lock.
    void updateGeometry();
    // Not stored per bond, since they follow from what is (a million bonds would hold 170 MB of
    // them): the vector from the first atom to the second (zero without both atoms), as
    // updateGeometry took it; the rotation that turns z onto the stored unit direction (the
    // identity without one); the cylinder's model matrix from the stored geometry, the radius and
    // the structure's bond scaling (bondModelMatrix).
    std::array<double, 3> getDirection() const;
    Scene::RotationMatrixComponent getRotation() const;
    Scene::ModelMatrixComponent getModelMatrix() const;
};

// A bond's own colours (those of styles 1 and 2, kept under style 0 for a later change of style)
// are kDefaultBondColor for both halves, what a design without colours gives, unless the bond
// carries a Scene::BondColorComponent: only a bond whose colours differ from those carries one,
// since most bonds take their colours from their atoms and the component would cost about 120 B
// per atom. "Differ" is bit for bit, so that every stored colour reads back as it was written.
[[nodiscard]] bool areDefaultBondColors(const ColorRgba& first, const ColorRgba& second);
// The bond's own colours. No lock.
[[nodiscard]] Scene::BondColorComponent storedBondColors(const entt::registry& registry, entt::entity bond);
// Stores them: adds, replaces or removes the component. No lock (the caller holds it exclusively).
void storeBondColors(entt::registry& registry, entt::entity bond, const ColorRgba& first, const ColorRgba& second);

// Everything updateGeometry stores, derived from the two atom positions; bulk creation computes
// it the same way.
struct BondGeometry {
    Scene::CoordinateComponent midpoint;
    Scene::NormalizedDirectionComponent unit;
    float length = 0.0f;
};

// The rotation (column-major 4 × 4) that turns z onto the unit vector n.
inline Scene::RotationMatrixComponent bondRotation(const Vec3f& n)
{
    Scene::RotationMatrixComponent rotation;
    const Mat3f r = rotationFromZAxis(n);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            rotation.m[4 * c + row] = r.m[3 * c + row];
    return rotation;
}

// A bond cylinder's model matrix: the rotation onto `unit` with columns 0 and 1 scaled by
// `scaledRadius` (the radius times the bond scaling) and column 2 by `length`, placed at the
// midpoint; the identity for a bond whose geometry was never computed (a zero unit direction).
// Inline: the gathering of a million bonds calls it once per bond.
inline Scene::ModelMatrixComponent bondModelMatrix(const Scene::CoordinateComponent& midpoint,
                                                   const Scene::NormalizedDirectionComponent& unit, float length,
                                                   float scaledRadius)
{
    Scene::ModelMatrixComponent model;
    if (unit.x == 0.0f && unit.y == 0.0f && unit.z == 0.0f)
        return model;
    const Scene::RotationMatrixComponent rotation = bondRotation({unit.x, unit.y, unit.z});
    const float columnScale[3] = {scaledRadius, scaledRadius, length};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row)
            model.m[4 * c + row] = rotation.m[4 * c + row] * columnScale[c];
    model.m[12] = static_cast<float>(midpoint.x);
    model.m[13] = static_cast<float>(midpoint.y);
    model.m[14] = static_cast<float>(midpoint.z);
    model.m[15] = 1.0f;
    return model;
}

// Inline: the bulk creation of a million bonds calls it once per bond.
inline BondGeometry bondGeometry(const std::array<double, 3>& pa, const std::array<double, 3>& pb)
{
    BondGeometry g;
    const double mid[3] = {(pa[0] + pb[0]) * 0.5, (pa[1] + pb[1]) * 0.5, (pa[2] + pb[2]) * 0.5};
    const double v[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    g.midpoint = {mid[0], mid[1], mid[2]};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    g.length = static_cast<float>(length);
    Vec3f n{0.0f, 0.0f, 1.0f};
    if (length > 0.0) {
        const float inv = 1.0f / g.length;
        n = {static_cast<float>(v[0]) * inv, static_cast<float>(v[1]) * inv, static_cast<float>(v[2]) * inv};
    }
    g.unit = {n.x, n.y, n.z};
    return g;
}
