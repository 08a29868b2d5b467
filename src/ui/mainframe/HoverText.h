// The text of the scene viewport's hover tooltip for one entity: atoms and bonds name what they
// join, other objects show their tag and note. Empty when there is nothing to show.
#pragma once

#include <string>  // the text

#include "ecs/Entity.h"  // entt::entity

class Structure;

namespace Tolmerand::UI {

// FIXME-HOVER: the aligned atom and bond information lines (atomInfoText, bondInfoText) replace
// the one-line atom and bond texts once they exist. Takes the structure lock itself.
std::string entityHoverText(Structure& structure, entt::entity entity);

} // namespace Tolmerand::UI
