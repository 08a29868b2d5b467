// The "labels" section: defaults left out, the font size by placement, clamps, required keys and
// the two paste offsets.
#include "io/document/sections/LabelsJsonSections.h"

#include <set>

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/labels/LabelEntity.h"

using nlohmann::json;

namespace {

// Follows labels from the manager to JSON, from JSON to components, and through a paste. The
// placement number, called "style" in the JSON, decides which of two font size fields a single
// "fontSize" key fills and which paste offset applies, so the tests vary it throughout. keysOf
// reduces a written label to its key names to show which defaults were left out, and dataOf gives
// access to the stored text values.
std::set<std::string> keysOf(const json& object)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

// The reference points into the registry, so it should be used before labels are added or removed
// there.
const Scene::LabelDataComponent& dataOf(Structure& structure, entt::entity label)
{
    return structure.registry.get<Scene::LabelDataComponent>(label);
}

}  // namespace

TEST(LabelsJson, WriterLeavesDefaultsOut)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    LabelEntity screen = structure->labelManager.createLabel(0);
    LabelEntity inside = structure->labelManager.createLabel(1);
    // 48 is the default of fontSizePx, used by type 0, but not of fontSize, used by type 1, where
    // it is 0.4. That is why the second label writes the key and the first does not.
    inside.setFontSize(48.0f);
    json written = writtenSection(*structure, "labels");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(keysOf(written[0]), (std::set<std::string>{"xyz", "font", "style", "text", "tag"}));
    EXPECT_EQ(written[1]["fontSize"], 48.0);

    // Rotation keeps three decimals, 12.3456 as 12.346, and kerning keeps four, 1.23456 as 1.2346.
    // The alpha of 0.5 scales to 127.5 and is written as 128.
    screen.setRotation(12.3456f);
    screen.setKerning(1.23456f);
    screen.setOffset(0, 0, 1);
    screen.setColor({0.0f, 0.0f, 0.0f, 0.5f});
    written = writtenSection(*structure, "labels");
    EXPECT_EQ(written[0]["rotation"], 12.346);
    EXPECT_EQ(written[0]["kerning"], 1.2346);
    EXPECT_EQ(written[0]["shift"], json::parse("[0.0, 0.0, 1.0]"));
    EXPECT_EQ(written[0]["color"], json::parse("[0, 0, 0, 128]"));

    TestStructure again = loadText(list, json({{"labels", written}}).dump());
    ASSERT_NE(again, nullptr);
    // Equal output after a reload shows that values rounded by the first write are not changed
    // again by the second.
    EXPECT_EQ(writtenSection(*again, "labels"), written);
}

TEST(LabelsJson, ReaderTable)
{
    // Both font size fields are checked in every row, so a size stored in the wrong one is
    // noticed.
    struct Case
    {
        const char* element;
        std::int32_t type;
        float fontSizePx, fontSize, kerning, pivotX, pivotY, rotation;
    };
    // Size 1000 with style 1 is cut to 512 in fontSize, while size 1 without a style is raised to
    // 4 in fontSizePx. Kerning 5 becomes 2 and the pivot (-1, 2) becomes (0, 1). Rotation 400 is
    // clamped to 359.999, not wrapped to 40. Style 9 becomes 3 and -1 becomes 0; a string size or
    // a one-number pivot is ignored.
    const Case cases[] = {
        {R"({"xyz": [0, 0, 0], "text": "a"})", 0, 48, 0.4f, 1, 0.5f, 0.5f, 0},
        {R"({"xyz": [0, 0, 0], "text": "a", "style": 1, "fontSize": 1000})", 1, 48, 512, 1, 0.5f, 0.5f, 0},
        {R"({"xyz": [0, 0, 0], "text": "a", "fontSize": 1, "kerning": 5})", 0, 4, 0.4f, 2, 0.5f, 0.5f, 0},
        {R"({"xyz": [0, 0, 0], "text": "a", "pivot": [-1, 2], "rotation": 400})", 0, 48, 0.4f, 1, 0, 1, 359.999f},
        {R"({"xyz": [0, 0, 0], "text": "a", "style": 9, "fontSize": "9"})", 3, 48, 0.4f, 1, 0.5f, 0.5f, 0},
        {R"({"xyz": [0, 0, 0], "text": "a", "style": -1, "pivot": [0.2]})", 0, 48, 0.4f, 1, 0.5f, 0.5f, 0},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadText(list, std::string(R"({"labels": [)") + c.element + "]}");
        ASSERT_NE(structure, nullptr) << c.element;
        const auto labels = entitiesOf(*structure, &EntityLists::allLabels);
        ASSERT_EQ(labels.size(), 1u);
        LabelEntity label(structure.get(), labels[0]);
        const Scene::LabelDataComponent& d = dataOf(*structure, labels[0]);
        EXPECT_EQ(label.getType(), c.type) << c.element;
        EXPECT_FLOAT_EQ(d.fontSizePx, c.fontSizePx) << c.element;
        EXPECT_FLOAT_EQ(d.fontSize, c.fontSize) << c.element;
        EXPECT_FLOAT_EQ(d.kerning, c.kerning) << c.element;
        EXPECT_FLOAT_EQ(d.pivotX, c.pivotX) << c.element;
        EXPECT_FLOAT_EQ(d.pivotY, c.pivotY) << c.element;
        EXPECT_FLOAT_EQ(label.getRotation(), c.rotation) << c.element;
        // No row names a font, so this is the default.
        EXPECT_EQ(d.font, "Roboto Bold");
        EXPECT_EQ(d.text, "a");
    }
    // Text and a full three-number position are required: without either, or with the wrong kind
    // of value, the whole load fails.
    for (const char* refused : {R"({"labels": [{"xyz": [0, 0, 0]}]})", R"({"labels": [{"xyz": [0, 0, 0], "text": 5}]})",
             R"({"labels": [{"xyz": [0, 0], "text": "a"}]})", R"({"labels": [{"text": "a"}]})", R"({"labels": {}})"})
        EXPECT_EQ(loadText(list, refused), nullptr) << refused;
}

TEST(LabelsJson, PasteMovesByPlacement)
{
    const json copied = json::parse(R"({"labels": [{"xyz": [0.5, 0.5, 0], "text": "screen"},
        {"xyz": [1, 1, 1], "text": "inside", "style": 2}, {"xyz": [1, 1, 1], "text": "three", "style": 3}]})");
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    // Style 0 takes the two-number offset, so (0.5, 0.5) becomes (0.75, 0.25) and its third
    // coordinate stays 0. Style 2 takes the three-number offset, and style 3 is not moved.
    ASSERT_TRUE(PastedLabelsJsonReader(&copied, {1, 2, 3}, {0.25f, -0.25f}).execute(*structure));
    const auto labels = entitiesOf(*structure, &EntityLists::allLabels);
    ASSERT_EQ(labels.size(), 3u);
    // The position is read from the registry by creation order. The sums compared below are exact
    // in binary, so plain equality works.
    auto at = [&](std::size_t i) {
        const auto& p = structure->registry.get<Scene::CoordinateComponent>(labels[i]);
        return std::array<double, 3>{p.x, p.y, p.z};
    };
    EXPECT_EQ(at(0), (std::array<double, 3>{0.75, 0.25, 0}));
    EXPECT_EQ(at(1), (std::array<double, 3>{2, 3, 4}));
    EXPECT_EQ(at(2), (std::array<double, 3>{1, 1, 1}));
}
