#include "chemistry/BondManager.h"

#include <cmath>                          // std::sqrt
#include <mutex>                          // std::unique_lock
#include <shared_mutex>                   // std::shared_lock

#include "chemistry/RotationFromZAxis.h"  // rotationFromZAxis
#include "scene/AtomEntity.h"             // atom positions and colours
#include "scene/BondComponents.h"         // bond components
#include "scene/Components.h"             // shared components
#include "scene/Structure.h"              // Structure
#include "scene/StructureContexts.h"      // bond scaling
#include "scene/StructureList.h"          // the document's bond-design service
#include "settings/BondDesignRules.h"     // BondDesign

// ---------------------------------------------------------------------------------------------
// BondEntity
// ---------------------------------------------------------------------------------------------

std::uint8_t BondEntity::getType() const
{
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
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomA : entt::entity{entt::null};
}

entt::entity BondEntity::getAtomB() const
{
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomB : entt::entity{entt::null};
}

std::pair<entt::entity, entt::entity> BondEntity::getAtoms() const
{
    return {getAtomA(), getAtomB()};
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
    if (atom == entt::null || !structure->registry.valid(atom))
        return kDefaultBondColor;
    return AtomEntity(structure, atom).getColor();
}

}  // namespace

ColorRgba BondEntity::getFirstColor() const
{
    if (getStyle() != 0)
        return structure->registry.get<Scene::BondColorComponent>(entity).first;
    return atomColorOr(structure, getAtomA());
}

ColorRgba BondEntity::getSecondColor() const
{
    if (getStyle() != 0)
        return structure->registry.get<Scene::BondColorComponent>(entity).second;
    return atomColorOr(structure, getAtomB());
}

bool BondEntity::isOpaque() const
{
    if (getStyle() != 0) {
        const auto& colors = structure->registry.get<Scene::BondColorComponent>(entity);
        return colors.first.a >= 1.0f && colors.second.a >= 1.0f;
    }
    return AtomEntity(structure, getAtomA()).isOpaque() && AtomEntity(structure, getAtomB()).isOpaque();
}

void BondEntity::updateGeometry()
{
    entt::registry& registry = structure->registry;
    const std::array<double, 3> pa = AtomEntity(structure, getAtomA()).getCoordinate();
    const std::array<double, 3> pb = AtomEntity(structure, getAtomB()).getCoordinate();
    const double mid[3] = {(pa[0] + pb[0]) * 0.5, (pa[1] + pb[1]) * 0.5, (pa[2] + pb[2]) * 0.5};
    const double v[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    registry.emplace_or_replace<Scene::CoordinateComponent>(entity, mid[0], mid[1], mid[2]);
    registry.emplace_or_replace<Scene::DirectionComponent>(entity, v[0], v[1], v[2]);
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float lengthF = static_cast<float>(length);
    registry.emplace_or_replace<Scene::LengthComponent>(entity, lengthF);
    Vec3f n{0.0f, 0.0f, 1.0f};
    if (length > 0.0) {
        const float inv = 1.0f / lengthF;
        n = {static_cast<float>(v[0]) * inv, static_cast<float>(v[1]) * inv, static_cast<float>(v[2]) * inv};
    }
    registry.emplace_or_replace<Scene::NormalizedDirectionComponent>(entity, n.x, n.y, n.z);
    const Mat3f r = rotationFromZAxis(n);
    Scene::RotationMatrixComponent rotation;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            rotation.m[4 * c + row] = r.m[3 * c + row];
    const float radius = registry.get<Scene::RadiusComponent>(entity).radius;
    const float scaled = radius * getSceneContext(*structure).bondScale;
    Scene::ModelMatrixComponent model;
    const float columnScale[3] = {scaled, scaled, lengthF};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row)
            model.m[4 * c + row] = rotation.m[4 * c + row] * columnScale[c];
    model.m[12] = static_cast<float>(mid[0]);
    model.m[13] = static_cast<float>(mid[1]);
    model.m[14] = static_cast<float>(mid[2]);
    model.m[15] = 1.0f;
    registry.emplace_or_replace<Scene::RotationMatrixComponent>(entity, rotation);
    registry.emplace_or_replace<Scene::ModelMatrixComponent>(entity, model);
}

// ---------------------------------------------------------------------------------------------
// BondManager
// ---------------------------------------------------------------------------------------------

BondEntity BondManager::createBond(entt::entity a, entt::entity b, std::uint8_t type, int mode)
{
    if (a == entt::null || b == entt::null || a == b || !owner->isValidEntity(a) || !owner->isValidEntity(b))
        return BondEntity(owner, entt::null);
    const auto ia = entt::to_integral(a);
    const auto ib = entt::to_integral(b);
    const entt::entity first{ia < ib ? ia : ib};
    const entt::entity second{ia < ib ? ib : ia};
    if (mode == 1) {
        std::shared_lock hold(owner->lock);
        if (const auto* links = owner->registry.find_storage<Scene::BondConnectivityComponent>()) {
            const entt::basic_sparse_set& set = *links;
            for (const entt::entity bond : set) {   // last packed entry first
                const auto& link = links->get(bond);
                if (link.atomA == first && link.atomB == second)
                    return BondEntity(owner, entt::null);
            }
        }
    }
    const entt::entity entity = owner->createEntity();
    BondDesign design;
    if (mode != 2 && owner->document != nullptr && owner->document->services.matchBondDesign != nullptr) {
        std::uint8_t za = 0;
        std::uint8_t zb = 0;
        {
            std::shared_lock hold(owner->lock);
            za = AtomEntity(owner, first).getElement();
            zb = AtomEntity(owner, second).getElement();
        }
        owner->document->services.matchBondDesign(design, static_cast<std::int8_t>(type), za, zb);
    }
    {
        std::unique_lock hold(owner->lock);
        entt::registry& r = owner->registry;
        r.emplace<Scene::BondComponent>(entity);
        r.emplace<Scene::RenderableComponent>(entity);
        r.emplace<Scene::VisibleComponent>(entity);
        r.emplace<Scene::SelectableComponent>(entity);
        if (design.lighting)
            r.emplace<Scene::EnableLightingComponent>(entity);
        r.emplace<Scene::CoordinateComponent>(entity);
        r.emplace<Scene::ModelMatrixComponent>(entity);
        r.emplace<Scene::RotationMatrixComponent>(entity);
        r.emplace<Scene::BondConnectivityComponent>(entity, first, second);
        r.emplace<Scene::DirectionComponent>(entity);
        r.emplace<Scene::NormalizedDirectionComponent>(entity);
        r.emplace<Scene::BondTypeComponent>(entity, type, design.fragments);
        r.emplace<Scene::BondColorComponent>(entity, design.firstColor, design.secondColor);
        r.emplace<Scene::UnionStyleComponent>(entity, design.bondStyle);
        r.emplace<Scene::LengthComponent>(entity, 1.0f);
        r.emplace<Scene::RadiusComponent>(entity, design.radius);
    }
    BondEntity bond(owner, entity);
    if (mode != 2) {
        owner->bondAngleJob.markDirty();
        bond.updateGeometry();
    }
    return bond;
}

bool BondManager::isBond(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::BondComponent>(entity);
}

std::vector<entt::entity> BondManager::bondsOfAtom(entt::entity atom) const
{
    std::vector<entt::entity> bonds;
    if (atom == entt::null || !owner->atomManager.isAtom(atom))
        return bonds;
    std::shared_lock hold(owner->lock);
    const auto* links = owner->registry.find_storage<Scene::BondConnectivityComponent>();
    if (links == nullptr)
        return bonds;
    const entt::basic_sparse_set& set = *links;
    for (const entt::entity bond : set) {   // last packed entry first
        const auto& link = links->get(bond);
        if (link.atomA == atom || link.atomB == atom)
            bonds.push_back(bond);
    }
    return bonds;
}

void BondManager::setColor(entt::entity bond, const ColorRgba& color)
{
    auto& colors = owner->registry.get<Scene::BondColorComponent>(bond);
    colors.first = color;
    colors.second = color;
}

// ---------------------------------------------------------------------------------------------
// BondsOfAtomIndex
// ---------------------------------------------------------------------------------------------

BondsOfAtomIndex::BondsOfAtomIndex(const Structure& structure)
{
    std::shared_lock hold(structure.lock);
    const auto* links = structure.registry.find_storage<Scene::BondConnectivityComponent>();
    if (links == nullptr)
        return;
    const entt::basic_sparse_set& set = *links;
    for (const entt::entity bond : set) {   // the order of bondsOfAtom
        const auto& link = links->get(bond);
        for (const entt::entity atom : {link.atomA, link.atomB}) {
            if (atom == entt::null)
                continue;
            byAtom[entt::to_integral(atom)].push_back(bond);
            if (link.atomA == link.atomB)
                break;
        }
    }
}

const std::vector<entt::entity>& BondsOfAtomIndex::of(entt::entity atom) const
{
    const auto it = byAtom.find(entt::to_integral(atom));
    return it == byAtom.end() ? empty : it->second;
}
