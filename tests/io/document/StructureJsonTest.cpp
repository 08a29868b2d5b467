// Structure JSON: the drivers and the cell, metadata, atom, bond, style, view and light
// sections, through load and write of small structure objects.
#include "io/document/StructureJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "DocumentTestSupport.h"
#include "chemistry/BondManager.h"
#include "io/document/sections/BondJsonSections.h"
#include "scene/JsonEncoding.h"
#include "io/document/sections/UnitCellJsonSections.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/camera/CameraEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/lights/LightManager.h"
#include "scene/contexts/StructureContexts.h"

using nlohmann::json;

namespace {

// Parses the fixture anew on each call and returns its "structures" array by value, so a test may
// alter or keep its copy without touching what another test sees. Callers here take element 0.
json structuresOfFixture() { return json::parse(readTestFile("nacl-fragment.jqvn"))["structures"]; }

// Tells whether the loader accepts an object. The text is parsed before loadObject sees it, and
// malformed JSON throws from json::parse, so false means the loader refused well-formed input, not
// that a table row has a typing slip. The list is new on each call, so no row can depend on the
// one before it.
bool loads(const std::string& text)
{
    StructureList list;
    return loadObject(list, json::parse(text)) != nullptr;
}

// A bare member without enclosing braces: users put "{" before it and either "}" or a comma and
// further sections after it. Its space group has 48 operations, which is what the symOp limits in
// the atom table rest on.
const char* kCubicCell = R"("unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 221})";

}  // namespace

// Compares the first write with the second, not with the fixture file. Whatever the first load
// rounds, clamps or fills in is therefore allowed, but a second pass must change nothing more.
TEST(StructureJson, RoundTripIsByteIdentical)
{
    // Declared before the structures loaded into it, so it is destroyed after them; the other
    // tests keep the same order.
    StructureList list;
    TestStructure first = loadObject(list, structuresOfFixture()[0]);
    ASSERT_NE(first, nullptr);
    const std::string text = dumpJson(writeObject(*first));
    TestStructure second = loadObject(list, json::parse(text));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dumpJson(writeObject(*second)), text);

    // Equal texts alone would also pass if both writes dropped the same section. These counts and
    // samples show that each section listed here really came through.
    const json written = json::parse(text);
    EXPECT_EQ(written["atoms"].size(), 3u);
    EXPECT_EQ(written["auAtoms"].size(), 2u);
    EXPECT_EQ(written["bonds"].size(), 2u);
    EXPECT_EQ(written["views"].size(), 1u);
    EXPECT_EQ(written["lights"].size(), 2u);
    EXPECT_EQ(written["metadata"]["chemical_formula"], "NaCl");
    EXPECT_EQ(written["scene"]["tag"], "NaCl fragment");
    EXPECT_EQ(written["scene"]["color"], json::parse("[10,20,30]"));
    EXPECT_EQ(written["unitCell"]["spaceGroupID"], 225);
    // The count follows from the space group: 225 is face-centred cubic, with 48 point operations
    // times 4 lattice points, so 192.
    EXPECT_EQ(written["symOps"].size(), 192u);
    EXPECT_EQ(written["atoms"][1]["selected"], true);
    EXPECT_EQ(written["atoms"][2]["hidden"], true);
    EXPECT_EQ(written["bonds"][1]["fragments"], 3);
    EXPECT_EQ(written["lights"][1]["enabled"], false);
}

// Strict serialisation in nlohmann::json throws on invalid UTF-8, which would stop a whole save
// because of one bad tag. The expected text shows that the broken byte is replaced and the rest of
// the tag is kept.
TEST(StructureJson, InvalidUtf8TagIsWrittenSafely)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    AtomEntity atom = structure->atomManager.createAtom(26, {0, 0, 0}, "", AtomKind::SceneAtom);
    // The length is passed so that exactly three bytes go in: F, e and the lone lead byte 0xC3,
    // which announces a second byte that never comes.
    atom.setTag(std::string("Fe\xC3", 3));  // a UTF-8 sequence cut short
    refreshLists(*structure);
    const std::string text = dumpJson(writeObject(*structure));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The closing quote in the
    // pattern makes sure that nothing else follows it in the tag.
    EXPECT_NE(text.find("\"tag\":\"Fe\xEF\xBF\xBD\""), std::string::npos);
}

// Covers which keys the cell writer emits and with what precision, first for a cell with a space
// group and then for one without.
TEST(UnitCellJson, WriterKeys)
{
    StructureList list;
    TestStructure structure = loadObject(list,
        json::parse(R"({"unitCell": {"dimensions": [5.4307, 6, 7], "angles": [90, 100, 90], "spaceGroupID": 14,
                        "spaceGroupSubID": 2}})"));
    ASSERT_NE(structure, nullptr);
    const json cell = writeObject(*structure)["unitCell"];
    EXPECT_EQ(cell["spaceGroupID"], 14);
    EXPECT_EQ(cell["spaceGroupSubID"], 2);
    // The input 5.4307 does not come back as typed: the nearest single-precision value is about
    // 5.4306998, and nine significant digits of it give 5.43069983. A cell length kept in double
    // precision would fail here.
    EXPECT_DOUBLE_EQ(cell["dimensions"][0].get<double>(), 5.43069983);
    // The input gave no standard uncertainties, so the key is left out instead of being written as
    // zeros.
    EXPECT_FALSE(cell.contains("dimensionsESD"));

    TestStructure plain = loadObject(list, json::parse(R"({"unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90]}})"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(writeObject(*plain).contains("unitCell"));  // no space group: not periodic
    EXPECT_FALSE(writeObject(*plain).contains("symOps"));
}

// Separates the cell values that fail the whole load from those that are put right silently: the
// table covers the first kind, the uncertainties after it the second.
TEST(UnitCellJson, ReaderTable)
{
    struct Case
    {
        const char* cell;
        bool ok;
    };
    // The space group must be a JSON integer, so 225.0 is refused although its value is whole. 231
    // lies just past the 230 space groups and is refused, while -5 loads. An uncertainty array
    // must have its full length: two entries fail the load even though the key itself is optional.
    const Case cases[] = {
        {R"({"dimensions": [4, 4, 4], "angles": [90, 90, 200]})", false},
        {R"({"dimensions": [0, 4, 4], "angles": [90, 90, 90]})", false},
        {R"({"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 225.0})", false},
        {R"({"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 231})", false},
        {R"({"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": -5})", true},
        {R"({"dimensions": [4, 4, 4], "angles": [90, 90, 90], "dimensionsESD": [0.1, 0.1]})", false},
        {R"({"dimensions": [4, 4], "angles": [90, 90, 90]})", false},
        {R"([4, 4, 4])", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loads(std::string(R"({"unitCell": )") + c.cell + "}"), c.ok) << c.cell;

    // A negative uncertainty does not fail the load as a zero cell length does: -0.002 is stored
    // as 0, and its neighbour 0.001 is kept.
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(
        R"({"unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "dimensionsESD": [0.001, -0.002, 0]}})"));
    ASSERT_NE(structure, nullptr);
    const CellParameters& p = getUnitCellContext(*structure)->cellParameters;
    EXPECT_DOUBLE_EQ(p.sigmaA, 0.001);
    EXPECT_EQ(p.sigmaB, 0.0);
    EXPECT_EQ(p.sigmaC, 0.0);
}

// Runs the section reader directly on a structure that already has a cell. Through loadObject a
// refused section gives a null result, which would leave no structure to look at afterwards.
TEST(UnitCellJson, RefusedCellLeavesTheOldOne)
{
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(std::string("{") + kCubicCell + "}"));
    ASSERT_NE(structure, nullptr);
    const json bad = json::parse(R"({"unitCell": {"dimensions": [0, 4, 4], "angles": [90, 90, 90]}})");
    // The reader is handed the object that holds the "unitCell" key, not the cell itself. It has
    // to check the new values before it stores them, or the zero length would have spoilt the
    // valid cell tested on the next line.
    EXPECT_FALSE(UnitCellJsonReader(&bad).execute(*structure));
    EXPECT_TRUE(isValidPeriodicCell(*structure));
}

// An empty object is accepted, but one value that is not a string refuses the load even when the
// entries before it are good, and so does an array in place of the object.
TEST(MetadataJson, Sections)
{
    EXPECT_TRUE(loads(R"({"metadata": {}})"));
    EXPECT_FALSE(loads(R"({"metadata": {"a": "x", "b": 5}})"));
    EXPECT_FALSE(loads(R"({"metadata": ["a"]})"));
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"metadata": {"a": "", "b": "y"}})"));
    ASSERT_NE(structure, nullptr);
    // An entry with an empty value still counts as an entry: "a" is stored and written back. The
    // key is left out of the output when the structure has no metadata at all.
    EXPECT_EQ(getMetadataContext(*structure).values.size(), 2u);
    EXPECT_EQ(writeObject(*structure)["metadata"], json::parse(R"({"a": "", "b": "y"})"));
    TestStructure none = loadObject(list, json::parse("{}"));
    EXPECT_FALSE(writeObject(*none).contains("metadata"));
}

// Covers what makes an atom or site unreadable. The same atom can be accepted or refused depending
// on whether the document has a cell, since fractional places and symmetry operations need one.
TEST(AtomJson, ReaderTable)
{
    struct Case
    {
        std::string object;
        bool ok;
    };
    // Ends in a comma, so that "{" plus this plus an atom section makes a whole object.
    const std::string cell = std::string(kCubicCell) + ", ";
    // Valid symOp values run from 0 to 47 for this cell, so 47 loads and 48 does not; 2.0 is
    // refused for its type. Site ids are 1-based and unique within the number of sites: 0, a
    // repeated 1, and 2 for a single site all fail. When the first site has an id the second needs
    // one too; when the first has none, as in the last row, the 9 on the second is not held
    // against the range. An ellipsoid of the wrong length fails, yet one non-numeric entry does
    // not.
    const Case cases[] = {
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]}]})", true},
        {R"({"atoms": [{"type": 6}]})", false},
        {R"({"atoms": [{"xyz": [0, 0, 0]}]})", false},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "color": [1, 2]}]})", false},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "ellipsoid": []}]})", false},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "ellipsoid": [1, 2, 3, 4, 5]}]})", false},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "ellipsoid": ["x"]}]})", true},
        {R"({"atoms": [{"type": 6, "xyz": [0, 0, 0], "symOp": 3}]})", true},  // no cell: symOp ignored
        {R"({"atoms": [{"type": 6, "abc": [0, 0, 0], "symOp": 0}]})", false},  // no cell: xyz required
        {"{" + cell + R"("atoms": [{"type": 6, "abc": [0, 0, 0], "symOp": 47}]})", true},
        {"{" + cell + R"("atoms": [{"type": 6, "abc": [0, 0, 0], "symOp": 48}]})", false},
        {"{" + cell + R"("atoms": [{"type": 6, "abc": [0, 0, 0], "symOp": 2.0}]})", false},
        {"{" + cell + R"("atoms": [{"type": 6, "symOp": 0}]})", false},
        {R"({"auAtoms": [{"type": 6, "abc": [0, 0, 0]}]})", false},  // no cell to place the site
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0], "id": 1}, {"type": 8, "abc": [0.5, 0, 0]}]})", false},
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0], "id": 2}]})", false},
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0], "id": 0}]})", false},
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0], "id": 1}, {"type": 8, "abc": [0.5, 0, 0], "id": 1}]})", false},
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0], "cellShift": [0, 1.5, 0]}]})", false},
        {"{" + cell + R"("auAtoms": [{"type": 6, "abc": [0, 0, 0]}, {"type": 8, "abc": [0.5, 0, 0], "id": 9}]})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loads(c.object), c.ok) << c.object;
}

// The counterpart to the table above: odd values here do not fail the load but are clamped or
// replaced by a default. The three atoms carry the cases between them, and the document has no
// cell.
TEST(AtomJson, ClampsAndDefaults)
{
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"atoms": [
        {"type": 200, "xyz": [1, 2, 3], "style": 9, "hybrid": 3.0, "attH": 12, "occupancy": 1.5, "radius": -1},
        {"type": 6, "xyz": [0, 0, 0], "radius": 1.23456, "nuclearCharge": 6, "ellipsoid": [0]},
        {"type": 8, "xyz": [0, 0, 1], "ellipsoid": [0.02]}]})"));
    ASSERT_NE(structure, nullptr);
    const auto atoms = structure->entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 3u);
    AtomEntity a(structure.get(), atoms[0]);
    // Out-of-range integers go to the nearest limit: type 200 becomes 118, style 9 becomes 7, and
    // 12 attached hydrogens become 8. The hybridization of 3.0 is different: it is in
    // floating-point form, so it is not taken and the value stays 0.
    EXPECT_EQ(a.getElement(), 118);
    EXPECT_EQ(a.getStyle(), 7);
    EXPECT_EQ(a.getHybridization(), 0);
    EXPECT_EQ(a.getAttachedHydrogens(), 8);
    EXPECT_FLOAT_EQ(a.getOccupancy(), 1.0f);
    EXPECT_FLOAT_EQ(a.getRadius(), 0.0f);
    EXPECT_EQ(a.getColor(), (ColorRgba{1, 1, 1, 1}));  // white, not the element colour
    // A single ellipsoid value of 0 creates no displacement component, while 0.02 does. Code that
    // reads the component must therefore expect it to be absent even when the document had the
    // key.
    EXPECT_FALSE(structure->registry.all_of<Scene::AtomDisplacementComponent>(atoms[1]));
    EXPECT_TRUE(structure->registry.all_of<Scene::AtomDisplacementComponent>(atoms[2]));
    const json written = writeObject(*structure)["atoms"];
    // Radii are written to three decimals, so 1.23456 becomes 1.235. The nuclearCharge of 6 on an
    // atom of type 6 is not repeated in the output, and without a cell there are no fractional
    // coordinates to write.
    EXPECT_DOUBLE_EQ(written[1]["radius"].get<double>(), 1.235);
    EXPECT_FALSE(written[1].contains("nuclearCharge"));
    EXPECT_FALSE(written[1].contains("abc"));
    // A one-value ellipsoid keeps its short form on writing and is not expanded to more
    // components.
    EXPECT_EQ(written[2]["ellipsoid"].size(), 1u);
}

// The disorder group travels with the atom through both sections; documents of atoms without one
// carry no key at all, so older documents read as before and write the same bytes.
TEST(AtomJson, DisorderGroupsRoundTripAndOnlyDisorderedAtomsCarryThem)
{
    // The five scene atoms probe the limits of a group label: "-1" is good, the number 2 is not a
    // string, "123456789" has nine characters where eight fit, "0" counts as no group, and
    // "12345678" just fits. None of the bad ones fails the load.
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(std::string("{") + kCubicCell + R"(, "auAtoms": [
        {"type": 6, "abc": [0, 0, 0], "id": 1, "disorderGroup": "2", "disorderAssembly": "A"},
        {"type": 6, "abc": [0.5, 0, 0], "id": 2}],
      "atoms": [
        {"type": 6, "abc": [0, 0, 0], "symOp": 0, "idAU": 1, "disorderGroup": "-1"},
        {"type": 6, "xyz": [1, 0, 0], "disorderGroup": 2},
        {"type": 6, "xyz": [2, 0, 0], "disorderGroup": "123456789", "disorderAssembly": "B"},
        {"type": 6, "xyz": [3, 0, 0], "disorderGroup": "0", "disorderAssembly": "B"},
        {"type": 6, "xyz": [4, 0, 0], "disorderGroup": "12345678", "disorderAssembly": "ABCDEFGH"}]})"));
    ASSERT_NE(structure, nullptr);
    const auto sites = structure->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    const auto atoms = structure->entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_EQ(sites.size(), 2u);
    ASSERT_EQ(atoms.size(), 5u);
    const AtomEntity site(structure.get(), sites[0]);
    EXPECT_EQ(site.getDisorderGroup(), "2");
    EXPECT_EQ(site.getDisorderAssembly(), "A");
    EXPECT_EQ(AtomEntity(structure.get(), sites[1]).getDisorderGroup(), "");
    // The expected group of each scene atom in document order. The three rejected labels read as
    // empty, not as a shortened label: cutting "123456789" to eight characters would put that atom
    // into the group of the last one.
    const std::string_view groups[] = {"-1", "", "", "", "12345678"};
    for (std::size_t i = 0; i < atoms.size(); ++i)
        EXPECT_EQ(AtomEntity(structure.get(), atoms[i]).getDisorderGroup(), groups[i]) << i;
    EXPECT_EQ(AtomEntity(structure.get(), atoms[0]).getDisorderAssembly(), "");
    EXPECT_EQ(AtomEntity(structure.get(), atoms[4]).getDisorderAssembly(), "ABCDEFGH");

    const json written = writeObject(*structure);
    EXPECT_EQ(written["auAtoms"][0]["disorderGroup"], "2");
    EXPECT_EQ(written["auAtoms"][0]["disorderAssembly"], "A");
    EXPECT_FALSE(written["auAtoms"][1].contains("disorderGroup"));
    EXPECT_EQ(written["atoms"][0]["disorderGroup"], "-1");
    EXPECT_FALSE(written["atoms"][0].contains("disorderAssembly"));
    // Atoms 2 and 3 named an assembly "B", but their group was not accepted. An assembly has no
    // meaning without a group, so neither key is written for them.
    for (const int i : {1, 2, 3}) {
        EXPECT_FALSE(written["atoms"][i].contains("disorderGroup")) << i;
        EXPECT_FALSE(written["atoms"][i].contains("disorderAssembly")) << i;
    }
    EXPECT_EQ(written["atoms"][4]["disorderAssembly"], "ABCDEFGH");

    // Searching the whole text for the common stem catches both keys in both atom sections at
    // once.
    StructureList again;
    TestStructure fixture = loadObject(again, structuresOfFixture()[0]);
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(dumpJson(writeObject(*fixture)).find("disorder"), std::string::npos);
}

// Bond ends are 0-based positions in the "atoms" array of the same document, here 0 to 4.
TEST(BondJson, ReaderTable)
{
    const std::string atoms = R"("atoms": [{"type": 6, "xyz": [0, 0, 0]}, {"type": 6, "xyz": [1.5, 0, 0]},
        {"type": 6, "xyz": [3, 0, 0]}, {"type": 6, "xyz": [4.5, 0, 0]}, {"type": 6, "xyz": [6, 0, 0]}])";
    struct Case
    {
        const char* bonds;
        bool ok;
    };
    // [1, 0] repeats [0, 1], because a bond has no direction. 4294967297 is 2^32 + 1: cut to 32
    // bits it would become 1, a valid partner for atom 0, so the range has to be checked before
    // the index is narrowed. An atom may still take part in several bonds, as atom 1 does in the
    // accepted row.
    const Case cases[] = {
        {R"([{"atoms": [0, 1]}, {"atoms": [1, 0]}])", false},
        {R"([{"atoms": [2, 2]}])", false},
        {R"([{"atoms": [0, 5]}])", false},
        {R"([{"atoms": [0]}])", false},
        {R"([{"atoms": [0, 4294967297]}])", false},
        {R"([{"atoms": [0, 1], "colors": [[1, 2], [3, 4, 5, 6]]}])", false},
        {R"([{"atoms": [0, 1]}, {"atoms": [1, 2]}])", true},
        {R"({})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loads("{" + atoms + R"(, "bonds": )" + c.bonds + "}"), c.ok) << c.bonds;
    EXPECT_FALSE(loads(R"({"bonds": [{"atoms": [0, 1]}]})"));  // no atoms to refer to
}

// The first bond gives nothing but its atoms and shows the defaults; the second gives values
// outside their ranges and shows the limits.
TEST(BondJson, DefaultsAndClamps)
{
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]},
        {"type": 6, "xyz": [1.5, 0, 0]}, {"type": 6, "xyz": [3, 0, 0]}],
        "bonds": [{"atoms": [0, 1]}, {"atoms": [1, 2], "style": 7, "radius": -0.2, "fragments": -3}]})"));
    ASSERT_NE(structure, nullptr);
    const auto bonds = structure->entityLists.copyOf(&EntityLists::allBonds);
    ASSERT_EQ(bonds.size(), 2u);
    const json written = writeObject(*structure)["bonds"];
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["style"], 1);
    // Compared as a double on purpose: a float of 0.07 widened without rounding would be about
    // 0.0700000003 and would fail.
    EXPECT_DOUBLE_EQ(written[0]["radius"].get<double>(), 0.07);
    EXPECT_EQ(written[0]["colors"][0], json::parse("[255, 140, 0, 255]"));
    EXPECT_FALSE(written[0].contains("fragments"));
    // Style 7 comes down to 3 and the radius of -0.2 goes up to 0; neither refuses the bond.
    EXPECT_EQ(written[1]["style"], 3);
    EXPECT_EQ(written[1]["radius"], 0.0);
    // Bond angles are not worked out during the load. The new bonds leave the job marked as due,
    // and without that mark the angles would stay as they were before the bonds came.
    EXPECT_TRUE(structure->bondAngleJob.isDirty());
}

// Each half of a bond keeps the colour of its own atom through load, save and paste. The bond
// stores its lower atom first, so a pair written the other way round ([1, 0]) must swap its
// colours with its atoms (before, red came back on the other atom).
TEST(BondJson, HalfColoursStayOnTheirAtoms)
{
    const char* red = "[255, 0, 0, 255]";
    const char* blue = "[0, 0, 255, 255]";
    const std::string atoms = R"("atoms": [{"type": 8, "xyz": [0, 0, 0]}, {"type": 1, "xyz": [0.96, 0, 0]}])";
    // The oxygen (atom 0) red, the hydrogen (atom 1) blue, written in both orders.
    const std::string forward = "{" + atoms + R"(, "bonds": [{"atoms": [0, 1], "style": 1, "colors": [)" + red + ", "
                                + blue + "]}]}";
    // Describes the same molecule as the forward text: atoms and colours are both turned round, so
    // the expectations below are the same for both.
    const std::string reversed = "{" + atoms + R"(, "bonds": [{"atoms": [1, 0], "style": 1, "colors": [)" + blue + ", "
                                 + red + "]}]}";
    // Looks a colour up by the atom's position in the list instead of by first or second half, so
    // the answer does not depend on how the bond orders its ends. It takes the atom to be one of
    // the two ends: anything that is not atom A gets the second colour. A count other than one is
    // reported, and at() throws on an empty list instead of reading past it.
    const auto colourOf = [](Structure& s, std::size_t atom) {
        const auto bonds = s.entityLists.copyOf(&EntityLists::allBonds);
        const auto all = s.entityLists.copyOf(&EntityLists::allAtoms);
        EXPECT_EQ(bonds.size(), 1u);
        const BondEntity bond(&s, bonds.at(0));
        return json(colorRgbaToJson(bond.getAtomA() == all.at(atom) ? bond.getFirstColor() : bond.getSecondColor()));
    };
    for (const std::string& text : {forward, reversed}) {
        StructureList list;
        TestStructure loaded = loadObject(list, json::parse(text));
        ASSERT_NE(loaded, nullptr) << text;
        EXPECT_EQ(colourOf(*loaded, 0), json::parse(red)) << text;
        EXPECT_EQ(colourOf(*loaded, 1), json::parse(blue)) << text;

        // Saved and read again.
        TestStructure again = loadObject(list, writeObject(*loaded));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(colourOf(*again, 0), json::parse(red)) << text;
        EXPECT_EQ(colourOf(*again, 1), json::parse(blue)) << text;

        // Pasted into a structure whose first entities are taken, so that the pasted oxygen is
        // not the lower entity of the two by position in the list alone.
        TestStructure target = makeTestStructure(list);
        // This carbon takes position 0 in the target, so the pasted oxygen and hydrogen are at 1
        // and 2. Document indices and list positions then differ, and a paste that mixed them up
        // would be noticed.
        target->atomManager.createAtom(6, {5, 5, 5}, "C9", AtomKind::SceneAtom);
        const json copied = json::parse(text);
        ASSERT_TRUE(PasteJsonCommand(&copied).execute(*target));
        refreshLists(*target);
        EXPECT_EQ(colourOf(*target, 1), json::parse(red)) << text;
        EXPECT_EQ(colourOf(*target, 2), json::parse(blue)) << text;
    }
}

// Atom C is left unselected although the bond to it is selected. A copied selection has to stand
// alone, so a bond with an end outside it cannot be written.
TEST(BondJson, SelectionWritesBondsBetweenSelectedAtoms)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    AtomEntity a = structure->atomManager.createAtom(6, {0, 0, 0}, "A", AtomKind::SceneAtom);
    AtomEntity b = structure->atomManager.createAtom(6, {1.5, 0, 0}, "B", AtomKind::SceneAtom);
    AtomEntity c = structure->atomManager.createAtom(6, {3, 0, 0}, "C", AtomKind::SceneAtom);
    BondEntity ab = structure->bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
    BondEntity bc = structure->bondManager->createBond(b.entity, c.entity, 1, BondCreationMode::Create);
    // The handles are passed as pointers to their common base, because a braced list needs one
    // type for atoms and bonds alike.
    for (EntityHandle* e : {static_cast<EntityHandle*>(&a), static_cast<EntityHandle*>(&b),
             static_cast<EntityHandle*>(&ab), static_cast<EntityHandle*>(&bc)})
        e->setSelected(true);
    refreshLists(*structure);
    json selection;
    ASSERT_TRUE(SelectionJsonWriter(&selection).execute(*structure));
    ASSERT_EQ(selection["atoms"].size(), 2u);
    // The B-C bond drops out in spite of its own selection flag. The indices of the remaining bond
    // count within the written atoms, not within the structure.
    ASSERT_EQ(selection["bonds"].size(), 1u);
    EXPECT_EQ(selection["bonds"][0]["atoms"], json::parse("[0, 1]"));
    EXPECT_TRUE(selection["atoms"][0].contains("xyz"));

    // With nothing selected the writer returns false, which lets a caller tell an empty selection
    // from a written one.
    json nothing;
    structure->selection.clearSelection();
    refreshLists(*structure);
    EXPECT_FALSE(SelectionJsonWriter(&nothing).execute(*structure));
}

// Each row gives a few settings and lists the complete outcome, so it also shows that the fields
// it does not name keep their defaults of 0.6, 4.5, 0.5, 0.05 and 120.
TEST(BondJson, Settings)
{
    struct Case
    {
        const char* settings;
        float minDist, maxDist, thrHydrogen, thrHBond, angle;
    };
    // A pair given the wrong way round is swapped: 3.0 and 2.0 become a minimum of 2 and a maximum
    // of 3, and the two hydrogen thresholds are treated alike. The integer 7 is ignored and leaves
    // 4.5, whereas 7.5 is read and clamped to 5. An angle of 45 is raised to 90.
    const Case cases[] = {
        {R"({"minDist": 3.0, "maxDist": 2.0})", 2.0f, 3.0f, 0.5f, 0.05f, 120.0f},
        {R"({"maxDist": 7})", 0.6f, 4.5f, 0.5f, 0.05f, 120.0f},
        {R"({"maxDist": 7.5})", 0.6f, 5.0f, 0.5f, 0.05f, 120.0f},
        {R"({"thrHBond": 0.6, "thrHydrogen": 0.5})", 0.6f, 4.5f, 0.6f, 0.5f, 120.0f},
        {R"({"thrHBondAngle": 45.0})", 0.6f, 4.5f, 0.5f, 0.05f, 90.0f},
    };
    for (const Case& c : cases) {
        StructureList list;
        TestStructure structure = loadObject(list, json::parse(std::string(R"({"bondSettings": )") + c.settings + "}"));
        ASSERT_NE(structure, nullptr) << c.settings;
        const Scene::BondDeterminationSettings& s = getBondDeterminationSettings(*structure);
        EXPECT_FLOAT_EQ(s.minDist, c.minDist) << c.settings;
        EXPECT_FLOAT_EQ(s.maxDist, c.maxDist) << c.settings;
        EXPECT_FLOAT_EQ(s.thrHydrogen, c.thrHydrogen) << c.settings;
        EXPECT_FLOAT_EQ(s.thrHBond, c.thrHBond) << c.settings;
        EXPECT_FLOAT_EQ(s.thrHBondAngle, c.angle) << c.settings;
    }
    // Set directly on the structure, so the values reach the writer without passing the reader.
    // The angle is written to two decimals and the threshold to four.
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    getBondDeterminationSettings(*structure).thrHBondAngle = 123.456f;
    getBondDeterminationSettings(*structure).thrCov = 0.123456f;
    json out = json::object();
    ASSERT_TRUE(BondSettingsJsonWriter(&out).execute(*structure));
    EXPECT_DOUBLE_EQ(out["bondSettings"]["thrHBondAngle"].get<double>(), 123.46);
    EXPECT_DOUBLE_EQ(out["bondSettings"]["thrCov"].get<double>(), 0.1235);
    EXPECT_FALSE(loads(R"({"bondSettings": []})"));
}

// The scene section is lenient about most single values but strict about its colours.
TEST(StyleJson, ReaderTable)
{
    struct Case
    {
        const char* scene;
        bool ok;
    };
    // A colour inside "ellipsoids" must be complete, while the scene's own "color" may be too
    // short and still load; a non-number within it is refused. A scale given as text does not fail
    // the load either.
    const Case cases[] = {
        {R"({"ellipsoids": {"colorA": [1, 2]}})", false},
        {R"({"color": [1, 2, "x"]})", false},
        {R"({"bgColors": [5]})", false},
        {R"({"color": [1, 2]})", true},
        {R"({"scaling": {"atoms": "2"}})", true},
        {"[]", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loads(std::string(R"({"scene": )") + c.scene + "}"), c.ok) << c.scene;

    // One document with many extreme values, each checked against the limit it ends at: scale 5 to
    // 2, probability 1 to 0.999, background type 9 to 5, image width 20000 to 16000.
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"scene": {"scaling": {"atoms": 5},
        "ellipsoids": {"probability": 1}, "vectors": {"style": 7.9, "headLength": 0}, "bgType": 9,
        "color": [300, 20, 10], "visibility": {"hydrogen": false, "atoms": 0}, "imageSettings": {"width": 20000}}})"));
    ASSERT_NE(structure, nullptr);
    const Scene::SceneContext& s = getSceneContext(*structure);
    EXPECT_FLOAT_EQ(s.atomScale, 2.0f);
    EXPECT_FLOAT_EQ(s.ellipsoidProbability, 0.999f);
    EXPECT_FLOAT_EQ(s.vectorHeadLength, 1.0f);
    EXPECT_EQ(s.backgroundType, 5);
    // Colour channels wrap instead of being clamped: 300 - 256 = 44.
    EXPECT_EQ(s.tabColor[0], 44);
    EXPECT_EQ(s.hasTabColor, 1);
    // The hydrogen bit is cleared by a JSON false. The number 0 given for "atoms" is not a boolean
    // and leaves that bit set.
    EXPECT_EQ(s.visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms), 0u);
    EXPECT_NE(s.visibility & static_cast<std::uint32_t>(Scene::VisibilityBit::Atoms), 0u);
    EXPECT_EQ(s.imageWidth, 16000);
}

// Neither of the two values set here may bring a key into the output.
TEST(StyleJson, DefaultsAreLeftOut)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list);
    getSceneContext(*structure).ellipsoidColorA = {0.05f, 0.05f, 0.05f, 1.0f};
    getSceneContext(*structure).surfaceLineWidth = 0.000000005f;
    const json scene = writeObject(*structure)["scene"];
    // Compares the complete key list, so a setting that starts to be written by default fails
    // here. nlohmann::json keeps object keys sorted, hence the alphabetical order of the expected
    // names.
    std::vector<std::string> keys;
    for (auto it = scene.begin(); it != scene.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"bgColors", "bgType", "created", "tag"}));
}

// First the views that fail a load, then three views that load with their values adjusted.
TEST(ViewsJson, Reader)
{
    // Left without its closing brace so that each use can add members. The rotation has length 2
    // on purpose, to show that it is normalised on reading.
    const std::string view = R"({"position": [0, 0, 20], "lookAt": [0, 0, 0], "originRot": [0, 0, 0],
        "rotation": [0, 0, 0, 2], "ortho": 5)";
    EXPECT_FALSE(loads(R"({"views": [{"position": [0, 0, 20], "lookAt": [0, 0, 0], "originRot": [0, 0, 0],
        "rotation": [0, 0, 0, 1]}]})"));  // neither perspective nor ortho
    EXPECT_FALSE(loads(R"({"views": [)" + view + R"(, "lineX": [1, 2, 3], "lineY": [1, 2, 3], "lineT": [1, 2, 3],
        "lineC": [1, 2]}]})"));
    EXPECT_TRUE(loads(R"({"views": [)" + view + R"(, "lineX": [1, 2, 3], "lineY": [1, 2, 3], "lineC": [1, 2, 3]}]})"));

    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"views": [)" + view + R"(, "outlineWidth": -1,
        "gamma": 5, "colorFilter": -4, "lineWidth": 100, "tag": "A"}, )" + view + R"(, "active": true, "tag": "B"}, )"
        + view + R"(, "active": true, "tag": "C", "gamma": "x", "outlineWidth": 7}]})"));
    ASSERT_NE(structure, nullptr);
    const auto cameras = structure->entityLists.copyOf(&EntityLists::allCameras);
    ASSERT_EQ(cameras.size(), 3u);
    // Two views claim to be active. The later one wins, so C is the active camera and not B.
    CameraEntity active(structure.get(), getActiveCamera(*structure));
    EXPECT_EQ(active.getTag(), "C");
    for (entt::entity e : cameras) {
        CameraEntity camera(structure.get(), e);
        const std::string tag = camera.getTag();
        // The result is asserted because the expectations are inside the callback and would go
        // unnoticed if it did not run.
        ASSERT_TRUE(camera.withLockedData([&](Scene::CameraData& d) {
            // The quaternion (0, 0, 0, 2) is divided by its length and becomes (0, 0, 0, 1).
            EXPECT_EQ(d.rotation[3], 1.0f);
            EXPECT_EQ(d.viewRotation[0], 1.0f);
            // Both -1 (A) and 7 (C) end at 3, and B, which gives no width, has 0. A negative width
            // therefore does not mean no outline.
            EXPECT_EQ(d.outlineWidth, tag == "B" ? 0u : 3u);
            if (tag == "A") {
                EXPECT_FLOAT_EQ(d.gamma, 2.0f);
                EXPECT_EQ(d.colorFilter, 0);
            } else {
                // B gives no gamma and C gives text; both get 1. The 5 of A was cut to 2 above.
                EXPECT_FLOAT_EQ(d.gamma, 1.0f);
            }
        }));
    }
    const json written = writeObject(*structure)["views"];
    ASSERT_EQ(written.size(), 3u);
    // The width of 100 is limited to 64. The second view set no line width or colour, and these
    // keys stay out of its output instead of being filled with defaults.
    EXPECT_DOUBLE_EQ(written[0]["lineWidth"].get<double>(), 64.0);
    EXPECT_FALSE(written[1].contains("lineWidth"));
    EXPECT_FALSE(written[1].contains("lineColor"));
}

// A light without a colour refuses the load, as does an object in place of the array. The optional
// values are clamped, or keep their defaults when their type is wrong.
TEST(LightsJson, ReaderAndWriter)
{
    EXPECT_FALSE(loads(R"({"lights": [{"position": [0, 0, 0]}]})"));
    EXPECT_FALSE(loads(R"({"lights": {}})"));
    StructureList list;
    TestStructure structure = loadObject(list, json::parse(R"({"lights": [
        {"position": [1, 2, 3], "color": [255, 255, 255], "intensity": 7, "ambient": -1, "shininess": 0.2,
         "enabled": 0},
        {"position": [1, 2, 3], "color": [255, 255, 255], "intensity": "x", "shininess": 1000}]})"));
    ASSERT_NE(structure, nullptr);
    const auto lights = structure->entityLists.copyOf(&EntityLists::allLights);
    ASSERT_EQ(lights.size(), 2u);
    const Scene::LightDataComponent first = *LightEntity(structure.get(), lights[0]).getData();
    const Scene::LightDataComponent second = *LightEntity(structure.get(), lights[1]).getData();
    // "enabled": 0 is a number and not a boolean, so it is ignored and the light stays on.
    EXPECT_EQ(first.enabled, 1);
    EXPECT_FLOAT_EQ(first.intensity, 3.0f);
    EXPECT_FLOAT_EQ(first.ambient, 0.0f);
    EXPECT_FLOAT_EQ(first.shininess, 1.0f);
    // Text is no intensity, so the default of 1 remains; the 7 of the first light was cut to 3
    // instead.
    EXPECT_FLOAT_EQ(second.intensity, 1.0f);
    EXPECT_FLOAT_EQ(second.shininess, 256.0f);
    // Written through the pointer into the stored component, unlike the two copies above, so the
    // writer sees the new value and rounds it to four decimals.
    LightEntity(structure.get(), lights[1]).getData()->intensity = 0.123456f;
    const json written = writeObject(*structure)["lights"];
    EXPECT_DOUBLE_EQ(written[1]["intensity"].get<double>(), 0.1235);
}

// Pastes into the same structure several times, so each count below builds on the steps before it.
TEST(PasteJson, ShiftsIntoNonEmptyStructure)
{
    StructureList list;
    TestStructure structure = makeTestStructure(list, StructureCreationFlags::None);  // with its default view
    const json copied = json::parse(R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]}, {"type": 8, "xyz": [1.2, 0, 0]}],
        "bonds": [{"atoms": [0, 1]}]})");
    PasteJsonCommand paste(&copied);
    ASSERT_TRUE(paste.execute(*structure));  // empty structure: no shift
    // The lists are brought up to date between pastes, before anything counts the new atoms and
    // bonds.
    refreshLists(*structure);
    ASSERT_TRUE(paste.execute(*structure));
    refreshLists(*structure);
    const auto atoms = structure->entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 4u);
    EXPECT_EQ(structure->entityLists.copyOf(&EntityLists::allBonds).size(), 2u);
    EXPECT_EQ(AtomEntity(structure.get(), atoms[0]).getCoordinate()[0], 0.0);
    // Atom 2 is the carbon of the second paste. It was copied from the origin, so its place is the
    // shift itself: (0.7071, -0.7071) has length 1 and keeps the new atoms from lying exactly on
    // the old ones.
    EXPECT_NEAR(AtomEntity(structure.get(), atoms[2]).getCoordinate()[0], 0.7071, 1e-4);
    EXPECT_NEAR(AtomEntity(structure.get(), atoms[2]).getCoordinate()[1], -0.7071, 1e-4);

    // Setting atoms to 0 turns the atoms off, and without them the bonds have nothing to join. The
    // paste still succeeds but adds nothing: the bonds stay at 2, and the 5 atoms counted below
    // are these 4 plus the one from the next paste.
    PasteJsonCommand atomsOnly(&copied);
    atomsOnly.atoms = 0;
    ASSERT_TRUE(atomsOnly.execute(*structure));
    refreshLists(*structure);
    EXPECT_EQ(structure->entityLists.copyOf(&EntityLists::allBonds).size(), 2u);

    // Index 3 would exist among the four atoms already in the structure, but bond indices count
    // within the pasted list, which has one atom. The failed paste does not take its atom back.
    const json badBond = json::parse(R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]}], "bonds": [{"atoms": [0, 3]}]})");
    EXPECT_FALSE(PasteJsonCommand(&badBond).execute(*structure));
    refreshLists(*structure);
    EXPECT_EQ(structure->entityLists.copyOf(&EntityLists::allAtoms).size(), 5u);  // the atom stays

    // A pair listed twice fails the paste before any bond of the list is made.
    const json repeated = json::parse(R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]}, {"type": 8, "xyz": [1, 0, 0]}],
        "bonds": [{"atoms": [0, 1]}, {"atoms": [1, 0]}]})");
    EXPECT_FALSE(PasteJsonCommand(&repeated).execute(*structure));
    refreshLists(*structure);
    EXPECT_EQ(structure->entityLists.copyOf(&EntityLists::allBonds).size(), 2u);
}

// Atoms and bonds are made in bulk, but a "hidden" element or one with lighting off takes its
// component away before the next element's entity exists, as reading one by one does: the
// storages then hold the remaining entities in reading order (a swap-and-pop removal among
// entities made later would move the last of them forward).
TEST(StructureJson, FlagsThatRemoveComponentsKeepReadingOrder)
{
    const std::string text = R"({"atoms": [{"type": 6, "xyz": [0, 0, 0]}, {"type": 6, "xyz": [1.5, 0, 0], "hidden": true},
        {"type": 8, "xyz": [3, 0, 0], "lighting": false}, {"type": 6, "xyz": [4.5, 0, 0]}, {"type": 6, "xyz": [6, 0, 0]}],
        "bonds": [{"atoms": [0, 1], "hidden": true}, {"atoms": [1, 2]}, {"atoms": [2, 3], "lighting": false},
        {"atoms": [3, 4]}]})";
    StructureList list;
    TestStructure s = makeTestStructure(list);
    const json object = json::parse(text);
    ASSERT_TRUE(LoadDocumentCommand(&object).execute(*s));   // storages as read, before any resort
    // Returns the packed order of one flag storage as positions in the document's section. The two
    // arguments carry types and no values. Atoms and bonds share the flag storages, so an entry
    // that is not of the wanted kind is not found among the ids and is skipped.
    const auto packed = [&](auto tag, auto kind) {
        using Flag = typename decltype(tag)::type;
        using Kind = typename decltype(kind)::type;
        // The kind's entities in reading order (ids ascend as they are made), then each flag
        // entry named by its element's place in the section.
        const auto& kinds = s->registry.storage<Kind>();
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            ids.push_back(entt::to_integral(kinds.data()[i]));
        std::sort(ids.begin(), ids.end());
        std::vector<std::uint32_t> order;
        const auto& flags = s->registry.storage<Flag>();
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const auto at = std::find(ids.begin(), ids.end(), entt::to_integral(flags.data()[i]));
            if (at != ids.end())
                order.push_back(static_cast<std::uint32_t>(at - ids.begin()));
        }
        return order;
    };
    using Atoms = std::type_identity<Scene::AtomComponent>;
    using Bonds = std::type_identity<Scene::BondComponent>;
    // Atom 1 is hidden. Had all five atoms been made first, its removal would have moved the last
    // one into the gap and given 0, 4, 2, 3.
    EXPECT_EQ(packed(std::type_identity<Scene::VisibleComponent>{}, Atoms{}), (std::vector<std::uint32_t>{0, 2, 3, 4}));
    EXPECT_EQ(packed(std::type_identity<Scene::EnableLightingComponent>{}, Atoms{}),
              (std::vector<std::uint32_t>{0, 1, 3, 4}));
    // Bond 0 is hidden; a removal after all four were made would give 3, 1, 2. For the lighting of
    // bond 2 below, both ways give 0, 1, 3, so that line shows the removal but not its timing.
    EXPECT_EQ(packed(std::type_identity<Scene::VisibleComponent>{}, Bonds{}), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(packed(std::type_identity<Scene::EnableLightingComponent>{}, Bonds{}),
              (std::vector<std::uint32_t>{0, 1, 3}));
}
