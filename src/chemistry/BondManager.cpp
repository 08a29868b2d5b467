#include "chemistry/BondManager.h"

#include <algorithm>                      // std::find, std::copy, std::transform, std::stable_sort, std::any_of
#include <atomic>                         // the fill lanes' job counter
#include <functional>                     // the storage fills
#include <memory>                         // std::make_unique_for_overwrite
#include <mutex>                          // std::unique_lock
#include <shared_mutex>                   // std::shared_lock
#include <span>                           // the new bonds
#include <type_traits>                    // flag components
#include <utility>                        // std::exchange

#include "chemistry/BondDetermination.h"  // BondCandidate, the worker count
#include "threads/ParallelRanges.h"     // parallelForRanges
#include "scene/atoms/AtomEntity.h"       // atom positions and colours
#include "scene/bonds/BondComponents.h"   // bond components
#include "scene/Components.h"             // shared components
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // bond scaling
#include "scene/StructureList.h"          // the document's bond-design service
#include "settings/atomic/BondDesignRules.h"     // BondDesign

BondEntity BondManager::createBond(entt::entity a, entt::entity b, std::uint8_t type, BondCreationMode mode)
{
    if (a == entt::null || b == entt::null || a == b || !owner->isValidEntity(a) || !owner->isValidEntity(b))
        return BondEntity(owner, entt::null);
    const auto ia = entt::to_integral(a);
    const auto ib = entt::to_integral(b);
    const entt::entity first{ia < ib ? ia : ib};
    const entt::entity second{ia < ib ? ib : ia};
    if (mode == BondCreationMode::UnlessBonded) {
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
    if (mode != BondCreationMode::Raw && owner->document != nullptr &&
        owner->document->services.matchBondDesign != nullptr) {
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
        r.emplace<Scene::BondConnectivityComponent>(entity, first, second);
        r.emplace<Scene::NormalizedDirectionComponent>(entity);
        r.emplace<Scene::BondTypeComponent>(entity, type, design.fragments);
        if (!areDefaultBondColors(design.firstColor, design.secondColor))
            r.emplace<Scene::BondColorComponent>(entity, design.firstColor, design.secondColor);
        r.emplace<Scene::UnionStyleComponent>(entity, design.bondStyle);
        r.emplace<Scene::LengthComponent>(entity, 1.0f);
        r.emplace<Scene::RadiusComponent>(entity, design.radius);
    }
    BondEntity bond(owner, entity);
    if (mode != BondCreationMode::Raw) {
        owner->bondAngleJob.markDirty();
        bond.updateGeometry();
    }
    return bond;
}

// ---------------------------------------------------------------------------------------------
// Bulk creation
// ---------------------------------------------------------------------------------------------

namespace {

// What the checks and the design service decided for one part of the pairs.
struct AcceptedPart {
    std::vector<std::uint32_t> pairs;     // indices into the pairs, ascending
    std::vector<std::uint32_t> designOf;  // per accepted pair, into designs
    std::vector<BondDesign> designs;
};

// The fills of the new bonds' storages, each adding one component to every bond in bond order.
// The storages exist already (made in creation order on the calling thread); fills touch only
// their own storage, so several run at once. None of these storages has construct listeners; a
// fill with listeners would call them from its lane's thread.
class StorageFills {
public:
    // make(k) builds the element of bond k; `weight` is about the bytes the fill writes per bond.
    template<typename T, typename Make>
    void add(entt::registry& registry, std::span<const entt::entity> bonds, Make make)
    {
        auto* storage = &registry.storage<T>();
        const std::size_t weight = (std::is_empty_v<T> ? 0 : sizeof(T)) + 2 * sizeof(entt::entity);
        jobs.push_back({weight, [storage, bonds, make](unsigned threads) {
                            storage->emplace_generated(bonds.data(), bonds.size(), make, threads);
                        }});
    }

    // Runs every fill: `workers` threads as lanes of two, each lane taking the heaviest fill left,
    // which it splits over its two threads. Filling one storage after another on all workers kept
    // them waiting at each fill's serial steps and joins; two per fill still split the heavy
    // matrix storages, which alone outweigh an even share of the work.
    void run(unsigned workers)
    {
        std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.weight > b.weight; });
        const unsigned lanes = std::max(1u, workers / 2);
        const unsigned threads = std::max(1u, workers / lanes);
        std::atomic<std::size_t> next{0};
        parallelForRanges(lanes, lanes, 1, [&](std::size_t, std::size_t, std::size_t) {
            for (std::size_t j = next++; j < jobs.size(); j = next++)
                jobs[j].fill(threads);
        });
    }

private:
    struct Job {
        std::size_t weight = 0;
        std::function<void(unsigned)> fill;
    };
    std::vector<Job> jobs;
};

}  // namespace

namespace {

void noteMost(std::atomic<std::size_t>& most, std::size_t atoms)
{
    std::size_t seen = most.load(std::memory_order_relaxed);
    while (atoms > seen && !most.compare_exchange_weak(seen, atoms, std::memory_order_relaxed)) {
    }
}

}  // namespace

void BondManager::noteImplausibleAtoms(std::size_t atoms)
{
    noteMost(implausibleAtoms_, atoms);
}

std::size_t BondManager::takeImplausibleAtoms()
{
    return implausibleAtoms_.exchange(0, std::memory_order_relaxed);
}

void BondManager::noteNearestOnlyAtoms(std::size_t atoms)
{
    noteMost(nearestOnlyAtoms_, atoms);
}

std::size_t BondManager::takeNearestOnlyAtoms()
{
    return nearestOnlyAtoms_.exchange(0, std::memory_order_relaxed);
}

void BondManager::noteOvercrowdedCell(std::size_t atoms, double volume)
{
    std::lock_guard hold(overcrowdedMutex_);
    overcrowded_ = {atoms, volume};
}

BondManager::OvercrowdedCell BondManager::takeOvercrowdedCell()
{
    std::lock_guard hold(overcrowdedMutex_);
    return std::exchange(overcrowded_, OvercrowdedCell{});
}

std::size_t BondManager::createBonds(std::span<const BondCandidate> pairs)
{
    return createBondsWith(pairs, nullptr, nullptr);
}

std::size_t BondManager::createBonds(std::span<const BondCandidate> pairs, std::span<const BondDesign> designs,
                                     std::vector<entt::entity>& out)
{
    return createBondsWith(pairs.first(std::min(pairs.size(), designs.size())), designs.data(), &out);
}

std::size_t BondManager::createBondsWith(std::span<const BondCandidate> pairs, const BondDesign* given,
                                         std::vector<entt::entity>* out)
{
    if (out != nullptr)
        out->clear();
    if (pairs.empty())
        return 0;
    const unsigned workers = bondWorkerThreads();
    const auto service =
        given == nullptr && owner->document != nullptr ? owner->document->services.matchBondDesign : nullptr;

    // The checks of createBond and the designs, per part; a design is asked once per part and
    // key (type and the two elements), which is what the service answers from.
    const std::vector<IndexRange> ranges = splitIndexRange(pairs.size(), workers, 16384);
    std::vector<AcceptedPart> parts(ranges.size());
    {
        std::shared_lock hold(owner->lock);
        const entt::registry& registry = owner->registry;
        runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
            AcceptedPart& out = parts[part];
            out.pairs.reserve(end - first);
            out.designOf.reserve(end - first);
            std::vector<std::uint32_t> keys;
            if (service == nullptr && given == nullptr)
                out.designs.emplace_back();
            for (std::size_t i = first; i < end; ++i) {
                const entt::entity a{pairs[i].atomA};
                const entt::entity b{pairs[i].atomB};
                if (a == entt::null || b == entt::null || a == b || !registry.valid(a) || !registry.valid(b))
                    continue;
                std::uint32_t design = 0;
                if (given != nullptr) {
                    design = static_cast<std::uint32_t>(out.designs.size());
                    out.designs.push_back(given[i]);
                } else if (service != nullptr) {
                    const entt::entity lower = pairs[i].atomA < pairs[i].atomB ? a : b;
                    const entt::entity upper = lower == a ? b : a;
                    const std::uint8_t za = AtomEntity(owner, lower).getElement();
                    const std::uint8_t zb = AtomEntity(owner, upper).getElement();
                    const std::uint32_t key = (std::uint32_t{pairs[i].type} << 16) | (std::uint32_t{za} << 8) | zb;
                    design = static_cast<std::uint32_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
                    if (design == keys.size()) {
                        keys.push_back(key);
                        service(out.designs.emplace_back(), static_cast<std::int8_t>(pairs[i].type), za, zb);
                    }
                }
                out.pairs.push_back(static_cast<std::uint32_t>(i));
                out.designOf.push_back(design);
            }
        });
    }
    // Per accepted pair: its index into pairs, and its design. Every entry is written by the
    // thread that copies its part, so the arrays are left unset when allocated.
    std::unique_ptr<std::uint32_t[]> accepted;
    std::unique_ptr<std::uint32_t[]> designOf;
    std::vector<BondDesign> designs;
    std::size_t count = 0;
    {
        // The parts joined in order, each copied by its own thread to its offsets.
        std::vector<std::size_t> pairAt(parts.size() + 1, 0);
        std::vector<std::uint32_t> designAt(parts.size() + 1, 0);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            pairAt[p + 1] = pairAt[p] + parts[p].pairs.size();
            designAt[p + 1] = designAt[p] + static_cast<std::uint32_t>(parts[p].designs.size());
            designs.insert(designs.end(), parts[p].designs.begin(), parts[p].designs.end());
        }
        count = pairAt.back();
        accepted = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        designOf = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        runIndexRanges(ranges, [&](std::size_t p, std::size_t, std::size_t) {
            std::copy(parts[p].pairs.begin(), parts[p].pairs.end(), accepted.get() + pairAt[p]);
            std::transform(parts[p].designOf.begin(), parts[p].designOf.end(), designOf.get() + pairAt[p],
                           [offset = designAt[p]](std::uint32_t d) { return d + offset; });
            parts[p] = AcceptedPart{};
        });
    }
    if (count == 0)
        return 0;
    // Small batches stay on this thread: ids and storage fills alike.
    const unsigned fillers = count < 16384 ? 1u : workers;
    // Left unset: the ids are written by the threads that create them, which fault in its pages.
    const std::unique_ptr<entt::entity[]> ids = std::make_unique_for_overwrite<entt::entity[]>(count);
    const std::span<const entt::entity> bonds(ids.get(), count);
    owner->entityFactory.createEntities(ids.get(), count, fillers);

    {
        std::unique_lock hold(owner->lock);
        entt::registry& r = owner->registry;
        const auto design = [&](std::size_t k) -> const BondDesign& { return designs[designOf[k]]; };
        const auto lower = [&](std::size_t k) {
            const BondCandidate& c = pairs[accepted[k]];
            return entt::entity{c.atomA < c.atomB ? c.atomA : c.atomB};
        };
        const auto upper = [&](std::size_t k) {
            const BondCandidate& c = pairs[accepted[k]];
            return entt::entity{c.atomA < c.atomB ? c.atomB : c.atomA};
        };
        // Storages come into being in the order one-at-a-time creation would make them: the
        // lighting flag's storage after the others unless the first bond asks for it. The fills
        // then run on the workers (small batches stay on this thread), so that the fresh pages of
        // the large storages are not faulted in by one thread alone.
        const bool lightingFirst = design(0).lighting;
        const auto isLit = [](const BondDesign& d) { return d.lighting; };
        const bool anyLit = std::any_of(designs.begin(), designs.end(), isLit);
        // With every design lit (the usual case) the lit bonds are all of them: no list to build.
        const bool allLit = std::all_of(designs.begin(), designs.end(), isLit);
        std::vector<entt::entity> lit;
        if (anyLit && !allLit)
            for (std::size_t k = 0; k < count; ++k)
                if (design(k).lighting)
                    lit.push_back(bonds[k]);
        StorageFills fills;
        const auto none = [](std::size_t) {};
        const auto addLit = [&] {
            fills.add<Scene::EnableLightingComponent>(r, allLit ? bonds : std::span<const entt::entity>(lit), none);
        };
        fills.add<Scene::BondComponent>(r, bonds, none);
        fills.add<Scene::RenderableComponent>(r, bonds, none);
        fills.add<Scene::VisibleComponent>(r, bonds, none);
        fills.add<Scene::SelectableComponent>(r, bonds, none);
        if (lightingFirst)
            addLit();
        fills.add<Scene::CoordinateComponent>(r, bonds, [](std::size_t) { return Scene::CoordinateComponent{}; });
        fills.add<Scene::BondConnectivityComponent>(
            r, bonds, [&](std::size_t k) { return Scene::BondConnectivityComponent{lower(k), upper(k)}; });
        fills.add<Scene::NormalizedDirectionComponent>(
            r, bonds, [](std::size_t) { return Scene::NormalizedDirectionComponent{}; });
        fills.add<Scene::BondTypeComponent>(r, bonds, [&](std::size_t k) {
            return Scene::BondTypeComponent{pairs[accepted[k]].type, design(k).fragments};
        });
        // Colours only for the bonds whose design has its own (storedBondColors). A given
        // design's first colour belongs to the pair's atomA; the bond stores the lower entity
        // first, so the colours follow the atoms when the pair comes reversed.
        const auto hasOwnColors = [](const BondDesign& d) { return !areDefaultBondColors(d.firstColor, d.secondColor); };
        std::vector<entt::entity> coloured;
        std::vector<Scene::BondColorComponent> colours;
        if (std::any_of(designs.begin(), designs.end(), hasOwnColors))
            for (std::size_t k = 0; k < count; ++k)
                if (const BondDesign& d = design(k); hasOwnColors(d)) {
                    const BondCandidate& c = pairs[accepted[k]];
                    coloured.push_back(bonds[k]);
                    colours.push_back(given != nullptr && c.atomA > c.atomB
                                          ? Scene::BondColorComponent{d.secondColor, d.firstColor}
                                          : Scene::BondColorComponent{d.firstColor, d.secondColor});
                }
        fills.add<Scene::BondColorComponent>(r, coloured, [&](std::size_t i) { return colours[i]; });
        fills.add<Scene::UnionStyleComponent>(
            r, bonds, [&](std::size_t k) { return Scene::UnionStyleComponent{design(k).bondStyle}; });
        fills.add<Scene::LengthComponent>(r, bonds, [](std::size_t) { return Scene::LengthComponent{1.0f}; });
        fills.add<Scene::RadiusComponent>(r, bonds, [&](std::size_t k) { return Scene::RadiusComponent{design(k).radius}; });
        if (!lightingFirst && anyLit)
            addLit();
        fills.run(fillers);

        // The geometry of updateGeometry, bond by bond in parallel: every task writes the
        // elements of its own bonds only.
        auto& midpoints = r.storage<Scene::CoordinateComponent>();
        auto& units = r.storage<Scene::NormalizedDirectionComponent>();
        auto& lengths = r.storage<Scene::LengthComponent>();
        parallelForChunks(count, count < 16384 ? 1u : workers, 16384, [&](std::size_t first, std::size_t end) {
            for (std::size_t k = first; k < end; ++k) {
                const entt::entity bond = bonds[k];
                const BondGeometry g = bondGeometry(AtomEntity(owner, lower(k)).getCoordinate(),
                                                    AtomEntity(owner, upper(k)).getCoordinate());
                midpoints.get(bond) = g.midpoint;
                units.get(bond) = g.unit;
                lengths.get(bond).length = g.length;
            }
        });
    }
    owner->bondAngleJob.markDirty();
    if (out != nullptr)
        out->assign(bonds.begin(), bonds.end());
    return count;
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
    storeBondColors(owner->registry, bond, color, color);
}
