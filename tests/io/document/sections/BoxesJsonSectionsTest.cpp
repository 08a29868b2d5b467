// The "boxes" section: defaults left out, clamps of width and style, refused vectors and the
// paste offsets by coordinate system.
#include "io/document/sections/BoxesJsonSections.h"

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/Components.h"

using nlohmann::json;

namespace {

// Checks which box values reach the "boxes" JSON, how the reader treats odd or malformed members,
// and how far a paste moves each box. Most checks look at components directly, because a missing
// width or colour component is itself the expected result for a box without its own value. The
// paste test first calls the section reader with two ready offsets, then goes through
// PasteJsonCommand with this cell, where the offset for style 0 has to be worked out from the cell
// size.
const char* kCubicCell = R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 1})";

// The array lets one comparison cover all three coordinates. The box must have an OriginComponent.
std::array<double, 3> originOf(Structure& structure, entt::entity box)
{
    const auto& o = structure.registry.get<Scene::OriginComponent>(box);
    return {o.x, o.y, o.z};
}

}  // namespace

TEST(BoxesJson, WriterLeavesDefaultsOutAndRoundsTheWidth)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    BoxEntity box = structure->boxManager.createBox();
    json written = writtenSection(*structure, "boxes");
    ASSERT_EQ(written.size(), 1u);
    // The whole object is compared, so any default written beside the tag fails the test.
    EXPECT_EQ(written[0], json::parse(R"({"tag": "Box 1"})"));

    // emplace requires that the box has no LineWidthComponent yet. The width is written with three
    // decimals, 0.12345 as 0.123.
    structure->registry.emplace<Scene::LineWidthComponent>(box.entity, 0.12345f);
    box.setLength(2, 1, 1);
    box.setCoordinateSystem(1);
    // The origin is assigned last and straight into the component, so none of the setters above
    // can affect the value compared below.
    structure->registry.get<Scene::OriginComponent>(box.entity) = {1, 2, 3};
    written = writtenSection(*structure, "boxes");
    EXPECT_EQ(written[0]["width"], 0.123);
    EXPECT_EQ(written[0]["style"], 1);
    EXPECT_EQ(written[0]["origin"], json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(written[0]["lengths"], json::parse("[2.0, 1.0, 1.0]"));
    TestStructure again = loadText(list, json({{"boxes", written}}).dump());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenSection(*again, "boxes"), written);

    // Copy Selection with no selected box writes no key.
    refreshLists(*structure);
    // The value starts as JSON null and stays so only if the writer leaves it alone; even an empty
    // "boxes" array would turn it into an object.
    json selection;
    (void)SelectedBoxesJsonWriter(&selection).execute(*structure);
    EXPECT_TRUE(selection.is_null());
}

TEST(BoxesJson, ReaderTable)
{
    // When ok is false the load must fail, and the remaining fields of the row are not read.
    struct Case
    {
        const char* element;
        bool ok;
        float width;     // -1: no own width
        std::int32_t style;
        bool ownColor;
    };
    // Widths are held between 0 and 0.5, so 2 becomes 0.5 and -1 becomes 0. Styles are held
    // between 0 and 2, and 1.9 is cut to 1. Strings in place of these numbers, or of the colour,
    // are ignored, but a short or non-numeric origin or lengths vector refuses the load.
    const Case cases[] = {
        {"{}", true, -1.0f, 0, false},
        {R"({"width": 2, "style": 7})", true, 0.5f, 2, false},
        {R"({"width": -1, "style": -3})", true, 0.0f, 0, false},
        {R"({"width": "1", "style": 1.9})", true, -1.0f, 1, false},
        {R"({"style": "1", "color": "red"})", true, -1.0f, 0, false},
        {R"({"color": [255, 0, 0, 255]})", true, -1.0f, 0, true},
        {R"({"origin": [1, 2]})", false, 0, 0, false},
        {R"({"lengths": [1, 2, "x"]})", false, 0, 0, false},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadText(list, std::string(R"({"boxes": [)") + c.element + "]}");
        ASSERT_EQ(structure != nullptr, c.ok) << c.element;
        if (!c.ok)
            continue;
        const auto boxes = entitiesOf(*structure, &EntityLists::allBoxes);
        ASSERT_EQ(boxes.size(), 1u);
        const auto* width = structure->registry.try_get<Scene::LineWidthComponent>(boxes[0]);
        // A negative expectation means the component must be absent. In the other branch a missing
        // component is read as -1, which no such row expects, so the check fails without following
        // a null pointer.
        if (c.width < 0.0f)
            EXPECT_EQ(width, nullptr) << c.element;
        else
            EXPECT_FLOAT_EQ(width != nullptr ? width->width : -1.0f, c.width) << c.element;
        EXPECT_EQ(BoxEntity(structure.get(), boxes[0]).getCoordinateSystem(), c.style) << c.element;
        EXPECT_EQ(structure->registry.all_of<Scene::ColorComponent>(boxes[0]), c.ownColor) << c.element;
        EXPECT_EQ(originOf(*structure, boxes[0]), (std::array<double, 3>{0, 0, 0}));
    }
}

TEST(BoxesJson, PasteMovesEachSystemByItsOffset)
{
    // Four boxes share one origin and differ only in style, so each difference after the paste
    // comes from the choice of offset. The unreadable style "x" counts as 0.
    const json copied = json::parse(R"({"boxes": [{"origin": [1, 1, 1]}, {"origin": [1, 1, 1], "style": 1},
        {"origin": [1, 1, 1], "style": 2}, {"origin": [1, 1, 1], "style": "x"}]})");
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    // The first offset moves style 1 and the second moves style 0; style 2 gets neither. For
    // example, 1 becomes 2 along the first axis for style 1, and 1.25 for style 0.
    ASSERT_TRUE(PastedBoxesJsonReader(&copied, {1, 2, 3}, {0.25, 0.5, 0.75}).execute(*structure));
    const auto boxes = entitiesOf(*structure, &EntityLists::allBoxes);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(originOf(*structure, boxes[0]), (std::array<double, 3>{1.25, 1.5, 1.75}));
    EXPECT_EQ(originOf(*structure, boxes[1]), (std::array<double, 3>{2, 3, 4}));
    EXPECT_EQ(originOf(*structure, boxes[2]), (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(originOf(*structure, boxes[3]), (std::array<double, 3>{1.25, 1.5, 1.75}));

    // Through the paste driver: a 4 Å cubic cell turns a 2 Å shift into half a cell.
    TestStructure cell = loadText(list, std::string("{") + kCubicCell + "}");
    ASSERT_NE(cell, nullptr);
    PasteJsonCommand paste(&copied);
    // The explicit shift of 2 along the first axis is divided by the cell length 4 for style 0, so
    // 1 becomes 1.5. Style 1 takes it whole and gets 3, and style 2 stays at 1.
    paste.explicitShift = 1;
    paste.shift = {2, 0, 0};
    ASSERT_TRUE(paste.execute(*cell));
    const auto pasted = entitiesOf(*cell, &EntityLists::allBoxes);
    ASSERT_EQ(pasted.size(), 4u);
    // Converting through the cell is floating-point work, so these checks allow a small tolerance
    // instead of asking for equality.
    EXPECT_NEAR(originOf(*cell, pasted[0])[0], 1.5, 1e-9);
    EXPECT_NEAR(originOf(*cell, pasted[0])[1], 1.0, 1e-9);
    EXPECT_NEAR(originOf(*cell, pasted[1])[0], 3.0, 1e-9);
    EXPECT_NEAR(originOf(*cell, pasted[2])[0], 1.0, 1e-9);
}
