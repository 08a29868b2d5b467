// The text of the scene viewport's hover tooltip for one entity: atoms and bonds name what they
// join, other objects show their tag and note. Empty when there is nothing to show.
#pragma once

#include <string>  // the text

#include "ecs/Entity.h"  // entt::entity

class Structure;

namespace Tolmerand::UI {

// One line for an atom or bond (the viewport's tooltip shows their aligned information lines of
// ui/HoverInfo.h instead), the tag and note of any other object. Takes the structure lock itself.
std::string entityHoverText(Structure& structure, entt::entity entity);

} // namespace Tolmerand::UI
