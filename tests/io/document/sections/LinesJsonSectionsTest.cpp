// The "lines" section: written keys, required points and width, the dash count and the paste
// offset of both end points.
#include "io/document/sections/LinesJsonSections.h"

#include <set>

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

using nlohmann::json;

// Covers the "lines" section from a line made through the manager, through a table of accepted and
// refused elements, to a round trip followed by a paste. End points and width are required,
// whereas the fragment count and the colour have defaults. The loaded components are checked
// directly, including the length, which is not a key in the file and has to agree with the two end
// points.
TEST(LinesJson, WriterKeysAndRounding)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    (void)structure->lineManager.createLine({0, 0, 0}, {1, 2, 3}, {1, 0, 0, 1}, 0.123456f);
    const json written = writtenSection(*structure, "lines");
    ASSERT_EQ(written.size(), 1u);
    std::set<std::string> keys;
    for (const auto& [key, value] : written[0].items())
        keys.insert(key);
    // The new line has no "fragments" key, since its count is still the default. Width keeps four
    // decimals, 0.123456 as 0.1235.
    EXPECT_EQ(keys, (std::set<std::string>{"width", "color", "points", "tag"}));
    EXPECT_EQ(written[0]["width"], 0.1235);
    EXPECT_EQ(written[0]["points"], json::parse("[[0.0, 0.0, 0.0], [1.0, 2.0, 3.0]]"));
}

TEST(LinesJson, ReaderTable)
{
    // Fragments and colour are compared only in rows whose load must succeed.
    struct Case
    {
        const char* element;
        bool ok;
        int fragments;
        ColorRgba color;
    };
    const ColorRgba white{1, 1, 1, 1};
    // The count is cut to a whole number and held between 1 and 255: 7.9 becomes 7, 1000 becomes
    // 255, and 0 and -3 become 1. A missing colour gives white, but an unreadable one refuses the
    // load, as do a third point, a short point, and a missing or string width.
    const Case cases[] = {
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1})", true, 1, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "fragments": 1000})", true, 255, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "fragments": 7.9})", true, 7, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "fragments": 0})", true, 1, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "fragments": -3})", true, 1, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "color": [0, 255, 0, 255]})", true, 1, {0, 1, 0, 1}},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": 0.1, "color": "red"})", false, 0, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0, 0]], "width": 0.1})", false, 0, white},
        {R"({"points": [[0, 0, 0], [1, 2]], "width": 0.1})", false, 0, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]]})", false, 0, white},
        {R"({"points": [[0, 0, 0], [1, 0, 0]], "width": "0.1"})", false, 0, white},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadText(list, std::string(R"({"lines": [)") + c.element + "]}");
        // The expected outcome is asserted first, so a refused row never reaches the null
        // structure below.
        ASSERT_EQ(structure != nullptr, c.ok) << c.element;
        if (!c.ok)
            continue;
        const auto lines = entitiesOf(*structure, &EntityLists::allLines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(structure->registry.get<Scene::LineDataComponent>(lines[0]).fragments, c.fragments) << c.element;
        EXPECT_EQ(structure->registry.get<Scene::ColorComponent>(lines[0]).color, c.color) << c.element;
    }
}

TEST(LinesJson, RoundTripAndPasteKeepDirection)
{
    StructureList list;
    // The direction (1, 2, 2) has length exactly 3, the square root of 1 + 4 + 4, which makes the
    // length check below easy to follow.
    TestStructure structure = loadText(list,
        R"({"lines": [{"points": [[0, 0, 0], [1, 2, 2]], "width": 0.25, "fragments": 4, "tag": "L", "selected": true}]})");
    ASSERT_NE(structure, nullptr);
    const json written = writtenSection(*structure, "lines");
    EXPECT_EQ(written[0]["fragments"], 4);
    TestStructure again = loadText(list, json({{"lines", written}}).dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenSection(*again, "lines"), written);

    const json copied = {{"lines", written}};
    // One offset is added to both end points: (0, 0, 0) becomes (1, -1, 0.5) and (1, 2, 2) becomes
    // (2, 1, 2.5).
    ASSERT_TRUE(PastedLinesJsonReader(&copied, {1, -1, 0.5}).execute(*structure));
    const auto lines = entitiesOf(*structure, &EntityLists::allLines);
    ASSERT_EQ(lines.size(), 2u);
    // Index 1 is the pasted line, because the loaded one keeps index 0.
    const auto& d = structure->registry.get<Scene::LineDataComponent>(lines[1]);
    EXPECT_EQ(d.origin[0], 1.0);
    EXPECT_EQ(d.end[1], 1.0);
    EXPECT_EQ(d.end[2], 2.5);
    // Moving both ends alike keeps the length at 3; moving only one of them would change it.
    EXPECT_DOUBLE_EQ(d.length, 3.0);
}
