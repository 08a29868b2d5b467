// The cube reader on a whole file: atoms and one surface carrying the grid.
#include "io/import/volumetric/CubeReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <shared_mutex>
#include <sstream>

#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

// Binary mode hands the bytes to the reader without line-end translation. If the file cannot be
// opened the result is an empty string, with no error raised here.
std::string fixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CubeReader, WaterDensityFile)
{
    StructureList list;
    CubeReader reader;
    std::istringstream in(fixture("cube/water_density.cube"));
    ImportResult result = reader.read(in, list, "water_density.cube", {});
    ASSERT_TRUE(result.present()) << (reader.errors().empty() ? "" : reader.errors().front());
    ASSERT_EQ(result.structures().size(), 1u);
    Structure& s = *result.structures().front();
    EXPECT_TRUE(reader.warnings().empty());
    for (const std::size_t byte : {0u, 14u, 19u, 30u})
        EXPECT_EQ(reader.flags()[byte], 1) << byte;

    sortPoolsIfRequested(s);
    const auto atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 3u);
    // Held to the end of the test, because the component references taken below point into the
    // registry.
    std::shared_lock hold(s.lock);
    EXPECT_EQ(AtomEntity(&s, atoms[0]).getElement(), 8);
    EXPECT_FLOAT_EQ(AtomEntity(&s, atoms[0]).getTotalCharge(), 8.0f);
    // The file gives 1.43 bohr; the stored coordinate is in ångström, about 0.757.
    EXPECT_NEAR(AtomEntity(&s, atoms[1]).getCoordinate()[0], 1.43 * 0.529177210544, 1e-12);

    auto surfaces = s.registry.view<Scene::SurfaceComponent>();
    // Exactly one surface must exist before the iterator is dereferenced on the next line.
    ASSERT_EQ(std::distance(surfaces.begin(), surfaces.end()), 1);
    const entt::entity surface = *surfaces.begin();
    const auto& size = s.registry.get<Scene::SurfaceGridSizeComponent>(surface);
    EXPECT_EQ(size.n[0], 4u);
    EXPECT_EQ(size.n[2], 5u);
    const auto& values = s.registry.get<Scene::SurfaceVolumetricDataComponent>(surface).values;
    // 80 values with 4 points on the first axis and 5 on the third leave 4 for the second: 4 × 4 ×
    // 5.
    ASSERT_EQ(values.size(), 80u);
    EXPECT_NEAR(values[0], 2.47875e-3, 1e-12);
    // The step vectors are stored as columns: column 2 is the third axis's step.
    const auto& vectors = s.registry.get<Scene::SurfaceGridVectorsComponent>(surface);
    // With columns of three, the index is 3 × column + row: m[8] is the z part of the third step
    // and m[0] the x part of the first.
    EXPECT_NEAR(vectors.m[8], 0.529177210544, 1e-12);
    EXPECT_NEAR(vectors.m[0], 1.333333 * 0.529177210544, 1e-12);
    EXPECT_EQ(s.registry.get<Scene::NoteComponent>(surface).note,
        "Water density on a coarse grid, written by hand for the import tests");
    const auto& minMax = s.registry.get<Scene::SurfaceMinMaxValueComponent>(surface);
    // The strict comparison also fails if both limits were left at the same default.
    EXPECT_GT(minMax.max, minMax.min);
}

// The header asks for 100000³ = 10¹⁵ points with three values behind it. The reader must report
// the grid error, return no result and leave the caller's list without a half-built structure.
TEST(CubeReader, FailuresLeaveNothing)
{
    StructureList list;
    CubeReader reader;
    std::istringstream in("t\nc\n0 0 0 0\n100000 1 0 0\n100000 0 1 0\n100000 0 0 1\n1 2 3\n");
    ImportResult result = reader.read(in, list, "big.cube", {});
    EXPECT_FALSE(result.present());
    EXPECT_EQ(reader.errors(), std::vector<std::string>{"Error while parsing the grid dimensions."});
    EXPECT_EQ(list.structureCount(), 0u);
}

}  // namespace
