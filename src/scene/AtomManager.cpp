// Atom creation, cloning between kinds and the atom kind tests.
#include "scene/AtomManager.h"

#include <tuple>   // the per-batch storages

#include "scene/AtomComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/StructureContexts.h"
#include "scene/StructureList.h"

// The entity is created before this method takes the structure lock, and all components then go in
// under one exclusive hold, so no reader that takes the lock sees a half-built atom. Since the
// lock is taken here, a caller already holding it would block itself.
AtomEntity AtomManager::createAtom(std::uint8_t element, const std::array<double, 3>& position,
                                   const std::string& name, AtomKind kind)
{
    const entt::entity entity = owner->createEntity();
    // A structure without a document leaves this null, and each service may also be unset on its
    // own. The fallbacks are then white, radius 1.0 and mass 1.0.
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
    // Incremented before use and under the exclusive lock: with the counter at 0, the first atom
    // gets id 1. Clones copy the id component instead and leave the counter alone, which is how
    // copies of one atom share an id.
    ++counter;
    registry.emplace<Scene::AtomIDComponent>(entity, counter, 0u);
    registry.emplace<Scene::AtomDataComponent>(entity, element, std::uint8_t{0});
    registry.emplace<Scene::AtomRadiusComponent>(entity,
                                                 services && services->atomRadius ? services->atomRadius(element) : 1.0);
    registry.emplace<Scene::MassComponent>(entity, services && services->atomicMass ? services->atomicMass(element) : 1.0);
    AtomEntity atom(owner, entity);
    // Runs after the position and radius are in the registry and while the exclusive lock is still
    // held.
    atom.updateModelMatrix();
    return atom;
}

namespace {

// The value is copied out before the emplacement, which may grow the storage it lives in.
template<typename T>
void copyComponent(entt::registry& registry, entt::entity from, entt::entity to)
{
    // A component the source lacks is skipped, and the target then keeps whatever it had.
    // emplace_or_replace also accepts a target that already carries T, which a plain emplace does
    // not.
    if (const T* value = registry.try_get<T>(from)) {
        T copy = *value;
        registry.emplace_or_replace<T>(to, std::move(copy));
    }
}

// The comma fold runs the copies from left to right, with a registry lookup per type and per atom;
// PlacedCopyPools avoids that cost for batches.
template<typename... T>
void copyComponentList(entt::registry& registry, entt::entity from, entt::entity to)
{
    (copyComponent<T>(registry, from, to), ...);
}

// The data components a clone takes over from its source: not the kind flags, the cell shift,
// parent and child links or update requests.
void copyAtomData(entt::registry& registry, entt::entity from, entt::entity to)
{
    using namespace Scene;
    // Keep this list in step with PlacedAtomDataPools below. The two differ by
    // CoordinateComponent, FractionalCoordinateComponent, CellTupleComponent and
    // ModelMatrixComponent, so a new data component belongs in both unless a placed copy computes
    // its own.
    copyComponentList<CoordinateComponent, FractionalCoordinateComponent, CellTupleComponent, ColorComponent,
                      TagComponent, LineColorComponent, LineWidthComponent, ModelMatrixComponent, NoteComponent,
                      UnionStyleComponent, AttachedHydrogenComponent, AtomIDComponent, AtomDataComponent,
                      AtomDisplacementComponent, AtomHybridizationComponent, PolyhedronHullComponent,
                      AtomRadiusComponent, AtomProbabilityComponent, OxidationStateComponent,
                      NuclearChargeComponent, ElectronicChargeComponent, TotalChargeComponent, MassComponent,
                      OccupancyComponent, WyckoffPositionComponent>(registry, from, to);
}

// The storages of the copied data components, looked up once for a whole batch. Position, cell
// tuple and model matrix are left out: a placed copy gets its own.
template<typename... T>
class PlacedCopyPools {
public:
    // The pointers are looked up at construction and not refreshed, so an instance is meant for
    // one batch under one hold of the structure lock.
    explicit PlacedCopyPools(entt::registry& registry) : pools_(registry.find_storage<T>()...) {}

    // The destination is fresh, so every component is emplaced, never replaced.
    void copy(entt::entity from, entt::entity to)
    {
        // Unpacks the tuple into one copyOne call per storage, in the order of the type list.
        std::apply([&](auto*... pool) { (copyOne(pool, from, to), ...); }, pools_);
    }

private:
    template<typename Pool>
    static void copyOne(Pool* pool, entt::entity from, entt::entity to)
    {
        // No storage means that no entity has received this component so far, so there is nothing
        // to copy.
        if (pool == nullptr)
            return;
        if (const auto* value = pool->try_get(from)) {
            auto copy = *value;   // copied out first: the emplacement may add a page
            pool->emplace(to, std::move(copy));
        }
    }

    std::tuple<entt::storage_for_t<T>*...> pools_;
};

using PlacedAtomDataPools =
    PlacedCopyPools<Scene::ColorComponent, Scene::TagComponent, Scene::LineColorComponent, Scene::LineWidthComponent,
                    Scene::NoteComponent, Scene::UnionStyleComponent, Scene::AttachedHydrogenComponent,
                    Scene::AtomIDComponent, Scene::AtomDataComponent, Scene::AtomDisplacementComponent,
                    Scene::AtomHybridizationComponent, Scene::PolyhedronHullComponent, Scene::AtomRadiusComponent,
                    Scene::AtomProbabilityComponent, Scene::OxidationStateComponent, Scene::NuclearChargeComponent,
                    Scene::ElectronicChargeComponent, Scene::TotalChargeComponent, Scene::MassComponent,
                    Scene::OccupancyComponent, Scene::WyckoffPositionComponent>;

// Takes no lock, so cloneAtomsPlaced can call it while holding the exclusive one. Validity is
// tested first because EnTT requires a valid entity for component queries. An atom marked as
// deleted but not yet purged still counts as an atom.
bool isAtomOfAnyKind(const entt::registry& registry, entt::entity e)
{
    return registry.valid(e) && registry.any_of<Scene::AtomComponent, Scene::AsymmetricUnitCellAtomComponent,
                                                Scene::UnitCellAtomComponent>(e);
}

}  // namespace

AtomEntity AtomManager::cloneAtom(entt::entity source, AtomKind kind)
{
    // Tested before createEntity, so a source that is no atom leaves no stray entity behind.
    if (!owner->isValidEntity(source) || !owner->isAnyAtom(source))
        return AtomEntity(owner, entt::null);
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    // The first test ran before this lock was taken, so another thread may have purged the source
    // in between. EnTT ids carry a version, so a reused slot does not pass for the old source.
    if (!registry.valid(source)) {   // purged meanwhile: leave an empty entity for the next purge
        registry.emplace<Scene::DeletedComponent>(entity);
        return AtomEntity(owner, entt::null);
    }
    // The flags come from the requested kind, not from the source, so a scene atom can be cloned
    // into a unit-cell atom that keeps its id and data.
    owner->addAtomKindFlags(kind, entity);
    copyAtomData(registry, source, entity);
    return AtomEntity(owner, entity);
}

// Copies a whole batch under a single exclusive lock. The output stays aligned with the placements
// by index: if the second of three sources is no atom, the result is entity, null, entity.
void AtomManager::cloneAtomsPlaced(std::span<const AtomPlacement> placements, AtomKind kind,
                                   std::vector<entt::entity>& out)
{
    // Cleared before the early return, so an empty batch does not leave the results of an earlier
    // call.
    out.clear();
    if (placements.empty())
        return;
    out.reserve(placements.size());
    // Stays false when every source is rejected; the structure is then neither flagged as modified
    // nor resorted.
    bool created = false;
    {
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        PlacedAtomDataPools pools(registry);
        for (const AtomPlacement& placement : placements) {
            if (!isAtomOfAnyKind(registry, placement.source)) {
                out.push_back(entt::null);
                continue;
            }
            // Created directly in the registry because the lock is already held. The resort
            // request is made once after the loop instead of per atom.
            const entt::entity entity = registry.create();
            owner->addAtomKindFlags(kind, entity);
            pools.copy(placement.source, entity);
            const std::array<double, 3>& f = placement.fractional;
            const std::array<double, 3>& c = placement.cartesian;
            registry.emplace<Scene::CoordinateComponent>(entity, c[0], c[1], c[2]);
            registry.emplace<Scene::FractionalCoordinateComponent>(entity, f[0], f[1], f[2]);
            AtomEntity atom(owner, entity);
            // Both calls follow the coordinates of the placement. The pools carry neither the cell
            // tuple nor the model matrix, so the values of the source do not reach the copy.
            atom.updateCellTuple();
            atom.updateModelMatrix();
            out.push_back(entity);
            created = true;
        }
        if (created)
            setStructureModified(*owner, true);
    }
    // As createEntity does per entity, after the lock is released.
    if (created)
        owner->entityLists.raiseResortLevel(3);
}

// The kind tests go through isEntityOfKind, which takes the structure lock shared, so they must
// not be called while holding it exclusively.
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
