// Bond determination.
//
// Index
//   Work split ............ planBondSearch, the hardware-thread override
//   Search ................ the cell grid, findBondCandidates
//   Merge ................. the parallel bucket sort of the task outputs
//   Run ................... determineBonds, determineBondsOfStructure
#include "chemistry/BondDetermination.h"

#include <algorithm>      // std::sort, std::unique, std::min, std::upper_bound
#include <atomic>         // the thread-count override, std::atomic_ref
#include <cmath>          // std::sqrt, std::ceil, std::fma, std::isfinite
#include <limits>         // unbounded cutoffs
#include <memory>         // std::make_unique_for_overwrite
#include <thread>         // hardware_concurrency
#include <unordered_set>  // bonded pairs, drops

#include "chemistry/BondCandidateFilter.h"   // filterBondCandidates
#include "chemistry/BondPartnerBound.h"      // judgeBondPartners, shareBondPlace
#include "chemistry/BondRule.h"              // bondTypeForPair, dependsOnCations
#include "chemistry/CationMarks.h"           // CationMarks
#include "chemistry/DisorderKeys.h"          // DisorderKeys, areDisorderAlternatives
#include "chemistry/BondManager.h"           // createBonds
#include "chemistry/MoleculeList.h"          // detectMolecules
#include "threads/ParallelRanges.h"        // parallelForRanges, parallelForChunks
#include "threads/WorkerPool.h"            // runOnWorkers
#include "chemistry/PeriodicConnectivity.h"  // buildPeriodicConnectivity
#include "scene/PoolResortCommands.h"        // sortPoolsIfRequested
#include "scene/atoms/AtomEntity.h"          // positions and elements
#include "scene/bonds/BondComponents.h"      // bond connectivity
#include "settings/BondDeterminationSettings.h" // settings
#include "scene/Structure.h"                 // Structure

// ---------------------------------------------------------------------------------------------
// Work split
// ---------------------------------------------------------------------------------------------

namespace {

std::atomic<unsigned> hardwareThreadOverride{0};

// Rows per piece handed to a task. The pair triangle's chunks balance an all-pairs search; the
// grid search costs about the same per row, so the chunks are cut further into pieces that the
// tasks take one by one.
constexpr std::uint64_t kRowsPerPiece = 4096;

}  // namespace

void setBondSearchHardwareThreads(unsigned threads)
{
    hardwareThreadOverride.store(threads);
}

unsigned bondSearchHardwareThreads()
{
    const unsigned forced = hardwareThreadOverride.load();
    return forced != 0 ? forced : std::thread::hardware_concurrency();
}

unsigned bondWorkerThreads()
{
    return std::clamp(bondSearchHardwareThreads(), 1u, 16u);
}

BondSearchPlan planBondSearch(std::uint64_t n, unsigned hardwareThreads)
{
    BondSearchPlan plan;
    const std::uint64_t total = n * (n + 1) / 2;
    if (total == 0)
        return plan;
    std::uint64_t tasks = std::min<std::uint64_t>(std::max(hardwareThreads, 1u), 16u);
    std::uint64_t perChunk = std::max<std::uint64_t>(total / tasks, 5000);
    perChunk = std::min(perChunk, total);
    const std::uint64_t chunks = total / perChunk;
    tasks = std::min(tasks, chunks);
    const std::uint64_t step = total / tasks;
    std::uint64_t previous = 0;
    for (std::uint64_t k = 0; k < chunks; ++k) {
        const float l = static_cast<float>((k + 1) * step);
        const float root = std::ceil(std::sqrt(std::fma(2.0f, l, 0.25f)) - 0.5f);
        std::uint64_t end = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(root) + 1);
        if (k + 1 == chunks)
            end = n;   // single precision must not leave the last rows out
        plan.chunks.push_back({previous, end});
        previous = end;
    }
    plan.tasks = static_cast<unsigned>(tasks);
    return plan;
}

// ---------------------------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------------------------

namespace {

// Atoms binned into cubic cells of at least the search radius, each cell's atoms in ascending
// row order, so that a row meets only the rows before it in the 27 cells around it.
struct CellGrid {
    float origin[3] = {0, 0, 0};
    float inverseSize = 0.0f;
    std::int64_t dims[3] = {1, 1, 1};
    std::vector<std::uint32_t> start;   // per cell, into rows; one more entry at the end
    // Both written once per entry on the worker threads, so left unset when allocated.
    std::unique_ptr<std::uint32_t[]> rows;
    std::unique_ptr<std::int64_t[]> cellOf;   // per row; −1 for atoms never searched

    std::int64_t coordinate(float v, int axis) const
    {
        const std::int64_t c = static_cast<std::int64_t>((v - origin[axis]) * inverseSize);
        return std::clamp<std::int64_t>(c, 0, dims[axis] - 1);
    }
};

// The bounds, the cell of each atom and the cell counts on the worker threads; each cell's rows
// are put back in ascending order after the parallel fill.
CellGrid buildGrid(const float* positions, const std::uint8_t* elements, std::uint64_t n, float radius)
{
    CellGrid grid;
    grid.cellOf = std::make_unique_for_overwrite<std::int64_t[]>(n);
    const auto searched = [&](std::uint64_t i) {
        const float* p = positions + 4 * i;
        return elements[i] != 0 && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    const unsigned workers = bondWorkerThreads();
    const std::vector<IndexRange> ranges = splitIndexRange(n, workers, 65536);
    struct Bounds {
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        bool any = false;
        void add(const float* p)
        {
            for (int a = 0; a < 3; ++a) {
                lo[a] = any ? std::min(lo[a], p[a]) : p[a];
                hi[a] = any ? std::max(hi[a], p[a]) : p[a];
            }
            any = true;
        }
    };
    std::vector<Bounds> parts(ranges.size());
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            if (searched(i))
                parts[part].add(positions + 4 * i);
    });
    Bounds box;
    for (const Bounds& part : parts)
        if (part.any) {
            box.add(part.lo);
            box.add(part.hi);
        }
    const float* lo = box.lo;
    const float* hi = box.hi;
    // The cell is never smaller than the radius, and grows so that a sparse box cannot ask for
    // more cells than about four per atom.
    double size = std::max(radius, 1e-3f);
    const double cellLimit = std::max<double>(4.0 * static_cast<double>(n), 64.0);
    for (;;) {
        double product = 1.0;
        for (int a = 0; a < 3; ++a)
            product *= std::floor((static_cast<double>(hi[a]) - lo[a]) / size) + 1.0;
        if (product <= cellLimit)
            break;
        size *= 1.25;
    }
    for (int a = 0; a < 3; ++a) {
        grid.origin[a] = lo[a];
        grid.dims[a] = static_cast<std::int64_t>(std::floor((static_cast<double>(hi[a]) - lo[a]) / size)) + 1;
    }
    grid.inverseSize = static_cast<float>(1.0 / size);
    const std::size_t cells = static_cast<std::size_t>(grid.dims[0] * grid.dims[1] * grid.dims[2]);
    grid.start.assign(cells + 1, 0);
    runIndexRanges(ranges, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            grid.cellOf[i] = -1;
            if (!searched(i))
                continue;
            const float* p = positions + 4 * i;
            const std::int64_t c = (grid.coordinate(p[0], 0) * grid.dims[1] + grid.coordinate(p[1], 1)) * grid.dims[2] +
                                   grid.coordinate(p[2], 2);
            grid.cellOf[i] = c;
            std::atomic_ref<std::uint32_t> count(grid.start[static_cast<std::size_t>(c) + 1]);
            count.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (std::size_t c = 0; c < cells; ++c)
        grid.start[c + 1] += grid.start[c];
    grid.rows = std::make_unique_for_overwrite<std::uint32_t[]>(grid.start[cells]);
    std::vector<std::uint32_t> fill(grid.start.begin(), grid.start.end() - 1);
    runIndexRanges(ranges, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            if (grid.cellOf[i] >= 0)
                grid.rows[std::atomic_ref<std::uint32_t>(fill[static_cast<std::size_t>(grid.cellOf[i])])
                              .fetch_add(1, std::memory_order_relaxed)] = static_cast<std::uint32_t>(i);
    });
    if (ranges.size() > 1)
        parallelForRanges(cells, workers, 4096, [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t c = first; c < end; ++c)
                std::sort(grid.rows.get() + grid.start[c], grid.rows.get() + grid.start[c + 1]);
        });
    return grid;
}

struct SearchRun {
    BondSearchInput input;
    const CellGrid* grid = nullptr;
};

void searchRows(const SearchRun& run, std::uint64_t first, std::uint64_t end, std::vector<BondCandidate>& out)
{
    const BondSearchInput& in = run.input;
    const CellGrid& grid = *run.grid;
    const Scene::BondDeterminationSettings& s = *in.settings;
    const float lo = s.minDist * s.minDist;
    const float maxD = std::min(s.maxDist, 5.0f);
    const float hi = maxD * maxD;
    if (!(lo < hi))
        return;
    end = std::min(end, in.count);
    bool cationPairs = false;
    std::vector<std::uint32_t> partnerRows;   // of the current row's pairs, while bounded
    for (std::uint64_t i = std::max<std::uint64_t>(first, 1); i < end; ++i) {
        const std::uint8_t zi = in.elements[i];
        if (zi == 0 || grid.cellOf[i] < 0)
            continue;
        const float* pi = in.positions + 4 * i;
        std::size_t partners = 0;
        bool over = false;
        const std::size_t rowStart = out.size();
        partnerRows.clear();
        // One pair (i, j < i): false once the row has more partners than the bound allows.
        const auto pair = [&](std::uint32_t j) {
            const float* pj = in.positions + 4 * j;
            const float dx = pi[0] - pj[0];
            const float dy = pi[1] - pj[1];
            const float dz = pi[2] - pj[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (!(lo <= d2 && d2 < hi)) {
                if (d2 < lo && in.tooClose != nullptr &&
                    !shareBondPlace(d2, in.disorder != nullptr ? in.disorder[i] : 0,
                                    in.disorder != nullptr ? in.disorder[j] : 0, s.minDist)) {
                    in.tooClose[i].store(true, std::memory_order_relaxed);
                    in.tooClose[j].store(true, std::memory_order_relaxed);
                }
                return true;
            }
            const float d = std::sqrt(d2);
            const std::uint8_t zj = in.elements[j];
            BondPairContext context;
            if (in.disorder != nullptr)
                context.alternatives = areDisorderAlternatives(in.disorder[i], in.disorder[j]);
            const int type = bondTypeForPair(zi, zj, s, d, context);
            if (type == kNoBond)
                return true;
            cationPairs = cationPairs || (type == 1 && dependsOnCations(zi, zj));
            const std::uint32_t idI = in.ids[i];
            const std::uint32_t idJ = in.ids[j];
            BondCandidate c;
            c.distance = d;
            c.type = static_cast<std::uint8_t>(type);
            if (idI < idJ) {
                c.atomA = idI, c.atomB = idJ, c.elementA = zi, c.elementB = zj;
            } else {
                c.atomA = idJ, c.atomB = idI, c.elementA = zj, c.elementB = zi;
            }
            out.push_back(c);
            if (in.overBound != nullptr)
                partnerRows.push_back(j);
            over = in.overBound != nullptr && ++partners > kMaxBondPartnerAtoms;
            return !over;
        };
        // The atom's own cell first, nearest rows first: in a structure far too dense that is
        // where the bound is reached after a few pairs. The order of the pairs is of no account
        // (the merge sorts them).
        const auto own = static_cast<std::size_t>(grid.cellOf[i]);
        const std::uint32_t* cellFirst = grid.rows.get() + grid.start[own];
        const std::uint32_t* cellEnd = grid.rows.get() + grid.start[own + 1];
        const std::uint32_t* at = std::lower_bound(cellFirst, cellEnd, static_cast<std::uint32_t>(i));
        for (const std::uint32_t* k = at; k != cellFirst && !over;)
            pair(*--k);
        const std::int64_t cx = grid.coordinate(pi[0], 0);
        const std::int64_t cy = grid.coordinate(pi[1], 1);
        const std::int64_t cz = grid.coordinate(pi[2], 2);
        for (std::int64_t x = std::max<std::int64_t>(cx - 1, 0); x <= std::min(cx + 1, grid.dims[0] - 1) && !over; ++x)
            for (std::int64_t y = std::max<std::int64_t>(cy - 1, 0); y <= std::min(cy + 1, grid.dims[1] - 1) && !over;
                 ++y)
                for (std::int64_t z = std::max<std::int64_t>(cz - 1, 0);
                     z <= std::min(cz + 1, grid.dims[2] - 1) && !over; ++z) {
                    const std::size_t cell = static_cast<std::size_t>((x * grid.dims[1] + y) * grid.dims[2] + z);
                    if (cell == own)
                        continue;
                    for (std::uint32_t k = grid.start[cell]; k < grid.start[cell + 1] && !over; ++k) {
                        const std::uint32_t j = grid.rows[k];
                        if (j >= i)
                            break;   // rows ascend within a cell
                        pair(j);
                    }
                }
        // The row's pairs go at once (the atom keeps none); its partners count them in
        // `received`, so that they are judged as if the pairs stayed.
        if (over) {
            in.overBound[i] = 1;
            for (const std::uint32_t j : partnerRows)
                in.received[j].fetch_add(1, std::memory_order_relaxed);
            out.resize(rowStart);
        }
    }
    if (cationPairs && in.cationPairs != nullptr)
        in.cationPairs->store(true, std::memory_order_relaxed);
}

thread_local const SearchRun* currentRun = nullptr;

}  // namespace

void findBondCandidates(const BondSearchInput& input, std::vector<BondCandidate>& out)
{
    CellGrid localGrid;
    SearchRun localRun;
    const SearchRun* run = currentRun;
    if (run == nullptr) {   // called on its own: bin the atoms for this task alone
        localGrid = buildGrid(input.positions, input.elements, input.count,
                              std::min(input.settings->maxDist, 5.0f));
        localRun = {input, &localGrid};
        run = &localRun;
    }
    for (;;) {
        BondSearchChunk chunk;
        {
            std::lock_guard lock(*input.stackMutex);
            if (input.stack->empty())
                return;
            chunk = input.stack->back();
            input.stack->pop_back();
        }
        searchRows(*run, chunk.first, chunk.end, out);
    }
}

// ---------------------------------------------------------------------------------------------
// Merge
// ---------------------------------------------------------------------------------------------

namespace {

std::uint64_t candidateKey(const BondCandidate& c)
{
    return (static_cast<std::uint64_t>(c.atomA) << 32) | c.atomB;
}

bool candidateBefore(const BondCandidate& a, const BondCandidate& b)
{
    return candidateKey(a) < candidateKey(b);
}

// The task outputs as one list sorted by {atomA, atomB}, of equal pairs only the first, by
// buckets of key ranges: splitters sampled from the outputs cut the key space into buckets of
// about kCandidatesPerBucket records; every output is counted and scattered into its buckets'
// places, each bucket is sorted and thinned on its own (small enough to stay in cache, and taken
// in turn by the workers, so that no thread waits on a larger share), and the thinned buckets
// are closed up. Equal pairs always fall into one bucket, and records with equal pairs are
// equal (they come from one atom listed twice), so the result is the serial sort-and-unique's.
constexpr std::size_t kCandidatesPerBucket = 16384;

BondCandidateList bucketSortCandidates(std::vector<std::vector<BondCandidate>>& outputs, unsigned workers)
{
    std::size_t total = 0;
    for (const auto& out : outputs)
        total += out.size();
    BondCandidateList merged;
    if (total == 0)
        return merged;
    const std::size_t buckets = std::clamp<std::size_t>(total / kCandidatesPerBucket, 1, 65536);
    // Bucket b holds the keys in [splitters[b - 1], splitters[b]): 32 samples a bucket, evenly
    // spaced through the outputs, keep the buckets near their mean size; the workers take them
    // in turn, so a larger one costs no waiting.
    std::vector<std::uint64_t> samples;
    const std::size_t stride = std::max<std::size_t>(1, total / (32 * buckets));
    for (const auto& out : outputs)
        for (std::size_t k = stride / 2; k < out.size(); k += stride)
            samples.push_back(candidateKey(out[k]));
    std::sort(samples.begin(), samples.end());
    std::vector<std::uint64_t> splitters(buckets - 1);
    for (std::size_t b = 1; b < buckets; ++b)
        splitters[b - 1] = samples.empty() ? 0 : samples[samples.size() * b / buckets];
    const auto bucketOf = [&](const BondCandidate& c) {
        return static_cast<std::size_t>(std::upper_bound(splitters.begin(), splitters.end(), candidateKey(c)) -
                                        splitters.begin());
    };

    // place[t * buckets + b]: first the records of output t in bucket b, then where the next goes.
    const std::size_t tasks = outputs.size();
    std::vector<std::size_t> place(tasks * buckets, 0);
    parallelForChunks(tasks, workers, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t t = first; t < end; ++t)
            for (const BondCandidate& c : outputs[t])
                ++place[t * buckets + bucketOf(c)];
    });
    std::vector<std::size_t> bucketStart(buckets + 1, 0);
    for (std::size_t b = 0, at = 0; b < buckets; ++b) {
        bucketStart[b] = at;
        for (std::size_t t = 0; t < tasks; ++t)
            at += std::exchange(place[t * buckets + b], at);
    }
    bucketStart[buckets] = total;
    // Left unset: every record is written once by the scatter, which faults its pages in on the
    // workers.
    merged.resize(total);
    parallelForChunks(tasks, workers, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t t = first; t < end; ++t) {
            std::size_t* mine = place.data() + t * buckets;
            for (const BondCandidate& c : outputs[t])
                merged[mine[bucketOf(c)]++] = c;
            std::vector<BondCandidate>().swap(outputs[t]);
        }
    });
    std::vector<std::size_t> kept(buckets, 0);
    parallelForChunks(buckets, workers, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t b = first; b < end; ++b) {
            BondCandidate* from = merged.data() + bucketStart[b];
            BondCandidate* to = merged.data() + bucketStart[b + 1];
            std::sort(from, to, candidateBefore);
            kept[b] = static_cast<std::size_t>(std::unique(from, to, [](const BondCandidate& x, const BondCandidate& y) {
                return x.atomA == y.atomA && x.atomB == y.atomB;
            }) - from);
        }
    });
    std::size_t end = kept[0];
    for (std::size_t b = 1; b < buckets; ++b) {
        if (end != bucketStart[b])
            std::copy(merged.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                      merged.begin() + static_cast<std::ptrdiff_t>(bucketStart[b] + kept[b]),
                      merged.begin() + static_cast<std::ptrdiff_t>(end));
        end += kept[b];
    }
    merged.resize(end);
    return merged;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Run
// ---------------------------------------------------------------------------------------------

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(b) << 32) | a;
}

struct PairHash {
    std::size_t operator()(std::uint64_t key) const noexcept
    {
        const std::uint64_t a = key & 0xFFFFFFFFu;
        const std::uint64_t b = key >> 32;
        return static_cast<std::size_t>((b * 2654435761ull) ^ a);
    }
};

void rebuildConnectivity(Structure& structure, const Scene::BondDeterminationSettings& settings)
{
    buildPeriodicConnectivity(structure.periodicConnectivity, settings);
    structure.moleculeList->detectMolecules();
}

}  // namespace

namespace {

// Asks the rule again, with the cations among the candidates known, for the pairs whose answer
// depends on them (two metals of one element); those it no longer bonds are removed.
void redecideCationPairs(BondCandidateList& candidates, const Scene::BondDeterminationSettings& settings,
                         const std::function<std::uint32_t(std::uint32_t)>& siteOf)
{
    CationMarks marks;
    for (const BondCandidate& c : candidates)
        marks.notePair(c.atomA, c.atomB, c.elementA, c.elementB, c.type);
    if (marks.empty())
        return;
    const auto site = [&](std::uint32_t atom) { return siteOf ? siteOf(atom) : 0u; };
    marks.spreadOverSites(site);
    bool dropped = false;
    for (BondCandidate& c : candidates) {
        if (!dependsOnCations(c.elementA, c.elementB) ||
            !(marks.isCation(c.atomA, site(c.atomA)) || marks.isCation(c.atomB, site(c.atomB))))
            continue;
        const int type = bondTypeForPair(c.elementA, c.elementB, settings, c.distance, {.cation = true});
        c.type = storedRuleType(type);
        dropped = dropped || type == kNoBond;
    }
    if (dropped)
        std::erase_if(candidates, [](const BondCandidate& c) { return bondType(c.type) == BondType::None; });
}

// Bounds the partners of every atom (judgeBondPartners): an atom whose row stopped, or with more
// partners in all than kMaxBondPartnerAtoms, keeps none; an atom with more partners than
// kMaxBondPlaces has its places counted and keeps the pairs up to its cutoff. A pair stays when
// it lies within both its atoms' cutoffs. The candidates are fixed by then, so the same pairs go
// in every run.
BondBoundCounts boundBondPartners(std::span<const std::uint32_t> atoms, std::span<const float> positions,
                                  std::span<const std::uint64_t> disorder, const std::vector<std::uint8_t>& overBound,
                                  const std::vector<std::atomic<std::uint32_t>>& received,
                                  const std::vector<std::atomic<bool>>& tooClose, float shareDistance,
                                  BondCandidateList& candidates)
{
    BondBoundCounts counts;
    // Atom ids to slots; the row of each slot for its position and disorder.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rowOf(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i)
        rowOf[i] = {atoms[i], static_cast<std::uint32_t>(i)};
    std::sort(rowOf.begin(), rowOf.end());
    rowOf.erase(std::unique(rowOf.begin(), rowOf.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                rowOf.end());
    const auto slot = [&](std::uint32_t id) {
        return static_cast<std::size_t>(
            std::lower_bound(rowOf.begin(), rowOf.end(), std::pair<std::uint32_t, std::uint32_t>{id, 0}) -
            rowOf.begin());
    };
    const std::size_t slots = rowOf.size();
    std::vector<std::uint32_t> partnerCount(slots, 0);
    std::vector<std::uint8_t> stopped(slots, 0), close(slots, 0);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::size_t k = slot(atoms[i]);
        stopped[k] = stopped[k] | overBound[i];
        close[k] = close[k] | (tooClose[i].load(std::memory_order_relaxed) ? 1 : 0);
        partnerCount[k] += received[i].load(std::memory_order_relaxed);
    }
    std::vector<std::uint32_t> slotA(candidates.size()), slotB(candidates.size());
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        slotA[c] = static_cast<std::uint32_t>(slot(candidates[c].atomA));
        slotB[c] = static_cast<std::uint32_t>(slot(candidates[c].atomB));
        ++partnerCount[slotA[c]];
        ++partnerCount[slotB[c]];
    }
    // Only atoms with more partners than places allowed need their places counted: their pairs
    // are gathered into one list per atom (offsets by slot).
    std::vector<float> cutoff(slots, std::numeric_limits<float>::infinity());
    std::vector<BondPartnerVerdict> verdict(slots, BondPartnerVerdict::All);
    std::vector<std::size_t> offset(slots + 1, 0);
    for (std::size_t k = 0; k < slots; ++k) {
        if (stopped[k] != 0 || partnerCount[k] > kMaxBondPartnerAtoms) {
            verdict[k] = BondPartnerVerdict::Implausible;
            cutoff[k] = -1.0f;
        }
        const bool judged = verdict[k] == BondPartnerVerdict::All && partnerCount[k] > kMaxBondPlaces;
        offset[k + 1] = offset[k] + (judged ? partnerCount[k] : 0);
    }
    if (offset[slots] > 0) {
        std::vector<BondPartner> gathered(offset[slots]);
        std::vector<std::size_t> fill(offset.begin(), offset.end() - 1);
        const auto partnerOf = [&](std::size_t other, float distance) {
            const std::uint32_t row = rowOf[other].second;
            return BondPartner{distance,
                               {positions[4 * row], positions[4 * row + 1], positions[4 * row + 2]},
                               disorder.empty() ? 0 : disorder[row]};
        };
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const std::size_t a = slotA[c], b = slotB[c];
            if (offset[a + 1] > offset[a])
                gathered[fill[a]++] = partnerOf(b, candidates[c].distance);
            if (offset[b + 1] > offset[b])
                gathered[fill[b]++] = partnerOf(a, candidates[c].distance);
        }
        parallelForRanges(slots, bondWorkerThreads(), 4096, [&](std::size_t, std::size_t first, std::size_t end) {
            std::vector<BondPartner> partners;
            for (std::size_t k = first; k < end; ++k) {
                if (offset[k + 1] == offset[k])
                    continue;
                partners.assign(gathered.begin() + static_cast<std::ptrdiff_t>(offset[k]),
                                gathered.begin() + static_cast<std::ptrdiff_t>(offset[k + 1]));
                const BondPartnerJudgement judgement = judgeBondPartners(partners, close[k] != 0, shareDistance);
                verdict[k] = judgement.verdict;
                cutoff[k] = judgement.cutoff;
            }
        });
    }
    for (const BondPartnerVerdict v : verdict) {
        counts.implausible += v == BondPartnerVerdict::Implausible ? 1 : 0;
        counts.nearest += v == BondPartnerVerdict::Nearest ? 1 : 0;
    }
    if (counts.implausible + counts.nearest > 0) {
        std::size_t kept = 0;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const float d = candidates[c].distance;
            if (d <= cutoff[slotA[c]] && d <= cutoff[slotB[c]])
                candidates[kept++] = candidates[c];
        }
        candidates.resize(kept);
    }
    return counts;
}

}  // namespace

BondCandidateList searchBondCandidates(std::span<const std::uint32_t> atoms,
                                               std::span<const float> positions,
                                               std::span<const std::uint8_t> elements,
                                               const Scene::BondDeterminationSettings& settings,
                                               std::span<const std::uint64_t> disorder,
                                               const std::function<std::uint32_t(std::uint32_t)>& siteOf,
                                               BondBoundCounts* bounded)
{
    const std::uint64_t n = atoms.size();
    const BondSearchPlan plan = planBondSearch(n, bondSearchHardwareThreads());
    std::vector<BondSearchChunk> stack;
    for (const BondSearchChunk& chunk : plan.chunks)
        for (std::uint64_t first = chunk.first; first < chunk.end; first += kRowsPerPiece)
            stack.push_back({first, std::min(chunk.end, first + kRowsPerPiece)});
    std::mutex stackMutex;
    std::atomic<bool> cationPairs{false};
    std::vector<std::uint8_t> overBound(n, 0);
    std::vector<std::atomic<std::uint32_t>> received(n);
    std::vector<std::atomic<bool>> tooClose(n);
    const bool disordered = disorder.size() == n && n != 0;
    BondSearchInput input{&settings, atoms.data(), positions.data(), elements.data(), n, &stackMutex, &stack,
                          disordered ? disorder.data() : nullptr, &cationPairs, overBound.data(), received.data(),
                          tooClose.data()};
    const CellGrid grid = buildGrid(positions.data(), elements.data(), n, std::min(settings.maxDist, 5.0f));
    const SearchRun run{input, &grid};

    std::vector<std::vector<BondCandidate>> outputs(plan.tasks);
    // A task finds about three pairs an atom on its share of the rows; reserving more than that
    // for a small structure only takes address space, which is short near a limit.
    const std::size_t expected = std::min<std::uint64_t>(2097152, 4 * n / std::max(plan.tasks, 1u) + 1024);
    runOnWorkers(plan.tasks, [&run, &input, &outputs, expected](std::size_t t) {
        outputs[t].reserve(expected);
        const SearchRun* const outer = currentRun;   // a section nested in another run's part
        currentRun = &run;
        findBondCandidates(input, outputs[t]);
        currentRun = outer;
    });
    BondCandidateList merged = bucketSortCandidates(outputs, bondWorkerThreads());
    const BondBoundCounts counts =
        boundBondPartners(atoms, positions, disordered ? disorder : std::span<const std::uint64_t>(), overBound, received,
                          tooClose, settings.minDist, merged);
    if (bounded != nullptr)
        *bounded = counts;
    if (cationPairs.load())
        redecideCationPairs(merged, settings, siteOf);
    return merged;
}

bool determineBonds(Structure& structure, const std::vector<std::uint32_t>& atoms,
                    const Scene::BondDeterminationSettings& settings, ExistingBonds existing, PeriodicTables tables,
                    const BondAdmission& admit)
{
    if (existing == ExistingBonds::Replace) {
        const std::vector<entt::entity> bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
        if (!bonds.empty()) {
            structure.deletion.deleteEntitiesLocked(bonds);
            if (structure.deletion.purgeDeletedEntities())
                sortPoolsIfRequested(structure);
        }
    }
    const std::uint64_t n = atoms.size();
    if (n < 2)
        return false;

    // Plain reads of the atoms, which the caller owns for the run; each task fills its own rows,
    // every entry of them, so the arrays are left unset when made and their fresh pages are
    // faulted in by the tasks.
    const auto positions = std::make_unique_for_overwrite<float[]>(4 * n);
    const auto elements = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    parallelForRanges(n, bondWorkerThreads(), 65536, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const entt::entity e{atoms[i]};
            std::array<float, 3> p{0.0f, 0.0f, 0.0f};
            elements[i] = 0;
            if (structure.registry.valid(e)) {   // otherwise never bonded: createBond would refuse it
                const AtomEntity atom(&structure, e);
                elements[i] = atom.getElement() & 127u;
                p = atom.getCoordinateF();
            }
            positions[4 * i] = p[0];
            positions[4 * i + 1] = p[1];
            positions[4 * i + 2] = p[2];
            positions[4 * i + 3] = 0.0f;
        }
    });

    const DisorderKeys disorder(structure, std::span<const std::uint32_t>(atoms));
    const auto siteOf = [&structure](std::uint32_t id) {
        const entt::entity e{id};
        return structure.registry.valid(e) ? AtomEntity(&structure, e).getSiteId() : 0u;
    };
    BondBoundCounts bounded;
    BondCandidateList candidates = searchBondCandidates(
        atoms, std::span<const float>(positions.get(), 4 * n), std::span<const std::uint8_t>(elements.get(), n), settings,
        disorder.empty() ? std::span<const std::uint64_t>() : std::span<const std::uint64_t>(disorder.data(), n), siteOf,
        &bounded);
    structure.bondManager->noteImplausibleAtoms(bounded.implausible);
    structure.bondManager->noteNearestOnlyAtoms(bounded.nearest);

    if (!candidates.empty()) {
        std::unordered_set<std::uint64_t, PairHash> bonded;
        if (const auto* links = structure.registry.find_storage<Scene::BondConnectivityComponent>()) {
            const entt::basic_sparse_set& set = *links;
            bonded.reserve(set.size());
            for (const entt::entity bond : set) {
                const auto& link = links->get(bond);
                bonded.insert(pairKey(entt::to_integral(link.atomA), entt::to_integral(link.atomB)));
            }
        }
        if (!bonded.empty())
            std::erase_if(candidates, [&](const BondCandidate& c) { return bonded.contains(pairKey(c.atomA, c.atomB)); });
    }

    if (!candidates.empty()) {
        const BondDropList drops = filterBondCandidates(structure, candidates);
        if (!drops.empty()) {
            // One hash look-up per candidate instead of a pass per drop: the same survivors.
            std::unordered_set<std::uint64_t, PairHash> dropped;
            dropped.reserve(2 * drops.size());
            for (const auto& [a, b] : drops) {
                dropped.insert(pairKey(a, b));
                dropped.insert(pairKey(b, a));
            }
            std::erase_if(candidates, [&](const BondCandidate& c) { return dropped.contains(pairKey(c.atomA, c.atomB)); });
        }
    }

    if (candidates.empty()) {
        if (tables == PeriodicTables::Rebuild)
            rebuildConnectivity(structure, settings);
        return false;
    }
    if (admit && !admit(candidates.size()))
        return false;
    // createBond(atomA, atomB, type, Create) for each candidate in order, as one bulk operation.
    structure.bondManager->createBonds(candidates);
    if (tables == PeriodicTables::Rebuild)
        rebuildConnectivity(structure, settings);
    structure.bondAngleJob.markDirty();
    structure.entityLists.sortPools();
    return true;
}

bool determineBondsOfStructure(Structure& structure, const Scene::BondDeterminationSettings& settings,
                               ExistingBonds existing, PeriodicTables tables, const BondAdmission& admit)
{
    const std::vector<entt::entity> list = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::vector<std::uint32_t> atoms;
    atoms.reserve(list.size());
    for (const entt::entity e : list)
        atoms.push_back(entt::to_integral(e));
    return determineBonds(structure, atoms, settings, existing, tables, admit);
}
