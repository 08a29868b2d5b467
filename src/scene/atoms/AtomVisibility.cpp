// The drawn-atom rule.
#include "scene/atoms/AtomVisibility.h"

#include <cmath>  // std::fabs

#include "scene/Structure.h"             // Structure, its registry
#include "scene/atoms/AtomComponents.h"  // Scene::AtomRadiusComponent
#include "scene/atoms/AtomEntity.h"      // AtomEntity (no-lock getters)
#include "scene/atoms/AtomKind.h"        // AtomStyle

namespace {

// The low seven bits of the element byte are the element number.
constexpr unsigned kElementMask = 0x7fu;
constexpr unsigned kHydrogen = 1u;

} // namespace

bool isDrawnRadius(float radius)
{
    return !(std::fabs(radius) < kDrawnRadiusEpsilon);
}

bool isAtomShown(const AtomEntity& atom, bool hydrogenHidden)
{
    if (atom.getStyle() == static_cast<int>(AtomStyle::Hidden))
        return false;
    return !hydrogenHidden || (atom.getElement() & kElementMask) != kHydrogen;
}

bool hasDrawnRadius(const Structure& structure, entt::entity atom)
{
    const auto* radius = structure.registry.try_get<Scene::AtomRadiusComponent>(atom);
    return radius != nullptr && isDrawnRadius(static_cast<float>(radius->radius));
}

bool isHydrogenAtom(const Structure& structure, entt::entity atom)
{
    return atom != entt::null && structure.registry.valid(atom) &&
           (AtomEntity(const_cast<Structure*>(&structure), atom).getElement() & kElementMask) == kHydrogen;
}
