/*
 * Finds the atoms connected to a picked atom through joining bonds, and deletes or selects them as
 * one molecule. Both commands first resolve the picked entity to a scene atom, then copy the
 * joining bonds out of the registry and walk them as a graph. The walk itself uses only these
 * copies and needs no lock. Selection adds the bonds inside the molecule to the list, while
 * deletion passes on the atoms alone.
 */
#include "crystal/MoleculeCommands.h"

#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // neighbour table
#include <unordered_set>  // visited atoms

#include "scene/Components.h"       // Scene::BondComponent
#include "scene/bonds/BondComponents.h" // connectivity and type
#include "scene/Structure.h"        // Structure
#include "scene/bonds/BondType.h"   // isWeakInteraction

namespace {

// A copy of one bond and its two ends, which stays usable after the lock is released.
struct JoiningBond {
    entt::entity bond;
    entt::entity a;
    entt::entity b;
};

// The joining bonds of the bond list, in list order. A bond without type data joins nothing.
std::vector<JoiningBond> joiningBonds(Structure& structure)
{
    const EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    std::vector<JoiningBond> out;
    out.reserve(bonds.size());
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    for (const entt::entity bond : bonds) {
        if (!registry.valid(bond))
            continue;
        const auto* type = registry.try_get<Scene::BondTypeComponent>(bond);
        const auto* link = registry.try_get<Scene::BondConnectivityComponent>(bond);
        // Bonds without connectivity are dropped too, so both ends can be read without a check
        // later.
        if (type != nullptr && link != nullptr && bondTypeJoinsMolecule(type->type))
            out.push_back({bond, link->atomA, link->atomB});
    }
    return out;
}

// A bond stands for its first atom; answers the scene atom the command works on, or null.
entt::entity resolvePickedAtom(Structure& structure, std::uint32_t& entity)
{
    // entity is both input and output: for a picked bond it is overwritten with the bond's first
    // atom, or with null if the bond has no connectivity. The atom test below then turns anything
    // that is no scene atom into null.
    const entt::entity picked{entity};
    if (structure.isEntityOfKind<Scene::BondComponent>(picked)) {
        std::shared_lock hold(structure.lock);
        const auto* link = structure.registry.try_get<Scene::BondConnectivityComponent>(picked);
        entity = entt::to_integral(link != nullptr ? link->atomA : entt::entity{entt::null});
    }
    const entt::entity atom{entity};
    return structure.atomManager.isAtom(atom) ? atom : entt::entity{entt::null};
}

// Depth-first walk with its own stack, so a long chain cannot exhaust the call stack. The start
// atom comes first in the result, and is the whole result if it has no joining bonds. sceneAtoms
// only sizes the table.
std::vector<entt::entity> moleculeFrom(const std::vector<JoiningBond>& bonds, entt::entity atom,
                                       std::size_t sceneAtoms)
{
    std::unordered_map<entt::entity, std::vector<entt::entity>> neighbours;
    neighbours.reserve(sceneAtoms);
    for (const JoiningBond& b : bonds) {
        // Each bond is entered in both directions, so the walk does not depend on which end is
        // stored first.
        neighbours[b.a].push_back(b.b);
        neighbours[b.b].push_back(b.a);
    }
    std::vector<entt::entity> molecule{atom};
    std::unordered_set<entt::entity> visited{atom};
    std::vector<entt::entity> stack{atom};
    while (!stack.empty()) {
        const entt::entity current = stack.back();
        stack.pop_back();
        const auto found = neighbours.find(current);
        if (found == neighbours.end())
            continue;
        // Atoms are marked when pushed, not when popped, so each is listed once even in rings. In
        // a ring A–B–C, starting at A pushes B and C; popping C then finds A and B already
        // visited.
        for (const entt::entity next : found->second)
            if (visited.insert(next).second) {
                molecule.push_back(next);
                stack.push_back(next);
            }
    }
    return molecule;
}

}  // namespace

bool bondTypeJoinsMolecule(std::uint8_t type)
{
    return !isWeakInteraction(type);
}

std::vector<entt::entity> moleculeOfAtom(Structure& structure, entt::entity atom)
{
    const std::size_t sceneAtoms = structure.entityLists.copyOf(&EntityLists::allAtoms).size();
    return moleculeFrom(joiningBonds(structure), atom, sceneAtoms);
}

bool DeleteMoleculeCommand::execute(Structure& structure)
{
    const entt::entity atom = resolvePickedAtom(structure, entity);
    if (atom == entt::null)
        return false;
    // The molecule is collected completely before anything is deleted, since the walk depends on
    // the bonds still being there.
    structure.deletion.deleteEntitiesLocked(moleculeOfAtom(structure, atom));
    return true;
}

bool SelectMoleculeCommand::execute(Structure& structure)
{
    const entt::entity atom = resolvePickedAtom(structure, entity);
    if (atom == entt::null)
        return false;
    // Tested after the pick has been resolved, so entity may already have been rewritten when a
    // bad mode is refused.
    if (mode < 0 || mode > 2)
        return false;
    const std::vector<JoiningBond> bonds = joiningBonds(structure);
    const std::size_t sceneAtoms = structure.entityLists.copyOf(&EntityLists::allAtoms).size();
    std::vector<entt::entity> listed = moleculeFrom(bonds, atom, sceneAtoms);
    // Built before the bonds are appended, so it holds atoms only. A bond is added when both of
    // its ends are members; weak interactions are missing from bonds and are never added.
    const std::unordered_set<entt::entity> members(listed.begin(), listed.end());
    for (const JoiningBond& b : bonds)
        if (members.contains(b.a) && members.contains(b.b))
            listed.push_back(b.bond);

    SelectionState& selection = structure.selection;
    switch (static_cast<MoleculeSelectMode>(mode)) {
    case MoleculeSelectMode::Select: selection.selectListByMode(listed, true); break;
    case MoleculeSelectMode::Deselect: selection.selectListByMode(listed, false); break;
    case MoleculeSelectMode::Toggle:
        // Each entry is flipped by its own state, so a partly selected molecule ends up with the
        // other part selected rather than uniform.
        for (const entt::entity e : listed) {
            if (selection.mode == SelectionMode::Off)
                break;
            selection.setSelected(e, !selection.isSelected(e));
        }
        break;
    }
    return true;
}
