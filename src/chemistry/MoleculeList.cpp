#include "chemistry/MoleculeList.h"

#include <algorithm>      // std::sort, std::swap
#include <array>          // shifts
#include <deque>          // the traversal queue
#include <numeric>        // std::gcd
#include <unordered_map>  // adjacency, first-seen shifts
#include <unordered_set>  // visited atoms

#include "chemistry/ChemicalFormula.h"       // chemicalFormula
#include "chemistry/PeriodicConnectivity.h"  // records
#include "scene/atoms/AtomEntity.h"          // elements, masses, hydrogens
#include "scene/Structure.h"                 // Structure
#include "scene/bonds/BondType.h"            // isWeakInteraction

namespace {

struct Neighbour {
    std::uint32_t atom;
    std::int8_t shift[3];
};

using Shift = std::array<std::int32_t, 3>;

// Rank of the difference vectors by fraction-free integer elimination.
std::int32_t latticeRank(std::vector<std::array<std::int64_t, 3>> rows)
{
    std::size_t pivot = 0;
    for (int column = 0; column < 3 && pivot < 3; ++column) {
        std::size_t found = pivot;
        while (found < rows.size() && rows[found][column] == 0)
            ++found;
        if (found >= rows.size())
            continue;
        std::swap(rows[pivot], rows[found]);
        const std::int64_t v = rows[pivot][column];
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::int64_t f = rows[k][column];
            if (k == pivot || f == 0)
                continue;
            const std::int64_t g = std::gcd(f < 0 ? -f : f, v < 0 ? -v : v);
            for (int c = 0; c < 3; ++c)
                rows[k][c] = (v / g) * rows[k][c] - (f / g) * rows[pivot][c];
        }
        ++pivot;
    }
    return static_cast<std::int32_t>(pivot);
}

}  // namespace

void MoleculeList::detectMolecules()
{
    std::lock_guard lock(mutex);
    Structure& structure = *owner;

    std::unordered_map<std::uint32_t, std::vector<Neighbour>> adjacency;
    for (const PeriodicBondRecord& r : structure.periodicConnectivity.records) {
        if (isWeakInteraction(r.type))
            continue;
        adjacency[r.atom].push_back({r.partner, {r.shift[0], r.shift[1], r.shift[2]}});
        adjacency[r.partner].push_back({r.atom,
                                        {static_cast<std::int8_t>(-r.shift[0]), static_cast<std::int8_t>(-r.shift[1]),
                                         static_cast<std::int8_t>(-r.shift[2])}});
    }

    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    std::unordered_set<std::uint32_t> visited;
    std::vector<MoleculeRecord> found;
    for (const entt::entity start : atoms) {
        const std::uint32_t u = entt::to_integral(start);
        if (visited.contains(u))
            continue;
        MoleculeRecord record;
        std::deque<std::pair<std::uint32_t, Shift>> queue{{u, Shift{0, 0, 0}}};
        std::unordered_map<std::uint32_t, Shift> firstSeen{{u, Shift{0, 0, 0}}};
        std::vector<std::array<std::int64_t, 3>> differences;
        while (!queue.empty()) {
            const auto [x, s] = queue.front();
            queue.pop_front();
            record.atoms.push_back({x, {static_cast<std::int8_t>(s[0]), static_cast<std::int8_t>(s[1]),
                                        static_cast<std::int8_t>(s[2])}});
            visited.insert(x);
            const auto it = adjacency.find(x);
            if (it == adjacency.end())
                continue;
            for (const Neighbour& nb : it->second) {
                Shift t;
                for (int k = 0; k < 3; ++k)   // signed 8-bit sum, wrapping, then widened
                    t[k] = static_cast<std::int8_t>(static_cast<std::uint8_t>(s[k]) +
                                                    static_cast<std::uint8_t>(nb.shift[k]));
                const auto seen = firstSeen.find(nb.atom);
                if (seen == firstSeen.end()) {
                    firstSeen.emplace(nb.atom, t);
                    queue.push_back({nb.atom, t});
                } else if (t != seen->second) {
                    differences.push_back({static_cast<std::int64_t>(t[0]) - seen->second[0],
                                           static_cast<std::int64_t>(t[1]) - seen->second[1],
                                           static_cast<std::int64_t>(t[2]) - seen->second[2]});
                }
            }
        }
        record.dimensionality = latticeRank(std::move(differences));
        found.push_back(std::move(record));
    }
    molecules = std::move(found);

    for (MoleculeRecord& record : molecules) {
        std::vector<std::uint32_t> members;
        members.reserve(record.atoms.size());
        for (const MoleculeAtom& m : record.atoms)
            members.push_back(m.atom);
        record.formula = chemicalFormula(countElements(members, structure), " ");
        double mass = 0.0;
        for (const std::uint32_t m : members) {
            const AtomEntity atom(&structure, entt::entity{m});
            if ((atom.getElement() & 127u) != 0)
                mass += atom.getWeightedMass();
        }
        record.mass = mass;
    }
    std::sort(molecules.begin(), molecules.end(),
              [](const MoleculeRecord& a, const MoleculeRecord& b) { return a.mass > b.mass; });
}

std::vector<ElementCount> countElements(const std::vector<std::uint32_t>& atoms, Structure& structure)
{
    // Element bytes are taken as 7 bits, so 119 to 127 are counted in their own rows and never listed.
    std::uint64_t counts[128] = {};
    for (const std::uint32_t id : atoms) {
        const AtomEntity atom(&structure, entt::entity{id});
        counts[atom.getElement() & 127u] += 1;
        counts[1] += atom.getAttachedHydrogens();
    }
    std::vector<ElementCount> result;
    for (unsigned z = 1; z <= 117; ++z)
        if (counts[z] != 0)
            result.push_back({static_cast<std::uint8_t>(z), counts[z]});
    return result;
}
