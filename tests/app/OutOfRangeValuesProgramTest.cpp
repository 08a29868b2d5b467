// The real program opening files with numbers no structure holds: a coordinate of 1e30 and a
// scale of 1e30 are refused with a message naming the line, a CIF site a million cells away is
// left out with a warning naming it, and the CIF's other atoms are shown, never an empty view.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using OutOfRangeValuesProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(OutOfRangeValuesProgram, RefusedFilesNameTheLineAndTheRestIsShown)
{
    const fs::path scratch = app_test::scratchDirectory("out-of-range-program");
    const fs::path xyz = scratch / "far.xyz";
    const fs::path poscar = scratch / "POSCAR";
    const fs::path cif = scratch / "far.cif";
    app_test::writeFile(xyz, "2\nfar\nO 0 0 0\nH 1e30 0 0\n");
    app_test::writeFile(poscar, "Si\n1e30\n5 0 0\n0 5 0\n0 0 5\nSi\n1\nd\n0 0 0\n");
    app_test::writeFile(cif, "data_far\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                             "_space_group_IT_number 225\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                             "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 1e30\n");
    const fs::path shot = scratch / "shown.png";
    bool found = false;
    QImage picture;
    const app_test::ChildResult result = app_test::runDrivenProgram(
        {xyz.string(), poscar.string(), cif.string()}, 12,
        [&](const app_test::Geometry&) {
            app_test::answerMessageBoxes();
            picture = app_test::photographAtRest(shot);
        },
        found);
    ASSERT_TRUE(found);
    EXPECT_FALSE(result.timedOut) << result.err;

    const std::string log = app_test::readFile(app_test::programLogPath());
    EXPECT_NE(log.find("Line 4: the x coordinate \"1e30\" is out of range (a Cartesian coordinate is at most 1e6 Å in "
                       "magnitude)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Line 2: the scale factor \"1e30\" is out of range"), std::string::npos) << log;
    EXPECT_NE(log.find("Atom site 'Cl1' in structure 'far': the fractional z-coordinate \"1e30\" is out of range"),
              std::string::npos)
        << log;

    // The CIF's sodium atoms are drawn: the view holds more than its background.
    ASSERT_FALSE(picture.isNull());
    ASSERT_GT(app_test::viewImageArea(picture).width(), 100) << shot;
    EXPECT_GT(app_test::drawnViewPixels(picture), 500) << shot;
}
