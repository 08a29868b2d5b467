// The "polyhedra" section: absolute vertices around a relative hull, centre atoms by position in
// "atoms", refused elements, clamps, the selection and the paste shift.
#include "io/document/sections/PolyhedraJsonSections.h"

#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "io/document/StructureJson.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/polyhedra/PolyhedronEntity.h"

using nlohmann::json;

namespace {

// Tests two translations made between the file and the scene: vertices are absolute in JSON but
// relative to the polyhedron's position in the hull, and a centre atom is an index in JSON but an
// entity in the registry. The constants are bare member texts without outer braces, which
// loadPolyhedron joins into a document with three atoms, so valid centre indices run from 0 to 2.
// The last test carries a centre through selection, copy and paste, where the index has to change
// its meaning twice.
const char* kAtoms = R"("atoms": [{"type": 8, "xyz": [0, 0, 0]}, {"type": 26, "xyz": [2, 0, 0]},
    {"type": 8, "xyz": [4, 0, 0]}])";
// The position is not the origin on purpose: with (0, 0, 0), absolute and relative vertices would
// be the same and a missing conversion would go unnoticed.
const char* kTetrahedron = R"("vertices": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [-1, -1, -1]], "xyz": [0.5, 0.5, 0.5])";

// The members are the inside of one polyhedron object, so further members can be appended to
// kTetrahedron after a comma.
TestStructure loadPolyhedron(StructureList& list, const std::string& members)
{
    return loadText(list, std::string("{") + kAtoms + R"(, "polyhedra": [{)" + members + "}]}");
}

}  // namespace

TEST(PolyhedraJson, VerticesTravelAsAbsolutePositions)
{
    StructureList list;
    TestStructure structure = loadPolyhedron(list, kTetrahedron);
    ASSERT_NE(structure, nullptr);
    const auto polyhedra = entitiesOf(*structure, &EntityLists::allPolyhedra);
    ASSERT_EQ(polyhedra.size(), 1u);
    const auto& hull = structure->registry.get<Scene::PolyhedronHullComponent>(polyhedra[0]);
    ASSERT_EQ(hull.vertices.size(), 4u);
    // The position is subtracted on reading: (1, 0, 0) - (0.5, 0.5, 0.5) = (0.5, -0.5, -0.5).
    EXPECT_EQ(hull.vertices[0], (std::array<float, 3>{0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(hull.vertices[3], (std::array<float, 3>{-1.5f, -1.5f, -1.5f}));
    const json written = writtenSection(*structure, "polyhedra");
    // Writing adds the position again, which gives back the vertices of the file.
    EXPECT_EQ(written[0]["vertices"], json::parse("[[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0], [-1.0, -1.0, -1.0]]"));
    EXPECT_EQ(written[0]["xyz"], json::parse("[0.5, 0.5, 0.5]"));
    EXPECT_FALSE(written[0].contains("atom"));

    // No vertices: no hull, and an empty list is written back.
    TestStructure empty = loadPolyhedron(list, R"("vertices": [], "xyz": [0, 0, 0])");
    ASSERT_NE(empty, nullptr);
    const auto none = entitiesOf(*empty, &EntityLists::allPolyhedra);
    EXPECT_FALSE(empty->registry.all_of<Scene::PolyhedronHullComponent>(none[0]));
    EXPECT_EQ(writtenSection(*empty, "polyhedra")[0]["vertices"], json::array());
}

TEST(PolyhedraJson, ReaderTable)
{
    struct Case
    {
        std::string members;
        bool ok;
        int centre;          // index into the created atoms, -1 none
        float lineWidth;     // -1: no own width
    };
    const std::string t = kTetrahedron;
    // Index 1.9 is cut to 1. Index 3 lies past the last atom and, like -1 or a string, leaves no
    // centre without failing the load. Line widths are held between 0 and 0.5, and a string width
    // is ignored. A colour of three numbers or a colour name refuses the load, as do missing
    // positions, a vertex object and a vertex with two numbers.
    const Case cases[] = {
        {t + R"(, "atom": 1.9)", true, 1, -1},
        {t + R"(, "atom": 3)", true, -1, -1},
        {t + R"(, "atom": -1)", true, -1, -1},
        {t + R"(, "atom": "0")", true, -1, -1},
        {t + R"(, "lineWidth": 2)", true, -1, 0.5f},
        {t + R"(, "lineWidth": -1, "atom": 0)", true, 0, 0.0f},
        {t + R"(, "lineWidth": "1")", true, -1, -1},
        {t + R"(, "color": [255, 0, 0])", false, -1, -1},
        {t + R"(, "lineColor": "red")", false, -1, -1},
        {R"("vertices": [[1, 0, 0]])", false, -1, -1},
        {R"("vertices": {}, "xyz": [0, 0, 0])", false, -1, -1},
        {R"("vertices": [[1, 0, 0], [0, 1]], "xyz": [0, 0, 0])", false, -1, -1},
    };
    StructureList list;
    for (const Case& c : cases) {
        TestStructure structure = loadPolyhedron(list, c.members);
        ASSERT_EQ(structure != nullptr, c.ok) << c.members;
        if (!c.ok)
            continue;
        const auto atoms = entitiesOf(*structure, &EntityLists::allAtoms);
        const auto polyhedra = entitiesOf(*structure, &EntityLists::allPolyhedra);
        ASSERT_EQ(polyhedra.size(), 1u);
        const entt::entity centre = PolyhedronEntity(structure.get(), polyhedra[0]).getCenterAtom();
        // The atom list is indexed only when a centre is expected, so -1 is never used as an
        // index.
        EXPECT_EQ(centre, c.centre < 0 ? entt::null : atoms[static_cast<std::size_t>(c.centre)]) << c.members;
        const auto* width = structure->registry.try_get<Scene::LineWidthComponent>(polyhedra[0]);
        if (c.lineWidth < 0.0f)
            EXPECT_EQ(width, nullptr) << c.members;
        else
            EXPECT_FLOAT_EQ(width != nullptr ? width->width : -1.0f, c.lineWidth) << c.members;
    }
    // A refused element stops the section: nothing after it is read.
    StructureList one;
    // The reader is called directly because loadText returns null on failure, which would hide
    // what had been created up to then.
    TestStructure structure = makeTestStructure(one);
    const json object = json::parse(std::string(R"({"polyhedra": [{)") + kTetrahedron + R"(}, {"xyz": [0, 0, 0]}, {)"
                                    + kTetrahedron + "}]}");
    // The second element lacks its vertices. The first polyhedron remains, and the valid third is
    // not created, hence a count of one.
    EXPECT_FALSE(PolyhedraJsonReader(&object, nullptr).execute(*structure));
    EXPECT_EQ(entitiesOf(*structure, &EntityLists::allPolyhedra).size(), 1u);
}

TEST(PolyhedraJson, CentreAtomsByPositionInWholeAndSelection)
{
    StructureList list;
    // Only the polyhedron carries the selected flag; its centre is the second of the three atoms.
    TestStructure structure = loadPolyhedron(list, std::string(kTetrahedron) + R"(, "atom": 1, "selected": true)");
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(writtenSection(*structure, "polyhedra")[0]["atom"], 1);

    // Only the polyhedron is selected: the copied selection names no centre.
    json selection;
    ASSERT_TRUE(SelectionJsonWriter(&selection).execute(*structure));
    ASSERT_EQ(selection["polyhedra"].size(), 1u);
    EXPECT_FALSE(selection["polyhedra"][0].contains("atom"));

    // With its centre selected too, "atom" is the centre's place among the selected atoms.
    const auto atoms = entitiesOf(*structure, &EntityLists::allAtoms);
    AtomEntity(structure.get(), atoms[1]).setSelected(true);
    // SelectionJsonWriter is called without the refresh that writtenSection does, so the lists are
    // refreshed by hand after the flag has changed.
    refreshLists(*structure);
    json both;
    ASSERT_TRUE(SelectionJsonWriter(&both).execute(*structure));
    // Atom 1 of the structure is the only selected atom, so its index in the copy is 0.
    EXPECT_EQ(both["polyhedra"][0]["atom"], 0);

    // The copy holds one atom and one polyhedron. Pasting into the structure it came from shows
    // whether index 0 is counted from the pasted atoms or from those already there.
    PasteJsonCommand paste(&both);
    paste.explicitShift = 1;
    paste.shift = {1, 2, 3};
    ASSERT_TRUE(paste.execute(*structure));
    const auto polyhedra = entitiesOf(*structure, &EntityLists::allPolyhedra);
    const auto after = entitiesOf(*structure, &EntityLists::allAtoms);
    ASSERT_EQ(polyhedra.size(), 2u);
    ASSERT_EQ(after.size(), 4u);
    PolyhedronEntity pasted(structure.get(), polyhedra[1]);
    // The pasted atom comes after the three old ones. A reader that counted from the whole list
    // would have picked after[0].
    EXPECT_EQ(pasted.getCenterAtom(), after[3]);
    // The shift is added to the position: 0.5 + 1, 0.5 + 2 and 0.5 + 3.
    EXPECT_EQ(pasted.getPositionF(), (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
    const auto& original = structure->registry.get<Scene::PolyhedronHullComponent>(polyhedra[0]);
    const auto& moved = structure->registry.get<Scene::PolyhedronHullComponent>(polyhedra[1]);
    EXPECT_EQ(moved.vertices, original.vertices);  // the hull relative to the position is unchanged
}
