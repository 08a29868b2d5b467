/*
 * Builds a bond's name from the labels of its two atoms and stores it as the bond's tag, for one
 * bond, for the whole bond list or after a rename. The ends, type and elements are read under one
 * shared lock; the labels are then looked up one at a time, each under its own lock. A rename
 * rebuilds the name as it was before and replaces the tag only where the two match.
 */
#include "chemistry/BondNameCommand.h"

#include <shared_mutex>             // std::shared_lock
#include <string>                   // names

#include "chemistry/BondManager.h"  // BondEntity
#include "chemistry/BondRule.h"     // electronegativityTable
#include "scene/atoms/AtomEntity.h" // elements
#include "scene/Components.h"       // Scene::TagComponent
#include "scene/EntityHandle.h"     // the names of bonds
#include "scene/Structure.h"        // Structure
#include "settings/atomic/ElementTable.h"  // elementSymbol
#include "scene/bonds/BondType.h"   // BondType

namespace {

// An atom whose name is to be read as another than its own: the one it had before a rename.
struct NameOverride {
    // Null matches no atom, so a default override leaves both labels to the stored tags.
    entt::entity atom = entt::null;
    // Not owned: the text must outlive the call that uses it.
    std::string_view name;
};

std::string labelOf(Structure& structure, entt::entity atom, std::uint8_t element, const NameOverride& override)
{
    if (atom != entt::null && atom == override.atom) {
        // An empty earlier name means the atom was labelled by its element symbol, so the lookup
        // must not fall through to the tag, which already holds the new name.
        if (!override.name.empty())
            return std::string(override.name);
    } else if (atom != entt::null) {
        std::shared_lock hold(structure.lock);
        if (structure.registry.valid(atom))
            if (const auto* tag = structure.registry.try_get<Scene::TagComponent>(atom); tag && !tag->tag.empty())
                return tag->tag;
    }
    return std::string(elementSymbol(element));
}

// The name a bond is given from its atoms' names. The caller holds no structure lock.
std::string builtBondName(Structure& structure, entt::entity entity, const NameOverride& override)
{
    BondEntity bond(&structure, entity);
    entt::entity a = entt::null, b = entt::null;
    std::uint8_t type = 0;
    std::uint8_t za = 0, zb = 0;
    {
        // This scope has to end before labelOf runs, because labelOf locks the same mutex.
        std::shared_lock hold(structure.lock);
        a = bond.getAtomA();
        b = bond.getAtomB();
        type = bond.getType();
        if (a != entt::null && structure.registry.valid(a))
            za = AtomEntity(&structure, a).getElement() & 127u;
        if (b != entt::null && structure.registry.valid(b))
            zb = AtomEntity(&structure, b).getElement() & 127u;
    }
    // With O stored first and C second, 3.78 > 3.15 swaps them and C leads. Equal values, and two
    // hydrogens, keep the stored order.
    bool swap = false;
    if (za == 1 && zb != 1)
        swap = true;
    else if (za != 1 && zb != 1)
        swap = electronegativityTable[za] > electronegativityTable[zb];
    if (swap) {
        std::swap(a, b);
        std::swap(za, zb);
    }
    const BondType kind = bondType(type);
    const bool dotted = kind == BondType::Hydrogen || kind == BondType::VanDerWaals || kind == BondType::Metallophilic;
    const char* separator = dotted ? "\u00B7\u00B7\u00B7" : "\u2013";
    return labelOf(structure, a, za, override) + separator + labelOf(structure, b, zb, override);
}

}  // namespace

bool updateBondName(Structure& structure, entt::entity entity, bool overwrite)
{
    if (!structure.bondManager->isBond(entity))
        return false;
    // Having the component is enough to count as named, even if its text is empty.
    if (!overwrite) {
        std::shared_lock hold(structure.lock);
        if (structure.registry.all_of<Scene::TagComponent>(entity))
            return true;
    }
    BondEntity(&structure, entity).setTag(builtBondName(structure, entity, {}));
    return true;
}

// Call it after the new tag is stored, since the replacement name is built from the current tags.
// When C1 becomes C7, a bond tagged C1–O2 turns into C7–O2, while one with a custom name stays.
void followEntityRename(Structure& structure, entt::entity entity, std::string_view previousName)
{
    const bool bond = structure.bondManager->isBond(entity);
    if (!bond && !structure.atomManager.isAtom(entity))
        return;
    for (const entt::entity each : structure.bondManager->bondsOfAtom(entity)) {
        const std::string current(EntityHandle(&structure, each).getTagView());
        if (current == builtBondName(structure, each, NameOverride{entity, previousName}))
            EntityHandle(&structure, each).setTag(builtBondName(structure, each, {}));
    }
    structure.bondAngleJob.markDirty();
}

bool BondNameCommand::execute(Structure& structure)
{
    return updateBondName(structure, entt::entity{bond}, overwrite != 0);
}

bool nameBonds(Structure& structure, bool overwrite)
{
    const std::vector<entt::entity> bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    bool all = true;
    // The update stands left of &&, so one failure does not stop the remaining bonds from being
    // named.
    for (const entt::entity bond : bonds)
        all = updateBondName(structure, bond, overwrite) && all;
    return all;
}

bool BondNamesCommand::execute(Structure& structure)
{
    return nameBonds(structure, overwrite != 0);
}
