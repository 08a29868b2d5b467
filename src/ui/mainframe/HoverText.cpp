/*
 * Builds the tooltip text of one scene object from its tag and note, with a line break between
 * them only when the tag is not empty.
 */
#include "ui/mainframe/HoverText.h"

#include "scene/EntityHandle.h"  // EntityHandle::getTag, getNoteView
#include "scene/Structure.h"     // Structure

namespace Tolmerand::UI {

std::string entityHoverText(Structure& structure, entt::entity entity)
{
    // The null test comes first, so isValidEntity is not asked about the null entity.
    if (entity == entt::null || !structure.isValidEntity(entity))
        return {};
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
