// Periodic connectivity.
//
// Index
//   Table access ........... clear, size, periodicBondsOfAtom
//   Build .................. the partner grid; then one function per step: cell atoms, images,
//                            contacts, types, cation pairs, metal rule, hydrogen donors and bonds
#include "chemistry/PeriodicConnectivity.h"

#include <algorithm>      // std::sort, std::clamp
#include <array>          // triples
#include <atomic>         // the cation-pair flag
#include <cmath>          // std::sqrt, std::acos, std::floor, std::fabs
#include <cstdint>        // grid indices
#include <limits>         // unbounded cutoffs
#include <span>           // the translations of a partner
#include <unordered_map>  // metal partners, donors

#include <fmt/format.h>   // overcrowdedCellMessage

#include "chemistry/BondDetermination.h"      // bondWorkerThreads
#include "chemistry/BondCandidateFilter.h"    // the filter's metal and hydrogen rules
#include "chemistry/BondManager.h"            // noteImplausibleAtoms
#include "chemistry/BondPartnerBound.h"       // judgeBondPartners
#include "chemistry/BondRule.h"               // bondTypeForPair, tables
#include "chemistry/CationMarks.h"            // CationMarks
#include "chemistry/DisorderKeys.h"           // DisorderKeys, areDisorderAlternatives
#include "threads/ParallelRanges.h"         // parallelForRanges
#include "kernel/crystal/LinearAlgebra.h"     // determinant3d
#include "kernel/crystal/NearestInteger.h"    // nearestInteger
#include "scene/atoms/AtomEntity.h"           // elements, fractional positions
#include "settings/BondDeterminationSettings.h"  // settings
#include "scene/Structure.h"                  // Structure
#include "scene/bonds/BondType.h"             // isWeakInteraction
#include "scene/contexts/StructureContexts.h" // the cell

// ---------------------------------------------------------------------------------------------
// Table access
// ---------------------------------------------------------------------------------------------

std::vector<PeriodicBondRecord> periodicBondsOfAtom(PeriodicConnectivity& table, entt::entity atom)
{
    std::vector<PeriodicBondRecord> result;
    if (atom == entt::null)
        return result;
    const std::uint32_t id = entt::to_integral(atom);
    std::lock_guard lock(table.mutex);
    for (const PeriodicBondRecord& record : table.records) {
        if (record.atom > id)
            break;   // records are ordered by their first atom
        if (record.atom == id) {
            result.push_back(record);
        } else if (record.partner == id) {
            PeriodicBondRecord seen = record;
            for (std::int8_t& s : seen.shift)
                s = static_cast<std::int8_t>(-s);
            result.push_back(seen);
        }
    }
    return result;
}

std::unordered_map<std::uint32_t, std::vector<PeriodicBondRecord>> periodicBondsByAtom(PeriodicConnectivity& table)
{
    std::unordered_map<std::uint32_t, std::vector<PeriodicBondRecord>> byAtom;
    std::lock_guard lock(table.mutex);
    for (const PeriodicBondRecord& record : table.records) {
        byAtom[record.atom].push_back(record);
        if (record.partner != record.atom) {
            PeriodicBondRecord seen = record;
            for (std::int8_t& s : seen.shift)
                s = static_cast<std::int8_t>(-s);
            byAtom[record.partner].push_back(seen);
        }
    }
    return byAtom;
}

std::string overcrowdedCellMessage(std::size_t atoms, double volume)
{
    return fmt::format("Implausible structure: {:d} atoms in a unit cell of {:.3g} \u00c5\u00b3, more than {:g} per "
                       "\u00c5\u00b3; no periodic contacts or molecules are found for them.",
                       atoms, volume, kMaxAtomsPerCubicAngstrom);
}

// ---------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------

namespace {

using Vec = std::array<float, 3>;

struct Translation {
    Vec cartesian;
    std::int8_t shift[3];
};

[[gnu::always_inline]] inline Vec toCartesian(const Mat3f& a, const Vec& f)
{
    return {a.m[0] * f[0] + a.m[3] * f[1] + a.m[6] * f[2], a.m[1] * f[0] + a.m[4] * f[1] + a.m[7] * f[2],
            a.m[2] * f[0] + a.m[5] * f[1] + a.m[8] * f[2]};
}

float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unit-cell atoms binned by their fractional position reduced into [0, 1). A bin spans at least
// half the fractional reach of a 5 Å sphere along each axis (5 Å times the reciprocal axis length,
// with a margin for single-precision rounding), so every atom with an image within 5 Å of an atom
// lies within two bins of it along each axis, counted around the cell. Half-reach bins examine
// about 40 % fewer partners than bins of the whole reach.
class PartnerGrid {
public:
    static constexpr std::int64_t kBinsPerReach = 2;

    PartnerGrid(const std::vector<Vec>& fractional, const Mat3d& reciprocalBasis)
        : count(fractional.size())
    {
        constexpr double kReach = 5.0 + 0.05;
        for (int k = 0; k < 3; ++k) {
            const double* column = reciprocalBasis.m + 3 * k;
            const double reach = kReach * std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
            const double bins = reach > 0.0 && std::isfinite(reach) ? std::floor(kBinsPerReach / reach) : 1.0;
            dims[k] = static_cast<std::int64_t>(std::clamp(bins, 1.0, 4096.0));
        }
        // A sparse cell must not ask for far more bins than atoms: merge bins along the longest
        // run (larger bins stay correct).
        const auto limit = static_cast<std::int64_t>(std::max<std::size_t>(2 * count, 64));
        while (dims[0] * dims[1] * dims[2] > limit) {
            const int k = dims[0] >= dims[1] && dims[0] >= dims[2] ? 0 : (dims[1] >= dims[2] ? 1 : 2);
            dims[k] = std::max<std::int64_t>(1, dims[k] / 2);
        }
        const auto cells = static_cast<std::size_t>(dims[0] * dims[1] * dims[2]);
        binOf.resize(count);
        start.assign(cells + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t c[3];
            for (int k = 0; k < 3; ++k) {
                const double f = fractional[i][k];
                double w = std::isfinite(f) ? f - std::floor(f) : 0.0;
                c[k] = std::clamp<std::int64_t>(static_cast<std::int64_t>(w * static_cast<double>(dims[k])), 0, dims[k] - 1);
            }
            binOf[i] = {c[0], c[1], c[2]};
            ++start[index(c[0], c[1], c[2]) + 1];
        }
        for (std::size_t b = 0; b < cells; ++b)
            start[b + 1] += start[b];
        members.resize(count);
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& c = binOf[i];
            members[fill[index(c[0], c[1], c[2])]++] = static_cast<std::uint32_t>(i);   // ascending per bin
        }
    }

    // visit(w) for every list position w after s in the bins around s's bin, each once, in bin
    // order (not ascending), until a visit answers false.
    template<typename Visit>
    void forEachLaterNeighbour(std::uint32_t s, Visit&& visit) const
    {
        std::int64_t around[3][2 * kBinsPerReach + 1];
        int aroundCount[3];
        for (int k = 0; k < 3; ++k) {
            aroundCount[k] = 0;
            for (std::int64_t d = -kBinsPerReach; d <= kBinsPerReach; ++d) {
                const std::int64_t c = ((binOf[s][k] + d) % dims[k] + dims[k]) % dims[k];
                bool seen = false;
                for (int j = 0; j < aroundCount[k]; ++j)
                    seen = seen || around[k][j] == c;
                if (!seen)
                    around[k][aroundCount[k]++] = c;
            }
        }
        for (int x = 0; x < aroundCount[0]; ++x)
            for (int y = 0; y < aroundCount[1]; ++y)
                for (int z = 0; z < aroundCount[2]; ++z) {
                    const std::size_t b = index(around[0][x], around[1][y], around[2][z]);
                    const auto first = members.begin() + start[b];
                    const auto last = members.begin() + start[b + 1];
                    for (auto it = std::upper_bound(first, last, s); it != last; ++it)
                        if (!visit(*it))
                            return;
                }
    }

private:
    std::size_t index(std::int64_t x, std::int64_t y, std::int64_t z) const
    {
        return static_cast<std::size_t>((x * dims[1] + y) * dims[2] + z);
    }

    std::size_t count = 0;
    std::int64_t dims[3] = {1, 1, 1};
    std::vector<std::array<std::int64_t, 3>> binOf;
    std::vector<std::uint32_t> start;     // per bin, into members; one more entry at the end
    std::vector<std::uint32_t> members;   // list positions, ascending within each bin
};

}  // namespace

// The steps of a rebuild, in their order. Records hold list positions in atom and partner until
// the last step puts the entity ids there.
namespace {

// The unit-cell atoms of one rebuild, sorted by entity id, with what the steps read of them.
struct CellAtoms {
    std::vector<entt::entity> atoms;
    std::vector<std::uint8_t> elements;   // 7 bits
    std::vector<Vec> fractional;          // single precision
    DisorderKeys disorder;
    Mat3f orthogonalisation;
    const Scene::UnitCellContext* cell = nullptr;

    Vec cartesian(std::uint32_t i) const { return toCartesian(orthogonalisation, fractional[i]); }
    // The image of the record's other atom seen from the given end, in Cartesian coordinates:
    // partner + shift seen from the atom, atom − shift seen from the partner.
    Vec imageOf(const PeriodicBondRecord& r, bool partnerSide) const
    {
        const float sign = partnerSide ? 1.0f : -1.0f;
        const Vec& f = fractional[partnerSide ? r.partner : r.atom];
        return toCartesian(orthogonalisation, {f[0] + sign * r.shift[0], f[1] + sign * r.shift[1], f[2] + sign * r.shift[2]});
    }
    bool isMetal(std::uint32_t i) const { return elementBondTable[elements[i]].isMetal != 0; }
    bool isHydrogen(std::uint32_t i) const { return elements[i] == 1; }
};

Vec difference(const Vec& to, const Vec& from) { return {to[0] - from[0], to[1] - from[1], to[2] - from[2]}; }

// The unit-cell atoms sorted by id, or false when the table stays empty (no valid cell, no atom,
// more than kMaxPeriodicConnectivityAtoms).
bool gatherCellAtoms(Structure& structure, CellAtoms& out)
{
    if (!isValidPeriodicCell(structure))
        return false;
    out.atoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    if (out.atoms.empty() || out.atoms.size() > kMaxPeriodicConnectivityAtoms)
        return false;
    std::sort(out.atoms.begin(), out.atoms.end(),
              [](entt::entity a, entt::entity b) { return entt::to_integral(a) < entt::to_integral(b); });
    const std::size_t n = out.atoms.size();
    out.cell = getUnitCellContext(structure);
    out.orthogonalisation = out.cell->cellMatrices.orthogonalisationF;
    out.elements.resize(n);
    out.fractional.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const AtomEntity atom(&structure, out.atoms[i]);
        out.elements[i] = atom.getElement() & 127u;
        out.fractional[i] = atom.getFractionalCoordinateF();
    }
    out.disorder = DisorderKeys(structure, std::span<const entt::entity>(out.atoms));
    return true;
}

// Image translations, a outermost, c innermost, each from −1 to 1; an axis longer than 10.1 Å
// gets only the zero shift.
std::vector<Translation> imageTranslations(const CellAtoms& cell)
{
    const auto& p = cell.cell->cellParameters;
    const double lengths[3] = {p.a, p.b, p.c};
    int range[3];
    for (int k = 0; k < 3; ++k)
        range[k] = static_cast<float>(lengths[k]) <= 10.1f ? 1 : 0;
    std::vector<Translation> translations;
    for (int i = -range[0]; i <= range[0]; ++i)
        for (int k = -range[1]; k <= range[1]; ++k)
            for (int l = -range[2]; l <= range[2]; ++l) {
                Translation t;
                t.cartesian = toCartesian(cell.orthogonalisation,
                                          {static_cast<float>(i), static_cast<float>(k), static_cast<float>(l)});
                t.shift[0] = static_cast<std::int8_t>(i);
                t.shift[1] = static_cast<std::int8_t>(k);
                t.shift[2] = static_cast<std::int8_t>(l);
                translations.push_back(t);
            }
    return translations;
}

// Along each axis, the fractional distance from an atom's lattice plane beyond which a point is
// more than 5 Å away (5 Å times the reciprocal axis length, with the margin of the partner grid
// for single-precision rounding); infinite where the cell gives no finite bound.
Vec fractionalReach(const Mat3d& reciprocalBasis)
{
    constexpr double kReach = 5.0 + 0.05;
    Vec reach;
    for (int k = 0; k < 3; ++k) {
        const double* column = reciprocalBasis.m + 3 * k;
        const double r = kReach * std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        reach[k] = std::isfinite(r) ? static_cast<float>(r) : std::numeric_limits<float>::infinity();
    }
    return reach;
}

// One atom's records: its own images first, then its later partners in ascending order, each
// with the translations in list order. Partners are found in bin order and their records put in
// partner order afterwards. A row over a bound (more than kMaxContactsPerAtom contacts, or more
// than kMaxCandidatesPerAtom partners examined) keeps no record: its partners are counted in
// `received` instead, one per record it had, so that they are judged as if the records stayed,
// while its memory is given back at once.
void contactsOfAtom(const CellAtoms& cell, const PartnerGrid& grid, const std::vector<Translation>& translations,
                    const Vec& reach, std::uint32_t s, std::vector<PeriodicBondRecord>& out, std::uint8_t& overBound,
                    std::vector<std::atomic<std::uint32_t>>& received)
{
    const std::size_t rowStart = out.size();
    for (const Translation& t : translations) {
        if (t.shift[0] == 0 && t.shift[1] == 0 && t.shift[2] == 0)
            continue;
        const float d2 = dot(t.cartesian, t.cartesian);
        if (d2 < 25.0f)
            out.push_back({s, s, std::sqrt(d2), {t.shift[0], t.shift[1], t.shift[2]},
                           storedBondType(BondType::None)});
    }
    const std::size_t partnersFrom = out.size();
    const Vec& fs = cell.fractional[s];
    bool over = false;
    std::size_t examined = 0;
    grid.forEachLaterNeighbour(s, [&](std::uint32_t w) {
        Vec delta;
        float rounded[3];
        for (int k = 0; k < 3; ++k) {
            delta[k] = cell.fractional[w][k] - fs[k];
            rounded[k] = nearestInteger(delta[k]);   // ties to even
            delta[k] -= rounded[k];
        }
        // Farther than 5 Å from the planes through s along an axis: no image can be a contact,
        // since every translation's shift moves |delta| further from zero. Most of the bins'
        // partners end here, before the Cartesian conversion.
        const bool beyond =
                std::fabs(delta[0]) > reach[0] || std::fabs(delta[1]) > reach[1] || std::fabs(delta[2]) > reach[2];
        const Vec base = beyond ? Vec{} : toCartesian(cell.orthogonalisation, delta);
        for (const Translation& t : beyond ? std::span<const Translation>{} : std::span<const Translation>(translations)) {
            const Vec v{base[0] + t.cartesian[0], base[1] + t.cartesian[1], base[2] + t.cartesian[2]};
            const float d2 = dot(v, v);
            if (!(d2 < 25.0f))
                continue;
            // A file may place atoms any distance apart in fractional units; a cell shift the
            // signed byte cannot hold is no neighbour record (never a wrapped one).
            float shift[3];
            bool fits = true;
            for (int k = 0; k < 3; ++k) {
                shift[k] = static_cast<float>(t.shift[k]) - rounded[k];
                fits = fits && shift[k] >= -128.0f && shift[k] <= 127.0f;
            }
            if (fits)
                out.push_back({s, w, std::sqrt(d2),
                               {static_cast<std::int8_t>(shift[0]), static_cast<std::int8_t>(shift[1]),
                                static_cast<std::int8_t>(shift[2])},
                               storedBondType(BondType::None)});
        }
        over = out.size() - rowStart > kMaxContactsPerAtom || ++examined > kMaxCandidatesPerAtom;
        return !over;
    });
    if (over) {
        overBound = 1;
        for (std::size_t i = partnersFrom; i < out.size(); ++i)
            received[out[i].partner].fetch_add(1, std::memory_order_relaxed);
        out.resize(rowStart);
        return;
    }
    // Stable, so that the records of one partner stay in translation order. A real atom's few
    // records come in runs that are sorted already: insertion sort, in place; a long row (up to
    // kMaxContactsPerAtom in a crowded cell) would take it quadratic time.
    const auto byPartner = [](const PeriodicBondRecord& a, const PeriodicBondRecord& b) { return a.partner < b.partner; };
    constexpr std::size_t kInsertionSortRecords = 64;
    if (out.size() - partnersFrom > kInsertionSortRecords) {
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(partnersFrom), out.end(), byPartner);
        return;
    }
    for (std::size_t i = partnersFrom + 1; i < out.size(); ++i) {
        const PeriodicBondRecord r = out[i];
        std::size_t j = i;
        for (; j > partnersFrom && byPartner(r, out[j - 1]); --j)
            out[j] = out[j - 1];
        out[j] = r;
    }
}

// Removes every record of the atoms marked in `implausible` (list positions), keeping the order.
void dropRecordsOf(const std::vector<std::uint8_t>& implausible, std::vector<PeriodicBondRecord>& records)
{
    std::erase_if(records, [&](const PeriodicBondRecord& r) { return implausible[r.atom] != 0 || implausible[r.partner] != 0; });
}

// Marks the atoms with more than `bound` of the records that `counts` accepts (an own image once)
// in `implausible`, on top of the counts in `seen` (one per atom, or empty for none); the answer
// is whether any was newly marked.
template<typename Counts>
bool markAtomsOver(std::size_t bound, const std::vector<PeriodicBondRecord>& records, Counts&& counts,
                   std::vector<std::uint8_t>& implausible, std::vector<std::uint32_t> seen = {})
{
    seen.resize(implausible.size(), 0);
    for (const PeriodicBondRecord& r : records) {
        if (!counts(r))
            continue;
        ++seen[r.atom];
        if (r.partner != r.atom)
            ++seen[r.partner];
    }
    bool marked = false;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i] > bound && implausible[i] == 0) {
            implausible[i] = 1;
            marked = true;
        }
    return marked;
}

// Every contact below 5 Å, untyped. The cell grid only narrows the partners examined: the records
// and their order are those of the all-pairs loop. An atom over the bounds of contactsOfAtom, or
// with more than kMaxContactsPerAtom contacts before and after it, is marked in `implausible`
// and keeps none.
void findContacts(const CellAtoms& cell, std::vector<PeriodicBondRecord>& records, std::vector<std::uint8_t>& implausible)
{
    const std::size_t n = cell.atoms.size();
    const std::vector<Translation> translations = imageTranslations(cell);
    const PartnerGrid grid(cell.fractional, cell.cell->cellMatrices.reciprocalBasis);
    const Vec reach = fractionalReach(cell.cell->cellMatrices.reciprocalBasis);
    std::vector<std::atomic<std::uint32_t>> received(n);
    // Chunks of atoms taken in turn by the workers (a few microseconds of work per atom, so that
    // even a cell of some hundred atoms is shared out), their records joined in chunk order.
    constexpr std::size_t kAtomsPerChunk = 96;
    std::vector<std::vector<PeriodicBondRecord>> parts((n + kAtomsPerChunk - 1) / kAtomsPerChunk);
    const unsigned workers = n < 2 * kAtomsPerChunk ? 1u : bondWorkerThreads();
    parallelForChunks(n, workers, kAtomsPerChunk, [&](std::size_t first, std::size_t end) {
        std::vector<PeriodicBondRecord>& out = parts[first / kAtomsPerChunk];
        out.reserve(12 * (end - first));
        for (auto s = static_cast<std::uint32_t>(first); s < end; ++s)
            contactsOfAtom(cell, grid, translations, reach, s, out, implausible[s], received);
    });
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    records.reserve(total);
    for (auto& part : parts) {
        records.insert(records.end(), part.begin(), part.end());
        std::vector<PeriodicBondRecord>().swap(part);
    }
    // A row counts only the contacts after its atom; those before it count here, with those of
    // the rows that were over a bound.
    std::vector<std::uint32_t> seen(n);
    for (std::size_t i = 0; i < n; ++i)
        seen[i] = received[i].load(std::memory_order_relaxed);
    markAtomsOver(kMaxContactsPerAtom, records, [](const PeriodicBondRecord&) { return true; }, implausible,
                  std::move(seen));
    if (std::find(implausible.begin(), implausible.end(), std::uint8_t{1}) != implausible.end())
        dropRecordsOf(implausible, records);
}

// The rule's type of every record inside the distance window (both limits inclusive), without
// cations; true when a bonded record's type depends on them.
bool typeContacts(const CellAtoms& cell, const Scene::BondDeterminationSettings& settings,
                  std::vector<PeriodicBondRecord>& records)
{
    std::atomic<bool> cationPairs{false};
    parallelForRanges(records.size(), bondWorkerThreads(), 65536, [&](std::size_t, std::size_t first, std::size_t end) {
        bool found = false;
        for (std::size_t i = first; i < end; ++i) {
            PeriodicBondRecord& r = records[i];
            if (r.distance < settings.minDist || r.distance > settings.maxDist)
                continue;
            const std::uint8_t za = cell.elements[r.atom];
            const std::uint8_t zb = cell.elements[r.partner];
            const BondPairContext context{areDisorderAlternatives(cell.disorder[r.atom], cell.disorder[r.partner])};
            const int type = bondTypeForPair(za, zb, settings, r.distance, context);
            r.type = storedRuleType(type);
            found = found || (type == ruleType(BondType::Single) && dependsOnCations(za, zb));
        }
        if (found)
            cationPairs.store(true, std::memory_order_relaxed);
    });
    return cationPairs.load();
}

// The rule once more, with the cations known, for the records whose type depends on them.
void redecideCationPairs(Structure& structure, const CellAtoms& cell, const Scene::BondDeterminationSettings& settings,
                         std::vector<PeriodicBondRecord>& records)
{
    CationMarks marks;
    for (const PeriodicBondRecord& r : records)
        if (bondType(r.type) != BondType::None)
            marks.notePair(r.atom, r.partner, cell.elements[r.atom], cell.elements[r.partner], r.type);
    if (marks.empty())
        return;
    const auto siteOf = [&](std::uint32_t i) { return AtomEntity(&structure, cell.atoms[i]).getSiteId(); };
    marks.spreadOverSites(siteOf);
    for (PeriodicBondRecord& r : records) {
        const std::uint8_t za = cell.elements[r.atom];
        const std::uint8_t zb = cell.elements[r.partner];
        if (bondType(r.type) == BondType::None || !dependsOnCations(za, zb) ||
            !(marks.isCation(r.atom, siteOf(r.atom)) || marks.isCation(r.partner, siteOf(r.partner))))
            continue;
        const int type = bondTypeForPair(za, zb, settings, r.distance, {.cation = true});
        r.type = storedRuleType(type);
    }
}

// Metal rule, as the bond candidate filter applies it: a metal's bond to a partner that lies
// behind an earlier one (liesBehindMetalPartner) loses its type.
void applyMetalRule(const CellAtoms& cell, std::vector<PeriodicBondRecord>& records)
{
    struct Partner {
        PeriodicBondRecord* record;
        Vec v;
        float distance;
        std::uint8_t element;
    };
    std::unordered_map<std::uint32_t, std::vector<Partner>> metalPartners;
    std::vector<std::uint32_t> metalOrder;
    for (PeriodicBondRecord& r : records) {
        const BondType type = bondType(r.type);
        if (type == BondType::Custom || type == BondType::None || cell.isMetal(r.atom) == cell.isMetal(r.partner))
            continue;
        const bool metalFirst = cell.isMetal(r.atom);
        const std::uint32_t m = metalFirst ? r.atom : r.partner;
        const std::uint32_t p = metalFirst ? r.partner : r.atom;
        const Vec v = difference(cell.imageOf(r, metalFirst), cell.cartesian(m));
        auto [it, inserted] = metalPartners.try_emplace(m);
        if (inserted)
            metalOrder.push_back(m);
        it->second.push_back({&r, v, std::sqrt(dot(v, v)), cell.elements[p]});
    }
    for (const std::uint32_t m : metalOrder) {
        std::vector<Partner>& list = metalPartners[m];
        std::stable_sort(list.begin(), list.end(),
                         [](const Partner& x, const Partner& y) { return metalPartnerRanksBefore(x.element, y.element); });
        std::vector<bool> dropped(list.size(), false);
        for (std::size_t i = 1; i < list.size(); ++i)
            for (std::size_t j = 0; j < i && !dropped[i]; ++j)
                dropped[i] = liesBehindMetalPartner(list[i].element, list[i].distance, list[i].v, list[j].element,
                                                    list[j].distance, list[j].v);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (dropped[i])
                list[i].record->type = storedBondType(BondType::None);
    }
}

struct Donor {
    Vec direction;      // unit vector from the donor's image to the hydrogen
    float distance;
    float firstCosine;  // 2 until a hydrogen bond is accepted
};
using Donors = std::unordered_map<std::uint32_t, Donor>;

// Each hydrogen's donor (givesHydrogenDonor), in table order.
Donors findHydrogenDonors(const CellAtoms& cell, const std::vector<PeriodicBondRecord>& records)
{
    Donors donors;
    for (const PeriodicBondRecord& r : records) {
        if (!givesHydrogenDonor(cell.elements[r.atom], cell.elements[r.partner], r.type))
            continue;
        const bool hydrogenSecond = cell.isHydrogen(r.partner);
        const std::uint32_t h = hydrogenSecond ? r.partner : r.atom;
        const auto it = donors.find(h);
        if (it != donors.end() && it->second.distance < r.distance)
            continue;
        const Vec v = hydrogenSecond ? difference(cell.imageOf(r, true), cell.cartesian(r.atom))
                                     : difference(cell.cartesian(r.atom), cell.imageOf(r, true));
        donors[h] = {v, r.distance, 2.0f};
    }
    for (auto& [h, d] : donors)
        for (float& x : d.direction)
            x /= d.distance;
    return donors;
}

// Hydrogen bonds, as the bond candidate filter judges them: an acceptor that takes none, a
// hydrogen without a donor, and the angle tests taken shortest first drop them to BondType::None.
void filterHydrogenBonds(const CellAtoms& cell, const Scene::BondDeterminationSettings& settings, Donors& donors,
                         std::vector<PeriodicBondRecord>& records)
{
    std::vector<PeriodicBondRecord*> bonds;
    for (PeriodicBondRecord& r : records) {
        if (bondType(r.type) != BondType::Hydrogen || cell.isHydrogen(r.atom) == cell.isHydrogen(r.partner))
            continue;
        if (acceptsHydrogenBonds(cell.elements[cell.isHydrogen(r.atom) ? r.partner : r.atom]))
            bonds.push_back(&r);
        else
            r.type = storedBondType(BondType::None);
    }
    std::stable_sort(bonds.begin(), bonds.end(),
                     [](const PeriodicBondRecord* a, const PeriodicBondRecord* b) { return a->distance < b->distance; });
    const float leastCosine = leastHydrogenBondCosine(settings.thrHBondAngle);
    for (PeriodicBondRecord* bond : bonds) {
        PeriodicBondRecord& r = *bond;
        const bool hydrogenSecond = cell.isHydrogen(r.partner);
        const auto it = donors.find(hydrogenSecond ? r.partner : r.atom);
        if (it == donors.end()) {
            r.type = storedBondType(BondType::None);
            continue;
        }
        // From the hydrogen to the acceptor; the image end is the record's partner.
        const Vec fromH = hydrogenSecond ? difference(cell.cartesian(r.atom), cell.imageOf(r, true))
                                         : difference(cell.imageOf(r, true), cell.cartesian(r.atom));
        const float length = std::sqrt(dot(fromH, fromH));
        const float u = length > 0.0f ? dot(fromH, it->second.direction) / length : 1.0f;
        if (!keepsHydrogenBond(u, leastCosine, it->second.firstCosine))
            r.type = storedBondType(BondType::None);
    }
}

// The bound of the bond search (judgeBondPartners) on the typed records: an implausible atom is
// marked in `implausible` (its records go with the contact bound's), an atom on more places than
// the bound keeps bonds only up to its cutoff (its farther records become contacts of type None).
// The answer is the number of atoms of that second kind.
std::size_t boundBondedPartners(const CellAtoms& cell, const Scene::BondDeterminationSettings& settings,
                                std::vector<PeriodicBondRecord>& records, std::vector<std::uint8_t>& implausible)
{
    const std::size_t n = cell.atoms.size();
    std::vector<std::uint32_t> bonded(n, 0);
    std::vector<std::uint8_t> tooClose(n, 0);
    for (const PeriodicBondRecord& r : records) {
        if (bondType(r.type) != BondType::None) {
            ++bonded[r.atom];
            if (r.partner != r.atom)
                ++bonded[r.partner];
        } else if (r.distance < settings.minDist &&
                   !shareBondPlace(r.distance * r.distance, cell.disorder[r.atom], cell.disorder[r.partner],
                                   settings.minDist)) {
            tooClose[r.atom] = 1;
            tooClose[r.partner] = 1;
        }
    }
    std::vector<std::size_t> offset(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (bonded[i] > kMaxBondPartnerAtoms)
            implausible[i] = 1;
        const bool judged = implausible[i] == 0 && bonded[i] > kMaxBondPlaces;
        offset[i + 1] = offset[i] + (judged ? bonded[i] : 0);
    }
    std::vector<float> cutoff(n, std::numeric_limits<float>::infinity());
    std::size_t nearest = 0;
    if (offset[n] > 0) {
        std::vector<BondPartner> gathered(offset[n]);
        std::vector<std::size_t> fill(offset.begin(), offset.end() - 1);
        for (const PeriodicBondRecord& r : records) {
            if (bondType(r.type) == BondType::None)
                continue;
            if (offset[r.atom + 1] > offset[r.atom])
                gathered[fill[r.atom]++] = {r.distance, cell.imageOf(r, true), cell.disorder[r.partner]};
            if (r.partner != r.atom && offset[r.partner + 1] > offset[r.partner])
                gathered[fill[r.partner]++] = {r.distance, cell.imageOf(r, false), cell.disorder[r.atom]};
        }
        std::vector<BondPartner> partners;
        for (std::size_t i = 0; i < n; ++i) {
            if (offset[i + 1] == offset[i])
                continue;
            partners.assign(gathered.begin() + static_cast<std::ptrdiff_t>(offset[i]),
                            gathered.begin() + static_cast<std::ptrdiff_t>(offset[i + 1]));
            const BondPartnerJudgement judgement = judgeBondPartners(partners, tooClose[i] != 0, settings.minDist);
            if (judgement.verdict == BondPartnerVerdict::Implausible)
                implausible[i] = 1;
            nearest += judgement.verdict == BondPartnerVerdict::Nearest ? 1 : 0;
            cutoff[i] = judgement.cutoff;
        }
    }
    if (nearest > 0)
        for (PeriodicBondRecord& r : records) {
            const bool beyond = !(r.distance <= cutoff[r.atom] && r.distance <= cutoff[r.partner]);
            if (bondType(r.type) != BondType::None && beyond)
                r.type = storedBondType(BondType::None);
        }
    return nearest;
}

void recordEntityIds(const CellAtoms& cell, std::vector<PeriodicBondRecord>& records)
{
    for (PeriodicBondRecord& r : records) {
        r.atom = entt::to_integral(cell.atoms[r.atom]);
        r.partner = entt::to_integral(cell.atoms[r.partner]);
    }
}

// Whether `atoms` in the structure's cell are more than kMaxAtomsPerCubicAngstrom allows: then
// noted as an overcrowded cell, with its volume.
bool noteIfOvercrowded(Structure& structure, std::size_t atoms)
{
    const double volume = std::fabs(determinant3d(getUnitCellContext(structure)->cellMatrices.orthogonalisation));
    if (static_cast<double>(atoms) <= kMaxAtomsPerCubicAngstrom * volume)
        return false;
    structure.bondManager->noteOvercrowdedCell(atoms, volume);
    return true;
}

}  // namespace

void buildPeriodicConnectivity(PeriodicConnectivity& table, const Scene::BondDeterminationSettings& settings)
{
    std::lock_guard lock(table.mutex);
    table.records.clear();
    Structure& structure = *table.owner;
    CellAtoms cell;
    if (!gatherCellAtoms(structure, cell)) {
        // More atoms than the table takes: no search, but a cell far too small for them is said as
        // for a smaller count.
        if (isValidPeriodicCell(structure)) {
            const std::size_t atoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms).size();
            if (atoms > kMaxPeriodicConnectivityAtoms)
                (void)noteIfOvercrowded(structure, atoms);
        }
        return;
    }
    std::vector<PeriodicBondRecord>& records = table.records;
    // A cell far too small for its atoms: every atom would be over the contact bound.
    if (noteIfOvercrowded(structure, cell.atoms.size())) {
        structure.bondManager->noteImplausibleAtoms(cell.atoms.size());
        return;
    }
    std::vector<std::uint8_t> implausible(cell.atoms.size(), 0);
    findContacts(cell, records, implausible);
    if (typeContacts(cell, settings, records))
        redecideCationPairs(structure, cell, settings, records);
    // The bound of the bond search, on the typed records.
    const std::vector<std::uint8_t> overContacts = implausible;
    structure.bondManager->noteNearestOnlyAtoms(boundBondedPartners(cell, settings, records, implausible));
    if (implausible != overContacts)
        dropRecordsOf(implausible, records);
    structure.bondManager->noteImplausibleAtoms(
            static_cast<std::size_t>(std::count(implausible.begin(), implausible.end(), std::uint8_t{1})));
    // Both rules judge the typed records, as the filter judges the candidates of one search.
    Donors donors = findHydrogenDonors(cell, records);
    applyMetalRule(cell, records);
    filterHydrogenBonds(cell, settings, donors, records);
    recordEntityIds(cell, records);
}
