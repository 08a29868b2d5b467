// A document's structure list with fixed document services, and helpers to build structures on it.
#pragma once

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scene/PoolResortCommands.h"
#include "scene/contexts/UnitCellContext.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

namespace scenetest {

constexpr ColorRgba kOxygenColor{1.0f, 0.05f, 0.05f, 1.0f};

inline ColorRgba testAtomColor(std::uint8_t element)
{
    return element == 8 ? kOxygenColor : ColorRgba{0.5f, 0.5f, 0.5f, 1.0f};
}
inline double testAtomicMass(std::uint8_t element)
{
    return element == 1 ? 1.00794 : (element == 6 ? 12.0107 : (element == 8 ? 15.9994 : 2.0 * element));
}
inline double testCovalentRadius(std::uint8_t element) { return 0.5 + 0.01 * element; }
inline double testAtomRadius(std::uint8_t element) { return 0.3 + 0.001 * element; }
inline double testNormalizedRadius(std::uint8_t) { return 1.0; }
inline double testVdwRadius(std::uint8_t element) { return 1.5 + 0.01 * element; }

inline DocumentServices testServices()
{
    DocumentServices services;
    services.atomColor = testAtomColor;
    services.atomicMass = testAtomicMass;
    services.covalentRadius = testCovalentRadius;
    services.atomRadius = testAtomRadius;
    services.normalizedRadius = testNormalizedRadius;
    services.vdwRadius = testVdwRadius;
    return services;
}

// A structure list (the document's record) with the test services; structures made through it
// are owned by it.
struct Document {
    explicit Document(bool withServices = true)
    {
        if (withServices)
            list.services = testServices();
    }

    Structure& add(StructureCreationFlags flags = StructureCreationFlags::NoDefaults)
    {
        return *list.addNewStructure(flags).lock();
    }

    StructureList list;
};

// Gives the structure a periodic cell of code 1 (P1) with the given parameters (degrees).
inline void setCell(Structure& s, double a, double b, double c, double alpha, double beta, double gamma)
{
    constexpr double kToRadians = 3.14159265358979323846 / 180.0;
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& cell = *getUnitCellContext(s);
    setSpaceGroup(cell.spaceGroupData, 1);
    cell.cellParameters.a = a;
    cell.cellParameters.b = b;
    cell.cellParameters.c = c;
    cell.cellParameters.alpha = alpha * kToRadians;
    cell.cellParameters.beta = beta * kToRadians;
    cell.cellParameters.gamma = gamma * kToRadians;
    computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
}

// JSON text of a test case; a parse failure fails the test.
inline nlohmann::json parseJson(const char* text)
{
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    return value;
}

// Both structures hold the same storages in the same creation order, each with the same entities
// in the same packed order: what bulk paths must leave to match one-at-a-time creation.
inline void expectSameStorages(const Structure& x, const Structure& y)
{
    const auto px = x.registry.storage();
    const auto py = y.registry.storage();
    ASSERT_EQ(px.size(), py.size());
    auto iy = py.begin();
    for (auto ix = px.begin(); ix != px.end(); ++ix, ++iy) {
        ASSERT_EQ(ix->first, iy->first);
        const entt::basic_sparse_set& sx = *ix->second;
        const entt::basic_sparse_set& sy = *iy->second;
        ASSERT_EQ(sx.size(), sy.size()) << "storage " << ix->first;
        EXPECT_TRUE(std::equal(sx.data(), sx.data() + sx.size(), sy.data())) << "storage " << ix->first;
    }
}

}  // namespace scenetest
