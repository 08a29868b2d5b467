// The structure both frame benchmarks draw or gather: `count` atoms on a simple cubic grid of
// 1.5 Å with a bond to the next atom of each row; every other atom is oxygen, so half of the
// bonds join two colours. Answers the grid's edge length in atoms.
#pragma once

#include <cmath>
#include <cstdint>

#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"

inline int fillBondedGrid(Structure& s, std::int64_t count)
{
    const int n = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    std::int64_t placed = 0;
    for (int i = 0; i < n && placed < count; ++i)
        for (int j = 0; j < n && placed < count; ++j) {
            entt::entity previous = entt::null;
            for (int k = 0; k < n && placed < count; ++k, ++placed) {
                const std::uint8_t element = (placed % 2) ? 8 : 6;
                const AtomEntity atom = s.atomManager.createAtom(element, {1.5 * i, 1.5 * j, 1.5 * k}, "", AtomKind::SceneAtom);
                if (previous != entt::null)
                    s.bondManager->createBond(previous, atom.entity, 1, BondCreationMode::Create);
                previous = atom.entity;
            }
        }
    sortPoolsIfRequested(s);
    return n;
}
