/*
 * Adds the next shell of bonded neighbours around chosen atoms by following periodic bonds out of
 * the cells already drawn. Each start atom is traced to its unit-cell atom, whose bond records
 * name partners and cells; partners that the cell-tuple index lacks become candidates. Candidates
 * are reduced to one per partner and cell, then turned into placements and clones, and these three
 * lists are matched by position, so none may be reordered on the way. Each clone is bonded to the
 * start atom of its candidate, and a general bond determination adds the rest. The caller must
 * hold no structure lock, because the steps take it themselves.
 */
#include "chemistry/GrowStructureCommand.h"

#include <algorithm>      // std::sort, std::unique
#include <cstdint>        // INT32_MIN, INT32_MAX
#include <cmath>          // std::floor
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock
#include <tuple>          // std::tie
#include <unordered_map>  // atom ids, bond records by atom

#include "chemistry/BondDetermination.h"      // determineBondsOfStructure
#include "chemistry/BondManager.h"            // createBond
#include "chemistry/PeriodicConnectivity.h"   // PeriodicBondRecord, periodicBondsByAtom
#include "chemistry/BondNameCommand.h"        // nameBonds
#include "scene/tables/CellTupleIndex.h"      // lookups, rebuildCellTupleIndex
#include "scene/PoolResortCommands.h"         // sortPoolsIfRequested
#include "scene/atoms/AtomManager.h"          // cloneAtomsPlaced
#include "settings/BondDeterminationSettings.h"  // the structure's bond settings
#include "scene/bonds/BondType.h"             // BondType
#include "scene/Components.h"                 // kind flags
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, setStructureModified

// Three cell numbers, two ids and the type take 21 bytes; four-byte alignment pads them to 24.
static_assert(sizeof(GrowCandidate) == 24);

namespace {

// The most candidates reserved up front; the buffer grows past it when needed.
constexpr std::size_t kMaxReservedCandidates = std::size_t{1} << 20;

// An atom marked as deleted can still be a valid entity, so validity alone is not enough. The
// caller holds the structure lock.
bool isLiveSceneAtom(const Structure& structure, entt::entity e)
{
    return structure.registry.valid(e) && structure.registry.all_of<Scene::AtomComponent>(e) &&
           !structure.registry.all_of<Scene::DeletedComponent>(e);
}

// Turns the mode and the named entities into the list to grow from. An empty list tells
// growStructure to stop with NoStartAtoms.
std::vector<entt::entity> chooseStartAtoms(const GrowStructureCommand& command, Structure& structure)
{
    const EntityLists::List visible = structure.entityLists.copyOf(&EntityLists::visibleAtoms);
    std::vector<entt::entity> starts;
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    switch (static_cast<GrowStartMode>(command.mode)) {
    case GrowStartMode::Given:
        if (command.startAtoms.empty())
            return visible;
        // Named atoms need not be visible. One named twice stays twice in the list; its duplicate
        // candidates are merged later.
        for (const std::uint32_t id : command.startAtoms)
            if (isLiveSceneAtom(structure, entt::entity{id}))
                starts.push_back(entt::entity{id});
        return starts;
    case GrowStartMode::SameSite:
    case GrowStartMode::SameSiteAndOperation:
    case GrowStartMode::SameElement: {
        if (command.startAtoms.empty())
            return starts;
        const entt::entity first{command.startAtoms.front()};
        // The reference may also be a unit-cell or asymmetric-unit atom. It only supplies the
        // values to compare, while the start atoms themselves come from the visible scene atoms.
        if (!registry.valid(first) || !registry.any_of<Scene::AtomComponent, Scene::UnitCellAtomComponent,
                                                       Scene::AsymmetricUnitCellAtomComponent>(first))
            return starts;
        const AtomEntity reference(&structure, first);
        const std::uint32_t site = reference.getSiteId();
        const std::uint8_t operation = reference.getSymmetryOperationIndex();
        const std::uint8_t element = reference.getElement();
        for (const entt::entity e : visible) {
            const AtomEntity atom(&structure, e);
            // SameElement ignores the site. The other two modes require an equal site, and
            // SameSite is satisfied before the operation is compared.
            const bool keep = command.mode == static_cast<std::int32_t>(GrowStartMode::SameElement)
                                  ? atom.getElement() == element
                                  : atom.getSiteId() == site &&
                                        (command.mode == static_cast<std::int32_t>(GrowStartMode::SameSite) ||
                                         atom.getSymmetryOperationIndex() == operation);
            if (keep)
                starts.push_back(e);
        }
        return starts;
    }
    }
    // Reached with a mode outside the enumeration, which therefore counts as having no start
    // atoms.
    return starts;
}

// A component at most 1e-4 above a whole number is placed on it.
double snapOntoWholeNumber(double x)
{
    // Only values just above a whole number move: 1.00004 becomes 1 and -0.99996 becomes -1, while
    // 0.99996 stays, as it lies 0.99996 above its floor.
    const double whole = std::floor(x);
    return x - whole <= 1e-4 ? whole : x;
}

}  // namespace

bool GrowStructureCommand::execute(Structure& structure)
{
    return growStructure(*this, structure);
}

bool growStructure(GrowStructureCommand& command, Structure& structure)
{
    const std::vector<entt::entity> starts = chooseStartAtoms(command, structure);
    if (starts.empty()) {
        command.outcome = static_cast<std::int32_t>(GrowOutcome::NoStartAtoms);
        return false;
    }

    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    const auto records = periodicBondsByAtom(structure.periodicConnectivity);
    std::vector<GrowCandidate> candidates;
    const std::size_t operations = [&] {
        std::shared_lock hold(structure.lock);
        // At least 1, so that a cell without listed operations does not turn the estimate below
        // into zero.
        return std::max<std::size_t>(getUnitCellContext(structure)->spaceGroupData.operations.size(), 1);
    }();
    // Only a guess for the reservation, never a limit on the result. With given atoms, 100 starts
    // reserve 1024 entries; in the other modes, 10 starts and 4 operations reserve 8 * 10 * 4 =
    // 320.
    const std::size_t wanted = command.mode == static_cast<std::int32_t>(GrowStartMode::Given)
                                   ? std::max<std::size_t>(starts.size() / 4, 1024)
                                   : 8 * starts.size() * operations;
    candidates.reserve(std::min(wanted, kMaxReservedCandidates));

    Mat3d orthogonalisation;
    {
        // Held shared through the whole search, because nearly every step reads atoms from the
        // registry.
        std::shared_lock hold(structure.lock);
        orthogonalisation = getUnitCellContext(structure)->cellMatrices.orthogonalisation;
        // The first unit-cell atom (list order) of each atom id.
        std::unordered_map<std::uint32_t, entt::entity> cellAtomOfId;
        cellAtomOfId.reserve(cellAtoms.size());
        for (const entt::entity u : cellAtoms)
            cellAtomOfId.try_emplace(AtomEntity(&structure, u).getAtomId(), u);

        CellTupleIndex& index = structure.cellTupleIndex;
        for (const entt::entity s : starts) {
            const AtomEntity start(&structure, s);
            const std::array<std::int32_t, 3> t = start.getCellTuple();
            const auto u = cellAtomOfId.find(start.getAtomId());
            // A start atom without a unit-cell counterpart, or below without bond records, adds
            // nothing but does not end the run.
            if (u == cellAtomOfId.end())
                continue;
            const std::uint32_t self = entt::to_integral(u->second);
            const auto found = records.find(self);
            if (found == records.end())
                continue;
            for (const PeriodicBondRecord& r : found->second) {
                // Just None is passed over; a record of any other type is followed to its partner.
                if (bondType(r.type) == BondType::None)
                    continue;
                // The atom can stand on either side of a record. When it is bonded to its own
                // image both sides are equal, and only the shift tells the two apart.
                const entt::entity p{r.atom == self ? r.partner : r.atom};
                if (!structure.registry.valid(p))
                    continue;
                const std::uint32_t pid = AtomEntity(&structure, p).getAtomId();
                // A cell beyond the int32 range (only from hostile positions) cannot be addressed.
                std::int64_t cell[3];
                bool addressable = true;
                for (int axis = 0; axis < 3; ++axis) {
                    // Added in 64 bits, since 2147483647 + 1 would overflow a 32-bit sum before it
                    // could be tested. The shift is used without a change of sign on either side,
                    // so the records must give it as seen from this atom.
                    cell[axis] = std::int64_t{t[axis]} + r.shift[axis];
                    addressable = addressable && cell[axis] >= INT32_MIN && cell[axis] <= INT32_MAX;
                }
                if (!addressable)
                    continue;
                // The range test makes these casts lossless. A start in cell (1,0,0) with shift
                // (-1,0,1) looks for its partner in cell (0,0,1).
                const CellTuple target{static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                                       static_cast<std::int32_t>(cell[2])};
                bool present;
                {
                    // Taken inside the structure lock and held for one look-up, including the
                    // search within the bucket. The index is keyed by atom id, while the candidate
                    // stores the partner's entity.
                    std::lock_guard guard(index.mutex);
                    const CellTupleEntry* entry = findCellTupleBucket(index, target);
                    present = entry != nullptr && entry->atoms.contains(pid);
                }
                if (!present)
                    candidates.push_back({{target.a, target.b, target.c}, entt::to_integral(p),
                                          entt::to_integral(s), r.type});
            }
        }
    }
    // Both refusals come before the first change to the structure.
    if (candidates.empty()) {
        command.outcome = static_cast<std::int32_t>(GrowOutcome::NothingToAdd);
        return false;
    }

    // Start atom and type are left out of the key, so a missing partner reached from two start
    // atoms is one candidate and gets one clone. Which start survives is not fixed; bonds to the
    // others are left to the bond determination.
    const auto key = [](const GrowCandidate& c) { return std::tie(c.partner, c.cell[0], c.cell[1], c.cell[2]); };
    std::sort(candidates.begin(), candidates.end(),
              [&](const GrowCandidate& x, const GrowCandidate& y) { return key(x) < key(y); });
    // std::unique only removes neighbours, so it depends on the sort by the same key.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [&](const GrowCandidate& x, const GrowCandidate& y) { return key(x) == key(y); }),
                     candidates.end());

    std::vector<AtomPlacement> placements;
    placements.reserve(candidates.size());
    {
        std::shared_lock hold(structure.lock);
        for (const GrowCandidate& c : candidates) {
            const entt::entity p{c.partner};
            // The partner's position in the unit cell plus the target cell: 0.3 in cell -1 gives
            // -0.7, and 0.00004 in cell 1 gives 1.00004, which is placed on 1.
            const std::array<double, 3> base = AtomEntity(&structure, p).getFractionalCoordinate();
            const Vec3d f{snapOntoWholeNumber(base[0] + c.cell[0]), snapOntoWholeNumber(base[1] + c.cell[1]),
                          snapOntoWholeNumber(base[2] + c.cell[2])};
            const Vec3d cartesian = multiplyMatrix3(orthogonalisation, f);
            placements.push_back({p, {f.x, f.y, f.z}, {cartesian.x, cartesian.y, cartesian.z}});
        }
    }
    std::vector<entt::entity> clones;
    structure.atomManager.cloneAtomsPlaced(placements, AtomKind::SceneAtom, clones);
    // Entry i of the clones belongs to candidate i, and a null entry is an atom that was not made.
    // The bond takes its type from the periodic record and is made before the determination, which
    // keeps existing bonds.
    for (std::size_t i = 0; i < clones.size(); ++i)
        if (clones[i] != entt::null)
            structure.bondManager->createBond(clones[i], entt::entity{candidates[i].start}, candidates[i].type,
                                              BondCreationMode::Create);

    sortPoolsIfRequested(structure);
    // Copied out under the lock, so that the determination can run without it.
    Scene::BondDeterminationSettings settings;
    {
        std::shared_lock hold(structure.lock);
        settings = getBondDeterminationSettings(structure);
    }
    determineBondsOfStructure(structure, settings, ExistingBonds::Keep, PeriodicTables::Keep);
    nameBonds(structure, false);
    // Presence is judged by this index, so without the rebuild the next run would add the same
    // shell again.
    rebuildCellTupleIndex(structure);
    setStructureModified(structure, true);
    command.outcome = static_cast<std::int32_t>(GrowOutcome::Grown);
    return true;
}
