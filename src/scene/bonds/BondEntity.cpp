/*
 * Gives access to a bond's stored data and derives its geometry from the two atoms it joins.
 * updateGeometry stores midpoint, length and unit direction; the rotation and model matrix are
 * worked out from those on each request, so they are only as current as its last run. Colours come
 * from the atoms under style 0 and from the bond's own record under the other styles.
 */
#include "scene/bonds/BondEntity.h"

#include <cstring>                        // std::memcmp

#include "scene/Structure.h"              // Structure
#include "scene/atoms/AtomEntity.h"       // atom positions and colours
#include "scene/bonds/BondVisibility.h"   // drawnBondRadius
#include "scene/contexts/StructureContexts.h"  // bond scaling

std::uint8_t BondEntity::getType() const
{
    // get, unlike try_get, requires the component to exist, so the entity must be a complete bond.
    return structure->registry.get<Scene::BondTypeComponent>(entity).type;
}

float BondEntity::getLength() const
{
    return structure->registry.get<Scene::LengthComponent>(entity).length;
}

void BondEntity::setFragments(std::uint8_t fragments)
{
    structure->registry.get<Scene::BondTypeComponent>(entity).fragments = fragments;
}

entt::entity BondEntity::getAtomA() const
{
    // try_get lets a bond without connectivity answer null, which getDirection and the colour
    // getters test for.
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomA : entt::entity{entt::null};
}

entt::entity BondEntity::getAtomB() const
{
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomB : entt::entity{entt::null};
}

std::array<double, 3> BondEntity::getCoordinate() const
{
    const auto& c = structure->registry.get<Scene::CoordinateComponent>(entity);
    return {c.x, c.y, c.z};
}

float BondEntity::getRadius() const
{
    return structure->registry.get<Scene::RadiusComponent>(entity).radius;
}

void BondEntity::setRadius(float radius)
{
    structure->registry.get<Scene::RadiusComponent>(entity).radius = radius;
    // The stored geometry does not contain the radius; this call refreshes midpoint, length and
    // direction from the atoms' current positions. getModelMatrix picks up the new radius when it
    // is next asked.
    updateGeometry();
}

int BondEntity::getStyle() const
{
    return structure->registry.get<Scene::UnionStyleComponent>(entity).style;
}

void BondEntity::setStyle(int style)
{
    structure->registry.get<Scene::UnionStyleComponent>(entity).style = style;
}

namespace {

ColorRgba atomColorOr(Structure* structure, entt::entity atom)
{
    // The validity test matters besides the null test, because a stored id can outlast its atom
    // once that atom is destroyed.
    if (atom == entt::null || !structure->registry.valid(atom))
        return kDefaultBondColor;
    return AtomEntity(structure, atom).getColor();
}

}  // namespace

bool areDefaultBondColors(const ColorRgba& first, const ColorRgba& second)
{
    // Comparing bytes tells 0.0 from -0.0, which == would treat as equal, so such a colour is
    // stored and not dropped as a default.
    return std::memcmp(&first, &kDefaultBondColor, sizeof(ColorRgba)) == 0
        && std::memcmp(&second, &kDefaultBondColor, sizeof(ColorRgba)) == 0;
}

Scene::BondColorComponent storedBondColors(const entt::registry& registry, entt::entity bond)
{
    const auto* colors = registry.try_get<Scene::BondColorComponent>(bond);
    return colors != nullptr ? *colors : Scene::BondColorComponent{kDefaultBondColor, kDefaultBondColor};
}

void storeBondColors(entt::registry& registry, entt::entity bond, const ColorRgba& first, const ColorRgba& second)
{
    // Removing also clears colours stored earlier; otherwise a bond set from red back to the
    // default would still read as red. If only one half differs from the default, both halves are
    // stored.
    if (areDefaultBondColors(first, second))
        registry.remove<Scene::BondColorComponent>(bond);
    else
        registry.emplace_or_replace<Scene::BondColorComponent>(bond, first, second);
}

ColorRgba BondEntity::getFirstColor() const
{
    // Under style 0 the atom is asked each time, so a recoloured atom shows on its bonds without
    // any update here.
    if (getStyle() != 0)
        return storedBondColors(structure->registry, entity).first;
    return atomColorOr(structure, getAtomA());
}

ColorRgba BondEntity::getSecondColor() const
{
    if (getStyle() != 0)
        return storedBondColors(structure->registry, entity).second;
    return atomColorOr(structure, getAtomB());
}

void BondEntity::setColors(const ColorRgba& first, const ColorRgba& second)
{
    // The style stays as it is: under style 0 these colours are kept but do not show until
    // setStyle picks another style.
    storeBondColors(structure->registry, entity, first, second);
}

bool BondEntity::isOpaque() const
{
    if (getStyle() != 0) {
        const Scene::BondColorComponent colors = storedBondColors(structure->registry, entity);
        // Both halves must be opaque; an alpha of 0.99 in one is enough to make the whole bond
        // count as transparent.
        return colors.first.a >= 1.0f && colors.second.a >= 1.0f;
    }
    return AtomEntity(structure, getAtomA()).isOpaque() && AtomEntity(structure, getAtomB()).isOpaque();
}

void BondEntity::updateGeometry()
{
    entt::registry& registry = structure->registry;
    // Atoms at (0, 0, 0) and (0, 0, 2) give midpoint (0, 0, 1), length 2 and unit (0, 0, 1).
    // Coinciding atoms give length 0 with the unit left at (0, 0, 1), so the division by length is
    // avoided.
    const BondGeometry g = bondGeometry(AtomEntity(structure, getAtomA()).getCoordinate(),
                                        AtomEntity(structure, getAtomB()).getCoordinate());
    // emplace_or_replace serves both a new bond without these components and a later refresh.
    registry.emplace_or_replace<Scene::CoordinateComponent>(entity, g.midpoint);
    registry.emplace_or_replace<Scene::LengthComponent>(entity, g.length);
    registry.emplace_or_replace<Scene::NormalizedDirectionComponent>(entity, g.unit);
}

std::array<double, 3> BondEntity::getDirection() const
{
    const entt::entity a = getAtomA(), b = getAtomB();
    if (a == entt::null || b == entt::null || !structure->registry.valid(a) || !structure->registry.valid(b))
        return {0.0, 0.0, 0.0};
    // These are the present positions, so after an atom moves the result can differ from the
    // stored unit direction until updateGeometry runs. It is not normalised: from (1, 0, 0) to (4,
    // 0, 0) it is (3, 0, 0).
    const std::array<double, 3> pa = AtomEntity(structure, a).getCoordinate();
    const std::array<double, 3> pb = AtomEntity(structure, b).getCoordinate();
    return {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
}

Scene::RotationMatrixComponent BondEntity::getRotation() const
{
    const auto* unit = structure->registry.try_get<Scene::NormalizedDirectionComponent>(entity);
    // A zero vector has no direction to turn z onto, so it is treated like a missing component.
    if (unit == nullptr || (unit->x == 0.0f && unit->y == 0.0f && unit->z == 0.0f))
        return {};
    return bondRotation({unit->x, unit->y, unit->z});
}

Scene::ModelMatrixComponent BondEntity::getModelMatrix() const
{
    const entt::registry& registry = structure->registry;
    const auto* midpoint = registry.try_get<Scene::CoordinateComponent>(entity);
    const auto* unit = registry.try_get<Scene::NormalizedDirectionComponent>(entity);
    const auto* length = registry.try_get<Scene::LengthComponent>(entity);
    // The radius is only tested for here, since drawnBondRadius below is given the entity and not
    // a value.
    if (midpoint == nullptr || unit == nullptr || length == nullptr || !registry.all_of<Scene::RadiusComponent>(entity))
        return {};
    // With a drawn radius of 0.1 and a length of 2, the first two columns of the rotation are
    // scaled by 0.1 and the third by 2.
    return bondModelMatrix(*midpoint, *unit, length->length,
                           drawnBondRadius(*structure, entity, getSceneContext(*structure).bondScale));
}
