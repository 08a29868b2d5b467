// Numbers no structure holds (a coordinate of 1e30, NaN or Inf, a scale of 1e30 or 0, a cell of
// 1e30 Å, fractions that put an atom 1e12 Å away) are never read into a silently wrong structure:
// every reader refuses the file with a message naming the line or item, or leaves the atom out
// with a warning naming it, by one rule of what a coordinate, a cell and a scale may be.
#include <gtest/gtest.h>

#include "io/import/PowderCellReader.h"
#include "io/import/cosmos/CosmosReader.h"
#include "io/import/ShelxReader.h"
#include "io/import/TurbomoleReader.h"
#include "io/import/volumetric/BinaryPltReader.h"
#include "io/import/volumetric/CubeFile.h"
#include "io/import/volumetric/Orca3dReader.h"
#include "io/import/volumetric/PltReader.h"
#include "io/import/VaspReader.h"
#include "io/import/XyzReader.h"
#include "ReaderTestSupport.h"
#include "cif/CifReaderTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kCartesianRule = "(a Cartesian coordinate is at most 1e6 Å in magnitude).";
const std::string kFractionalRule = "(a fractional coordinate is at most 1e6 in magnitude).";
const std::string kCellRule = "(a cell length is above 0 and at most 1e6 Å).";
const std::string kScaleRule = "(a scale is nonzero and at most 1e6 in magnitude).";
const std::string kBohrRule = "(a Cartesian coordinate is at most 1889726 bohr, that is 1e6 Å, in magnitude).";

struct RefusedFile
{
    std::string text;
    std::string error;
};

template <class Reader>
void expectRefused(const std::vector<RefusedFile>& cases)
{
    for (const RefusedFile& c : cases) {
        ReaderRun<Reader> run(c.text);
        EXPECT_FALSE(run.ok()) << c.text;
        EXPECT_EQ(run.firstError(), c.error) << c.text;
    }
}

} // namespace

TEST(OutOfRangeValues, XyzRefusesTheFileNamingTheLine)
{
    expectRefused<XyzReader>({
        {"1\nc\nO 1e30 0 0\n", "Line 3: the x coordinate \"1e30\" is out of range " + kCartesianRule},
        {"2\nc\nO 0 0 0\nH 0 0 1e300\n", "Line 4: the z coordinate \"1e300\" is out of range " + kCartesianRule},
        {"1\nc\nO 0 3.5e38 0\n", "Line 3: the y coordinate \"3.5e38\" is out of range " + kCartesianRule},
        // The second frame's line, counted through the first frame and a blank line.
        {"1\na\nO 0 0 0\n\n1\nb\nO -1000001 0 0\n",
         "Line 7: the x coordinate \"-1000001\" is out of range " + kCartesianRule},
    });
    // The bound itself is a coordinate.
    ReaderRun<XyzReader> edge("1\nc\nO 1e6 -1e6 0\n");
    ASSERT_TRUE(edge.ok()) << edge.firstError();
    EXPECT_DOUBLE_EQ(edge.atoms()[0].getCoordinate()[1], -1e6);
}

TEST(OutOfRangeValues, PoscarRefusesScalesLatticesAndPositions)
{
    const std::string lattice = "5 0 0\n0 5 0\n0 0 5\n";
    const auto poscar = [&](const std::string& scale, const std::string& vectors, const std::string& position,
                            const std::string& mode = "d") {
        return "Si\n" + scale + "\n" + vectors + "Si\n1\n" + mode + "\n" + position + "\n";
    };
    expectRefused<VaspReader>({
        {poscar("1e30", lattice, "0 0 0"), "Line 2: the scale factor \"1e30\" is out of range " + kScaleRule},
        {poscar("-1e30", lattice, "0 0 0"), "Line 2: the scale factor \"-1e30\" is out of range " + kScaleRule},
        {poscar("1", "5 0 0\n0 1e30 0\n0 0 5\n", "0 0 0"),
         "Line 4: the lattice vector component \"1e30\" is out of range " + kCartesianRule},
        // Each number fits, their product does not: a cell of 5e6 Å.
        {poscar("1000", "5000 0 0\n0 5 0\n0 0 5\n", "0 0 0"),
         "Lines 2 to 5: the cell length a (scaled) \"5e+06 Å\" is out of range " + kCellRule},
        {poscar("1", lattice, "0 1e30 0"),
         "Line 9: the atom position component \"1e30\" is out of range " + kFractionalRule},
        {poscar("1", lattice, "0 0 1e30", "Cartesian"),
         "Line 9: the atom position component \"1e30\" is out of range " + kCartesianRule},
        // Fractions within their bound, a position of 1.5e6 Å.
        {poscar("1", lattice, "300000 0 0"),
         "Line 9: the Cartesian x-coordinate \"1.5e+06 Å\" is out of range " + kCartesianRule},
    });
    ReaderRun<VaspReader> fine(poscar("2", lattice, "0.5 0.5 0.5"));
    ASSERT_TRUE(fine.ok()) << fine.firstError();
    EXPECT_NEAR(fine.atoms()[0].getCoordinate()[0], 5.0, 1e-9);
    // A scale of 0 leaves the vectors as read, with a warning that says so.
    for (const std::string zero : {"0", "-0"}) {
        ReaderRun<VaspReader> unscaled(poscar(zero, lattice, "0.5 0.5 0.5"));
        ASSERT_TRUE(unscaled.ok()) << unscaled.firstError();
        EXPECT_NEAR(unscaled.atoms()[0].getCoordinate()[0], 2.5, 1e-9) << zero;
        EXPECT_EQ(unscaled.firstWarning(), "Line 2: the scale factor \"" + zero +
                                               "\" scales nothing; the lattice vectors are taken as read.");
    }
}

TEST(OutOfRangeValues, ShelxLeavesTheAtomOutAndRefusesTheCell)
{
    const auto shelx = [](const std::string& cell, const std::string& atoms) {
        return "TITL test\nCELL 0.71073 " + cell + " 90 90 90\nSFAC C O\n" + atoms + "END\n";
    };
    ReaderRun<ShelxReader> far(
        shelx("10 11 12", "C1 1 0.1 0.2 0.3\nO1 2 1e30 0.2 0.3\nO2 2 0.4 0.5 1e300\nO3 2 0.4 200000 0.3\n"));
    ASSERT_TRUE(far.ok()) << far.firstError();
    EXPECT_EQ(far.sites().size(), 1u);
    EXPECT_EQ(far.reader.warnings(),
              (std::vector<std::string>{
                  "Line 5: the x-coordinate of the atom 'O1' \"1e30\" is out of range " + kFractionalRule
                      + " The atom is left out.",
                  "Line 6: the z-coordinate of the atom 'O2' \"1e300\" is out of range " + kFractionalRule
                      + " The atom is left out.",
                  "Line 7, the atom 'O3': the Cartesian y-coordinate \"2.2e+06 Å\" is out of range " + kCartesianRule
                      + " The atom is left out."}));
    expectRefused<ShelxReader>({
        {shelx("10 1e30 12", "C1 1 0.1 0.2 0.3\n"),
         "CELL: the cell length b \"1E30\" is out of range " + kCellRule},
    });
}

TEST(OutOfRangeValues, CifLeavesTheSiteOutAndRefusesTheCell)
{
    CifRun far(cifBlock("far", "_space_group_IT_number 1\n" + atomLoop("Na1 Na 0 0 0\nCl1 Cl 1e30 0.5 0.5\n"
                                                                         "Cl2 Cl 0.5 1e300 0.5\nCl3 Cl 300000 0.5 0.5\n")));
    ASSERT_EQ(far.count(), 1u);
    EXPECT_EQ(far.sites(0).size(), 1u);
    // Fractions within their bound, a million cells and 1.5e6 Å away: the bound of positions.
    EXPECT_TRUE(far.hasWarning("Atom site 'Cl3' in structure 'far': the Cartesian x-coordinate \"1.5e+06 Å\" is out "
                               "of range " + kCartesianRule + " The atom site is left out."));
    EXPECT_TRUE(far.hasWarning("Atom site 'Cl1' in structure 'far': the fractional x-coordinate \"1e30\" is out of "
                               "range " + kFractionalRule + " The atom site is left out."));
    EXPECT_TRUE(far.hasWarning("Atom site 'Cl2' in structure 'far': the fractional y-coordinate \"1e300\" is out "
                               "of range " + kFractionalRule + " The atom site is left out."));

    CifRun huge("data_huge\n_cell_length_a 1e30\n_cell_length_b 5\n_cell_length_c 5\n_space_group_IT_number 1\n"
                + atomLoop("Na1 Na 0 0 0\n"));
    EXPECT_EQ(huge.count(), 0u);
    EXPECT_TRUE(huge.hasError("Structure 'huge': the _cell_length_a \"1E30\" is out of range " + kCellRule))
        << (huge.reader.errors().empty() ? std::string() : huge.reader.errors().front());
}

// The messages of a CIF name what is missing or wrong, not only that nothing was found.
TEST(OutOfRangeValues, CifSaysWhatIsMissingOrDegenerate)
{
    CifRun cartesian("data_cart\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\nloop_\n_atom_site_label\n"
                     "_atom_site_type_symbol\n_atom_site_Cartn_x\n_atom_site_Cartn_y\n_atom_site_Cartn_z\n"
                     "Na1 Na 0 0 0\n");
    EXPECT_EQ(cartesian.count(), 0u);
    EXPECT_EQ(cartesian.reader.errors(),
              (std::vector<std::string>{"The atom sites of structure 'cart' have Cartesian coordinates only "
                                        "(_atom_site_Cartn_x, _y, _z): the fractional coordinates "
                                        "(_atom_site_fract_x, _y, _z) are missing.",
                                        "No structure(s) found."}));

    // Cells of no volume, with or without a space group, are named as such, never the group:
    // a and b at 180° lie on one line, three angles of 120° lie in one plane, and lengths of
    // 1e-30 Å hold no volume either (the rule of the document reader as well).
    const struct
    {
        std::string tags;
        std::string cell;
    } degenerate[] = {
        {"_cell_angle_gamma 180\n", "a = 5 Å, b = 5 Å, c = 5 Å, \u03B1 = 90\u00B0, \u03B2 = 90\u00B0, \u03B3 = 180\u00B0"},
        {"_cell_angle_alpha 120\n_cell_angle_beta 120\n_cell_angle_gamma 120\n_space_group_IT_number 1\n",
         "a = 5 Å, b = 5 Å, c = 5 Å, \u03B1 = 120\u00B0, \u03B2 = 120\u00B0, \u03B3 = 120\u00B0"},
        {"_cell_angle_alpha 120\n_cell_angle_beta 120\n_cell_angle_gamma 120\n",
         "a = 5 Å, b = 5 Å, c = 5 Å, \u03B1 = 120\u00B0, \u03B2 = 120\u00B0, \u03B3 = 120\u00B0"},
    };
    for (const auto& c : degenerate) {
        CifRun flat(cifBlock("flat", c.tags + atomLoop("Na1 Na 0 0 0\n")));
        EXPECT_EQ(flat.count(), 0u) << c.tags;
        EXPECT_TRUE(flat.hasError("The cell of structure 'flat' is degenerate: " + c.cell + " enclose no volume."))
            << c.tags << ::testing::PrintToString(flat.reader.errors());
        for (const std::string& w : flat.reader.warnings())
            EXPECT_EQ(w.find("Space group"), std::string::npos) << w;
    }
    CifRun tiny("data_tiny\n_cell_length_a 1e-30\n_cell_length_b 1e-30\n_cell_length_c 1e-30\n_space_group_IT_number 1\n"
                + atomLoop("Na1 Na 0 0 0\n"));
    EXPECT_EQ(tiny.count(), 0u);
    EXPECT_TRUE(tiny.hasError("The cell of structure 'tiny' is degenerate: a = 1e-30 Å, b = 1e-30 Å, c = 1e-30 Å, "
                              "\u03B1 = 90\u00B0, \u03B2 = 90\u00B0, \u03B3 = 90\u00B0 enclose no volume."))
        << ::testing::PrintToString(tiny.reader.errors());
}

TEST(OutOfRangeValues, TurbomolePowderCellAndCubeFiles)
{
    // Turbomole positions are in bohr: 1e30 bohr is refused against the bound in bohr, 1e6 bohr
    // (5.3e5 Å) is not refused.
    expectRefused<TurbomoleReader>({
        {"$coord\n0 0 0 c\n0 1e30 0 o\n$end\n", "Line 3: the y coordinate \"1e30\" is out of range " + kBohrRule},
    });
    ReaderRun<TurbomoleReader> bohr("$coord\n1e6 0 0 c\n$end\n");
    EXPECT_TRUE(bohr.ok()) << bohr.firstError();

    // PowderCell: a coordinate of 1e30, NaN or Inf, or fractions 1e7 Å away, leave their atom out
    // with a word; the atom was left out silently for NaN and Inf.
    ReaderRun<PowderCellReader> far("CELL 5.431 5.431 5.431 90 90 90\nSi1 14 0 0 0\nSi2 14 0.25 1e30 0.25\n"
                                    "Si3 14 NaN 0 0\nSi4 14 0 0 -Inf\nSi5 14 0 200000 0\nRGNR 1\n");
    ASSERT_TRUE(far.ok()) << far.firstError();
    EXPECT_EQ(far.sites().size(), 1u);
    EXPECT_EQ(far.reader.warnings(),
              (std::vector<std::string>{
                  "Atom 'Si2': the y-coordinate \"1e30\" is out of range " + kFractionalRule + " The atom is left out.",
                  "Atom 'Si3': the x-coordinate \"NaN\" is out of range " + kFractionalRule + " The atom is left out.",
                  "Atom 'Si4': the z-coordinate \"-Inf\" is out of range " + kFractionalRule + " The atom is left out.",
                  "Atom 'Si5': the Cartesian y-coordinate \"1.0862e+06 Å\" is out of range " + kCartesianRule
                      + " The atom is left out."}));
    expectRefused<PowderCellReader>({
        {"CELL 5.431 5.431 1e30 90 90 90\nSi1 14 0 0 0\nRGNR 1\n",
         "CELL: the cell length c \"1e30\" is out of range " + kCellRule},
    });

    // Cube files are in bohr as well; a step of 1E30, or steps that carry the grid's far corner
    // past the bound, are refused like an origin of 1e30.
    const std::string axes = "2 0.2 0.0 0.0\n2 0.0 0.2 0.0\n2 0.0 0.0 0.2\n";
    const std::string values = "1 2 3 4\n5 6 7 8\n";
    const struct
    {
        std::string text;
        std::string error;
    } cubes[] = {
        {"t\nc\n1 0 1e30 0\n" + axes + "6 0 0 0 0\n" + values,
         "Line 3: the origin component \"1e30\" is out of range " + kBohrRule},
        {"t\nc\n2 0 0 0\n" + axes + "6 0 0 0 0\n8 0 0 0 -1e300\n" + values,
         "Line 8: the atom coordinate \"-1e300\" is out of range " + kBohrRule},
        {"t\nc\n1 0 0 0\n2 1E30 0.0 0.0\n2 0.0 0.2 0.0\n2 0.0 0.0 0.2\n6 0 0 0 0\n" + values,
         "Line 4: the step vector component \"1E30\" is out of range " + kBohrRule},
        {"t\nc\n1 0 0 0\n2 0.2 0.0 0.0\n2 0.0 0.2 0.0\n3 0.0 0.0 1e6\n6 0 0 0 0\n" + values + "9 10 11 12\n",
         "Lines 3 to 6: the grid corner component \"1.05835e+06 Å\" is out of range " + kCartesianRule},
    };
    for (const auto& c : cubes) {
        CubeData data;
        const CubeParseOutcome outcome = parseCubeText(c.text, data);
        EXPECT_EQ(outcome.status, CubeParseStatus::Failed) << c.text;
        EXPECT_EQ(outcome.error, c.error) << c.text;
    }
}

// The grid readers bound their origin, steps and ranges, and the far corner of the grid, by the
// rule of positions, not by finiteness alone.
TEST(OutOfRangeValues, GridReadersBoundTheirPlacement)
{
    const std::string eight = "1\n2\n3\n4\n5\n6\n7\n8\n";
    expectRefused<PltReader>({
        {"3 2\n2 2 2\n0 1 0 2 0 1e30\n" + eight, "Line 3: the grid range \"1e30\" is out of range " + kCartesianRule},
        {"3 2\n2 2 2\n-1e7 1 0 2 0 1\n" + eight, "Line 3: the grid range \"-1e7\" is out of range " + kCartesianRule},
    });
    expectRefused<Orca3dReader>({
        {"t\n2 2 2\n0 0 1e30\n1 1 1\n" + eight, "Line 3: the origin component \"1e30\" is out of range " + kCartesianRule},
        {"t\n2 2 2\n0 0 0\n0.1 1e30 0.1\n" + eight, "Line 4: the step \"1e30\" is out of range " + kCartesianRule},
        {"t\n2 2 2\n0 0 999000\n0.1 0.1 2000\n" + eight,
         "Lines 2 to 4: the grid corner component \"1.001e+06 Å\" is out of range " + kCartesianRule},
    });

    // Binary PLT: rank, type, nz, ny, nx, then z, y and x ranges as floats, then the values.
    std::string bytes;
    const auto u32 = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    const auto f32 = [&](float v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    for (const std::uint32_t v : {3u, 2u, 2u, 2u, 2u})
        u32(v);
    for (const float v : {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1e30f})
        f32(v);
    for (int i = 0; i < 8; ++i)
        f32(static_cast<float>(i));
    expectRefused<BinaryPltReader>({
        {bytes, "Header bytes 40 to 43: the grid range \"1e+30\" is out of range " + kCartesianRule},
    });
}

TEST(OutOfRangeValues, CosmosRefusesTheCellAndTheAtom)
{
    const std::string cell = "$COO003\ncell 5.64 5.64 5.64 90 90 90\n";
    expectRefused<CosmosReader>({
        {"$COO003\ncell 5.64 1e30 5.64 90 90 90\nATOMS 1\nNa1 11 0 0 0\n",
         "CELL: the cell length b \"1e30\" is out of range " + kCellRule},
        {cell + "ATOMS 1\nNa1 11 0 10000000 0\n",
         "Atom 'Na1': the y-coordinate \"10000000\" is out of range " + kFractionalRule},
        // Fractions within their bound, a position of 1.1e6 Å.
        {cell + "ATOMS 1\nNa1 11 0 200000 0\n",
         "Atom 'Na1': the Cartesian y-coordinate \"1.128e+06 Å\" is out of range " + kCartesianRule},
        // Numbers written otherwise than as digits: the line was taken for no atom line, and the
        // digits of its bond group for an atom of element 0 at the origin.
        {"$COO003\nATOMS 2\nNa1 11 1E30 0 0 Na B 2 0 0 0 0 0 0 0\nCl1 17 0 0 0\n",
         "Atom 'Na1': the x-coordinate \"1E30\" is out of range " + kCartesianRule},
        {"$COO003\nATOMS 1\nNa1 11 NaN 0 0\n", "Atom 'Na1': the x-coordinate \"NaN\" is out of range " + kCartesianRule},
        {cell + "ATOMS 1\nNa1 11 0 0 Inf\n", "Atom 'Na1': the z-coordinate \"Inf\" is out of range " + kFractionalRule},
        {"$COO003\nATOMS 1\nNa1 11 0 1e400 0\n",
         "Atom 'Na1': the y-coordinate \"1e400\" is out of range " + kCartesianRule},
    });
}
