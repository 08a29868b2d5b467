// Structures for the bonding tests: a document with fixed services, atoms placed by Cartesian or
// fractional position, and small readers of the results.
#pragma once

#include <array>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "../crystal/PeriodicFixture.h"
#include "../scene/SceneFixture.h"
#include "chemistry/BondDetermination.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Structure.h"

namespace bondingtest {

inline AtomEntity sceneAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& p,
                            const std::string& name = "")
{
    return s.atomManager.createAtom(element, p, name, AtomKind::SceneAtom);
}

inline AtomEntity unitCellAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& f)
{
    return periodictest::addAtom(s, element, f, AtomKind::UnitCellAtom);
}

// Restores the machine's thread count when a test that forces one ends.
struct ForcedThreads {
    explicit ForcedThreads(unsigned n) { setBondSearchHardwareThreads(n); }
    ~ForcedThreads() { setBondSearchHardwareThreads(0); }
};

inline std::uint32_t id(const EntityHandle& h) { return entt::to_integral(h.entity); }

// The structure's bonds as sorted {atomA, atomB, type} triples.
inline std::vector<std::array<std::uint32_t, 3>> bondTriples(Structure& s)
{
    sortPoolsIfRequested(s);
    std::vector<std::array<std::uint32_t, 3>> out;
    std::shared_lock hold(s.lock);
    for (const entt::entity bond : s.entityLists.allBonds) {
        const auto& link = s.registry.get<Scene::BondConnectivityComponent>(bond);
        out.push_back({entt::to_integral(link.atomA), entt::to_integral(link.atomB),
                       s.registry.get<Scene::BondTypeComponent>(bond).type});
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace bondingtest
