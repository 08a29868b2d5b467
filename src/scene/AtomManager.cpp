// Atom creation, cloning between kinds and the atom kind tests.
#include "scene/AtomManager.h"

#include "scene/AtomComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

AtomEntity AtomManager::createAtom(std::uint8_t element, const std::array<double, 3>& position,
                                   const std::string& name, AtomKind kind)
{
    const entt::entity entity = owner->createEntity();
    const DocumentServices* services = owner->document != nullptr ? &owner->document->services : nullptr;
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    owner->addAtomKindFlags(kind, entity);
    registry.emplace<Scene::CoordinateComponent>(entity, position[0], position[1], position[2]);
    registry.emplace<Scene::FractionalCoordinateComponent>(entity, position[0], position[1], position[2]);
    registry.emplace<Scene::CellTupleComponent>(entity);
    registry.emplace<Scene::ColorComponent>(entity, services && services->atomColor ? services->atomColor(element)
                                                                                    : ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    registry.emplace<Scene::TagComponent>(entity, name);
    registry.emplace<Scene::ModelMatrixComponent>(entity);
    registry.emplace<Scene::UnionStyleComponent>(entity, 0);
    ++counter;
    registry.emplace<Scene::AtomIDComponent>(entity, counter, 0u);
    registry.emplace<Scene::AtomDataComponent>(entity, element, std::uint8_t{0});
    registry.emplace<Scene::AtomRadiusComponent>(entity,
                                                 services && services->atomRadius ? services->atomRadius(element) : 1.0);
    registry.emplace<Scene::MassComponent>(entity, services && services->atomicMass ? services->atomicMass(element) : 1.0);
    AtomEntity atom(owner, entity);
    atom.updateModelMatrix();
    return atom;
}

namespace {

// The value is copied out before the emplacement, which may grow the storage it lives in.
template<typename T>
void copyComponent(entt::registry& registry, entt::entity from, entt::entity to)
{
    if (const T* value = registry.try_get<T>(from)) {
        T copy = *value;
        registry.emplace_or_replace<T>(to, std::move(copy));
    }
}

template<typename... T>
void copyComponents(entt::registry& registry, entt::entity from, entt::entity to)
{
    (copyComponent<T>(registry, from, to), ...);
}

}  // namespace

AtomEntity AtomManager::cloneAtom(entt::entity source, AtomKind kind)
{
    if (!owner->isValidEntity(source) || !owner->isAnyAtom(source))
        return AtomEntity(owner, entt::null);
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    if (!registry.valid(source)) {   // purged meanwhile: leave an empty entity for the next purge
        registry.emplace<Scene::DeletedComponent>(entity);
        return AtomEntity(owner, entt::null);
    }
    owner->addAtomKindFlags(kind, entity);
    using namespace Scene;
    copyComponents<CoordinateComponent, FractionalCoordinateComponent, CellTupleComponent, ColorComponent,
                   TagComponent, LineColorComponent, LineWidthComponent, ModelMatrixComponent, NoteComponent,
                   UnionStyleComponent, AttachedHydrogenComponent, AtomIDComponent, AtomDataComponent,
                   AtomDisplacementComponent, AtomHybridizationComponent, PolyhedronHullComponent,
                   AtomRadiusComponent, AtomProbabilityComponent, OxidationStateComponent, NuclearChargeComponent,
                   ElectronicChargeComponent, TotalChargeComponent, MassComponent, OccupancyComponent,
                   WyckoffPositionComponent>(registry, source, entity);
    return AtomEntity(owner, entity);
}

bool AtomManager::isAtom(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::AtomComponent>(entity);
}

bool AtomManager::isAsymmetricUnitAtom(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::AsymmetricUnitCellAtomComponent>(entity);
}

bool AtomManager::isUnitCellAtom(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::UnitCellAtomComponent>(entity);
}
