/*
 * Feeds short coordinate texts and two real files to TurbomoleReader and checks the atoms, errors,
 * warnings and a flag that come out. Each run is built from the whole text, and its atoms are
 * looked at only once ok() holds. Lines starting with a dollar sign open groups, and atoms come
 * from the coord group alone.
 */
#include <gtest/gtest.h>

#include "io/import/TurbomoleReader.h"
#include "ReaderTestSupport.h"

namespace {

using TurbomoleRun = ReaderRun<TurbomoleReader>;

TEST(TurbomoleReader, CoordGroupInBohr)
{
    // Group names match in any case. The comment line, the trailing f, the $grad line and
    // everything after $End add no atoms.
    TurbomoleRun run("$COORD natoms=2\n0.0 0.0 0.0 o\n# comment\n0.0 0.0 1.8 h f\n$grad\n1 2 3 c\n$End\n9 9 9 c\n");
    ASSERT_TRUE(run.ok());
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_EQ(atoms[0].getElement(), 8);
    EXPECT_EQ(atoms[1].getElement(), 1);
    // Coordinates are converted from bohr to ångström: 1.8 · 0.529177 ≈ 0.95252.
    EXPECT_NEAR(atoms[1].getCoordinate()[2], 0.9525189789792, 1e-12);
    EXPECT_EQ(run.reader.flags()[0], 1);
}

TEST(TurbomoleReader, GroupsAndErrors)
{
    // Any group, even a bare $end, makes the file readable with zero atoms, and $coordinates is
    // not taken for $coord. Repeated $coord groups add up, and the unknown symbol xx still makes
    // an atom.
    struct Case
    {
        std::string text;
        bool ok;
        std::size_t atoms;
        std::string error;
    } cases[] = {
        {"0 0 0 c\n", false, 0, "No data group found."},
        {"0 0 0 c\n$end\n", true, 0, ""},
        {"$user-defined bonds\n", true, 0, ""},
        {"$coordinates\n0 0 0 c\n$end\n", true, 0, ""},
        {"$coord\n0.0 0.0 c\n", false, 0, "Error while reading the atom coordinates."},
        {"$coord\n0 x 0 c\n", false, 0, "Error while reading the atom coordinates."},
        {"$coord\n0 0 0 xx\n$coord\n1 1 1 n\n", true, 2, ""},
    };
    for (const Case& c : cases) {
        TurbomoleRun run(c.text);
        EXPECT_EQ(run.ok(), c.ok) << c.text;
        EXPECT_EQ(run.firstError(), c.error) << c.text;
        // The atom count in the table matters only for runs that succeed.
        if (run.ok()) {
            EXPECT_EQ(run.atoms().size(), c.atoms) << c.text;
        }
    }
}

// The reader takes no cell, but a cell that holds no number says the file is damaged: it used to be
// passed over without a word. The atoms still load.
TEST(TurbomoleReader, ACellWithoutNumbersIsNamedInAWarning)
{
    TurbomoleRun run("$periodic 3\n$cell\n  nan 5.0 5.0 90.0 90.0 90.0\n$lattice\n 1 0 0\n 0 INF 0\n 0 0 1\n"
                     "$coord\n0 0 0 c\n$end\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.atoms().size(), 1u);
    // Lines are counted from 1 over the whole text, so each warning names the offending row, not
    // its $cell or $lattice header.
    EXPECT_EQ(run.reader.warnings(), (std::vector<std::string>{"Line 3: the cell holds a value that is not a number.",
                                                               "Line 6: the cell holds a value that is not a number."}));
    // A cell made of numbers must stay silent, although the reader does not use it.
    EXPECT_TRUE(TurbomoleRun("$cell\n5 5 5 90 90 90\n$coord\n0 0 0 c\n$end\n").reader.warnings().empty());
}

TEST(TurbomoleReader, RealCoordFiles)
{
    for (const char* file : {"turbomole/cclib_dvb_gopt.coord", "turbomole/cclib_dvb_sp_symm.coord"}) {
        TurbomoleRun run(readFixture(file));
        ASSERT_TRUE(run.ok()) << file;
        EXPECT_EQ(run.atoms().size(), 20u) << file;  // divinylbenzene C10H10
    }
}

}  // namespace
