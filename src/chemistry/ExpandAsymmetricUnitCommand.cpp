// Index
//   expansion ............... expandAsymmetricUnit, ExpandAsymmetricUnitCommand
//   attached hydrogens ...... clearResolvedAttachedHydrogens
#include "chemistry/ExpandAsymmetricUnitCommand.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <unordered_set>  // resolved sites
#include <utility>        // std::move
#include <vector>         // record lists

#include "base/Notifications.h"             // addStickyWarning
#include "chemistry/HybridizationDetermination.h"  // determineHybridization
#include "chemistry/MoleculeList.h"          // detectMolecules
#include "chemistry/PeriodicConnectivity.h"  // buildPeriodicConnectivity, periodicBondsByAtom
#include "crystal/UnitCellExpansion.h"       // expandUnitCellAtoms
#include "scene/Structure.h"                 // Structure
#include "scene/atoms/AtomComponents.h"      // Scene::AttachedHydrogenComponent
#include "scene/atoms/AtomEntity.h"          // AtomEntity
#include "scene/bonds/BondType.h"            // BondType
#include "scene/contexts/StructureContexts.h" // getBondDeterminationSettings, isValidPeriodicCell
#include "scene/tables/CellTupleIndex.h"     // rebuildCellTupleIndex

// ---- Expansion -------------------------------------------------------------------------------

bool expandAsymmetricUnit(Structure& structure)
{
    if (!expandUnitCellAtoms(structure))
        return true;   // an empty asymmetric unit: nothing to derive
    // Every rebuild of the connectivity table is followed at once by molecule detection.
    buildPeriodicConnectivity(structure.periodicConnectivity, getBondDeterminationSettings(structure));
    structure.moleculeList->detectMolecules();
    determineHybridization(structure);
    clearResolvedAttachedHydrogens(structure);   // false without a periodic cell: nothing to clear
    rebuildCellTupleIndex(structure);
    return true;
}

bool ExpandAsymmetricUnitCommand::execute(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return false;
    outOfMemory = !unitCellExpansionFits(structure);
    return !outOfMemory && expandAsymmetricUnit(structure);
}

void warnUnitCellLeftOut()
{
    addStickyWarning("There is not enough memory for the unit cell of this structure: it was opened with its "
                     "asymmetric unit only.");
}

// ---- Attached hydrogens ----------------------------------------------------------------------

bool clearResolvedAttachedHydrogens(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return false;
    bool any = false;
    {
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : structure.registry.view<Scene::AttachedHydrogenComponent>())
            any = any || structure.registry.get<Scene::AttachedHydrogenComponent>(e).count > 0;
    }
    if (!any)
        return true;
    // One pass over the table for all atoms, and one over each atom list for all resolved sites:
    // per atom, either grew with the structure's size.
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    const auto recordsByAtom = periodicBondsByAtom(structure.periodicConnectivity);
    std::unique_lock hold(structure.lock);
    std::unordered_set<std::uint32_t> resolved;   // site ids
    for (const entt::entity c : cellAtoms) {
        const AtomEntity atom(&structure, c);
        const std::uint8_t count = atom.getAttachedHydrogens();
        const std::uint32_t site = atom.getSiteId();
        const auto records = recordsByAtom.find(static_cast<std::uint32_t>(c));
        if (count == 0 || resolved.contains(site) || records == recordsByAtom.end())
            continue;
        unsigned bonded = 0;
        const std::uint32_t self = static_cast<std::uint32_t>(c);
        for (const PeriodicBondRecord& r : records->second) {
            const BondType kind = bondType(r.type);
            if (kind != BondType::Custom && kind != BondType::Single && kind != BondType::Hydrogen)
                continue;
            const entt::entity partner = static_cast<entt::entity>(r.atom == self ? r.partner : r.atom);
            if (structure.registry.valid(partner) && AtomEntity(&structure, partner).getElement() == 1)
                ++bonded;
        }
        if (bonded >= count)
            resolved.insert(site);
    }
    if (resolved.empty())
        return true;
    // The first asymmetric-unit atom of each resolved site, and every copy of it.
    std::unordered_set<std::uint32_t> clearedSites;
    const auto clearSites = [&](const EntityLists::List& list, bool firstOnly) {
        for (const entt::entity e : list) {
            AtomEntity atom(&structure, e);
            const std::uint32_t site = atom.getSiteId();
            if (!resolved.contains(site) || atom.getAttachedHydrogens() == 0 || (firstOnly && clearedSites.contains(site)))
                continue;
            atom.clearAttachedHydrogens();
            if (firstOnly)
                clearedSites.insert(site);
        }
    };
    clearSites(structure.entityLists.allAsymmetricUnitAtoms, true);
    clearSites(structure.entityLists.allUnitCellAtoms, false);
    clearSites(structure.entityLists.allAtoms, false);
    return true;
}
