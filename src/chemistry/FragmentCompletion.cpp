// Fragment completion across cell boundaries.
#include "chemistry/FragmentCompletion.h"

#include <array>          // cells
#include <cmath>          // std::abs
#include <mutex>          // std::unique_lock, std::lock_guard
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // per-run look-ups
#include <unordered_set>  // molecule images seen
#include <utility>        // std::move

#include "chemistry/BondDetermination.h"  // determineBondsOfStructure
#include "chemistry/BondManager.h"        // createBond
#include "chemistry/MoleculeList.h"       // MoleculeRecord
#include "chemistry/BondNameCommand.h"    // nameBonds
#include "scene/tables/CellTupleIndex.h"  // findCellTupleBucket, rebuildCellTupleIndex
#include "crystal/FitCameraCommand.h"     // fitCamera
#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/bonds/BondComponents.h"   // Scene::BondConnectivityComponent
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getUnitCellContext

namespace {

// One image of one molecule: its first atom lies in the origin cell.
struct WorkItem {
    // Borrowed from the structure's molecule list, so that list must stay as it is while work
    // items are in use.
    const std::vector<MoleculeAtom>* atoms = nullptr;
    std::array<std::int32_t, 3> origin{};
};

// Identifies an image whichever of its atoms led to it. If a molecule holds A with shift (0,0,0)
// and B with shift (1,0,0), a chosen A in cell (0,0,0) and a chosen B in cell (1,0,0) both give A
// with origin (0,0,0).
struct ImageKey {
    std::uint32_t firstAtom = 0;
    std::array<std::int32_t, 3> origin{};
    friend bool operator==(const ImageKey&, const ImageKey&) = default;
};

struct ImageKeyHash {
    std::size_t operator()(const ImageKey& k) const noexcept
    {
        std::uint64_t h = k.firstAtom;
        // Multiplying before each component is mixed in makes the order of the components count.
        // The cast to 32 bits keeps a negative component from filling the upper half of the hash
        // through sign extension.
        for (const std::int32_t c : k.origin)
            h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(c);
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// Where a unit-cell atom first occurs in the molecule list.
struct MoleculeMembership {
    std::size_t record = 0;
    std::array<std::int32_t, 3> shift{};
};

// Both look-ups are built once per run, keeping the "first in list order" rule.
std::unordered_map<std::uint32_t, entt::entity> firstUnitCellAtomById(Structure& structure)
{
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    std::unordered_map<std::uint32_t, entt::entity> byId;
    byId.reserve(cellAtoms.size());
    std::shared_lock hold(structure.lock);
    // try_emplace leaves an existing entry alone, so when several unit-cell atoms share an atom id
    // the earliest in the list stands for it.
    for (const entt::entity u : cellAtoms)
        byId.try_emplace(AtomEntity(&structure, u).getAtomId(), u);
    return byId;
}

// Keyed by the unit-cell entity, not by the atom id. An atom listed more than once keeps its first
// record and shift, so a given cell leads to one origin only.
std::unordered_map<std::uint32_t, MoleculeMembership> membershipOf(const std::vector<MoleculeRecord>& molecules)
{
    std::unordered_map<std::uint32_t, MoleculeMembership> members;
    for (std::size_t r = 0; r < molecules.size(); ++r)
        for (const MoleculeAtom& m : molecules[r].atoms)
            members.try_emplace(m.atom, MoleculeMembership{r, {m.shift[0], m.shift[1], m.shift[2]}});
    return members;
}

// Components this close to 0 are stored as exactly 0, so that a copy on a cell face lands in the
// cell the index expects.
double zeroIfTiny(double x)
{
    // Works on both sides of 0: -0.00003 becomes 0, whose floor is 0 and not -1. Values near other
    // whole numbers, such as 1.00003, pass through unchanged.
    return std::abs(x) < 1e-4 ? 0.0 : x;
}

// Looks an atom up by cell and atom id; coordinates are not compared. A cell without a bucket
// holds nothing yet.
bool isPresent(Structure& structure, const CellTuple& cell, std::uint32_t atomId)
{
    CellTupleEntry* entry;
    {
        std::lock_guard guard(structure.cellTupleIndex.mutex);
        entry = findCellTupleBucket(structure.cellTupleIndex, cell);
    }
    if (entry == nullptr)
        return false;
    const auto it = entry->atoms.find(atomId);
    // An entry whose entity no longer exists counts as absent, so that atom is created again.
    return it != entry->atoms.end() && structure.isValidEntity(entt::entity{it->second});
}

}  // namespace

bool CompleteFragmentsCommand::execute(Structure& structure)
{
    // Reset before the cell test, so that a refused run reports NotRun and zero atoms instead of
    // the values of an earlier run.
    result = static_cast<std::int32_t>(FragmentCompletionResult::NotRun);
    createdAtoms = 0;
    if (!isValidPeriodicCell(structure))
        return false;
    return completeFragments(*this, structure);
}

// Reduces the chosen entities to distinct molecule images, then walks the atoms of each image and
// clones those its cells lack. The structure lock is taken in short blocks and released before
// calls that work on the structure as a whole.
bool completeFragments(CompleteFragmentsCommand& command, Structure& structure)
{
    auto fail = [&command](FragmentCompletionResult code) {
        command.result = static_cast<std::int32_t>(code);
        return false;
    };

    // 1. The chosen entities: given, else the selected atoms, else every scene atom.
    if (command.entities.empty()) {
        for (const entt::entity e : structure.entityLists.copyOf(&EntityLists::selectedAtoms))
            command.entities.push_back(entt::to_integral(e));
        if (!command.entities.empty()) {
            command.selectionUsed = 1;
        } else {
            for (const entt::entity e : structure.entityLists.copyOf(&EntityLists::allAtoms))
                command.entities.push_back(entt::to_integral(e));
        }
    }
    if (command.entities.empty())
        return fail(FragmentCompletionResult::NoAtoms);

    // 2. The wanted molecule images, in the order they are found.
    const std::vector<MoleculeRecord>& molecules = structure.moleculeList->molecules;
    // Together the two maps lead from a scene atom through its atom id to the unit-cell atom, and
    // from there to the molecule record and the shift within it.
    const std::unordered_map<std::uint32_t, entt::entity> unitCellAtoms = firstUnitCellAtomById(structure);
    const std::unordered_map<std::uint32_t, MoleculeMembership> members = membershipOf(molecules);
    std::unordered_set<ImageKey, ImageKeyHash> seen;
    std::vector<WorkItem> work;
    // These flags record how far the best entity got, so that an empty work list can be reported
    // with the right cause.
    bool resolved = false;
    bool moleculeFound = false;
    for (const std::uint32_t id : command.entities) {
        entt::entity e{id};
        // A bond is represented by its atom A alone; atom B is not looked at.
        if (structure.bondManager->isBond(e)) {
            std::shared_lock hold(structure.lock);
            e = structure.registry.get<Scene::BondConnectivityComponent>(e).atomA;
        }
        if (!structure.atomManager.isAtom(e))
            continue;
        std::uint32_t atomId;
        std::array<std::int32_t, 3> cell;
        {
            std::shared_lock hold(structure.lock);
            const AtomEntity atom(&structure, e);
            atomId = atom.getAtomId();
            cell = atom.getCellTuple();
        }
        const auto u = unitCellAtoms.find(atomId);
        if (u == unitCellAtoms.end() || u->second == entt::null)
            continue;
        resolved = true;
        const auto member = members.find(entt::to_integral(u->second));
        if (member == members.end())
            continue;
        moleculeFound = true;
        const MoleculeRecord& record = molecules[member->second.record];
        if (record.dimensionality != 0)
            continue;   // chains, layers and frameworks have no end to complete towards
        // Taking the atom's own shift off its cell gives the origin of the image: an atom in cell
        // (2,0,0) with shift (1,0,0) belongs to the image with origin (1,0,0).
        const std::array<std::int32_t, 3>& s = member->second.shift;
        // front() has an element here, because the membership was found by walking this record's
        // atoms.
        const ImageKey key{record.atoms.front().atom, {cell[0] - s[0], cell[1] - s[1], cell[2] - s[2]}};
        if (seen.insert(key).second)
            work.push_back({&record.atoms, key.origin});
    }
    if (!resolved)
        return fail(FragmentCompletionResult::NoAtoms);
    if (!moleculeFound)
        return fail(FragmentCompletionResult::NoMolecule);
    // The first finite molecule met is always queued, so an empty list at this point means that
    // each molecule found was periodic.
    if (work.empty())
        return fail(FragmentCompletionResult::OnlyPeriodic);

    // 3. Every member of every image that its cell does not hold yet. The index is read as it was
    // before the run: two images never want the same atom in the same cell.
    Mat3d a;
    {
        std::shared_lock hold(structure.lock);
        a = getUnitCellContext(structure)->cellMatrices.orthogonalisation;
    }
    for (const WorkItem& item : work)
        for (const MoleculeAtom& m : *item.atoms) {
            // The reverse of the origin calculation: with origin (1,0,0), a member with shift
            // (-1,0,0) belongs in cell (0,0,0).
            const CellTuple target{item.origin[0] + m.shift[0], item.origin[1] + m.shift[1],
                                   item.origin[2] + m.shift[2]};
            const entt::entity source{m.atom};
            std::uint32_t atomId;
            {
                // The lock ends with this block, since the exclusive lock further down could not
                // be had while this thread still held it shared.
                std::shared_lock hold(structure.lock);
                if (!structure.registry.valid(source))
                    continue;
                atomId = AtomEntity(&structure, source).getAtomId();
            }
            if (isPresent(structure, target, atomId))
                continue;
            AtomEntity copy = structure.atomManager.cloneAtom(source, AtomKind::SceneAtom);
            if (copy.isNull())
                continue;
            {
                std::unique_lock hold(structure.lock);
                // The clone still carries the fractional position of its unit-cell source, so
                // adding the target cell moves it by whole cells: 0.25 in cell 1 becomes 1.25.
                const std::array<double, 3> f0 = copy.getFractionalCoordinate();
                const std::array<double, 3> f{zeroIfTiny(f0[0] + target.a), zeroIfTiny(f0[1] + target.b),
                                              zeroIfTiny(f0[2] + target.c)};
                copy.setFractionalCoordinate(f);
                // Computed from the adjusted fractions, so that the Cartesian and the fractional
                // position describe the same point.
                const Vec3d c = multiplyMatrix3(a, Vec3d{f[0], f[1], f[2]});
                copy.setCoordinate({c.x, c.y, c.z});
                copy.updateModelMatrix();
            }
            if (command.selectionUsed != 0)
                copy.setSelected(true);
            ++command.createdAtoms;
        }
    // Leaves before bonds, names and the modified mark are touched.
    if (command.createdAtoms == 0)
        return fail(FragmentCompletionResult::AlreadyComplete);

    // 4. Bonds to the new atoms, the view, names and the index.
    sortPoolsIfRequested(structure);
    Scene::BondDeterminationSettings settings;
    {
        std::shared_lock hold(structure.lock);
        settings = getBondDeterminationSettings(structure);
    }
    // Only scene atoms were added, so the periodic tables, which describe the unit cell, still
    // hold and are kept.
    determineBondsOfStructure(structure, settings, ExistingBonds::Keep, PeriodicTables::Keep);
    if (command.fitCamera != 0)
        fitCamera(structure, getActiveCamera(structure), 0.1f, FitCameraMode::Always);
    nameBonds(structure, false);
    // The new atoms enter the index only here. Without this step a later run would find their
    // cells empty and add them a second time.
    rebuildCellTupleIndex(structure);
    setStructureModified(structure, true);
    command.result = static_cast<std::int32_t>(FragmentCompletionResult::Completed);
    return true;
}
