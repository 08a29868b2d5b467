// Periodic structures made of unit-cell atoms placed by fractional coordinates, and read access to
// the surface a grid command added, for the density and surface grid tests.
#pragma once

#include "../crystal/PeriodicFixture.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/KindComponents.h"
#include "scene/surfaces/SurfaceEntity.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace gridtest {

// A unit-cell atom of its own site (site id = atom id), optionally charged.
inline entt::entity cellAtom(Structure& s, std::uint8_t element, const std::array<double, 3>& f, float charge = 0.0f)
{
    AtomEntity atom = periodictest::addAtom(s, element, f, AtomKind::UnitCellAtom);
    std::unique_lock hold(s.lock);
    atom.setSiteId(atom.getAtomId());
    if (charge != 0.0f)
        atom.setTotalCharge(charge);
    return atom.entity;
}

// What a grid command left in its surface, copied out under the structure lock.
struct GridSurface {
    std::string tag;
    std::string note;
    std::array<std::uint32_t, 3> n{};
    std::array<double, 9> steps{};
    std::array<double, 3> origin{};
    std::vector<double> values;
    double min = 0.0, max = 0.0;
    std::int32_t mode = 0;
    ColorRgb positive, negative;
    bool consistent = false;

    double at(std::size_t i, std::size_t j, std::size_t k) const { return values[(i * n[1] + j) * n[2] + k]; }
};

inline std::size_t surfaceCount(Structure& s)
{
    return periodictest::list(s, &EntityLists::allSurfaces).size();
}

// The newest surface of the structure.
inline GridSurface lastSurface(Structure& s)
{
    GridSurface out;
    const EntityLists::List surfaces = periodictest::list(s, &EntityLists::allSurfaces);
    EXPECT_FALSE(surfaces.empty());
    if (surfaces.empty())
        return out;
    const SurfaceEntity surface(&s, surfaces.back());
    out.tag = surface.getTag();
    out.note = std::string(surface.getNoteView());
    std::shared_lock hold(s.lock);
    out.n = surface.getGridSize();
    const Scene::SurfaceGridVectorsComponent& v = surface.getGridVectors();
    std::copy(std::begin(v.m), std::end(v.m), out.steps.begin());
    out.origin = surface.getOrigin();
    out.values = surface.getData();
    const auto& range = s.registry.get<Scene::SurfaceMinMaxValueComponent>(surface.entity);
    out.min = range.min;
    out.max = range.max;
    out.mode = surface.getMode();
    out.positive = surface.getPositiveColor();
    out.negative = surface.getNegativeColor();
    out.consistent = surface.hasConsistentGrid();
    return out;
}

// The structure's orthogonalisation matrix (fractional → Cartesian).
inline Mat3d orthogonalisation(Structure& s)
{
    std::shared_lock hold(s.lock);
    return getUnitCellContext(s)->cellMatrices.orthogonalisation;
}

// body(value, fractional position) for every point of the grid, the closing planes included.
template <class Body>
void forEachPoint(const GridSurface& g, Body&& body)
{
    for (std::size_t i = 0; i < g.n[0]; ++i)
        for (std::size_t j = 0; j < g.n[1]; ++j)
            for (std::size_t k = 0; k < g.n[2]; ++k)
                body(g.at(i, j, k), Vec3d{double(i) / (g.n[0] - 1), double(j) / (g.n[1] - 1), double(k) / (g.n[2] - 1)});
}

} // namespace gridtest
