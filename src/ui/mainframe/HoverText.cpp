#include "ui/mainframe/HoverText.h"

#include <shared_mutex>  // the structure lock, shared

#include <fmt/format.h>  // the texts

#include "scene/Components.h"                // BondComponent, tag and note components
#include "scene/EntityHandle.h"              // EntityHandle::getTag, getNoteView
#include "scene/Structure.h"                 // Structure
#include "scene/atoms/AtomEntity.h"          // AtomEntity::getElement
#include "scene/bonds/BondComponents.h"      // BondConnectivityComponent
#include "settings/atomic/ElementTable.h"    // elementSymbol

namespace Tolmerand::UI {

namespace {

std::string atomText(Structure& structure, entt::entity atom)
{
    const std::string_view symbol = elementSymbol(AtomEntity(&structure, atom).getElement() & 0x7f);
    const std::string label = EntityHandle(&structure, atom).getTag();
    return label.empty() ? std::string(symbol) : fmt::format("{:s} {:s}", symbol, label);
}

} // namespace

std::string entityHoverText(Structure& structure, entt::entity entity)
{
    if (entity == entt::null || !structure.isValidEntity(entity))
        return {};
    if (structure.isAnyAtom(entity))
        return atomText(structure, entity);
    if (structure.isEntityOfKind<Scene::BondComponent>(entity)) {
        Scene::BondConnectivityComponent link;
        {
            std::shared_lock hold(structure.lock);
            if (const auto* found = structure.registry.try_get<Scene::BondConnectivityComponent>(entity))
                link = *found;
        }
        const auto name = [&](entt::entity atom) {
            return atom != entt::null && structure.isAnyAtom(atom) ? atomText(structure, atom) : std::string("?");
        };
        return fmt::format("Bond {:s} – {:s}", name(link.atomA), name(link.atomB));
    }
    // Lines, surfaces, polyhedra, boxes, axes, vectors and labels: the tag, then the note.
    const EntityHandle handle(&structure, entity);
    std::string text = handle.getTag();
    if (handle.hasNote()) {
        if (!text.empty())
            text += '\n';
        text += handle.getNoteView();
    }
    return text;
}

} // namespace Tolmerand::UI
