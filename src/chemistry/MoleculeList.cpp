/*
 * Splits the atoms of the unit cell into bonded fragments and gives each one its atoms with cell
 * shifts, a dimensionality, a formula and a mass. The periodic bond records, less the weak
 * interactions, become a compact neighbour table over dense slots. A breadth-first walk from each
 * unit-cell atom not yet visited adds up the shifts along the bonds; reaching an atom again with
 * another shift yields a lattice vector, and the rank of these vectors is the dimensionality. The
 * walk uses the connectivity records as they stand at the call.
 */
#include "chemistry/MoleculeList.h"

#include <algorithm>      // std::sort, std::swap
#include <array>          // shifts
#include <numeric>        // std::gcd
#include <unordered_map>  // atom slots

#include "chemistry/ChemicalFormula.h"       // chemicalFormula
#include "chemistry/PeriodicConnectivity.h"  // records
#include "scene/atoms/AtomEntity.h"          // elements, masses, hydrogens
#include "scene/Structure.h"                 // Structure
#include "scene/bonds/BondType.h"            // isWeakInteraction

namespace {

struct Neighbour {
    std::uint32_t slot;
    std::int8_t shift[3];
};

using Shift = std::array<std::int32_t, 3>;

// Rank of the difference vectors by fraction-free integer elimination.
std::int32_t latticeRank(std::vector<std::array<std::int64_t, 3>> rows)
{
    // Counts the independent rows found so far and is also the place of the next one, so an empty
    // list gives 0.
    std::size_t pivot = 0;
    for (int column = 0; column < 3 && pivot < 3; ++column) {
        std::size_t found = pivot;
        while (found < rows.size() && rows[found][column] == 0)
            ++found;
        // A column with no entry left from the pivot row down adds no rank; the same pivot row is
        // tried on the next column.
        if (found >= rows.size())
            continue;
        std::swap(rows[pivot], rows[found]);
        const std::int64_t v = rows[pivot][column];
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::int64_t f = rows[k][column];
            if (k == pivot || f == 0)
                continue;
            // Dividing both factors by the gcd keeps the integers small while the column is still
            // cleared exactly: v = 4 and f = 6 give g = 2, and the entry becomes 2·6 − 3·4 = 0.
            const std::int64_t g = std::gcd(f < 0 ? -f : f, v < 0 ? -v : v);
            for (int c = 0; c < 3; ++c)
                rows[k][c] = (v / g) * rows[k][c] - (f / g) * rows[pivot][c];
        }
        ++pivot;
    }
    return static_cast<std::int32_t>(pivot);
}

// Dense slots for the atoms of the traversal: the unit-cell atoms in list order, then any other
// atom the table names, in table order.
class AtomSlots {
public:
    std::uint32_t slotOf(std::uint32_t id)
    {
        // The size before insertion is the next free slot; an id already known keeps its old one.
        const auto [it, inserted] = slots_.try_emplace(id, static_cast<std::uint32_t>(ids_.size()));
        if (inserted)
            ids_.push_back(id);
        return it->second;
    }
    std::uint32_t idOf(std::uint32_t slot) const { return ids_[slot]; }
    std::size_t size() const { return ids_.size(); }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> slots_;
    std::vector<std::uint32_t> ids_;
};

// Each atom's neighbours in the order the joining records name them: {partner, +shift} for the
// record's atom, {atom, −shift} for its partner. Neighbours of slot s: list[start[s] … start[s+1]).
struct Adjacency {
    std::vector<std::uint32_t> start;
    std::vector<Neighbour> list;
};

bool joins(const PeriodicBondRecord& r) { return !isWeakInteraction(r.type); }

Adjacency buildAdjacency(const std::vector<PeriodicBondRecord>& records, AtomSlots& slots)
{
    // This pass hands out slots for atoms not yet known, so the table can be sized only after it.
    std::vector<std::array<std::uint32_t, 2>> ends;
    for (const PeriodicBondRecord& r : records)
        if (joins(r))
            ends.push_back({slots.slotOf(r.atom), slots.slotOf(r.partner)});
    Adjacency adjacency;
    adjacency.start.assign(slots.size() + 1, 0);
    // Counting one place up lets the running sum turn counts into offsets: bonds 0–1 and 1–2 over
    // three slots give {0, 1, 2, 1}, then {0, 1, 3, 4}.
    for (const auto& [a, p] : ends) {
        ++adjacency.start[a + 1];
        ++adjacency.start[p + 1];
    }
    for (std::size_t k = 1; k < adjacency.start.size(); ++k)
        adjacency.start[k] += adjacency.start[k - 1];
    adjacency.list.resize(adjacency.start.back());
    std::vector<std::uint32_t> fill(adjacency.start.begin(), adjacency.start.end() - 1);
    std::size_t e = 0;
    for (const PeriodicBondRecord& r : records) {
        // Has to skip the same records as the first pass, because e steps through ends in
        // parallel.
        if (!joins(r))
            continue;
        const auto [a, p] = ends[e++];
        // A record joining an atom to its own image puts both entries, with opposite shifts, under
        // one slot.
        adjacency.list[fill[a]++] = {p, {r.shift[0], r.shift[1], r.shift[2]}};
        adjacency.list[fill[p]++] = {a, {static_cast<std::int8_t>(-r.shift[0]), static_cast<std::int8_t>(-r.shift[1]),
                                         static_cast<std::int8_t>(-r.shift[2])}};
    }
    return adjacency;
}

}  // namespace

void MoleculeList::detectMolecules()
{
    std::lock_guard lock(mutex);
    Structure& structure = *owner;

    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    AtomSlots slots;
    // Registering the list first gives an atom without joining bonds a slot too, so it becomes a
    // fragment of its own.
    for (const entt::entity e : atoms)
        slots.slotOf(entt::to_integral(e));
    const Adjacency adjacency = buildAdjacency(structure.periodicConnectivity.records, slots);
    const std::size_t count = slots.size();

    // An atom joins one fragment only, with the shift of its first discovery, so the first-seen
    // shifts of all fragments share one array.
    std::vector<std::uint8_t> visited(count, 0), seen(count, 0);
    std::vector<Shift> firstSeen(count);
    std::vector<std::pair<std::uint32_t, Shift>> queue;
    std::vector<MoleculeRecord> found;
    for (const entt::entity start : atoms) {
        const std::uint32_t u = slots.slotOf(entt::to_integral(start));
        if (visited[u] != 0)
            continue;
        MoleculeRecord record;
        queue.assign(1, {u, Shift{0, 0, 0}});
        firstSeen[u] = Shift{0, 0, 0};
        seen[u] = 1;
        std::vector<std::array<std::int64_t, 3>> differences;
        // Runs by index, and copies the entry below, because push_back may move the queue's
        // storage.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto [x, s] = queue[head];
            record.atoms.push_back({slots.idOf(x), {static_cast<std::int8_t>(s[0]), static_cast<std::int8_t>(s[1]),
                                                    static_cast<std::int8_t>(s[2])}});
            visited[x] = 1;
            for (std::uint32_t n = adjacency.start[x]; n < adjacency.start[x + 1]; ++n) {
                const Neighbour& nb = adjacency.list[n];
                Shift t;
                for (int k = 0; k < 3; ++k)   // signed 8-bit sum, wrapping, then widened
                    t[k] = static_cast<std::int8_t>(static_cast<std::uint8_t>(s[k]) +
                                                    static_cast<std::uint8_t>(nb.shift[k]));
                // Marked when queued, not when taken out, so that an atom enters the queue once
                // even if several neighbours reach it first.
                if (seen[nb.slot] == 0) {
                    seen[nb.slot] = 1;
                    firstSeen[nb.slot] = t;
                    queue.push_back({nb.slot, t});
                } else if (t != firstSeen[nb.slot]) {
                    const Shift& t0 = firstSeen[nb.slot];
                    differences.push_back({static_cast<std::int64_t>(t[0]) - t0[0], static_cast<std::int64_t>(t[1]) - t0[1],
                                           static_cast<std::int64_t>(t[2]) - t0[2]});
                }
            }
        }
        // 0 is a discrete molecule, 1 a chain, 2 a layer and 3 a framework.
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
            // Atoms whose low seven element bits are 0 add no mass, just as countElements lists no
            // row for them.
            if ((atom.getElement() & 127u) != 0)
                mass += atom.getWeightedMass();
        }
        record.mass = mass;
    }
    // Heaviest first; the order among equal masses is unspecified, as std::sort is not stable.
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
        // Attached hydrogens join the row of explicit H atoms: one carbon carrying three gives {1,
        // 3} and {6, 1}.
        counts[1] += atom.getAttachedHydrogens();
    }
    std::vector<ElementCount> result;
    for (unsigned z = 1; z <= 117; ++z)
        if (counts[z] != 0)
            result.push_back({static_cast<std::uint8_t>(z), counts[z]});
    return result;
}
