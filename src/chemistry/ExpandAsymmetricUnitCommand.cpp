// Index
//   expansion ............... expandAsymmetricUnit, ExpandAsymmetricUnitCommand
//   attached hydrogens ...... clearResolvedAttachedHydrogens
#include "chemistry/ExpandAsymmetricUnitCommand.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <vector>         // record lists

#include "chemistry/HybridizationDetermination.h"  // determineHybridization
#include "chemistry/MoleculeList.h"          // detectMolecules
#include "chemistry/PeriodicConnectivity.h"  // buildPeriodicConnectivity, periodicBondsOfAtom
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
    return isValidPeriodicCell(structure) && expandAsymmetricUnit(structure);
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
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    for (const entt::entity c : cellAtoms) {
        std::uint8_t count;
        std::uint32_t site;
        {
            std::shared_lock hold(structure.lock);
            const AtomEntity atom(&structure, c);
            count = atom.getAttachedHydrogens();
            site = atom.getSiteId();
        }
        if (count == 0)
            continue;
        const std::vector<PeriodicBondRecord> records = periodicBondsOfAtom(structure.periodicConnectivity, c);
        unsigned bonded = 0;
        std::unique_lock hold(structure.lock);
        const std::uint32_t self = static_cast<std::uint32_t>(c);
        for (const PeriodicBondRecord& r : records) {
            const BondType kind = bondType(r.type);
            if (kind != BondType::Custom && kind != BondType::Single && kind != BondType::Hydrogen)
                continue;
            const entt::entity partner = static_cast<entt::entity>(r.atom == self ? r.partner : r.atom);
            if (structure.registry.valid(partner) && AtomEntity(&structure, partner).getElement() == 1)
                ++bonded;
        }
        if (bonded < count)
            continue;
        const auto clearSite = [&](const EntityLists::List& list, bool firstOnly) {
            for (const entt::entity e : list) {
                AtomEntity atom(&structure, e);
                if (atom.getSiteId() == site && atom.getAttachedHydrogens() > 0) {
                    atom.clearAttachedHydrogens();
                    if (firstOnly)
                        return;
                }
            }
        };
        clearSite(structure.entityLists.allAsymmetricUnitAtoms, true);
        clearSite(structure.entityLists.allUnitCellAtoms, false);
        clearSite(structure.entityLists.allAtoms, false);
    }
    return true;
}
