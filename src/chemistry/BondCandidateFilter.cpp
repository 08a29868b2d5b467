#include "chemistry/BondCandidateFilter.h"

#include <algorithm>      // std::sort, std::clamp, std::max_element
#include <atomic>         // std::atomic_ref
#include <cmath>          // std::acos, std::cos
#include <cstdlib>        // std::calloc
#include <limits>         // list offsets
#include <memory>         // the count arrays
#include <optional>       // the gather by index
#include <type_traits>    // std::is_trivially_default_constructible_v
#include <unordered_map>  // donors
#include <utility>        // std::exchange

#include "chemistry/BondRule.h"               // elementBondTable, electronegativityTable
#include "threads/ParallelRanges.h"         // runIndexRanges
#include "scene/atoms/AtomEntity.h"           // positions
#include "settings/BondDeterminationSettings.h"  // thrHBondAngle
#include "scene/Structure.h"                  // Structure
#include "scene/bonds/BondType.h"             // isWeakInteraction
#include "scene/contexts/StructureContexts.h" // getBondDeterminationSettings

namespace {

std::array<float, 3> positionOf(Structure& structure, std::uint32_t atom)
{
    return AtomEntity(&structure, entt::entity{atom}).getCoordinateF();
}

bool isMetalElement(std::uint8_t z) { return elementBondTable[z & 127u].isMetal != 0; }

bool isMetalPair(const BondCandidate& c) { return isMetalElement(c.elementA) != isMetalElement(c.elementB); }

std::uint32_t metalOf(const BondCandidate& c) { return isMetalElement(c.elementA) ? c.atomA : c.atomB; }

MetalPartner partnerOf(const BondCandidate& c)
{
    return isMetalElement(c.elementA) ? MetalPartner{c.atomB, c.distance, c.elementB}
                                      : MetalPartner{c.atomA, c.distance, c.elementA};
}

// The least work of a pass's part: a thread's start costs about as much as a few thousand
// candidates.
constexpr std::size_t kCandidatesPerPart = 16384;

// The partners of each metal: the partners of slot s in partners[start[s] … start[s + 1]), each
// list in candidate order. The arrays are left unset when made: every entry is written by the
// pass that fills it, on its worker, which faults in its pages.
struct MetalPartnerLists {
    std::size_t metalCount = 0;
    std::unique_ptr<std::uint32_t[]> metals;   // metalCount ids
    std::unique_ptr<std::uint32_t[]> start;    // metalCount + 1 offsets
    std::unique_ptr<MetalPartner[]> partners;  // start[metalCount] entries
};

template<typename T>
std::unique_ptr<T[]> unsetArray(std::size_t size)
{
    static_assert(std::is_trivially_default_constructible_v<T>, "made unset, not initialised on this thread");
    return std::make_unique_for_overwrite<T[]>(std::max<std::size_t>(size, 1));
}

// Zero-filled by the system: fresh pages are faulted in by the threads that first write them.
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

// Metals in first-seen order, two passes in candidate order (counts, then places). A metal's slot
// is found through its entity index; another version of an index already taken (never a live
// atom) gets its slot from a map instead. For the candidates the gather by index refuses.
MetalPartnerLists gatherMetalPartnersInOrder(std::span<const BondCandidate> candidates)
{
    constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    std::vector<std::uint32_t> metals;
    std::vector<std::uint32_t> slotOfIndex;
    std::unordered_map<std::uint32_t, std::uint32_t> slotOfOtherVersion;
    std::vector<std::uint32_t> partnerStart;
    const auto slotOf = [&](std::uint32_t id) -> std::uint32_t& {
        const std::uint32_t index = entt::to_entity(entt::entity{id});
        if (index >= slotOfIndex.size())
            slotOfIndex.resize(std::max<std::size_t>(index + 1, 2 * slotOfIndex.size()), kNoSlot);
        std::uint32_t& slot = slotOfIndex[index];
        if (slot == kNoSlot || metals[slot] == id)
            return slot;
        return slotOfOtherVersion.try_emplace(id, kNoSlot).first->second;
    };
    for (const BondCandidate& c : candidates) {
        if (!isMetalPair(c))
            continue;
        const std::uint32_t metal = metalOf(c);
        std::uint32_t& slot = slotOf(metal);
        if (slot == kNoSlot) {
            slot = static_cast<std::uint32_t>(metals.size());
            metals.push_back(metal);
            partnerStart.push_back(0);
        }
        ++partnerStart[slot];
    }
    partnerStart.push_back(0);
    for (std::size_t k = 0, sum = 0; k < partnerStart.size(); ++k)
        sum += std::exchange(partnerStart[k], static_cast<std::uint32_t>(sum));
    MetalPartnerLists lists;
    lists.metalCount = metals.size();
    lists.metals = unsetArray<std::uint32_t>(metals.size());
    std::copy(metals.begin(), metals.end(), lists.metals.get());
    lists.start = unsetArray<std::uint32_t>(partnerStart.size());
    std::copy(partnerStart.begin(), partnerStart.end(), lists.start.get());
    lists.partners = unsetArray<MetalPartner>(partnerStart.back());
    std::vector<std::uint32_t> fill(partnerStart.begin(), partnerStart.end() - 1);
    for (const BondCandidate& c : candidates)
        if (isMetalPair(c))
            lists.partners[fill[slotOf(metalOf(c))]++] = partnerOf(c);
    return lists;
}

// f(i, metal, index of the metal) for each metal pair among candidates[first, end).
template<typename F>
void forEachMetalPair(std::span<const BondCandidate> candidates, std::size_t first, std::size_t end, F&& f)
{
    for (std::size_t i = first; i < end; ++i)
        if (isMetalPair(candidates[i])) {
            const std::uint32_t metal = metalOf(candidates[i]);
            f(i, metal, entt::to_entity(entt::entity{metal}));
        }
}

// The same lists with the metals in ascending entity index, as a stable counting sort by the
// metal's index over parts of the candidates, every pass on the workers: each part counts its
// metals, the counts become each part's places, each part places its partners, so every list
// keeps candidate order. Null when two versions of one index are metals (never two live atoms),
// or when the per-part counts would take more memory than they are worth.
std::optional<MetalPartnerLists> gatherMetalPartnersByIndex(std::span<const BondCandidate> candidates, unsigned workers)
{
    const std::vector<IndexRange> ranges = splitIndexRange(candidates.size(), workers, kCandidatesPerPart);
    const std::size_t parts = ranges.size();
    // The metal indices of part p lie in [partLow[p], partHigh[p]); the passes over indices
    // read only the parts whose interval holds the index (the counts of other parts are 0 there,
    // on pages never touched).
    std::vector<std::uint32_t> partLow(parts, 0), partHigh(parts, 0);
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::uint32_t low = std::numeric_limits<std::uint32_t>::max(), high = 0;
        forEachMetalPair(candidates, first, end, [&](std::size_t, std::uint32_t, std::uint32_t m) {
            low = std::min(low, m);
            high = std::max(high, m + 1);
        });
        partLow[part] = std::min(low, high);
        partHigh[part] = high;
    });
    const std::size_t indices = parts == 0 ? 0 : *std::max_element(partHigh.begin(), partHigh.end());
    if (indices == 0) {
        MetalPartnerLists none;
        none.start = unsetArray<std::uint32_t>(1);
        none.start[0] = 0;
        return none;
    }
    if (parts * indices > 8 * candidates.size() + (std::size_t{1} << 20))
        return std::nullopt;

    // counts[part * indices + m]: first the part's partners of the metal with index m, then
    // where the part puts the first of them.
    const std::unique_ptr<std::uint32_t[], FreeDeleter> counts(
        static_cast<std::uint32_t*>(std::calloc(parts * indices, sizeof(std::uint32_t))));
    if (!counts)
        return std::nullopt;
    const std::unique_ptr<std::uint32_t[]> idOf = unsetArray<std::uint32_t>(indices);
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::uint32_t* mine = counts.get() + part * indices;
        forEachMetalPair(candidates, first, end, [&](std::size_t, std::uint32_t metal, std::uint32_t m) {
            ++mine[m];
            std::atomic_ref<std::uint32_t>(idOf[m]).store(metal, std::memory_order_relaxed);
        });
    });

    // Blocks of indices: each finds its metals and partners, then its places after the
    // blocks before it.
    const std::vector<IndexRange> blocks = splitIndexRange(indices, workers, kCandidatesPerPart);
    std::vector<std::size_t> blockMetals(blocks.size() + 1, 0), blockPartners(blocks.size() + 1, 0);
    runIndexRanges(blocks, [&](std::size_t block, std::size_t first, std::size_t end) {
        std::size_t metals = 0, partners = 0;
        for (std::size_t m = first; m < end; ++m) {
            std::size_t total = 0;
            for (std::size_t part = 0; part < parts; ++part)
                if (m >= partLow[part] && m < partHigh[part])
                    total += counts[part * indices + m];
            metals += total > 0 ? 1 : 0;
            partners += total;
        }
        blockMetals[block + 1] = metals;
        blockPartners[block + 1] = partners;
    });
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        blockMetals[b + 1] += blockMetals[b];
        blockPartners[b + 1] += blockPartners[b];
    }
    if (blockPartners.back() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    MetalPartnerLists lists;
    lists.metalCount = blockMetals.back();
    lists.metals = unsetArray<std::uint32_t>(lists.metalCount);
    lists.start = unsetArray<std::uint32_t>(lists.metalCount + 1);
    lists.start[lists.metalCount] = static_cast<std::uint32_t>(blockPartners.back());
    runIndexRanges(blocks, [&](std::size_t block, std::size_t first, std::size_t end) {
        std::size_t slot = blockMetals[block];
        std::size_t place = blockPartners[block];
        for (std::size_t m = first; m < end; ++m) {
            const std::size_t before = place;
            for (std::size_t part = 0; part < parts; ++part)
                if (m >= partLow[part] && m < partHigh[part])
                    place += std::exchange(counts[part * indices + m], static_cast<std::uint32_t>(place));
            if (place == before)
                continue;
            lists.metals[slot] = idOf[m];
            lists.start[slot++] = static_cast<std::uint32_t>(before);
        }
    });

    lists.partners = unsetArray<MetalPartner>(blockPartners.back());
    std::atomic<bool> clash{false};
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::uint32_t* place = counts.get() + part * indices;
        forEachMetalPair(candidates, first, end, [&](std::size_t i, std::uint32_t metal, std::uint32_t m) {
            if (idOf[m] != metal)
                clash.store(true, std::memory_order_relaxed);
            lists.partners[place[m]++] = partnerOf(candidates[i]);
        });
    });
    if (clash.load())
        return std::nullopt;
    return lists;
}

}  // namespace

BondDropList filterBondCandidates(Structure& structure, std::span<const BondCandidate> candidates)
{
    BondDropList drops;
    const unsigned workers = bondWorkerThreads();

    // Metal partners, in candidate order, gathered per metal. The order of the metals decides
    // only the order of the drops, which the caller takes as a set.
    std::optional<MetalPartnerLists> byIndex = gatherMetalPartnersByIndex(candidates, workers);
    MetalPartnerLists lists = byIndex ? std::move(*byIndex) : gatherMetalPartnersInOrder(candidates);
    const std::uint32_t* metals = lists.metals.get();
    const std::uint32_t* partnerStart = lists.start.get();
    MetalPartner* partners = lists.partners.get();
    // Each metal on its own; the parts' drops are joined in metal order.
    const std::vector<IndexRange> ranges = splitIndexRange(lists.metalCount, workers, 4096);
    std::vector<BondDropList> partDrops(ranges.size());
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::vector<std::array<float, 3>> v;
        for (std::size_t slot = first; slot < end; ++slot) {
            const std::uint32_t metal = metals[slot];
            MetalPartner* list = partners + partnerStart[slot];
            const std::size_t size = partnerStart[slot + 1] - partnerStart[slot];
            if (size < 2)
                continue;
            std::sort(list, list + size,
                      [](const MetalPartner& a, const MetalPartner& b) { return metalPartnerRanksBefore(a.element, b.element); });
            const std::array<float, 3> pm = positionOf(structure, metal);
            v.resize(size);
            for (std::size_t k = 0; k < size; ++k) {
                const std::array<float, 3> p = positionOf(structure, list[k].atom);
                v[k] = {p[0] - pm[0], p[1] - pm[1], p[2] - pm[2]};
            }
            for (std::size_t i = 1; i < size; ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (liesBehindMetalPartner(list[i].element, list[i].distance, v[i], list[j].element,
                                               list[j].distance, v[j]))
                        partDrops[part].emplace_back(metal, list[i].atom);
        }
    });
    for (const BondDropList& part : partDrops)
        drops.insert(drops.end(), part.begin(), part.end());

    // The candidates the hydrogen rules read (a hydrogen on either side, or a hydrogen-bond
    // type), found on the workers and kept in candidate order: usually few of many.
    const std::vector<IndexRange> scan = splitIndexRange(candidates.size(), workers, kCandidatesPerPart);
    std::vector<std::vector<const BondCandidate*>> partHydrogen(scan.size());
    runIndexRanges(scan, [&](std::size_t part, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const BondCandidate& c = candidates[i];
            if (c.elementA == 1 || c.elementB == 1 || bondType(c.type) == BondType::Hydrogen)
                partHydrogen[part].push_back(&c);
        }
    });
    std::vector<const BondCandidate*> hydrogen;
    for (const auto& part : partHydrogen)
        hydrogen.insert(hydrogen.end(), part.begin(), part.end());

    // Hydrogen donors: the closest non-weak partner of each hydrogen.
    std::unordered_map<std::uint32_t, HydrogenDonor> donors;
    for (const BondCandidate* candidate : hydrogen) {
        const BondCandidate& c = *candidate;
        if (!givesHydrogenDonor(c.elementA, c.elementB, c.type))
            continue;
        const bool ha = c.elementA == 1;
        const std::uint32_t h = ha ? c.atomA : c.atomB;
        const std::uint32_t donor = ha ? c.atomB : c.atomA;
        auto it = donors.find(h);
        if (it != donors.end() && it->second.distance < c.distance)
            continue;
        const std::array<float, 3> ph = positionOf(structure, h);
        const std::array<float, 3> pd = positionOf(structure, donor);
        const float inv = 1.0f / c.distance;
        HydrogenDonor record;
        for (int k = 0; k < 3; ++k)
            record.direction[k] = (ph[k] - pd[k]) * inv;
        record.distance = c.distance;
        record.donor = donor;
        donors[h] = record;
    }

    // Hydrogen bonds: acceptor test, then the angle tests, shortest first.
    std::vector<const BondCandidate*> hbonds;
    for (const BondCandidate* candidate : hydrogen) {
        const BondCandidate& c = *candidate;
        if (bondType(c.type) != BondType::Hydrogen)
            continue;
        if (acceptsHydrogenBonds(c.elementA == 1 ? c.elementB : c.elementA))
            hbonds.push_back(&c);
        else
            drops.emplace_back(c.atomA, c.atomB);
    }
    std::stable_sort(hbonds.begin(), hbonds.end(),
                     [](const BondCandidate* a, const BondCandidate* b) { return a->distance < b->distance; });
    const float minCosine = leastHydrogenBondCosine(getBondDeterminationSettings(structure).thrHBondAngle);
    for (const BondCandidate* c : hbonds) {
        const bool ha = c->elementA == 1;
        const std::uint32_t h = ha ? c->atomA : c->atomB;
        const std::uint32_t a = ha ? c->atomB : c->atomA;
        auto it = donors.find(h);
        if (it == donors.end()) {
            drops.emplace_back(c->atomA, c->atomB);
            continue;
        }
        HydrogenDonor& donor = it->second;
        const std::array<float, 3> ph = positionOf(structure, h);
        const std::array<float, 3> pa = positionOf(structure, a);
        const float inv = 1.0f / c->distance;
        float u = 0.0f;
        for (int k = 0; k < 3; ++k)
            u += (pa[k] - ph[k]) * inv * donor.direction[k];
        if (!keepsHydrogenBond(u, minCosine, donor.firstCosine))
            drops.emplace_back(c->atomA, c->atomB);
    }
    return drops;
}

bool acceptsHydrogenBonds(std::uint8_t element)
{
    const std::uint8_t group = elementBondTable[element & 127u].group;
    return group >= 15 && group <= 17 && electronegativityTable[element & 127u] > 3.04f;
}

float leastHydrogenBondCosine(float thrHBondAngle)
{
    return std::cos((180.0f - thrHBondAngle) * 3.1415927f / 180.0f);
}

bool keepsHydrogenBond(float u, float leastCosine, float& firstCosine)
{
    u = std::clamp(u, -1.0f, 1.0f);
    if (u < leastCosine)
        return false;
    if (firstCosine == 2.0f) {
        firstCosine = u;
        return true;
    }
    return std::fabs(std::acos(u) - std::acos(firstCosine)) < 0.2617994f;   // 15°
}
