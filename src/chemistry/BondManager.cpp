#include "chemistry/BondManager.h"

#include "scene/BondComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"

entt::entity BondEntity::getAtomA() const
{
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomA : entt::entity{entt::null};
}

entt::entity BondEntity::getAtomB() const
{
    const auto* link = structure->registry.try_get<Scene::BondConnectivityComponent>(entity);
    return link ? link->atomB : entt::entity{entt::null};
}

bool BondManager::isBond(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::BondComponent>(entity);
}

std::vector<entt::entity> BondManager::bondsOfAtom(entt::entity atom) const
{
    std::vector<entt::entity> bonds;
    if (atom == entt::null || !owner->atomManager.isAtom(atom))
        return bonds;
    std::shared_lock hold(owner->lock);
    const auto* links = owner->registry.find_storage<Scene::BondConnectivityComponent>();
    if (links == nullptr)
        return bonds;
    const entt::basic_sparse_set& set = *links;
    for (const entt::entity bond : set) {   // last packed entry first
        const auto& link = links->get(bond);
        if (link.atomA == atom || link.atomB == atom)
            bonds.push_back(bond);
    }
    return bonds;
}
