// Large displacements drawn as spheres, and selection by site occupancy.
#include "crystal/LargeDisplacementCommand.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "scene/atoms/AtomComponents.h" // Scene::AtomDisplacementComponent
#include "scene/atoms/AtomEntity.h" // AtomEntity
#include "scene/atoms/AtomKind.h"   // AtomStyle
#include "scene/Structure.h"        // Structure

// Holds the exclusive lock over the whole list, because styles are changed while the registry is
// being read. Callers must not hold the lock themselves.
bool markLargeDisplacements(Structure& structure, const EntityLists::List& atoms, double threshold)
{
    bool switched = false;
    std::unique_lock hold(structure.lock);
    for (const entt::entity e : atoms) {
        // A copied list may name entities that have since been removed, so validity is tested
        // before the component.
        if (!structure.registry.valid(e) || !structure.registry.all_of<Scene::AtomDisplacementComponent>(e))
            continue;
        AtomEntity atom(&structure, e);
        const auto style = static_cast<AtomStyle>(atom.getStyle());
        // Atoms in any other style are left alone, including those already switched; a second run
        // over the same list therefore finds nothing new.
        if (style != AtomStyle::Ellipsoid && style != AtomStyle::EllipsoidWithLines)
            continue;
        const Scene::AtomDisplacementComponent u = atom.getDisplacement();
        // Diagonal values 0.3, 0.6 and 0.9 have the mean 0.6 and exceed a threshold of 0.5; three
        // values of 0.5 do not.
        if ((u.uij[0] + u.uij[1] + u.uij[2]) / 3.0 > threshold) {
            atom.setStyle(AtomStyle::Sphere);
            switched = true;
        }
    }
    return switched;
}

bool LargeDisplacementCommand::execute(Structure& structure)
{
    sortPoolsIfRequested(structure);
    const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
    if (!selected.empty())
        return markLargeDisplacements(structure, selected, threshold);
    bool switched = false;
    // The results are joined with |=, which has no short circuit: every list is processed even
    // after an earlier one has switched atoms.
    for (const EntityLists::List EntityLists::*list :
         {&EntityLists::allAsymmetricUnitAtoms, &EntityLists::allUnitCellAtoms, &EntityLists::allAtoms})
        switched |= markLargeDisplacements(structure, structure.entityLists.copyOf(list), threshold);
    return switched;
}

namespace {

// An unknown relation code matches no case and gives false. A NaN on either side fails every
// comparison as well.
bool standsInRelation(float occupancy, std::int32_t relation, float value)
{
    switch (static_cast<ValueRelation>(relation)) {
    case ValueRelation::Less: return occupancy < value;
    case ValueRelation::LessOrEqual: return occupancy <= value;
    case ValueRelation::Equal: return occupancy == value;
    case ValueRelation::Greater: return occupancy > value;
    case ValueRelation::GreaterOrEqual: return occupancy >= value;
    }
    return false;
}

}  // namespace

bool SelectByValueCommand::execute(Structure& structure)
{
    // Reset first, so that a command executed again does not report the earlier result.
    changed = 0;
    sortPoolsIfRequested(structure);
    // Works on a copy of the list, as deselecting can alter the list itself. Deselection alone
    // does not set changed.
    if (clearFirst != 0)
        structure.selection.setSelectedList(structure.entityLists.copyOf(&EntityLists::selectedAtoms), false);
    const EntityLists::List visible = structure.entityLists.copyOf(&EntityLists::visibleAtoms);
    for (const entt::entity e : visible) {
        float occupancy;
        {
            // Covers only the read of the occupancy and is released before setSelected is called.
            std::shared_lock hold(structure.lock);
            if (!structure.registry.valid(e))
                continue;
            occupancy = AtomEntity(&structure, e).getOccupancy();
        }
        // With relation Less and value 1, an atom of occupancy 0.5 is selected and a fully
        // occupied one is not.
        if (standsInRelation(occupancy, relation, value) && structure.selection.setSelected(e, true))
            changed = 1;
    }
    return changed != 0;
}
