// Atom creation, cloning between kinds and the atom kind tests.
#include "scene/atoms/AtomManager.h"

#include <algorithm>       // std::clamp
#include <thread>          // hardware_concurrency
#include <tuple>           // the per-batch storages
#include <unordered_map>   // distinct sources

#include "threads/ParallelRanges.h"   // parallelForRanges
#include "scene/atoms/AtomComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

// The one triple is stored unchanged as both the Cartesian and the fractional position, and the
// cell tuple starts at its default instead of being derived from it. Code that knows the cell has
// to set the fractional coordinates on the returned handle, under the structure lock.
AtomEntity AtomManager::createAtom(std::uint8_t element, const std::array<double, 3>& position,
                                   const std::string& name, AtomKind kind)
{
    // The entity is created before the exclusive lock is taken, as in cloneAtom. All components
    // are then added under one hold, so a reader with the shared lock meets either the bare entity
    // or the finished atom.
    const entt::entity entity = owner->createEntity();
    const DocumentServices* services = owner->document != nullptr ? &owner->document->services : nullptr;
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    owner->addAtomKindFlags(kind, entity);
    registry.emplace<Scene::CoordinateComponent>(entity, position[0], position[1], position[2]);
    registry.emplace<Scene::FractionalCoordinateComponent>(entity, position[0], position[1], position[2]);
    registry.emplace<Scene::CellTupleComponent>(entity);
    // Without a document, or with no colour callback set, the atom becomes opaque white; radius
    // and mass fall back to 1.0 in the same way.
    registry.emplace<Scene::ColorComponent>(entity, services && services->atomColor ? services->atomColor(element)
                                                                                    : ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    registry.emplace<Scene::TagComponent>(entity, name);
    registry.emplace<Scene::ModelMatrixComponent>(entity);
    registry.emplace<Scene::UnionStyleComponent>(entity, 0);
    // Incremented under the lock, so no two new atoms draw the same id: with counter at 41 this
    // atom gets 42. createAtoms takes its block of ids from the same counter.
    ++counter;
    registry.emplace<Scene::AtomIDComponent>(entity, counter, 0u);
    registry.emplace<Scene::AtomDataComponent>(entity, element, std::uint8_t{0});
    registry.emplace<Scene::AtomRadiusComponent>(entity,
                                                 services && services->atomRadius ? services->atomRadius(element) : 1.0);
    registry.emplace<Scene::MassComponent>(entity, services && services->atomicMass ? services->atomicMass(element) : 1.0);
    // The matrix comes last because it is computed from the position, style and radius emplaced
    // above. The handle takes no lock itself and relies on the one held here.
    AtomEntity atom(owner, entity);
    atom.updateModelMatrix();
    return atom;
}

namespace {

// The value is copied out before the emplacement, which may grow the storage it lives in.
template<typename T>
void copyComponent(entt::registry& registry, entt::entity from, entt::entity to)
{
    // A source without the component leaves the destination untouched, so optional components stay
    // absent on the clone.
    if (const T* value = registry.try_get<T>(from)) {
        T copy = *value;
        registry.emplace_or_replace<T>(to, std::move(copy));
    }
}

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
    // The atom id is among the copied data, so a clone carries the id of its source and the
    // counter does not move. Position and model matrix are copied together and therefore still
    // match without a recomputation.
    copyComponentList<CoordinateComponent, FractionalCoordinateComponent, CellTupleComponent, ColorComponent,
                      TagComponent, LineColorComponent, LineWidthComponent, ModelMatrixComponent, NoteComponent,
                      UnionStyleComponent, AttachedHydrogenComponent, AtomIDComponent, AtomDataComponent,
                      AtomDisplacementComponent, AtomHybridizationComponent, PolyhedronHullComponent,
                      AtomRadiusComponent, AtomProbabilityComponent, OxidationStateComponent,
                      NuclearChargeComponent, ElectronicChargeComponent, TotalChargeComponent, MassComponent,
                      OccupancyComponent, WyckoffPositionComponent, AtomDisorderComponent>(registry, from, to);
}

// The storages of the copied data components, looked up once for a whole batch, and the copy of
// each into a batch of fresh atoms. Position, cell tuple and model matrix are left out: a placed
// copy gets its own.
template<typename... T>
class PlacedCopyPools {
public:
    // find_storage creates nothing: a component type the registry has no storage for gives a null
    // pointer, which copyPool skips.
    explicit PlacedCopyPools(entt::registry& registry) : pools_(registry.find_storage<T>()...) {}

    // Copy n of every component to[n] from its source (sources[sourceOf[n]]), pool by pool in the
    // order one-at-a-time copying adds them. The destinations are fresh, so every component is
    // emplaced, never replaced. Source elements are read where they are: pages never move.
    void copy(const std::vector<entt::entity>& sources, const std::vector<std::uint32_t>& sourceOf,
              const std::vector<entt::entity>& to, unsigned threads)
    {
        // The comma fold handles the pools strictly one after another in the order of T; threads
        // only divide the work within a single pool.
        std::apply([&](auto*... pool) { (copyPool(pool, sources, sourceOf, to, threads), ...); }, pools_);
    }

private:
    template<typename Pool>
    static void copyPool(Pool* pool, const std::vector<entt::entity>& sources, const std::vector<std::uint32_t>& sourceOf,
                         const std::vector<entt::entity>& to, unsigned threads)
    {
        if (pool == nullptr)
            return;
        using Value = typename Pool::value_type;
        // One lookup per distinct source rather than per copy; null marks a source that lacks this
        // component.
        std::vector<const Value*> values(sources.size());
        bool all = true;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            values[s] = pool->try_get(sources[s]);
            all = all && values[s] != nullptr;
        }
        // When every source has the component, the destinations can be passed on as they are, with
        // no filtered lists to build.
        if (all) {
            pool->emplace_generated(to.data(), to.size(), [&](std::size_t n) { return *values[sourceOf[n]]; }, threads);
            return;
        }
        // Some sources lack the component, so only the copies whose source has it are kept, with
        // chosen[n] and from[n] staying in step. If source 0 has a note, source 1 has none and
        // sourceOf is {0, 1, 0}, chosen becomes {to[0], to[2]}.
        std::vector<entt::entity> chosen;
        std::vector<const Value*> from;
        for (std::size_t n = 0; n < to.size(); ++n)
            if (const Value* v = values[sourceOf[n]]) {
                chosen.push_back(to[n]);
                from.push_back(v);
            }
        pool->emplace_generated(chosen.data(), chosen.size(), [&](std::size_t n) { return *from[n]; }, threads);
    }

    // Borrowed pointers into the registry, possibly null; the object is meant to live only within
    // one hold of the structure lock.
    std::tuple<entt::storage_for_t<T>*...> pools_;
};

using PlacedAtomDataPools =
    PlacedCopyPools<Scene::ColorComponent, Scene::TagComponent, Scene::LineColorComponent, Scene::LineWidthComponent,
                    Scene::NoteComponent, Scene::UnionStyleComponent, Scene::AttachedHydrogenComponent,
                    Scene::AtomIDComponent, Scene::AtomDataComponent, Scene::AtomDisplacementComponent,
                    Scene::AtomHybridizationComponent, Scene::PolyhedronHullComponent, Scene::AtomRadiusComponent,
                    Scene::AtomProbabilityComponent, Scene::OxidationStateComponent, Scene::NuclearChargeComponent,
                    Scene::ElectronicChargeComponent, Scene::TotalChargeComponent, Scene::MassComponent,
                    Scene::OccupancyComponent, Scene::WyckoffPositionComponent, Scene::AtomDisorderComponent>;

// Marks a placement source that is no atom; real values are indices into the list of distinct
// sources.
constexpr std::uint32_t kNoSource = 0xFFFFFFFFu;

// Threads for a batch of new atoms: small batches stay on the calling thread.
unsigned bulkThreads(std::size_t copies)
{
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1. A
    // batch of 16383 runs on one thread; one of 16384 uses 8 on an 8-thread machine and 16 on a
    // 64-thread one.
    return copies < 16384 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

// The caller holds the structure lock. Validity is tested first because any_of may only be asked
// about a live entity.
bool isAtomOfAnyKind(const entt::registry& registry, entt::entity e)
{
    return registry.valid(e) && registry.any_of<Scene::AtomComponent, Scene::AsymmetricUnitCellAtomComponent,
                                                Scene::UnitCellAtomComponent>(e);
}

}  // namespace

// Batch form of createAtom, with empty tags. out[n] is the atom made from elements[n] and
// positions[n]; surplus entries of the longer span are ignored, and out can end up shorter than
// the input when entity ids run out.
void AtomManager::createAtoms(std::span<const std::uint8_t> elements, std::span<const std::array<double, 3>> positions,
                              AtomKind kind, std::vector<entt::entity>& out)
{
    out.clear();
    std::size_t count = std::min(elements.size(), positions.size());
    if (count == 0)
        return;
    const DocumentServices* services = owner->document != nullptr ? &owner->document->services : nullptr;
    // The services answer by element alone, so each is asked once per element present.
    struct Look {
        // The defaults equal createAtom's fallbacks, so a missing service gives the same look by
        // either route.
        bool known = false;
        ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
        double radius = 1.0, mass = 1.0;
    };
    // With 256 entries every std::uint8_t element is a valid index. The table is filled before the
    // lock is taken and only read afterwards, so the worker threads can share it.
    std::array<Look, 256> looks{};
    for (std::size_t n = 0; n < count; ++n) {
        Look& look = looks[elements[n]];
        // For elements 6, 6, 8 the services are asked twice, once for 6 and once for 8.
        if (look.known)
            continue;
        look.known = true;
        if (services && services->atomColor)
            look.color = services->atomColor(elements[n]);
        if (services && services->atomRadius)
            look.radius = services->atomRadius(elements[n]);
        if (services && services->atomicMass)
            look.mass = services->atomicMass(elements[n]);
    }
    out.resize(count);
    owner->entityFactory.createEntities(out.data(), count);
    // With every id taken the rest are null: only the atoms before them are made.
    const auto taken = std::find(out.begin(), out.end(), entt::entity{entt::null});
    out.erase(taken, out.end());
    // Everything below uses this reduced count: if 5 atoms were asked for and 3 ids were left,
    // positions[3] and positions[4] go unused.
    count = out.size();
    if (count == 0)
        return;
    const unsigned threads = bulkThreads(count);
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    const entt::entity* e = out.data();
    // From here on each component is filled for the whole batch at once. The generators may run on
    // several threads, so they must depend on n alone and only read what they capture.
    owner->addAtomKindFlags(kind, e, count, threads);
    registry.storage<Scene::CoordinateComponent>().emplace_generated(e, count, [&](std::size_t n) {
        return Scene::CoordinateComponent{positions[n][0], positions[n][1], positions[n][2]};
    }, threads);
    registry.storage<Scene::FractionalCoordinateComponent>().emplace_generated(e, count, [&](std::size_t n) {
        return Scene::FractionalCoordinateComponent{positions[n][0], positions[n][1], positions[n][2]};
    }, threads);
    registry.storage<Scene::CellTupleComponent>().emplace_generated(
        e, count, [](std::size_t) { return Scene::CellTupleComponent{}; }, threads);
    registry.storage<Scene::ColorComponent>().emplace_generated(
        e, count, [&](std::size_t n) { return Scene::ColorComponent{looks[elements[n]].color}; }, threads);
    registry.storage<Scene::TagComponent>().emplace_generated(
        e, count, [](std::size_t) { return Scene::TagComponent{}; }, threads);
    registry.storage<Scene::ModelMatrixComponent>().emplace_generated(
        e, count, [](std::size_t) { return Scene::ModelMatrixComponent{}; }, threads);
    registry.storage<Scene::UnionStyleComponent>().emplace_generated(
        e, count, [](std::size_t) { return Scene::UnionStyleComponent{0}; }, threads);
    // Reserves a contiguous block of ids. With counter at 10 and three atoms, the ids are 11, 12
    // and 13 and counter ends at 13, as after three createAtom calls. Deriving each id from n
    // makes it independent of which thread runs first.
    const std::uint32_t firstId = counter + 1;
    counter += static_cast<std::uint32_t>(count);
    registry.storage<Scene::AtomIDComponent>().emplace_generated(e, count, [&](std::size_t n) {
        return Scene::AtomIDComponent{firstId + static_cast<std::uint32_t>(n), 0u};
    }, threads);
    registry.storage<Scene::AtomDataComponent>().emplace_generated(
        e, count, [&](std::size_t n) { return Scene::AtomDataComponent{elements[n], std::uint8_t{0}}; }, threads);
    registry.storage<Scene::AtomRadiusComponent>().emplace_generated(
        e, count, [&](std::size_t n) { return Scene::AtomRadiusComponent{looks[elements[n]].radius}; }, threads);
    registry.storage<Scene::MassComponent>().emplace_generated(
        e, count, [&](std::size_t n) { return Scene::MassComponent{looks[elements[n]].mass}; }, threads);
    // Runs only after all storages are filled, since each matrix is computed from the atom's
    // position, style and radius. Each index belongs to one range, so no two threads update the
    // same atom, and the lock held by this thread covers them all.
    parallelForRanges(count, threads, 16384, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t n = first; n < end; ++n)
            AtomEntity(owner, e[n]).updateModelMatrix();
    });
}

// The clone's kind comes from the argument, not from the source, so a unit cell atom can be cloned
// into a scene atom. Returns a null handle when the source is not a live atom.
AtomEntity AtomManager::cloneAtom(entt::entity source, AtomKind kind)
{
    // This check runs before the exclusive lock is held, so its answer can be out of date by the
    // time the lock is taken; that is why validity is tested again below.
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
    // Brings the model matrix along with the position, so no update is needed here.
    copyAtomData(registry, source, entity);
    return AtomEntity(owner, entity);
}

// Clones many atoms, each to its own place. out gets exactly one entry per placement, in order,
// and holds null where the source is not a live atom. The Cartesian and fractional positions are
// both stored as given, so the caller has to supply a matching pair.
void AtomManager::cloneAtomsPlaced(std::span<const AtomPlacement> placements, AtomKind kind,
                                   std::vector<entt::entity>& out)
{
    out.clear();
    if (placements.empty())
        return;
    out.reserve(placements.size());
    // Declared outside the locked block because the resort request after it still needs the
    // answer.
    bool created = false;
    {
        // One hold spans both the source checks and the copying, so a source cannot vanish in
        // between and the second check of cloneAtom is not needed.
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        // The distinct sources (batches repeat a cell's few atoms many times) and, per copy, its
        // source; ids in the order one-at-a-time cloning would create them.
        std::vector<entt::entity> sources;
        // sourceOf, copies and placementOf run in parallel, one entry per atom really made. For
        // sources A, X, A, B with X no atom, out is {a0, null, a1, b0}, copies {a0, a1, b0},
        // sourceOf {0, 0, 1} and placementOf {0, 2, 3}.
        std::vector<std::uint32_t> sourceOf;
        std::vector<entt::entity> copies;
        std::vector<std::uint32_t> placementOf;
        std::unordered_map<entt::entity, std::uint32_t> slot;
        sourceOf.reserve(placements.size());
        copies.reserve(placements.size());
        placementOf.reserve(placements.size());
        // An upper bound, since rejected placements create no entity.
        registry.reserve(registry.storage<entt::entity>().size() + placements.size());
        for (std::size_t n = 0; n < placements.size(); ++n) {
            const entt::entity source = placements[n].source;
            auto found = slot.find(source);
            if (found == slot.end()) {
                // The index is the place the source is about to take in sources, so it must be
                // read before the push_back. Rejected sources are remembered in slot too and are
                // tested only once.
                const auto s = isAtomOfAnyKind(registry, source) ? static_cast<std::uint32_t>(sources.size()) : kNoSource;
                if (s != kNoSource)
                    sources.push_back(source);
                found = slot.emplace(source, s).first;
            }
            if (found->second == kNoSource) {
                out.push_back(entt::null);
                continue;
            }
            const entt::entity entity = registry.create();
            out.push_back(entity);
            copies.push_back(entity);
            sourceOf.push_back(found->second);
            placementOf.push_back(static_cast<std::uint32_t>(n));
        }
        const std::size_t count = copies.size();
        if (count != 0) {
            const unsigned threads = bulkThreads(count);
            owner->addAtomKindFlags(kind, copies.data(), count, threads);
            // Must precede the matrix step below, which reads the style, radius and displacement
            // copied here.
            PlacedAtomDataPools(registry).copy(sources, sourceOf, copies, threads);
            // Translates a copy's index into its placement's index; the two drift apart as soon as
            // one placement is rejected.
            const auto placement = [&](std::size_t n) -> const AtomPlacement& { return placements[placementOf[n]]; };
            registry.storage<Scene::CoordinateComponent>().emplace_generated(copies.data(), count, [&](std::size_t n) {
                const std::array<double, 3>& c = placement(n).cartesian;
                return Scene::CoordinateComponent{c[0], c[1], c[2]};
            }, threads);
            registry.storage<Scene::FractionalCoordinateComponent>().emplace_generated(
                copies.data(), count, [&](std::size_t n) {
                    const std::array<double, 3>& f = placement(n).fractional;
                    return Scene::FractionalCoordinateComponent{f[0], f[1], f[2]};
                }, threads);
            registry.storage<Scene::CellTupleComponent>().emplace_generated(copies.data(), count, [&](std::size_t n) {
                // Derived by the same rule as updateCellTuple, so the stored tuple agrees with the
                // fractional coordinates just written.
                const std::array<std::int32_t, 3> t = AtomEntity::cellTupleOf(placement(n).fractional);
                return Scene::CellTupleComponent{t[0], t[1], t[2]};
            }, threads);
            // A copy looks like its source, so the matrix is the source's moved to the copy's place.
            registry.storage<Scene::ModelMatrixComponent>().emplace_generated(copies.data(), count, [&](std::size_t n) {
                // Reads the copy's own components, which is why this storage is filled last, after
                // the look and the Cartesian position are in place.
                const AtomEntity copy(owner, copies[n]);
                Scene::ModelMatrixComponent m;
                copy.modelMatrixAt(copy.getCoordinateF(), m.m);
                return m;
            }, threads);
            created = true;
        }
        // Done while the lock is still held, and skipped when every placement was rejected, so
        // such a call leaves the structure unmarked.
        if (created)
            setStructureModified(*owner, true);
    }
    // As createEntity does per entity, after the lock is released.
    if (created)
        owner->entityLists.raiseResortLevel(ResortLevel::ResortPools);
}

// The kind is recognised by the component an entity carries, not by a stored AtomKind value. This
// tests for scene atoms only; isAnyAtom, as used in cloneAtom, is the test when the kind does not
// matter.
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
