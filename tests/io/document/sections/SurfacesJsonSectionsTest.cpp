// The "surfaces" section: grid size and value checks (the value list always matches the
// counts), optional style values with their clamps, derived min/max and model matrix, the
// written keys and the paste shift.
#include "io/document/sections/SurfacesJsonSections.h"

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/contexts/SceneContext.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/surfaces/SurfaceEntity.h"

using nlohmann::json;

namespace {

// A 2 × 2 × 2 grid with the given extra members.
std::string cube(const std::string& members = "")
{
    // Extra members must begin with a comma, as they follow the data directly. The eight values
    // match 2 × 2 × 2, and the lone -0.2 and 0.7 give a minimum and a maximum that can be told
    // apart.
    return std::string(R"({"size": [2, 2, 2], "data": [-0.2, 0, 0, 0, 0, 0, 0, 0.7])") + members + "}";
}

// The text goes between the array brackets, so it may hold one element or several separated by
// commas.
TestStructure loadSurfaces(StructureList& list, const std::string& elements)
{
    return loadText(list, std::string(R"({"surfaces": [)") + elements + "]}");
}

}  // namespace

TEST(SurfacesJson, GridSizeAndValues)
{
    StructureList list;
    // Builds the list from 0 to 23, one value for each point of a 2 × 3 × 4 grid.
    std::string values24 = "[0";
    for (int i = 1; i < 24; ++i)
        values24.append(", ").append(std::to_string(i));
    values24 += "]";
    // The size 2.9 is cut to 2. Rounded to 3 it would ask for 36 values, and the 24 given here
    // would be refused.
    TestStructure structure = loadSurfaces(list, R"({"size": [2.9, 3, 4], "data": )" + values24 + "}");
    ASSERT_NE(structure, nullptr);
    SurfaceEntity surface(structure.get(), entitiesOf(*structure, &EntityLists::allSurfaces)[0]);
    EXPECT_EQ(surface.getGridSize(), (std::array<std::uint32_t, 3>{2, 3, 4}));
    EXPECT_EQ(surface.getData().size(), 24u);
    EXPECT_TRUE(surface.hasConsistentGrid());

    struct Case
    {
        std::string element;
        bool ok;
    };
    // A null in the data is accepted, but true is not. The optional members differ in strictness:
    // a two-number "xyz" refuses the surface while a string is ignored, and a nine-entry "grid"
    // with a string refuses it while one with eight entries is ignored. The positive and negative
    // colours must be readable if present, whereas a bad line colour is passed over.
    const Case cases[] = {
        {R"({"size": [2, 3, 4], "data": [1, 2, 3]})", false},
        {R"({"size": [2, 2], "data": []})", false},
        {R"({"size": [1.9, 2, 2], "data": [0, 0, 0, 0, 0, 0, 0, 0]})", false},
        {R"({"size": [2, 2, "2"], "data": [0, 0, 0, 0, 0, 0, 0, 0]})", false},
        {R"({"size": [2, 2, 2], "data": [null, 0, 0, 0, 0, 0, 0, 0]})", true},
        {R"({"size": [2, 2, 2], "data": [true, 0, 0, 0, 0, 0, 0, 0]})", false},
        {R"({"size": [2, 2, 2], "data": {}})", false},
        {R"({"size": [2, 2, 2]})", false},
        // Products beyond 32 bits, and one that wraps a 32-bit product to 0, are refused before
        // anything is allocated.
        {R"({"size": [65536, 65536, 65536], "data": []})", false},
        {R"({"size": [65536, 65536, 2], "data": []})", false},
        {R"({"size": [4294967296, 4294967296, 4294967296], "data": []})", false},
        {cube(R"(, "xyz": [1, 2])"), false},
        {cube(R"(, "xyz": "here", "shift": 5)"), true},
        {cube(R"(, "grid": [1, 0, 0, 0, 1, 0, 0, 0, "1"])"), false},
        {cube(R"(, "grid": [1, 0, 0, 0, 1, 0, 0, 0])"), true},
        {cube(R"(, "positiveColor": [1, 2])"), false},
        {cube(R"(, "negativeColor": "blue")"), false},
        {cube(R"(, "lineColor": "red")"), true},
    };
    // The oversized rows carry empty data on purpose. 65536 × 65536 × 2 is 2^33, which wraps to 0
    // in 32 bits and would then match an empty list; a size of 4294967296 is 2^32 and would
    // already be 0 once narrowed to 32 bits.
    for (const Case& c : cases)
        EXPECT_EQ(loadSurfaces(list, c.element) != nullptr, c.ok) << c.element;

    // Index 4 is the row with the null value, so a row inserted before it would shift this lookup.
    // The null is stored as 0.
    TestStructure nulls = loadSurfaces(list, cases[4].element);
    ASSERT_NE(nulls, nullptr);
    EXPECT_EQ(SurfaceEntity(nulls.get(), entitiesOf(*nulls, &EntityLists::allSurfaces)[0]).getData()[0], 0.0);

    // A refused second element keeps the first surface and reads no third.
    TestStructure three = makeTestStructure(list);
    // The second element asks for 1 × 4 × 4 points but has no data, while the third is valid and
    // would raise the count to two if reading went on.
    const json object = json::parse(R"({"surfaces": [)" + cube() + R"(, {"size": [1, 4, 4], "data": []}, )" + cube()
                                    + "]}");
    // Calling the reader directly leaves the structure at hand after the failure, so the surface
    // already created can be counted.
    EXPECT_FALSE(SurfacesJsonReader(&object).execute(*three));
    EXPECT_EQ(entitiesOf(*three, &EntityLists::allSurfaces).size(), 1u);
}

TEST(SurfacesJson, OptionalStyleValues)
{
    struct Case
    {
        std::string members;
        float iso;           // -1: none of its own
        std::int32_t mode;
        std::array<std::int8_t, 6> repeat;
        bool hasRepeat;
    };
    // Fills the repeat field of rows that expect no RepeatComponent; it is not compared there.
    const std::array<std::int8_t, 6> one{0, 1, 0, 1, 0, 1};
    // The iso value is held between 0.001 and 10, so 0 becomes 0.001 and 50 becomes 10, while a
    // string leaves none. Mode 7 becomes 2 and -3 becomes 0. In a six-entry repeat list -20 is
    // raised to -10 and the "x" falls back to 0 on its own, but a list of five is ignored as a
    // whole.
    const Case cases[] = {
        {R"(, "isoValue": 0)", 0.001f, 0, one, false},
        {R"(, "isoValue": 50, "mode": 1.0)", 10.0f, 0, one, false},
        {R"(, "isoValue": "1", "mode": 7)", -1.0f, 2, one, false},
        {R"(, "mode": -3, "repeat": [-20, 3, "x", 2, 0, 1])", -1.0f, 0, {-10, 3, 0, 2, 0, 1}, true},
        {R"(, "repeat": [1, 2, 3, 4, 5])", -1.0f, 0, one, false},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadSurfaces(list, cube(c.members));
        ASSERT_NE(structure, nullptr) << c.members;
        const entt::entity e = entitiesOf(*structure, &EntityLists::allSurfaces)[0];
        const auto* iso = structure->registry.try_get<Scene::IsoValueComponent>(e);
        // A missing component is read as -1, which cannot be mistaken for a stored iso value
        // because those start at 0.001.
        EXPECT_FLOAT_EQ(iso != nullptr ? iso->value : -1.0f, c.iso) << c.members;
        EXPECT_EQ(SurfaceEntity(structure.get(), e).getMode(), c.mode) << c.members;
        const auto* repeat = structure->registry.try_get<Scene::RepeatComponent>(e);
        // Presence is asserted first, so the loop below runs only in rows that have a list to
        // compare.
        ASSERT_EQ(repeat != nullptr, c.hasRepeat) << c.members;
        if (repeat != nullptr) {
            for (int k = 0; k < 6; ++k) {
                // The flat list fills the range in pairs: k = 3 is row 1, entry 1, which holds 2
                // in the fourth row.
                EXPECT_EQ(repeat->range[k / 2][k % 2], c.repeat[static_cast<std::size_t>(k)]) << c.members;
            }
        }
    }

    // Only a negative colour: the positive one is the structure's default of that moment.
    TestStructure negative = loadSurfaces(list, cube(R"(, "negativeColor": [0, 255, 0])"));
    ASSERT_NE(negative, nullptr);
    SurfaceEntity s(negative.get(), entitiesOf(*negative, &EntityLists::allSurfaces)[0]);
    const auto& colors = negative->registry.get<Scene::SurfaceColorComponent>(s.entity);
    EXPECT_EQ(colors.negative, (ColorRgb{0, 1, 0}));
    // The default is taken from this structure's own scene context, so the test does not depend on
    // a particular colour.
    EXPECT_EQ(colors.positive, getSceneContext(*negative).surfacePositiveColor);
}

TEST(SurfacesJson, DerivedValuesWrittenKeysAndPaste)
{
    StructureList list;
    // The grid lists three step vectors one after another, (0.1, 0, 0), (0.05, 0.2, 0) and (0, 0,
    // 0.3). The slanted second one is there to expose a swap of rows and columns in the matrix.
    TestStructure structure = loadSurfaces(list,
        cube(R"(, "xyz": [1, 2, 3], "shift": [0.5, 0, 0], "grid": [0.1, 0, 0, 0.05, 0.2, 0, 0, 0, 0.3],
            "isoValue": 0.123456, "tag": "Density")"));
    ASSERT_NE(structure, nullptr);
    const entt::entity e = entitiesOf(*structure, &EntityLists::allSurfaces)[0];
    // The file has no keys for these two; they come from the data, whose extremes are -0.2 and
    // 0.7.
    const auto& minMax = structure->registry.get<Scene::SurfaceMinMaxValueComponent>(e);
    EXPECT_DOUBLE_EQ(minMax.min, -0.2);
    EXPECT_DOUBLE_EQ(minMax.max, 0.7);
    // The matrix is stored column by column, four numbers each, so the second column starts at
    // index 4 and the translation at index 12, where 1 + 0.5 gives 1.5.
    const auto& model = structure->registry.get<Scene::ModelMatrixComponent>(e);
    EXPECT_FLOAT_EQ(model.m[4], 0.05f);   // second column: the second step vector
    EXPECT_FLOAT_EQ(model.m[5], 0.2f);
    EXPECT_FLOAT_EQ(model.m[12], 1.5f);   // translation: origin plus shift
    EXPECT_FLOAT_EQ(model.m[14], 3.0f);

    const json written = writtenSection(*structure, "surfaces");
    ASSERT_EQ(written.size(), 1u);
    // The iso value is rounded to four decimals, while the grid steps and the data come back equal
    // to the numbers in the file.
    EXPECT_EQ(written[0]["isoValue"], 0.1235);
    EXPECT_EQ(written[0]["grid"], json::parse("[0.1, 0.0, 0.0, 0.05, 0.2, 0.0, 0.0, 0.0, 0.3]"));
    EXPECT_EQ(written[0]["data"][7], 0.7);
    // The mode is still 0 and no colours were given, so neither key is written.
    EXPECT_FALSE(written[0].contains("mode"));
    EXPECT_FALSE(written[0].contains("positiveColor"));
    // The written element is a complete object and fits into the array that loadSurfaces puts
    // around it.
    TestStructure again = loadSurfaces(list, written[0].dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenSection(*again, "surfaces"), written);

    const json copied = {{"surfaces", written}};
    // The paste offset goes to the origin alone, (1, 2, 3) to (2, 3, 4). The surface's own shift
    // stays (0.5, 0, 0); adding the offset there too would move the surface twice, since the
    // translation is the sum of both.
    ASSERT_TRUE(PastedSurfacesJsonReader(&copied, {1, 1, 1}).execute(*structure));
    const auto surfaces = entitiesOf(*structure, &EntityLists::allSurfaces);
    ASSERT_EQ(surfaces.size(), 2u);
    SurfaceEntity pasted(structure.get(), surfaces[1]);
    EXPECT_EQ(pasted.getOrigin(), (std::array<double, 3>{2, 3, 4}));
    EXPECT_EQ(pasted.getSpatialShift(), (std::array<double, 3>{0.5, 0, 0}));
}
