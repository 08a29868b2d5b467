/*
 * Gathers candidate centres by mode, drops those that have a polyhedron already or lack periodic
 * neighbours, and builds a hull over the bonded neighbours of each one left. The structure lock is
 * taken in several short scopes rather than once, so atom handles are tested for validity again
 * when a later scope uses them. The bond index and the periodic lookups are built once per run and
 * shared by all centres.
 */
#include "chemistry/CreatePolyhedraCommand.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/bonds/BondType.h"   // BondType
#include "scene/polyhedra/ConvexHull.h"
#include "scene/EntityLists.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/atomic/ElementTable.h"

namespace {

// The lookups the coordination test needs, built once for all centres: the first unit-cell atom
// of each atom id and the periodic bonds of each unit-cell atom.
struct PeriodicCounterparts {
    PeriodicCounterparts(Structure& structure, const std::vector<entt::entity>& unitCellAtoms)
        : records(periodicBondsByAtom(structure.periodicConnectivity))
    {
        std::shared_lock hold(structure.lock);
        // try_emplace leaves an existing entry alone, so the order of the list decides which atom
        // stands for an id.
        for (entt::entity u : unitCellAtoms)
            if (structure.registry.valid(u))
                firstOfAtomId.try_emplace(AtomEntity(&structure, u).getAtomId(), u);
    }

    // The centre (of `bonds` scene bonds) has fewer than its unit-cell atom's periodic bonds
    // (own-image short contacts of type 255 not counted).
    bool incomplete(Structure& structure, entt::entity centre, std::size_t bonds) const
    {
        entt::entity counterpart = entt::null;
        {
            std::shared_lock hold(structure.lock);
            // A centre that is stale, has no unit-cell counterpart or has no periodic records
            // counts as complete, so this test never drops it.
            if (!structure.registry.valid(centre))
                return false;
            const auto found = firstOfAtomId.find(AtomEntity(&structure, centre).getAtomId());
            if (found == firstOfAtomId.end())
                return false;
            counterpart = found->second;
        }
        const auto own = records.find(entt::to_integral(counterpart));
        if (own == records.end())
            return false;
        // With six records of which one maps to BondType::None the count is 5: a centre with four
        // scene bonds is incomplete, one with five is not.
        const auto periodic = static_cast<std::size_t>(
            std::count_if(own->second.begin(), own->second.end(),
                          [](const PeriodicBondRecord& r) { return bondType(r.type) != BondType::None; }));
        return bonds < periodic;
    }

    std::unordered_map<std::uint32_t, std::vector<PeriodicBondRecord>> records;   // by unit-cell atom entity
    std::unordered_map<std::uint32_t, entt::entity> firstOfAtomId;
};

}  // namespace

bool isCoordinationIncomplete(Structure& structure, const std::vector<entt::entity>& unitCellAtoms,
                              entt::entity centre)
{
    // Both lookups are built anew on every call, which suits a single question; for many centres
    // build PeriodicCounterparts once, as execute does.
    const std::size_t bonds = structure.bondManager->bondsOfAtom(centre).size();
    return PeriodicCounterparts(structure, unitCellAtoms).incomplete(structure, centre, bonds);
}

bool CreatePolyhedraCommand::execute(Structure& structure)
{
    // A number cast to the enum from outside its range ends here; the switch below has no default
    // and would keep no atom for it.
    const auto modeValue = static_cast<std::uint32_t>(mode);
    if (modeValue > 4)
        return true;
    std::uint32_t site = 0;
    std::uint8_t symop = 0;
    std::uint8_t element = 0;
    // The other two modes never read the reference atom, so for them it may be null or stale.
    if (mode != PolyhedraCenterMode::MetalCenters && mode != PolyhedraCenterMode::SelectedAtoms) {
        std::shared_lock hold(structure.lock);
        if (!structure.registry.valid(atom))
            return true;
        const AtomEntity reference(&structure, atom);
        site = reference.getSiteId();
        symop = reference.getSymmetryOperationIndex();
        element = reference.getElement();
    }
    // Site 0 counts as no site; without this test all visible atoms with site id 0 would pass as
    // copies of one another.
    if ((mode == PolyhedraCenterMode::SymmetryIdenticalCopies || mode == PolyhedraCenterMode::SymmetryEquivalentCopies) &&
        site == 0)
        return true;

    // Centres.
    const EntityLists::List source = structure.entityLists.copyOf(
        mode == PolyhedraCenterMode::SelectedAtoms ? &EntityLists::selectedAtoms : &EntityLists::visibleAtoms);
    std::vector<entt::entity> centres;
    {
        std::shared_lock hold(structure.lock);
        for (entt::entity e : source) {
            if (!structure.registry.valid(e))
                continue;
            const AtomEntity a(&structure, e);
            bool keep = false;
            switch (mode) {
            case PolyhedraCenterMode::MetalCenters: keep = elementRow(a.getElement()).metal; break;
            case PolyhedraCenterMode::SelectedAtoms: keep = true; break;
            case PolyhedraCenterMode::SameElement: keep = a.getElement() == element; break;
            case PolyhedraCenterMode::SymmetryIdenticalCopies:
                keep = a.getSiteId() == site && a.getSymmetryOperationIndex() == symop;
                break;
            case PolyhedraCenterMode::SymmetryEquivalentCopies: keep = a.getSiteId() == site; break;
            }
            if (keep)
                centres.push_back(e);
        }
    }

    // Centres that already carry a polyhedron.
    if (!centres.empty()) {
        // Because of this filter, running the command again does not put a second polyhedron on
        // the same centre.
        const EntityLists::List polyhedra = structure.entityLists.copyOf(&EntityLists::allPolyhedra);
        std::unordered_set<entt::entity> taken;
        for (entt::entity p : polyhedra)
            taken.insert(PolyhedronEntity(&structure, p).getCenterAtom());
        std::erase_if(centres, [&](entt::entity c) { return taken.contains(c); });
    }
    // Leaves before the bond index is built, so a run without centres does not pay for a pass over
    // the bonds.
    if (centres.empty())
        return true;

    // The bonds of all atoms in one pass: asking the bond manager per centre walks every bond.
    const BondsOfAtomIndex bondIndex(structure);
    // The static empty list gives the lambda something lasting to refer to when the centre is not
    // an atom. Such a centre then has no neighbours and drops out at the test for four positions.
    const auto bondsOf = [&](entt::entity centre) -> const std::vector<entt::entity>& {
        static const std::vector<entt::entity> none;
        return structure.atomManager.isAtom(centre) ? bondIndex.of(centre) : none;
    };

    // Near the edge of the displayed atoms a centre may have only some of its neighbours in the
    // scene, and its hull would show a wrong coordination. Without a periodic cell there are no
    // records to compare with, so the centres stay as they are.
    if (isValidPeriodicCell(structure)) {
        const PeriodicCounterparts counterparts(structure,
                                                structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms));
        std::erase_if(centres,
                      [&](entt::entity c) { return counterparts.incomplete(structure, c, bondsOf(c).size()); });
    }

    bool created = false;
    std::vector<std::array<float, 3>> positions;
    positions.reserve(16);
    for (entt::entity centre : centres) {
        positions.clear();
        const std::vector<entt::entity>& bonds = bondsOf(centre);
        std::array<float, 3> centrePosition{};
        ColorRgba colour{};
        std::string name;
        {
            // Position, colour and name are copied out under the shared lock, so nothing read from
            // the registry has to outlive this scope.
            std::shared_lock hold(structure.lock);
            if (!structure.registry.valid(centre))
                continue;
            for (entt::entity bond : bonds) {
                if (bond == entt::null || !structure.registry.valid(bond))
                    continue;
                const BondEntity b(&structure, bond);
                // The centre may be stored at either end of the bond, so the partner is whichever
                // end it is not.
                const entt::entity partner = b.getAtomA() == centre ? b.getAtomB() : b.getAtomA();
                if (partner == entt::null || !structure.registry.valid(partner))
                    continue;
                positions.push_back(AtomEntity(&structure, partner).getCoordinateF());
            }
            // Four points are the fewest that can enclose a volume. The test counts the positions
            // found, not the bonds: five bonds with two stale partners leave three positions, and
            // the centre is skipped.
            if (positions.size() < 4)
                continue;
            const AtomEntity c(&structure, centre);
            centrePosition = c.getCoordinateF();
            colour = c.getColor();
            const auto* tag = structure.registry.try_get<Scene::TagComponent>(centre);
            name = fmt::format("Polyhedron {:s}", tag ? tag->tag : std::string());
        }
        PolyhedronEntity polyhedron = structure.polyhedronManager.createPolyhedron();
        polyhedron.setCenterAtom(centre);
        {
            // The shared lock above must have ended by now: a thread that asks for exclusive
            // ownership while still holding shared ownership can block itself. Creating the
            // polyhedron, setting its centre and tagging it stay outside this scope.
            std::unique_lock hold(structure.lock);
            polyhedron.setPosition(centrePosition);
            buildPolyhedronHull(polyhedron, positions);
            // Replaces the alpha taken from the atom, whatever it was; red, green and blue stay
            // those of the centre.
            colour.a = 0.5f;
            polyhedron.setColor(colour);
        }
        polyhedron.setTag(name);
        created = true;
    }

    // The pools are sorted once after the loop instead of per polyhedron, and not at all when
    // nothing was added.
    if (created) {
        structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
        sortPoolsIfRequested(structure);
    }
    return true;
}
