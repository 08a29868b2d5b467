// The "axes" section: defaults left out, clamps, the Cartesian fallback of unknown types,
// partial colour lists and the paste offset on the screen.
#include "io/document/sections/AxesJsonSections.h"

#include <set>

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "scene/axes/AxesEntity.h"
#include "scene/KindComponents.h"

using nlohmann::json;

namespace {

// Loads small JSON texts into structures, reads the resulting components back, and writes
// structures out again to compare the "axes" section. AxesState gathers style, type and colours in
// one value, which stateOf copies from the registry so that results from different structures can
// be set side by side. The writer is tested on axes made through the manager, the reader through a
// table of single elements, and the last test joins both before it pastes into the same structure.
struct AxesState
{
    Scene::AxesStyleComponent style;
    std::uint8_t type = 0;
    Scene::AxesColorComponent colors;
};

// All three components must be present, since registry.get has no fallback for a missing one. The
// result holds copies, so it stays usable after the registry changes.
AxesState stateOf(Structure& structure, entt::entity entity)
{
    AxesState s;
    s.style = structure.registry.get<Scene::AxesStyleComponent>(entity);
    s.type = structure.registry.get<Scene::AxesTypeComponent>(entity).type;
    s.colors = structure.registry.get<Scene::AxesColorComponent>(entity);
    return s;
}

}  // namespace

TEST(AxesJson, WriterLeavesCreatedValuesOut)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    AxesEntity axes = structure->axesManager.createReferenceAxes();
    json written = writtenSection(*structure, "axes");
    ASSERT_EQ(written.size(), 1u);
    std::set<std::string> keys;
    for (const auto& [key, value] : written[0].items())
        keys.insert(key);
    // Comparing the whole key set catches a default value that was written as well as a key that
    // is missing.
    EXPECT_EQ(keys, (std::set<std::string>{"xyz", "colors", "style", "tag"}));
    EXPECT_EQ(written[0]["xyz"].size(), 2u);  // a place on the screen

    // Each setter moves a value off its default so that its key appears. The length is rounded to
    // four decimals, 4.123456 to 4.1235, while 0.25 and 0.5 are exact in binary and compare equal
    // as they are.
    axes.setLength(4.123456f);
    axes.setAxesType(1);
    axes.setPivot(0.25f, 0.5f);
    written = writtenSection(*structure, "axes");
    EXPECT_EQ(written[0]["length"], 4.1235);
    EXPECT_EQ(written[0]["type"], 1);
    EXPECT_EQ(written[0]["pivot"], json::parse("[0.25, 0.5]"));
    axes.setAxesType(2);
    EXPECT_EQ(writtenSection(*structure, "axes")[0]["type"], 2);
}

TEST(AxesJson, ReaderTable)
{
    StructureList list;
    TestStructure reference = makeTestStructure(list);
    // These untouched axes supply the colours that a partial or refused list has to leave in place
    // further down.
    const AxesState created = stateOf(*reference, reference->axesManager.createReferenceAxes().entity);
    struct Case
    {
        const char* element;
        float length, width, x, y;
        std::uint8_t type;
    };
    // The first row fixes the defaults the others fall back to. Length 12 is cut to 8, width 0.001
    // is raised to 0.01, and the position (1.5, -0.2) becomes (1, 0). A string length or a
    // one-number position is ignored. Type 3 and the string "1" end as 0, but the number 1.0
    // counts as 1.
    const Case cases[] = {
        {"{}", 2.5f, 0.12f, 0.875f, 0.135f, 0},
        {R"({"length": 12, "width": 0.001})", 8.0f, 0.01f, 0.875f, 0.135f, 0},
        {R"({"length": "3", "xyz": [1.5, -0.2]})", 2.5f, 0.12f, 1.0f, 0.0f, 0},
        {R"({"xyz": [0.5]})", 2.5f, 0.12f, 0.875f, 0.135f, 0},
        {R"({"type": 3})", 2.5f, 0.12f, 0.875f, 0.135f, 0},
        {R"({"type": "1"})", 2.5f, 0.12f, 0.875f, 0.135f, 0},
        {R"({"type": 1.0})", 2.5f, 0.12f, 0.875f, 0.135f, 1},
        {R"({"type": 2})", 2.5f, 0.12f, 0.875f, 0.135f, 2},
    };
    for (const Case& c : cases) {
        TestStructure structure = loadText(list, std::string(R"({"axes": [)") + c.element + "]}");
        ASSERT_NE(structure, nullptr) << c.element;
        const auto axes = entitiesOf(*structure, &EntityLists::allAxes);
        ASSERT_EQ(axes.size(), 1u) << c.element;
        const AxesState s = stateOf(*structure, axes[0]);
        EXPECT_FLOAT_EQ(s.style.length, c.length) << c.element;
        EXPECT_FLOAT_EQ(s.style.width, c.width) << c.element;
        EXPECT_FLOAT_EQ(s.style.screenX, c.x) << c.element;
        EXPECT_FLOAT_EQ(s.style.screenY, c.y) << c.element;
        EXPECT_EQ(s.type, c.type) << c.element;
    }

    // Two colours leave all three; a refused second colour leaves only that one.
    TestStructure two = loadText(list, R"({"axes": [{"colors": [[0, 0, 0, 255], [0, 0, 0, 255]]}]})");
    ASSERT_NE(two, nullptr);
    const AxesState t = stateOf(*two, entitiesOf(*two, &EntityLists::allAxes)[0]);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.colors.colors[k], created.colors.colors[k]);
    TestStructure three = loadText(list, R"({"axes": [{"colors": [[0, 0, 0, 255], "x", [255, 255, 255, 255]]}]})");
    ASSERT_NE(three, nullptr);
    const AxesState h = stateOf(*three, entitiesOf(*three, &EntityLists::allAxes)[0]);
    // File colours run from 0 to 255 and stored ones from 0 to 1, so [0, 0, 0, 255] is read as
    // opaque black {0, 0, 0, 1}.
    EXPECT_EQ(h.colors.colors[0], (ColorRgba{0, 0, 0, 1}));
    EXPECT_EQ(h.colors.colors[1], created.colors.colors[1]);
    EXPECT_EQ(h.colors.colors[2], (ColorRgba{1, 1, 1, 1}));

    // An object in place of the array fails the load, and so does a non-object element, even after
    // a valid one.
    EXPECT_EQ(loadText(list, R"({"axes": {}})"), nullptr);
    EXPECT_EQ(loadText(list, R"({"axes": [{}, 5]})"), nullptr);
}

TEST(AxesJson, RoundTripAndPasteOffset)
{
    StructureList list;
    // The place sits close to a corner so that the paste offset below crosses both limits.
    TestStructure structure = loadText(list,
        R"({"axes": [{"xyz": [0.99, 0.01], "length": 4.5, "width": 0.2, "arrowSize": 5, "pivot": [0.1, 0.9],
            "style": 1, "tag": "Mine", "hidden": true}]})");
    ASSERT_NE(structure, nullptr);
    const json written = writtenSection(*structure, "axes");
    TestStructure again = loadText(list, json({{"axes", written}}).dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenSection(*again, "axes"), written);

    const json copied = {{"axes", written}};
    // The offset is added before the clamp: 0.99 + 0.05 = 1.04 becomes 1, and 0.01 - 0.05 = -0.04
    // becomes 0.
    ASSERT_TRUE(PastedAxesJsonReader(&copied, {0.05f, -0.05f}).execute(*structure));
    const auto axes = entitiesOf(*structure, &EntityLists::allAxes);
    ASSERT_EQ(axes.size(), 2u);
    // The loaded axes stay at index 0, and the pasted ones follow at index 1.
    const AxesState pasted = stateOf(*structure, axes[1]);
    EXPECT_FLOAT_EQ(pasted.style.screenX, 1.0f);
    EXPECT_FLOAT_EQ(pasted.style.screenY, 0.0f);
    EXPECT_FLOAT_EQ(pasted.style.length, 4.5f);
}
