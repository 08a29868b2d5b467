// Bond determination: a parallel search over all pairs of atoms for those the element-pair rule
// bonds, a merge, the geometric filter, and the creation of one bond entity per survivor;
// optionally followed by a rebuild of the periodic connectivity and the molecules.
#pragma once

#include <atomic>      // the cation-pair flag
#include <cstddef>     // std::size_t
#include <cstdint>     // ids, chunk bounds
#include <functional>  // site ids of atoms
#include <memory>      // std::allocator
#include <mutex>       // the chunk-stack mutex
#include <span>        // the search input
#include <type_traits> // the unset elements
#include <utility>     // std::forward
#include <vector>      // atom ids, candidates, chunks

class Structure;
namespace Scene { struct BondDeterminationSettings; }

// One found pair: atomA < atomB (unsigned entity ids).
struct BondCandidate {
    std::uint32_t atomA = 0;
    std::uint32_t atomB = 0;
    float distance = 0.0f;       // Å
    std::uint8_t elementA = 0;   // 7 bits
    std::uint8_t elementB = 0;
    std::uint8_t type = 0;       // BondType Single, Hydrogen, Dative or Metallophilic
};

// Rows [first, end) of the pair triangle; row r holds the pairs (r, j < r).
struct BondSearchChunk {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

struct BondSearchPlan {
    unsigned tasks = 0;
    std::vector<BondSearchChunk> chunks;   // in push order; the last ends at n
};

// The work split of n atoms for the given hardware thread count: at most 16 tasks, chunks of
// about equal pair counts (at least 5000 pairs each).
BondSearchPlan planBondSearch(std::uint64_t atomCount, unsigned hardwareThreads);

// The hardware thread count bond determination plans with: std::thread::hardware_concurrency
// unless overridden. 0 restores the machine's own count. For tests and benchmarks.
void setBondSearchHardwareThreads(unsigned threads);
unsigned bondSearchHardwareThreads();
// The threads the other parallel stages of bonding use (gathering, merging, bond creation):
// the same count, at most 16.
unsigned bondWorkerThreads();

// The read-only input and shared chunk stack of one search run.
struct BondSearchInput {
    const Scene::BondDeterminationSettings* settings = nullptr;
    const std::uint32_t* ids = nullptr;
    const float* positions = nullptr;        // four floats per atom, the fourth 0
    const std::uint8_t* elements = nullptr;  // 7 bits
    std::uint64_t count = 0;
    std::mutex* stackMutex = nullptr;
    std::vector<BondSearchChunk>* stack = nullptr;
    const std::uint64_t* disorder = nullptr;     // DisorderKeys per atom; null when none is disordered
    std::atomic<bool>* cationPairs = nullptr;    // set when a kept pair dependsOnCations; may be null
    // Per row, may be null (no bound): set to 1 for a row with more than kMaxBondPartnerAtoms
    // partners before it (BondPartnerBound.h), which stops at its (kMaxBondPartnerAtoms + 1)-th.
    // Each row is written by its own task. Such a row keeps no pair: each of its partners counts
    // it in `received` instead (by any task), which must be given with overBound.
    std::uint8_t* overBound = nullptr;
    std::atomic<std::uint32_t>* received = nullptr;
    // Per row, may be null: set (by any task) for an atom with another at a different place
    // closer than minDist.
    std::atomic<bool>* tooClose = nullptr;
};

// The body of one search task: pops chunks until the stack is empty and appends the pairs inside
// the window minDist ≤ d < min(maxDist, 5) that the rule bonds to out. The rule is asked without
// cations (searchBondCandidates asks again for the pairs that depend on them). With overBound
// given, a row stops at its (kMaxBondPartnerAtoms + 1)-th partner.
void findBondCandidates(const BondSearchInput& input, std::vector<BondCandidate>& out);

// Allocates like std::allocator, but an element of a trivially copyable type made without a value
// is left as the memory holds it (its default member values are not written either): a list that
// is resized before every element is assigned (by several threads) is not cleared first by one.
template<typename T>
struct UnsetOnResizeAllocator : std::allocator<T> {
    template<typename U>
    struct rebind {
        using other = UnsetOnResizeAllocator<U>;
    };
    UnsetOnResizeAllocator() noexcept = default;
    template<typename U>
    UnsetOnResizeAllocator(const UnsetOnResizeAllocator<U>&) noexcept {}
    template<typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        if constexpr (!(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>))
            ::new (static_cast<void*>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};
using BondCandidateList = std::vector<BondCandidate, UnsetOnResizeAllocator<BondCandidate>>;

// Stages 1 and 2 of a run: the parallel search over the atoms (positions as four floats per atom,
// elements masked to 7 bits, disorder keys or an empty span) and the merge, sorted by {atomA,
// atomB} without duplicates. The task outputs are sorted together by buckets of key ranges, in
// parallel. Pairs whose type depends on cations are asked again once the cations among the
// candidates are known; siteOf (atom id to site id, 0 for none) spreads a cation over its site,
// and without it every atom counts as a site of its own. The partners of each atom are bounded
// (judgeBondPartners, BondPartnerBound.h): an implausible atom keeps none, an atom on more places
// than the bound its nearest; their numbers go to `bounded` when given.
struct BondBoundCounts {
    std::size_t implausible = 0;   // atoms left without bonds
    std::size_t nearest = 0;       // atoms that kept the bonds to their nearest places
};
BondCandidateList searchBondCandidates(std::span<const std::uint32_t> atoms,
                                               std::span<const float> positions,
                                               std::span<const std::uint8_t> elements,
                                               const Scene::BondDeterminationSettings& settings,
                                               std::span<const std::uint64_t> disorder = {},
                                               const std::function<std::uint32_t(std::uint32_t)>& siteOf = {},
                                               BondBoundCounts* bounded = nullptr);

// What determineBonds does with the bonds already there.
enum class ExistingBonds : std::uint8_t {
    Keep = 0,      // bonds are added between pairs not yet bonded
    Replace = 1,   // every bond of the structure is deleted first
};

// Whether determineBonds rebuilds the periodic connectivity and the molecules afterwards (also
// when no bond was made).
enum class PeriodicTables : std::uint8_t {
    Keep = 0,
    Rebuild = 1,
};

// Asked with the number of bonds to make once they are known, before the first is made: false
// makes none (an open refuses a structure whose bonds would not fit in memory).
using BondAdmission = std::function<bool(std::size_t bonds)>;

// True when at least one bond was created. The caller holds no structure lock and owns the
// structure's atoms for the time. The atoms over the partner bound are noted in the structure's
// bond manager (noteImplausibleAtoms, noteNearestOnlyAtoms).
bool determineBonds(Structure& structure, const std::vector<std::uint32_t>& atoms,
                    const Scene::BondDeterminationSettings& settings, ExistingBonds existing, PeriodicTables tables,
                    const BondAdmission& admit = {});

// determineBonds over the structure's scene atoms.
bool determineBondsOfStructure(Structure& structure, const Scene::BondDeterminationSettings& settings,
                               ExistingBonds existing, PeriodicTables tables, const BondAdmission& admit = {});
