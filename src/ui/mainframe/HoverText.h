// The text of the scene viewport's hover tooltip for an object that is neither an atom nor a
// bond (those get the aligned information lines of ui/core/HoverInfo.h): its tag and note. Empty when
// there is nothing to show.
#pragma once

#include <string>  // the text

#include "ecs/Entity.h"  // entt::entity

class Structure;

namespace Tolmerand::UI {

// The tag, then the note on a line of its own; empty for the null entity or one not in the
// structure.
std::string entityHoverText(Structure& structure, entt::entity entity);

} // namespace Tolmerand::UI
