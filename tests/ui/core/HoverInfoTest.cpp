// The hover descriptions of atoms and bonds: the words, the lines of real crystal atoms and of
// synthetic atoms and bonds with every optional field.
#include "ui/core/HoverInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/PowderFixture.h"   // importRealCif
#include "chemistry/BondManager.h"
#include "scene/Components.h"
#include "scene/EntityLists.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"

namespace UI = Tolmerand::UI;

namespace {

// Builds atoms and bonds in a Structure, asks for their hover lines and compares the text line by
// line. texts() flattens those lines to strings and writes each separator as "----", so one vector
// comparison covers words, order and separator position. The synthetic tests set fields through
// AtomEntity or directly in the registry inside a block that holds the structure's lock, and ask
// for the lines after the block has released it. The crystal test instead imports a real file and
// checks each atom's text against its stored operation and fractional position.
std::vector<std::string> texts(const std::vector<UI::HoverLine>& lines)
{
    std::vector<std::string> out;
    for (const UI::HoverLine& line : lines)
        out.push_back(line.separator ? std::string("----") : line.text);
    return out;
}

TEST(HoverInfoWords, OxidationHybridizationAndBondTypes)
{
    // Negative states use the minus sign U+2212, not the ASCII hyphen, so a comparison with "-3"
    // would fail.
    EXPECT_EQ(UI::oxidationStateText(-3), "\u22123");
    EXPECT_EQ(UI::oxidationStateText(9), "+9");
    EXPECT_EQ(UI::oxidationStateText(-9), "\u22129");
    // Both ends of the range, 9 and -9, keep their value, while 10 and -10 already read "0", as do
    // the int8_t limits 127 and -128. The cast to int makes a failure print a number instead of a
    // character.
    for (const std::int8_t zeroed : {0, 10, 12, -10, 127, -128})
        EXPECT_EQ(UI::oxidationStateText(zeroed), "0") << int(zeroed);
    EXPECT_EQ(UI::hybridizationWord(6), "dsp\u00B2");
    EXPECT_EQ(UI::hybridizationWord(9), "d\u00B3sp\u00B3");
    EXPECT_EQ(UI::hybridizationWord(4), "Unspecified");
    EXPECT_EQ(UI::hybridizationWord(0), "Unspecified");
    EXPECT_EQ(UI::bondTypeWord(7), "custom");
    EXPECT_EQ(UI::bondTypeWord(255), "none");
    EXPECT_EQ(UI::bondTypeWord(4), "quad.");
    EXPECT_EQ(UI::bondTypeWord(13), "vdW");
}

TEST(HoverInfoAtom, CoordinatesOnlyGiveTwoLinesAndNoSeparator)
{
    StructureList list;
    // The call returns a weak handle; lock() turns it into a shared_ptr that keeps the structure
    // alive for the test.
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const entt::entity e = s->atomManager.createAtom(6, {1.0, -2.5, 3.25}, "", AtomKind::SceneAtom).entity;
    {
        std::unique_lock hold(s->lock);
        AtomEntity(s.get(), e).setAtomId(7);
        s->registry.emplace_or_replace<Scene::TagComponent>(e, "C1");
    }
    // Each coordinate fills nine characters after its colon or comma, so the sign of -2.500 takes
    // the place of a blank and the columns stay aligned.
    EXPECT_EQ(texts(UI::atomInfoLines(*s, e)),
              (std::vector<std::string>{"C1 (#7)", "Cart:    1.000,   -2.500,    3.250"}));
    EXPECT_TRUE(UI::atomInfoLines(*s, entt::null).empty());
    EXPECT_TRUE(UI::bondInfoLines(*s, e).empty());   // an atom is no bond
}

TEST(HoverInfoAtom, OptionalFieldsFollowTheSeparatorInOrder)
{
    StructureList list;
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const entt::entity e = s->atomManager.createAtom(8, {0.0, 0.0, 0.0}, "", AtomKind::SceneAtom).entity;
    {
        std::unique_lock hold(s->lock);
        AtomEntity atom(s.get(), e);
        atom.setAtomId(3);
        // The first three values appear in the U_ii line and the last three in the U_ij line, in
        // the order passed here.
        atom.setAnisotropicDisplacement(0.02, 0.03, 0.04, 0.001, -0.002, 0.003);
        atom.setOccupancy(0.5f);
        atom.setTotalCharge(-0.25f);
        atom.setOxidationState(-2);
        atom.setHybridization(3);
        s->registry.emplace_or_replace<Scene::TagComponent>(e, "O1");
    }
    AtomEntity(s.get(), e).setNote("water");   // takes the lock itself
    const std::vector<std::string> lines = texts(UI::atomInfoLines(*s, e));
    const std::vector<std::string> expected = {
        "O1 (#3)",
        "Cart:    0.000,    0.000,    0.000",
        "----",
        "U_ii   :  0.0200,  0.0300,  0.0400",
        "U_ij   :  0.0010, -0.0020,  0.0030",
        "SOF    : 0.500",
        "Charge : -0.250",
        "Ox. St.: \u22122",
        "Hybrid.: sp\u00B2",
        "Note   : water",
    };
    EXPECT_EQ(lines, expected);
    {
        std::unique_lock hold(s->lock);
        AtomEntity(s.get(), e).setIsotropicDisplacement(0.0125);
    }
    // Index 3 is the first line after the separator, where U_ii stood before: the isotropic value
    // takes over that place.
    EXPECT_EQ(texts(UI::atomInfoLines(*s, e))[3], "U_eq   : 0.0125");
}

// Wurtzite (P6₃mc, COD 9008878) as the importer leaves it: every scene atom of a site names its
// fractional position, the Wyckoff site and the operation that generated it.
TEST(HoverInfoAtom, RealCrystalAtomsNameTheirSiteAndOperation)
{
    const powdertest::ImportedFile file = powdertest::importRealCif("cod_inorganic/ZnS_wurtzite.cif");
    ASSERT_TRUE(file.structure);
    Structure& s = *file.structure;
    // The loop walks a copy of the entity list, so it need not hold the structure's lock while it
    // asks for the lines.
    const std::vector<entt::entity> atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_FALSE(atoms.empty());
    bool sawGenerated = false;
    for (const entt::entity e : atoms) {
        const std::vector<std::string> lines = texts(UI::atomInfoLines(s, e));
        // An ASSERT, because the checks below index into the vector and a shorter one would be
        // read out of range.
        ASSERT_GE(lines.size(), 4u);
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // line starts with "Frac: ".
        EXPECT_EQ(lines[2].rfind("Frac: ", 0), 0u) << lines[2];
        EXPECT_EQ(lines[3], "Wyckoff: 2b (Sym: 3m.)");
        std::uint8_t op = 0;
        {
            std::shared_lock hold(s.lock);
            // Operation 0 is the identity; any other index marks an atom generated by symmetry.
            op = AtomEntity(&s, e).getSymmetryOperationIndex();
        }
        ASSERT_GE(lines.size(), 5u);
        // The kind is the stored operation's; the text adds the cell the image sits in.
        const std::array<double, 3> f = [&] {
            std::shared_lock hold(s.lock);
            return AtomEntity(&s, e).getFractionalCoordinate();
        }();
        // An identity atom at z = 1.0 is the image one cell up and must read z+1, while one at z =
        // 0.375 with x and y below 1 reads plain x, y, z. Generated atoms have only the line's
        // prefix checked.
        if (op == 0 && f[2] >= 1.0)
            EXPECT_EQ(lines[4], "Sym Op : Identity (x, y, z+1)") << lines[1];
        else if (op == 0 && f[0] < 1.0 && f[1] < 1.0 && f[2] < 1.0)
            EXPECT_EQ(lines[4], "Sym Op : Identity (x, y, z)") << lines[1];
        else if (op != 0)
            sawGenerated = true;
        EXPECT_EQ(lines[4].rfind("Sym Op : ", 0), 0u);
    }
    // Without this, a file that gave nothing but identity atoms would pass without a generated one
    // ever being seen.
    EXPECT_TRUE(sawGenerated);
}

TEST(HoverInfoBond, LengthTypeTagAndNote)
{
    StructureList list;
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const entt::entity a = s->atomManager.createAtom(6, {0.0, 0.0, 0.0}, "", AtomKind::SceneAtom).entity;
    const entt::entity b = s->atomManager.createAtom(6, {1.5, 0.0, 0.0}, "", AtomKind::SceneAtom).entity;
    const entt::entity bond = s->bondManager->createBond(a, b, 7, BondCreationMode::Create).entity;
    ASSERT_NE(bond, entt::null);
    // Without a tag there is no title line, so the length comes first; without a note there is no
    // separator either.
    EXPECT_EQ(texts(UI::bondInfoLines(*s, bond)), (std::vector<std::string>{"Length: 1.500 \u00C5", "Type  : custom"}));
    {
        std::unique_lock hold(s->lock);
        s->registry.emplace_or_replace<Scene::TagComponent>(bond, "C1-C2");
        s->registry.emplace_or_replace<Scene::NoteComponent>(bond, "long");
    }
    // The tag now leads, and the note brings the separator with it. The label is "Note:" here,
    // without the padding used for atoms.
    EXPECT_EQ(texts(UI::bondInfoLines(*s, bond)),
              (std::vector<std::string>{"C1-C2", "Length: 1.500 \u00C5", "Type  : custom", "----", "Note: long"}));
}

}  // namespace
