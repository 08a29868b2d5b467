/*
 * Runs XyzReader on short texts and one real file, and checks frames, atoms, gradient vectors,
 * names and messages. Each frame becomes a structure of its own, but a broken frame fails the
 * whole file, so run.count() is then 0. Vectors are looked up as children of their atom in the
 * structure's registry.
 */
#include <gtest/gtest.h>

#include "io/import/XyzReader.h"
#include "ReaderTestSupport.h"
#include "scene/Components.h"
#include "scene/vectors/VectorEntity.h"

namespace {

using XyzRun = ReaderRun<XyzReader>;

// One complete frame ending in a newline, so that copies or trailing text can be appended
// directly.
const std::string kWater = "3\nwater fragment\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";

TEST(XyzReader, EveryFrameBecomesANamedStructure)
{
    XyzRun run(kWater + kWater);
    ASSERT_TRUE(run.ok());
    ASSERT_EQ(run.count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(run.name(i), "water fragment");
        const auto atoms = run.atoms(&EntityLists::allAtoms, i);
        ASSERT_EQ(atoms.size(), 3u);
        EXPECT_EQ(atoms[0].getElement(), 8);
        EXPECT_DOUBLE_EQ(atoms[1].getCoordinate()[0], 0.96);
    }
    EXPECT_EQ(run.reader.flags()[29], 1);
    EXPECT_EQ(run.reader.flags()[0], 1);
}

TEST(XyzReader, MessagesOfBrokenFiles)
{
    // The count line must hold a number alone that fits its type, and a blank line inside a frame
    // is not skipped but read as a bad atom line.
    struct Case
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"3 atoms\nx\nO 0 0 0\n", "Error while parsing the number of atoms."},
        {"\n\n  \n", "Error while parsing the number of atoms."},
        {"99999999999999999999999\n\n", "Error while parsing the number of atoms."},
        {"3\nc\nO 0 0 0\nH 1 0 0\n", "Error while reading the atom coordinates."},
        {"2\nc\nO 0 0 0\n\nH 1 0 0\n", "Error while reading the atom coordinates."},
        {"1\nc\nO 0 x 0\n", "Error while reading the atom coordinates."},
        {"1\nc\nO 0 0\n", "Error while reading the atom coordinates."},
        // A complete first frame is lost with the broken second one.
        {kWater + "2\nc\nO 0 0 0\n", "Error while reading the atom coordinates."},
    };
    for (const Case& c : cases) {
        XyzRun run(c.text);
        EXPECT_FALSE(run.ok()) << c.text;
        EXPECT_EQ(run.count(), 0u);
        EXPECT_EQ(run.firstError(), c.error) << c.text;
    }
}

TEST(XyzReader, TrailingTextAndEmptyFiles)
{
    // Trailing blank lines bring the warning, whereas trailing words end the reading without one;
    // the finished frame is kept in both cases.
    XyzRun blank(kWater + "\n\n");
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(blank.firstWarning(), "Additional data at the end of the file have been ignored.");
    XyzRun other(kWater + "end of run\nmore");
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.count(), 1u);
    EXPECT_TRUE(other.reader.warnings().empty());
    XyzRun empty("");
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.count(), 0u);
    // A huge count on a short file fails at the missing lines, without reserving for it.
    XyzRun huge("18446744073709551615\n\nO 0 0 0\n");
    EXPECT_EQ(huge.firstError(), "Error while reading the atom coordinates.");
}

TEST(XyzReader, EightFieldLineGivesGradientChild)
{
    // Symbol, position, one further field, then the vector (0, 0.1, 0). It is stored as length 0.1
    // and unit direction, hence y = 1, and starts at the atom's position.
    XyzRun run("1\n\nC 1 2 3 0 0 0.1 0\n");
    ASSERT_TRUE(run.ok());
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 1u);
    Structure& s = run.at();
    const auto* children = s.registry.try_get<Scene::ChildrenComponent>(atoms[0].entity);
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->children.size(), 1u);
    const entt::entity v = *children->children.begin();
    EXPECT_EQ(EntityHandle(&s, v).getTag(), "Gradient C1");
    EXPECT_FLOAT_EQ(s.registry.get<Scene::LengthComponent>(v).length, 0.1f);
    EXPECT_DOUBLE_EQ(s.registry.get<Scene::DirectionComponent>(v).y, 1.0);
    const VectorEntity vector(&s, v);
    EXPECT_EQ(vector.getType(), 1);  // single-headed
    EXPECT_EQ(vector.getOriginF(), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(run.reader.flags()[20], 1);
    // Too long, too short or not numbers: no vector.
    for (const char* line : {"C 0 0 0 0 0 5 0", "C 0 0 0 0 0 0 0", "C 0 0 0 0 x 0 0", "C 0 0 0 0 0 1 0 9"}) {
        XyzRun none(std::string("1\n\n") + line + "\n");
        ASSERT_TRUE(none.ok());
        EXPECT_EQ(none.at().registry.view<Scene::VectorComponent>().size(), 0u) << line;
    }
}

TEST(XyzReader, NamesBecomeValidUtf8)
{
    // The bytes E9 and FF are not valid UTF-8 here; they are taken as Latin-1 and become the pairs
    // C3 A9 and C3 BF.
    XyzRun run("1\nna\xe9ve \xff\nO 0 0 0\n");
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.name(), "na\xc3\xa9ve \xc3\xbf");
}

TEST(XyzReader, RealExtendedXyz)
{
    XyzRun run(readFixture("xyz/chemfiles_extended.xyz"));
    ASSERT_TRUE(run.ok());
    ASSERT_GE(run.count(), 1u);
    EXPECT_EQ(run.atoms().size(), 192u);
    EXPECT_EQ(run.atoms()[0].getElement(), 8);
}

}  // namespace
