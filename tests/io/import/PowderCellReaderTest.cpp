/*
 * Feeds short PowderCell texts to the reader and checks the sites, space group code and name on
 * success, or the message on failure. Each case goes through a ReaderRun, which reads its text in
 * the constructor, so a test asserts ok() before it looks at the sites or the code. The shared
 * cell line is put before or after other lines, so the tests also fix which orders of lines are
 * accepted.
 */
#include <gtest/gtest.h>

#include "io/import/PowderCellReader.h"
#include "ReaderTestSupport.h"

namespace {

using CelRun = ReaderRun<PowderCellReader>;

const std::string kCell = "CELL 5.431 5.431 5.431 90 90 90\n";

TEST(PowderCellReader, SiliconInItsFirstSetting)
{
    // The trailing 2 and the 0x1a byte after the number must both leave the code at 22700.
    for (const char* rgnr : {"RGNR 227\n", "RGNR 227 2\n", "RGNR 227\x1a\n"}) {
        CelRun run("Structure of silicon\n" + kCell + "Si1 14 0 0 0\n" + rgnr + "line one\nline two\n");
        ASSERT_TRUE(run.ok()) << rgnr;
        EXPECT_EQ(run.code(), 22700u);
        EXPECT_EQ(run.name(), "line one\nline two");
        auto sites = run.sites();
        ASSERT_EQ(sites.size(), 1u);
        EXPECT_EQ(sites[0].getTagView(), "Si1 ");
        EXPECT_EQ(sites[0].getElement(), 14);
        EXPECT_FLOAT_EQ(sites[0].getTotalCharge(), 0.0f);
        EXPECT_EQ(run.reader.flags()[1], 1);
    }
}

TEST(PowderCellReader, AtomFields)
{
    CelRun run("Fe1  Fe3+ 0.1 0.2 0.3 0.5 1.0\nO1   O2- 0.25 0.25 0.25 1 0\nH1   1 0 0 0.5 1 1.0\n" + kCell
        + "RGNR 1\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    auto sites = run.sites();
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_FLOAT_EQ(sites[0].getTotalCharge(), 3.0f);
    EXPECT_FLOAT_EQ(sites[0].getOccupancy(), 0.5f);
    EXPECT_EQ(sites[0].getStyle(), 2);
    EXPECT_NEAR(sites[0].getCoordinate()[0], 0.5431, 1e-9);  // placed after the cell line came
    EXPECT_FLOAT_EQ(sites[1].getTotalCharge(), -2.0f);
    EXPECT_NE(sites[1].getStyle(), 2);
    // The H line has the same last field as the Fe line, 1.0, yet gets style 1 instead of 2.
    EXPECT_EQ(sites[2].getStyle(), 1);
}

TEST(PowderCellReader, Messages)
{
    struct Case
    {
        std::string text;
        std::string error;  // empty: failure without a message
    } cases[] = {
        {kCell + "O1 O2- 0.25 0.25 0.25\nRGNR 1\n", "Error while parsing atom data."},
        {kCell + "Fe1  Fe 0.25 0.25 0.25\nRGNR 1\n", "Error while parsing atom data."},
        {kCell + "Fe1  Fe3 0.25 0.25 0.25\nRGNR 1\n", "Error while parsing atom data."},
        {kCell + "Fe1  119 0.25 0.25 0.25\nRGNR 1\n", "Error while parsing atom data."},
        {kCell + "RGNR 231\n", "Error while parsing the RGNR parameter."},
        {kCell + "RGNR 0\n", "Error while parsing the RGNR parameter."},
        {kCell + kCell, "Cell parameters already defined."},
        {"CELL 5 5 5 90 90 0\n", "Error while parsing the CELL parameters."},
        {"CELL 5 5 -5 90 90 90\n", "Error while parsing the CELL parameters."},
        {kCell, ""},
        {kCell + "RGNR 1234\n", ""},
        {"CELL 5 5 5 90 90 200\nRGNR 1\n", "Invalid cell parameters found."},
    };
    for (const Case& c : cases) {
        CelRun run(c.text);
        // firstError() is empty when there is no message, so the failure itself needs its own
        // check. An angle of 200 gets past the CELL line and is refused later with another
        // message, while an angle of 0 is refused on the line.
        EXPECT_FALSE(run.ok()) << c.text;
        EXPECT_EQ(run.firstError(), c.error) << c.text;
    }
}

TEST(PowderCellReader, IcsdLineEndsTheReading)
{
    // The RGNR line after ICSD must have no effect: the outcome is that of a cell line alone, a
    // failure without a message.
    CelRun run(kCell + "ICSD 12345\nRGNR 1\n");
    EXPECT_FALSE(run.ok());
    EXPECT_TRUE(run.reader.errors().empty());
}

TEST(PowderCellReader, NamesStayValidUtf8)
{
    // The four name bytes hold a whole two-byte character; a stray byte is read as Windows-1252.
    CelRun run(kCell + "O\xc3\x85" "1 O2- 0 0 0\nO\xe9   O2- 0 0 0\nRGNR 1\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.sites()[0].getTagView(), "O\xc3\x85" "1");
    // The byte E9 becomes the two bytes C3 A9, so the four name bytes give a tag of five.
    EXPECT_EQ(run.sites()[1].getTagView(), "O\xc3\xa9  ");
}

}  // namespace
