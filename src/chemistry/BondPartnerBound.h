// The bound on an atom's bond partners, shared by the bond search and the periodic connectivity.
// It counts places, not atoms: partners within the merge tolerance of each other (a mixed site,
// an atom listed twice) or alternatives of one disorder assembly closer than any bond (a split
// site) stand on one place. Intermetallics reach 16 to 24 places and their mixed or split sites
// multiply the atoms on them; the bounds lie far above what any ordered or disordered crystal
// gives, so that only damaged or hostile files meet them.
#pragma once

#include <array>     // positions
#include <cstddef>   // std::size_t
#include <cstdint>   // disorder keys
#include <limits>    // the cutoff of an atom within the bound
#include <string>    // messages
#include <vector>    // partner lists

// More places than this within the bond windows: the atom keeps its bonds to the nearest
// kMaxBondPlaces places only.
inline constexpr std::size_t kMaxBondPlaces = 48;
// More partner atoms than this within the bond windows, or more places than kMaxBondPlaces with
// an atom at another place closer than any bond allows (below the window's least distance): the
// atom is implausible and keeps no bond. The search stops an atom's row there, which keeps work
// and memory proportional to the atoms.
inline constexpr std::size_t kMaxBondPartnerAtoms = 256;

// One partner of an atom: its distance, the position of the partner (or of its image) and its
// disorder key (DisorderKeys, 0 for none).
struct BondPartner {
    float distance = 0.0f;
    std::array<float, 3> position{};
    std::uint64_t disorder = 0;
};

enum class BondPartnerVerdict : std::uint8_t {
    All = 0,          // within the bound: every bond stays
    Nearest = 1,      // over the place bound: the bonds up to `cutoff` stay
    Implausible = 2,  // no bond stays
};

struct BondPartnerJudgement {
    BondPartnerVerdict verdict = BondPartnerVerdict::All;
    float cutoff = std::numeric_limits<float>::infinity();   // Å; a pair stays when d ≤ both cutoffs
};

// Judges one atom: `partners` (reordered, nearest first) are all its bonded partners,
// `tooClose` says whether an atom at another place lies closer than any bond, `shareDistance`
// (the window's least distance) is how close two alternatives of one assembly stand on one place.
BondPartnerJudgement judgeBondPartners(std::vector<BondPartner>& partners, bool tooClose, float shareDistance);

// Whether two atoms this close (squared, Å²) with these disorder keys stand on one place.
bool shareBondPlace(float squaredDistance, std::uint64_t disorderA, std::uint64_t disorderB, float shareDistance);

// The warnings of an import whose atoms met the bounds, each naming how many atoms and what
// became of their bonds.
std::string implausibleBondPartnersMessage(std::size_t atoms);
std::string crowdedBondPartnersMessage(std::size_t atoms);
