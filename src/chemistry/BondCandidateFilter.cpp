#include "chemistry/BondCandidateFilter.h"

#include <algorithm>      // std::sort, std::clamp
#include <cmath>          // std::acos, std::cos
#include <unordered_map>  // donors
#include <utility>        // std::exchange

#include "chemistry/BondRule.h"               // elementBondTable, electronegativityTable
#include "chemistry/ParallelRanges.h"         // runIndexRanges
#include "scene/AtomEntity.h"                 // positions
#include "scene/BondDeterminationSettings.h"  // thrHBondAngle
#include "scene/Structure.h"                  // Structure
#include "scene/StructureContexts.h"          // getBondDeterminationSettings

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

// The partners of each metal, metals in first-seen order (by slot), the partners of slot s in
// partners[start[s] … start[s + 1]), each list in candidate order.
struct MetalPartnerLists {
    std::vector<std::uint32_t> metals;
    std::vector<std::uint32_t> start{0};
    std::vector<MetalPartner> partners;
};

// Two passes in candidate order (counts, then places). A metal's slot is found through its entity
// index; another version of an index already taken (never a live atom) gets its slot from a map
// instead. Gathering on the worker threads was slower on one thread and on eight alike (spreading
// the candidates: more passes and atomics, and lists to put back in order) or no faster (each
// worker reading every candidate for one range of metals: bound by memory, not by the passes).
MetalPartnerLists gatherMetalPartnersInOrder(std::span<const BondCandidate> candidates)
{
    MetalPartnerLists lists;
    constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    std::vector<std::uint32_t> slotOfIndex;
    std::unordered_map<std::uint32_t, std::uint32_t> slotOfOtherVersion;
    std::vector<std::uint32_t>& partnerStart = lists.start;
    partnerStart.clear();
    const auto slotOf = [&](std::uint32_t id) -> std::uint32_t& {
        const std::uint32_t index = entt::to_entity(entt::entity{id});
        if (index >= slotOfIndex.size())
            slotOfIndex.resize(std::max<std::size_t>(index + 1, 2 * slotOfIndex.size()), kNoSlot);
        std::uint32_t& slot = slotOfIndex[index];
        if (slot == kNoSlot || lists.metals[slot] == id)
            return slot;
        return slotOfOtherVersion.try_emplace(id, kNoSlot).first->second;
    };
    for (const BondCandidate& c : candidates) {
        if (!isMetalPair(c))
            continue;
        const std::uint32_t metal = metalOf(c);
        std::uint32_t& slot = slotOf(metal);
        if (slot == kNoSlot) {
            slot = static_cast<std::uint32_t>(lists.metals.size());
            lists.metals.push_back(metal);
            partnerStart.push_back(0);
        }
        ++partnerStart[slot];
    }
    partnerStart.push_back(0);
    for (std::size_t k = 0, sum = 0; k < partnerStart.size(); ++k)
        sum += std::exchange(partnerStart[k], static_cast<std::uint32_t>(sum));
    lists.partners.resize(partnerStart.back());
    std::vector<std::uint32_t> fill(partnerStart.begin(), partnerStart.end() - 1);
    for (const BondCandidate& c : candidates)
        if (isMetalPair(c))
            lists.partners[fill[slotOf(metalOf(c))]++] = partnerOf(c);
    return lists;
}

}  // namespace

BondDropList filterBondCandidates(Structure& structure, std::span<const BondCandidate> candidates)
{
    BondDropList drops;

    // Metal partners, in candidate order, gathered per metal (metals in first-seen order).
    MetalPartnerLists lists = gatherMetalPartnersInOrder(candidates);
    const std::vector<std::uint32_t>& metals = lists.metals;
    const std::vector<std::uint32_t>& partnerStart = lists.start;
    std::vector<MetalPartner>& partners = lists.partners;
    // Each metal on its own; the parts' drops are joined in metal order.
    const std::vector<IndexRange> ranges = splitIndexRange(metals.size(), bondWorkerThreads(), 4096);
    std::vector<BondDropList> partDrops(ranges.size());
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::vector<std::array<float, 3>> v;
        for (std::size_t slot = first; slot < end; ++slot) {
            const std::uint32_t metal = metals[slot];
            MetalPartner* list = partners.data() + partnerStart[slot];
            const std::size_t size = partnerStart[slot + 1] - partnerStart[slot];
            if (size < 2)
                continue;
            std::sort(list, list + size, [](const MetalPartner& a, const MetalPartner& b) {
                return electronegativityTable[a.element & 127u] > electronegativityTable[b.element & 127u];
            });
            const std::array<float, 3> pm = positionOf(structure, metal);
            v.resize(size);
            for (std::size_t k = 0; k < size; ++k) {
                const std::array<float, 3> p = positionOf(structure, list[k].atom);
                v[k] = {p[0] - pm[0], p[1] - pm[1], p[2] - pm[2]};
            }
            for (std::size_t i = 1; i < size; ++i)
                for (std::size_t j = 0; j < i; ++j) {
                    if (list[i].element == list[j].element || !(list[i].distance >= 1.05f * list[j].distance))
                        continue;
                    const float dot = v[j][0] * v[i][0] + v[j][1] * v[i][1] + v[j][2] * v[i][2];
                    const float cosine = std::clamp(dot / (list[i].distance * list[j].distance), -1.0f, 1.0f);
                    if (std::acos(cosine) <= 0.7853982f)
                        partDrops[part].emplace_back(metal, list[i].atom);
                }
        }
    });
    for (const BondDropList& part : partDrops)
        drops.insert(drops.end(), part.begin(), part.end());

    // Hydrogen donors: the closest non-weak partner of each hydrogen.
    std::unordered_map<std::uint32_t, HydrogenDonor> donors;
    for (const BondCandidate& c : candidates) {
        if (c.type == 10 || c.type == 13 || c.type == 14 || c.type == 255)
            continue;
        const bool ha = c.elementA == 1;
        if (!ha && c.elementB != 1)
            continue;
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
    for (const BondCandidate& c : candidates) {
        if (c.type != 10)
            continue;
        const std::uint8_t acceptor = c.elementA == 1 ? c.elementB : c.elementA;
        const std::uint8_t group = elementBondTable[acceptor & 127u].group;
        if (group < 15 || group > 17 || electronegativityTable[acceptor & 127u] <= 3.04f)
            drops.emplace_back(c.atomA, c.atomB);
        else
            hbonds.push_back(&c);
    }
    std::sort(hbonds.begin(), hbonds.end(),
              [](const BondCandidate* a, const BondCandidate* b) { return a->distance < b->distance; });
    const float threshold = getBondDeterminationSettings(structure).thrHBondAngle;
    const float minCosine = std::cos((180.0f - threshold) * 3.1415927f / 180.0f);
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
        u = std::clamp(u, -1.0f, 1.0f);
        if (u < minCosine) {
            drops.emplace_back(c->atomA, c->atomB);
        } else if (donor.firstCosine == 2.0f) {
            donor.firstCosine = u;
        } else if (!(std::fabs(std::acos(u) - std::acos(donor.firstCosine)) < 0.2617994f)) {
            drops.emplace_back(c->atomA, c->atomB);
        }
    }
    return drops;
}
