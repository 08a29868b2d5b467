// Unique atom labels.
#include "io/import/driver/UniqueLabelsCommand.h"

#include <fmt/format.h>  // "{:s}{:d}"

#include <mutex>  // std::unique_lock

#include "io/import/TextParsing.h"  // elementSymbol
#include "scene/atoms/AtomEntity.h" // AtomEntity::getElement
#include "scene/Components.h"       // Scene::TagComponent
#include "scene/Structure.h"        // Structure

// Gives each valid atom in a copy of the displayed-atom list a new tag, element symbol plus shared
// counter, replacing any earlier name.
bool UniqueLabelsCommand::execute(Structure& structure)
{
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    // Restarts at 1 on every run, so a second run renumbers everything.
    uint32_t counter = 0;
    for (const entt::entity e : atoms) {
        std::unique_lock hold(structure.lock);
        // Skipped before the increment, so a stale entity leaves no gap in the numbers.
        if (!structure.registry.valid(e))
            continue;
        // Drops the top bit: 134 is named as element 6.
        const uint8_t element = AtomEntity(&structure, e).getElement() & 0x7F;
        // elementSymbol answers "Q" for 0 and for 119 to 127.
        structure.registry.emplace_or_replace<Scene::TagComponent>(e,
            fmt::format("{:s}{:d}", elementSymbol(element), ++counter));
    }
    return true;
}
