// The "vectors" section: the "directon" key, length and style clamps, own style values, the
// parent atom by position, and the paste shift.
#include "io/document/sections/VectorsJsonSections.h"

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "io/document/StructureJson.h"
#include "scene/Components.h"
#include "scene/vectors/VectorEntity.h"

using nlohmann::json;

namespace {

// The two atoms have positions 0 and 1 in the list, so a vector's "atom" value of 0 or 1 names one
// of them and 2 is the first value past the end.
const char* kAtoms = R"("atoms": [{"type": 8, "xyz": [0, 0, 0]}, {"type": 26, "xyz": [2, 0, 0]}])";

// Pastes the members into the only object of the "vectors" array, behind the two atoms. The result
// is null when the reader refuses the vector, so callers test it before use.
TestStructure loadVector(StructureList& list, const std::string& members)
{
    return loadText(list, std::string("{") + kAtoms + R"(, "vectors": [{)" + members + "}]}");
}

}  // namespace

TEST(VectorsJson, ReaderTable)
{
    struct Case
    {
        std::string members;
        bool ok;
        float length;
        std::int32_t type;   // -1: no own type
        float width;         // -1: no own width
        int parent;          // -1: none
    };
    // No "length" here: the direction (0, 0, 2) is 2 long, and that is the length expected
    // wherever a row gives no usable one.
    const std::string base = R"("directon": [0, 0, 2], "xyz": [1, 1, 1])";
    // Length -3 becomes 3, while the string "3" is ignored and leaves 2. Style is cut to a whole
    // number and held to 0..6: 9 gives 6, -2.5 gives 0, 3.9 gives 3. Width is held to 0..2: 5
    // gives 2, -1 gives 0. Atom 0.7 is cut to 0, and atom 2 gives no parent but still loads. The
    // last three rows are refused: no direction, the key spelled "direction", and a position of
    // two numbers.
    const Case cases[] = {
        {base, true, 2, -1, -1, -1},
        {base + R"(, "length": -3)", true, 3, -1, -1, -1},
        {base + R"(, "length": "3", "style": 9)", true, 2, 6, -1, -1},
        {base + R"(, "style": -2.5, "width": 5)", true, 2, 0, 2, -1},
        {base + R"(, "style": 3.9, "width": -1, "atom": 1)", true, 2, 3, 0, 1},
        {base + R"(, "atom": 2)", true, 2, -1, -1, -1},
        {base + R"(, "atom": 0.7, "color": "red")", true, 2, -1, -1, 0},
        {R"("xyz": [1, 1, 1])", false, 0, 0, 0, 0},
        {R"("direction": [0, 0, 2], "xyz": [1, 1, 1])", false, 0, 0, 0, 0},
        {R"("directon": [0, 0, 2], "xyz": [1, 1])", false, 0, 0, 0, 0},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadVector(list, c.members);
        ASSERT_EQ(structure != nullptr, c.ok) << c.members;
        // A refused row has no structure to look into, so its zeros in the other columns are never
        // compared.
        if (!c.ok)
            continue;
        const auto vectors = entitiesOf(*structure, &EntityLists::allVectors);
        const auto atoms = entitiesOf(*structure, &EntityLists::allAtoms);
        ASSERT_EQ(vectors.size(), 1u);
        const entt::registry& r = structure->registry;
        EXPECT_FLOAT_EQ(r.get<Scene::LengthComponent>(vectors[0]).length, c.length) << c.members;
        const auto* type = r.try_get<Scene::UnionStyleComponent>(vectors[0]);
        EXPECT_EQ(type != nullptr ? type->style : -1, c.type) << c.members;
        const auto* width = r.try_get<Scene::WidthComponent>(vectors[0]);
        EXPECT_FLOAT_EQ(width != nullptr ? width->width : -1.0f, c.width) << c.members;
        const auto* parent = r.try_get<Scene::ParentComponent>(vectors[0]);
        // The parent is stored as an entity, so the expected position is looked up in the atom
        // list. The index is converted only when it is not negative, which keeps -1 from turning
        // into a huge index.
        EXPECT_EQ(parent != nullptr ? parent->parent : entt::null,
            c.parent < 0 ? entt::null : atoms[static_cast<std::size_t>(c.parent)])
            << c.members;
        // Holds for the row with "color": "red" too: a color that is a string adds no component
        // and does not refuse the vector.
        EXPECT_FALSE(r.all_of<Scene::ColorComponent>(vectors[0]));
    }
}

TEST(VectorsJson, OwnStyleRoundTripsAndPasteShiftsThePosition)
{
    StructureList list;
    // The direction (0, 3, 4) is 5 long, so a written length near 1.23 can only come from the
    // "length" key. Length scale and head length lie outside their ranges on purpose, and head
    // width lies inside.
    TestStructure structure = loadVector(list,
        R"("directon": [0, 3, 4], "xyz": [1, 2, 3], "length": 1.234567, "color": [255, 0, 0, 255], "width": 0.3,
           "lengthScale": 1000, "headLength": 0.5, "headWidth": 2.5, "style": 2, "atom": 1, "tag": "Dipole")");
    ASSERT_NE(structure, nullptr);
    const json written = writtenSection(*structure, "vectors");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["directon"], json::parse("[0.0, 3.0, 4.0]"));
    // Numbers are written with six significant digits: 1.234567 becomes 1.23457.
    EXPECT_EQ(written[0]["length"], 1.23457);
    // 1000 is held to 100 and the head length 0.5 is raised to 1, while 2.5 passes unchanged.
    EXPECT_EQ(written[0]["lengthScale"], 100.0);
    EXPECT_EQ(written[0]["headLength"], 1.0);
    EXPECT_EQ(written[0]["headWidth"], 2.5);
    EXPECT_EQ(written[0]["atom"], 1);
    // The same atoms go in front again, so "atom": 1 finds its parent in the new structure. Equal
    // output shows that rounding and clamping change nothing more on a second pass.
    TestStructure again = loadText(list, std::string("{") + kAtoms + R"(, "vectors": )" + written.dump() + "}");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenSection(*again, "vectors"), written);

    // The selection names the parent only when it is selected too.
    const auto vectors = entitiesOf(*structure, &EntityLists::allVectors);
    // Only the vector is selected, its parent atom is not.
    VectorEntity(structure.get(), vectors[0]).setSelected(true);
    refreshLists(*structure);
    json selection;
    ASSERT_TRUE(SelectionJsonWriter(&selection).execute(*structure));
    EXPECT_FALSE(selection["vectors"][0].contains("atom"));

    PasteJsonCommand paste(&selection);
    // With the explicit shift on, the paste uses the given vector: (1, 2, 3) + (1, 1, 1) = (2, 3,
    // 4).
    paste.explicitShift = 1;
    paste.shift = {1, 1, 1};
    ASSERT_TRUE(paste.execute(*structure));
    const auto after = entitiesOf(*structure, &EntityLists::allVectors);
    ASSERT_EQ(after.size(), 2u);
    // The original keeps index 0 in the list, so index 1 is the pasted copy.
    const auto& p = structure->registry.get<Scene::CoordinateComponent>(after[1]);
    EXPECT_EQ((std::array<double, 3>{p.x, p.y, p.z}), (std::array<double, 3>{2, 3, 4}));
    // The copy goes into the structure that still holds the parent atom, yet it gets no parent,
    // because the selection carried no "atom" key.
    EXPECT_FALSE(structure->registry.all_of<Scene::ParentComponent>(after[1]));
}
