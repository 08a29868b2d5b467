// Periodic connectivity.
//
// Index
//   Table access ........... periodicBondsOfAtom, periodicBondsByAtom
//   Build .................. the partner grid, images, records, types, metal rule, hydrogen rules
#include "chemistry/PeriodicConnectivity.h"

#include <algorithm>      // std::sort, std::clamp
#include <array>          // triples
#include <cmath>          // std::nearbyint, std::sqrt, std::acos, std::floor
#include <cstdint>        // grid indices
#include <unordered_map>  // metal partners, donors

#include "chemistry/BondDetermination.h"      // bondWorkerThreads
#include "chemistry/BondRule.h"               // bondTypeForPair, tables
#include "chemistry/ParallelRanges.h"         // parallelForRanges
#include "scene/atoms/AtomEntity.h"           // elements, fractional positions
#include "scene/BondDeterminationSettings.h"  // settings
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

// ---------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------

namespace {

using Vec = std::array<float, 3>;

struct Translation {
    Vec cartesian;
    std::int8_t shift[3];
};

Vec toCartesian(const Mat3f& a, const Vec& f)
{
    return {a.m[0] * f[0] + a.m[3] * f[1] + a.m[6] * f[2], a.m[1] * f[0] + a.m[4] * f[1] + a.m[7] * f[2],
            a.m[2] * f[0] + a.m[5] * f[1] + a.m[8] * f[2]};
}

float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unit-cell atoms binned by their fractional position reduced into [0, 1). A bin spans at least
// the fractional reach of a 5 Å sphere along each axis (5 Å times the reciprocal axis length,
// with a margin for single-precision rounding), so every atom with an image within 5 Å of an
// atom lies in one of the bins next to it, counted around the cell.
class PartnerGrid {
public:
    PartnerGrid(const std::vector<Vec>& fractional, const Mat3d& reciprocalBasis)
        : count(fractional.size())
    {
        constexpr double kReach = 5.0 + 0.05;
        for (int k = 0; k < 3; ++k) {
            const double* column = reciprocalBasis.m + 3 * k;
            const double reach = kReach * std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
            const double bins = reach > 0.0 && std::isfinite(reach) ? std::floor(1.0 / reach) : 1.0;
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

    // The list positions after s in the bins around s's bin, ascending.
    void laterNeighbours(std::uint32_t s, std::vector<std::uint32_t>& out) const
    {
        out.clear();
        std::int64_t around[3][3];
        int aroundCount[3];
        for (int k = 0; k < 3; ++k) {
            aroundCount[k] = 0;
            for (std::int64_t d = -1; d <= 1; ++d) {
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
                    out.insert(out.end(), std::upper_bound(first, last, s), last);
                }
        std::sort(out.begin(), out.end());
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

void buildPeriodicConnectivity(PeriodicConnectivity& table, const Scene::BondDeterminationSettings& settings)
{
    std::lock_guard lock(table.mutex);
    table.records.clear();
    Structure& structure = *table.owner;
    if (!isValidPeriodicCell(structure))
        return;
    std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    if (atoms.empty() || atoms.size() > kMaxPeriodicConnectivityAtoms)
        return;
    std::sort(atoms.begin(), atoms.end(),
              [](entt::entity a, entt::entity b) { return entt::to_integral(a) < entt::to_integral(b); });
    const std::size_t n = atoms.size();
    std::vector<PeriodicBondRecord>& records = table.records;
    records.reserve(12 * n);

    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const Mat3f& a = cell.cellMatrices.orthogonalisationF;
    std::vector<std::uint8_t> elements(n);
    std::vector<Vec> fractional(n);
    for (std::size_t i = 0; i < n; ++i) {
        const AtomEntity atom(&structure, atoms[i]);
        elements[i] = atom.getElement() & 127u;
        fractional[i] = atom.getFractionalCoordinateF();
    }

    // Image translations, a outermost, c innermost; long axes get only the zero shift.
    const double lengths[3] = {cell.cellParameters.a, cell.cellParameters.b, cell.cellParameters.c};
    int range[3];
    for (int k = 0; k < 3; ++k)
        range[k] = static_cast<float>(lengths[k]) <= 10.1f ? 1 : 0;
    std::vector<Translation> translations;
    for (int i = -range[0]; i <= range[0]; ++i)
        for (int k = -range[1]; k <= range[1]; ++k)
            for (int l = -range[2]; l <= range[2]; ++l) {
                Translation t;
                t.cartesian = toCartesian(a, {static_cast<float>(i), static_cast<float>(k), static_cast<float>(l)});
                t.shift[0] = static_cast<std::int8_t>(i);
                t.shift[1] = static_cast<std::int8_t>(k);
                t.shift[2] = static_cast<std::int8_t>(l);
                translations.push_back(t);
            }

    // Records, with list positions in atom and partner until the end. The cell grid only narrows
    // the partners examined: the records and their order are those of the all-pairs loop.
    const PartnerGrid grid(fractional, cell.cellMatrices.reciprocalBasis);
    const std::vector<IndexRange> ranges = splitIndexRange(n, bondWorkerThreads(), 2048);
    std::vector<std::vector<PeriodicBondRecord>> parts(ranges.size());
    runIndexRanges(ranges, [&](std::size_t part, std::size_t first, std::size_t end) {
        std::vector<PeriodicBondRecord>& out = parts[part];
        out.reserve(12 * (end - first));
        std::vector<std::uint32_t> partners;
        for (auto s = static_cast<std::uint32_t>(first); s < end; ++s) {
            for (const Translation& t : translations) {
                if (t.shift[0] == 0 && t.shift[1] == 0 && t.shift[2] == 0)
                    continue;
                const float d2 = dot(t.cartesian, t.cartesian);
                if (d2 < 25.0f)
                    out.push_back({s, s, std::sqrt(d2), {t.shift[0], t.shift[1], t.shift[2]}, 255});
            }
            grid.laterNeighbours(s, partners);
            for (const std::uint32_t w : partners) {
                Vec delta;
                float rounded[3];
                for (int k = 0; k < 3; ++k) {
                    delta[k] = fractional[w][k] - fractional[s][k];
                    rounded[k] = std::nearbyint(delta[k]);   // ties to even
                    delta[k] -= rounded[k];
                }
                const Vec base = toCartesian(a, delta);
                for (const Translation& t : translations) {
                    const Vec v{base[0] + t.cartesian[0], base[1] + t.cartesian[1], base[2] + t.cartesian[2]};
                    const float d2 = dot(v, v);
                    if (!(d2 < 25.0f))
                        continue;
                    // A file may place atoms any distance apart in fractional units; a cell shift
                    // the signed byte cannot hold is no neighbour record (never a wrapped one).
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
                                       255});
                }
            }
        }
    });
    {
        std::size_t total = 0;
        for (const auto& part : parts)
            total += part.size();
        records.reserve(total);
        for (auto& part : parts) {
            records.insert(records.end(), part.begin(), part.end());
            std::vector<PeriodicBondRecord>().swap(part);
        }
    }

    // Types, record by record.
    parallelForRanges(records.size(), bondWorkerThreads(), 65536, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            PeriodicBondRecord& r = records[i];
            if (r.distance < settings.minDist || r.distance > settings.maxDist)
                continue;
            const int type = bondTypeForPair(elements[r.atom], elements[r.partner], settings, r.distance);
            r.type = type == kNoBond ? 255 : static_cast<std::uint8_t>(type);
        }
    });

    // The image of the record's other atom, seen from the given end, in Cartesian coordinates.
    const auto imageOf = [&](const PeriodicBondRecord& r, bool partnerSide) {
        const float sign = partnerSide ? 1.0f : -1.0f;
        const Vec& f = fractional[partnerSide ? r.partner : r.atom];
        return toCartesian(a, {f[0] + sign * r.shift[0], f[1] + sign * r.shift[1], f[2] + sign * r.shift[2]});
    };
    const auto isMetal = [&](std::uint32_t i) { return elementBondTable[elements[i]].isMetal != 0; };

    // Metal rule: at most one record per metal loses its type.
    struct Partner {
        PeriodicBondRecord* record;
        Vec v;
        float distance;
        std::uint8_t element;
    };
    std::unordered_map<std::uint32_t, std::vector<Partner>> metalPartners;
    std::vector<std::uint32_t> metalOrder;
    for (PeriodicBondRecord& r : records) {
        if (r.type == 0 || r.type == 255 || isMetal(r.atom) == isMetal(r.partner))
            continue;
        const bool metalFirst = isMetal(r.atom);
        const std::uint32_t m = metalFirst ? r.atom : r.partner;
        const std::uint32_t p = metalFirst ? r.partner : r.atom;
        const Vec pm = toCartesian(a, fractional[m]);
        const Vec pp = imageOf(r, metalFirst);
        const Vec v{pp[0] - pm[0], pp[1] - pm[1], pp[2] - pm[2]};
        auto [it, inserted] = metalPartners.try_emplace(m);
        if (inserted)
            metalOrder.push_back(m);
        it->second.push_back({&r, v, std::sqrt(dot(v, v)), elements[p]});
    }
    for (const std::uint32_t m : metalOrder) {
        std::vector<Partner>& list = metalPartners[m];
        std::stable_sort(list.begin(), list.end(), [](const Partner& x, const Partner& y) {
            return electronegativityTable[x.element] > electronegativityTable[y.element];
        });
        bool changed = false;
        for (std::size_t i = 1; i < list.size() && !changed; ++i)
            for (std::size_t j = 0; j < i; ++j) {
                if (list[i].element == list[j].element || !(list[i].distance >= 1.05f * list[j].distance))
                    continue;
                const float c =
                    std::clamp(dot(list[j].v, list[i].v) / (list[i].distance * list[j].distance), -1.0f, 1.0f);
                if (std::acos(c) <= 0.7853982f) {
                    list[i].record->type = 255;
                    changed = true;
                    break;
                }
            }
    }

    // Hydrogen donors.
    struct Donor {
        Vec direction;
        float distance;
        float firstCosine;
    };
    std::unordered_map<std::uint32_t, Donor> donors;
    for (const PeriodicBondRecord& r : records) {
        if (isWeakInteraction(r.type) || ((elements[r.atom] == 1) == (elements[r.partner] == 1)))
            continue;
        const bool hydrogenSecond = elements[r.partner] == 1;
        const std::uint32_t h = hydrogenSecond ? r.partner : r.atom;
        auto it = donors.find(h);
        if (it != donors.end() && it->second.distance < r.distance)
            continue;
        Vec v;
        if (hydrogenSecond) {
            const Vec from = toCartesian(a, fractional[r.atom]);
            const Vec to = imageOf(r, true);
            v = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        } else {
            const Vec from = imageOf(r, true);
            const Vec to = toCartesian(a, fractional[r.atom]);
            v = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        }
        donors[h] = {v, r.distance, 2.0f};
    }
    for (auto& [h, d] : donors)
        for (float& x : d.direction)
            x /= d.distance;

    // Hydrogen bonds, in table order.
    const float minCosine = std::cos((180.0f - settings.thrHBondAngle) * 3.1415927f / 180.0f);
    for (PeriodicBondRecord& r : records) {
        if (r.type != 10 || ((elements[r.atom] == 1) == (elements[r.partner] == 1)))
            continue;
        const bool hydrogenSecond = elements[r.partner] == 1;
        const std::uint32_t h = hydrogenSecond ? r.partner : r.atom;
        auto it = donors.find(h);
        if (it == donors.end())
            continue;
        Vec fromH;
        if (hydrogenSecond) {   // acceptor is the first atom, seen from the hydrogen's image
            const Vec ph = imageOf(r, true);
            const Vec pa = toCartesian(a, fractional[r.atom]);
            fromH = {pa[0] - ph[0], pa[1] - ph[1], pa[2] - ph[2]};
        } else {
            const Vec ph = toCartesian(a, fractional[r.atom]);
            const Vec pa = imageOf(r, true);
            fromH = {pa[0] - ph[0], pa[1] - ph[1], pa[2] - ph[2]};
        }
        const float length = std::sqrt(dot(fromH, fromH));
        float u = length > 0.0f ? dot(fromH, it->second.direction) / length : 1.0f;
        u = std::clamp(u, -1.0f, 1.0f);
        if (u < minCosine) {
            r.type = 255;
        } else if (it->second.firstCosine == 2.0f) {
            it->second.firstCosine = u;
        } else if (!(std::fabs(std::acos(u) - std::acos(it->second.firstCosine)) < 0.2617994f)) {
            r.type = 255;
        }
    }

    for (PeriodicBondRecord& r : records) {
        r.atom = entt::to_integral(atoms[r.atom]);
        r.partner = entt::to_integral(atoms[r.partner]);
    }
}
