// The bound on an atom's bond partners.
#include "chemistry/BondPartnerBound.h"

#include <algorithm>   // std::sort

#include <fmt/format.h>   // messages

#include "chemistry/DisorderKeys.h"          // areDisorderAlternatives
#include "kernel/crystal/WyckoffMatcher.h"   // kSiteToleranceAngstrom

namespace {

constexpr float kMergeTolerance = static_cast<float>(kSiteToleranceAngstrom);

float squaredDistance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool shareBondPlace(float squaredDistance, std::uint64_t disorderA, std::uint64_t disorderB, float shareDistance)
{
    return squaredDistance < kMergeTolerance * kMergeTolerance ||
           (areDisorderAlternatives(disorderA, disorderB) && squaredDistance < shareDistance * shareDistance);
}

BondPartnerJudgement judgeBondPartners(std::vector<BondPartner>& partners, bool tooClose, float shareDistance)
{
    BondPartnerJudgement judgement;
    if (partners.size() > kMaxBondPartnerAtoms) {
        judgement.verdict = BondPartnerVerdict::Implausible;
        judgement.cutoff = -1.0f;
        return judgement;
    }
    if (partners.size() <= kMaxBondPlaces)
        return judgement;   // never more places than partners
    std::sort(partners.begin(), partners.end(),
              [](const BondPartner& a, const BondPartner& b) { return a.distance < b.distance; });
    // The first partner on each place stands for it; at most kMaxBondPlaces + 1 of them are
    // compared with, so the work per atom stays bounded.
    std::vector<std::size_t> places;
    places.reserve(kMaxBondPlaces + 1);
    for (std::size_t k = 0; k < partners.size(); ++k) {
        bool shared = false;
        for (const std::size_t p : places)
            if (shareBondPlace(squaredDistance(partners[k].position, partners[p].position), partners[k].disorder,
                               partners[p].disorder, shareDistance)) {
                shared = true;
                break;
            }
        if (shared)
            continue;
        if (places.size() == kMaxBondPlaces) {
            // The place after the bound: its partner and every farther one go.
            judgement.verdict = tooClose ? BondPartnerVerdict::Implausible : BondPartnerVerdict::Nearest;
            // Partners exactly as near as the last kept one stay with it.
            judgement.cutoff = tooClose ? -1.0f : partners[k - 1].distance;
            return judgement;
        }
        places.push_back(k);
    }
    return judgement;
}

std::string implausibleBondPartnersMessage(std::size_t atoms)
{
    return fmt::format("Implausible structure: {:d} atom{:s} more than {:d} partners within bond distance, or more "
                       "than {:d} places with atoms closer than any bond; their bonds are left out.",
                       atoms, atoms == 1 ? " has" : "s have", kMaxBondPartnerAtoms, kMaxBondPlaces);
}

std::string crowdedBondPartnersMessage(std::size_t atoms)
{
    return fmt::format("{:d} atom{:s} bond partners on more than {:d} places; each keeps only its bonds to the "
                       "atoms on the {:d} nearest.",
                       atoms, atoms == 1 ? " has" : "s have", kMaxBondPlaces, kMaxBondPlaces);
}
