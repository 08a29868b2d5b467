// Index: labels · entries and counting · the two passes · build, store and copy.
#include "analysis/DistanceTableBuilder.h"

#include "chemistry/BondRule.h"                 // elementBondTable, electronegativityTable
#include "chemistry/DisorderKeys.h"             // DisorderKeys, areDisorderAlternatives
#include "scene/Components.h"                   // Scene::AtomComponent, Scene::CoordinateComponent
#include "scene/Structure.h"                    // Structure
#include "scene/atoms/AtomComponents.h"         // Scene::AtomDataComponent
#include "scene/contexts/StructureContexts.h"   // isValidPeriodicCell, getBondDeterminationSettings
#include "settings/atomic/ElementTable.h"       // elementSymbol

#include <fmt/format.h>   // labels

#include <algorithm>       // std::sort
#include <cmath>           // std::fma, std::sqrt
#include <mutex>           // std::lock_guard, std::unique_lock
#include <span>            // the atoms whose disorder is read
#include <shared_mutex>    // std::shared_lock
#include <unordered_map>   // the pair map

namespace {

// Sizes both bin arrays. The range and bin width come from the entry itself, so changing this
// number alone does not stretch the bins: addDistance drops a distance whose bin does not exist.
constexpr int kBins = 500;

std::string_view symbolOf(std::uint8_t element)
{
    return element > 118 ? std::string_view("Q") : elementSymbol(element);
}

// Elements above 118 have no radius here and add nothing to the bond limits of their pair. Below
// that the mask changes nothing.
float covalentRadiusOf(std::uint8_t element)
{
    return element > 118 ? 0.0f : elementBondTable[element & 127u].covalentRadius;
}

// The smaller number goes into the high byte, so the order of the atoms does not matter: (14, 8)
// and (8, 14) both give 8 · 256 + 14 = 2062.
std::uint16_t pairKey(std::uint8_t a, std::uint8_t b)
{
    const auto lo = std::min(a, b);
    const auto hi = std::max(a, b);
    return static_cast<std::uint16_t>(lo * 256u + hi);
}

// The bond limits follow from the sum of the covalent radii: with radii of 1.1 and 0.7 and a
// tolerance of 0.4 they are 1.44 and 2.2. The entry keeps the element order of the pair that first
// asked for it.
DistanceTableEntry makeEntry(std::uint8_t e1, std::uint8_t e2, float thrCov)
{
    DistanceTableEntry entry;
    entry.binCentres.resize(kBins);
    entry.binCounts.assign(kBins, 0.0f);
    for (int i = 0; i < kBins; ++i)
        entry.binCentres[i] = std::fma(static_cast<float>(i + 0.5), entry.binWidth, entry.rangeMin);
    entry.label = elementPairLabel(e1, e2);
    const float r = covalentRadiusOf(e1) + covalentRadiusOf(e2);
    entry.minBondDistance = 0.8f * r;
    entry.maxBondDistance = r + thrCov;
    entry.element1 = e1;
    entry.element2 = e2;
    return entry;
}

void addDistance(DistanceTableEntry& entry, float d)
{
    // Also refuses NaN: neither comparison holds for it.
    if (!(d >= entry.rangeMin && d <= entry.rangeMax))
        return;
    // With a range from 0 and a width of 0.01, 1.505 falls into bin 150. A distance equal to the
    // upper end can land one past the last bin, which the next test refuses.
    const int bin = static_cast<int>((d - entry.rangeMin) / entry.binWidth);
    if (bin < 0 || bin >= static_cast<int>(entry.binCounts.size()))
        return;
    entry.binCounts[bin] += 1.0f;
    // Raised only together with a bin, so it equals the sum of the bins, as the mean in
    // completeStatistics requires.
    ++entry.count;
}

// Works from the bin centres, not the distances themselves, so the results are exact only to about
// half a bin. Two counts at 1.505 and one at 2.105 give a mean of 5.115 / 3 = 1.705. An entry
// without counts keeps a mean of 0 and a minimum above its maximum.
void completeStatistics(DistanceTableEntry& entry)
{
    entry.minimum = std::numeric_limits<float>::max();
    entry.maximum = -std::numeric_limits<float>::max();
    entry.mean = 0.0f;
    for (std::size_t i = 0; i < entry.binCounts.size(); ++i) {
        if (!(entry.binCounts[i] > 0.0f))
            continue;
        const float centre = entry.binCentres[i];
        entry.mean = std::fma(entry.binCounts[i], centre, entry.mean);
        entry.minimum = std::min(entry.minimum, centre);
        entry.maximum = std::max(entry.maximum, centre);
    }
    if (entry.count != 0)
        entry.mean /= static_cast<float>(entry.count);
}

using PairMap = std::unordered_map<std::uint16_t, DistanceTableEntry>;

// The reference stays valid while further pairs are added, since an unordered_map does not move
// its elements when it grows. The tolerance matters only on the call that creates the entry.
DistanceTableEntry& entryFor(PairMap& map, std::uint8_t e1, std::uint8_t e2, float thrCov)
{
    const std::uint16_t key = pairKey(e1, e2);
    auto found = map.find(key);
    if (found == map.end())
        found = map.emplace(key, makeEntry(e1, e2, thrCov)).first;
    return found->second;
}

// An entity that is gone or has no atom data counts as element 0 instead of ending the pass. The
// caller holds the structure lock.
std::uint8_t elementOf(const entt::registry& registry, entt::entity e)
{
    if (!registry.valid(e))
        return 0;
    const auto* data = registry.try_get<Scene::AtomDataComponent>(e);
    return data ? data->element : 0;
}

// The disorder key of each record atom, by entity id: alternatives of one disordered place are
// not each other's neighbours there (as in the bonding), so their pair is no distance.
std::unordered_map<std::uint32_t, std::uint64_t> disorderKeysOfRecords(const Structure& structure,
                                                                       const std::vector<PeriodicBondRecord>& records)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(2 * records.size());
    for (const PeriodicBondRecord& record : records) {
        ids.push_back(record.atom);
        ids.push_back(record.partner);
    }
    // An atom occurs in many records; sorting brings its repeats together so that unique leaves
    // one of each. Dead ids are removed before DisorderKeys reads them, and from then on keys[i]
    // belongs to ids[i].
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [&](std::uint32_t id) { return !structure.registry.valid(entt::entity{id}); });
    const DisorderKeys keys(structure, std::span<const std::uint32_t>(ids));
    std::unordered_map<std::uint32_t, std::uint64_t> byId;
    // An empty map tells periodicPass to skip the disorder test altogether.
    if (keys.empty())
        return byId;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (keys[i] != 0)
            byId.emplace(ids[i], keys[i]);
    return byId;
}

void periodicPass(const Structure& structure, PairMap& map, float thrCov)
{
    std::vector<PeriodicBondRecord> records;
    {
        // The records are copied under their own mutex, which is released before the structure
        // lock is taken, so this pass never holds both and sets no order between them.
        std::lock_guard hold(structure.periodicConnectivity.mutex);
        records = structure.periodicConnectivity.records;
    }
    std::shared_lock hold(structure.lock);
    const std::unordered_map<std::uint32_t, std::uint64_t> disorder = disorderKeysOfRecords(structure, records);
    const auto keyOf = [&](std::uint32_t id) {
        const auto found = disorder.find(id);
        // Atoms with key 0 were left out of the map, so a missing id gets the same answer.
        return found == disorder.end() ? std::uint64_t{0} : found->second;
    };
    for (const PeriodicBondRecord& record : records) {
        // Written as a negation so that NaN is skipped too. A pair whose records are all longer
        // than this gets no entry.
        if (!(record.distance <= 5.0f))
            continue;
        if (!disorder.empty() && areDisorderAlternatives(keyOf(record.atom), keyOf(record.partner)))
            continue;
        const std::uint8_t e1 = elementOf(structure.registry, static_cast<entt::entity>(record.atom));
        const std::uint8_t e2 = elementOf(structure.registry, static_cast<entt::entity>(record.partner));
        addDistance(entryFor(map, e1, e2, thrCov), record.distance);
    }
}

// Copies positions, elements and disorder keys under the lock and runs the pair loop without it,
// so edits are not held up by quadratic work: 1000 atoms make 499,500 pairs.
void nonPeriodicPass(const Structure& structure, PairMap& map, float thrCov)
{
    struct Gathered {
        float x, y, z;
        std::uint8_t element;
    };
    std::vector<Gathered> atoms;
    DisorderKeys disorder;
    {
        std::shared_lock hold(structure.lock);
        auto view = structure.registry.view<const Scene::AtomComponent, const Scene::CoordinateComponent,
                                            const Scene::AtomDataComponent>();
        std::vector<entt::entity> gathered;
        for (const entt::entity e : view) {
            const auto& c = structure.registry.get<Scene::CoordinateComponent>(e);
            const auto& data = structure.registry.get<Scene::AtomDataComponent>(e);
            atoms.push_back({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), data.element});
            // Pushed in step with the atoms, so that disorder[i] below belongs to atoms[i].
            gathered.push_back(e);
        }
        disorder = DisorderKeys(structure, std::span<const entt::entity>(gathered));
    }
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        for (std::size_t j = i + 1; j < atoms.size(); ++j) {
            // Fetched before the disorder and distance tests, so every element pair present gets
            // an entry, even one with a count of 0.
            DistanceTableEntry& entry = entryFor(map, atoms[i].element, atoms[j].element, thrCov);
            if (areDisorderAlternatives(disorder[i], disorder[j]))
                continue;
            const float dx = atoms[j].x - atoms[i].x;
            const float dy = atoms[j].y - atoms[i].y;
            const float dz = atoms[j].z - atoms[i].z;
            addDistance(entry, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
}

}  // namespace

std::string elementPairLabel(std::uint8_t a, std::uint8_t b)
{
    std::string_view first = symbolOf(a);
    std::string_view second = symbolOf(b);
    // Tested before a, so two hydrogens read "H···H" and (8, 1) reads "O···H".
    if (b == 1) {
        second = "H";
    } else if (a == 1) {
        first = symbolOf(b);
        // The mask keeps the index below 128 for any byte. For (8, 14) oxygen is the more
        // electronegative, so the symbols are swapped to "Si···O".
        second = "H";
    } else if (electronegativityTable[a & 127u] > electronegativityTable[b & 127u]) {
        std::swap(first, second);
    }
    return fmt::format("{:s}{:s}{:s}", first, "\u00B7\u00B7\u00B7", second);
}

// Runs in three stages: drop the old table and note the edit count, gather the distances with no
// exclusive lock held, then store the result. Readers find no table in between unless another call
// has stored one.
bool buildDistanceTable(Structure& structure)
{
    std::uint64_t edits = 0;
    float thrCov = 0.0f;
    {
        std::unique_lock hold(structure.lock);
        structure.registry.ctx().erase<Scene::DistanceTable>();
        // Read under the lock that erased, so that an edit after this point makes the new table stale.
        edits = structure.bondAngleJob.editCount();
        thrCov = getBondDeterminationSettings(structure).thrCov;
    }
    PairMap map(128);
    bool periodic = false;
    {
        std::shared_lock hold(structure.lock);
        periodic = isValidPeriodicCell(structure);
    }
    if (periodic)
        periodicPass(structure, map, thrCov);
    else
        nonPeriodicPass(structure, map, thrCov);

    Scene::DistanceTable table;
    table.edits = edits;
    table.entries.reserve(map.size());
    for (auto& [key, entry] : map) {
        completeStatistics(entry);
        table.entries.push_back(std::move(entry));
    }
    // The map yields its entries in no defined order, so the sort is what makes the table read the
    // same each time.
    std::sort(table.entries.begin(), table.entries.end(),
              [](const DistanceTableEntry& x, const DistanceTableEntry& y) { return x.label < y.label; });

    // The lock was free during the passes, so another call may have stored its table first; that
    // one stays and this one is dropped.
    std::unique_lock hold(structure.lock);
    if (!structure.registry.ctx().contains<Scene::DistanceTable>())
        structure.registry.ctx().insert_or_assign(std::move(table));
    return true;
}

bool copyDistanceTableEntries(const Structure& structure, std::vector<DistanceTableEntry>& out)
{
    out.clear();
    std::shared_lock hold(structure.lock);
    const auto* table = structure.registry.ctx().find<Scene::DistanceTable>();
    // Any difference in the edit count makes the table stale, including edits made while it was
    // being built.
    if (table == nullptr || table->edits != structure.bondAngleJob.editCount())
        return false;
    // Copied before the lock is released, because a rebuild may erase the stored table afterwards.
    out = table->entries;
    return true;
}
