// The real program opening files with numbers no structure holds: a coordinate of 1e30 and a
// scale of 1e30 are refused with a message naming the line, a CIF site a million cells away is
// left out with a warning naming it, and the CIF's other atoms are shown, never an empty view. A
// document whose radii the program cannot show (−1, 1e30) opens, with one warning for its atoms.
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
    const app_test::ChildResult result = app_test::runDrivenProgram({xyz.string(), poscar.string(), cif.string()},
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

namespace {

// The water of a document whose first hydrogen has the radius −1 (read as 0: not drawn) and whose
// two carbon atoms behind it have radii beyond the largest the atom's properties accept.
const char* kDocument = R"({"Quorvin": {"format": "1.0", "program": "Quorvin", "version": "2026.11.1"},
 "structures": [{"scene": {"tag": "radii"},
  "atoms": [{"type": 8, "xyz": [0, 0, 0], "radius": 0.6, "color": [255, 13, 13, 255]},
            {"type": 1, "xyz": [0.96, 0, 0], "radius": -1},
            {"type": 1, "xyz": [-0.24, 0.93, 0], "radius": 0.3},
            {"type": 6, "xyz": [0, 0, -100000], "radius": 1e30},
            {"type": 6, "xyz": [0, 0, -200000], "radius": 20000}],
  "views": [{"position": [0, 0, 20], "lookAt": [0, 0, 0], "originRot": [0, 0, 0], "rotation": [0, 0, 0, 1],
             "perspective": true, "active": true}]}]})";

// Pixels of the oxygen's red in the view.
int redPixels(const QImage& picture)
{
    const app_test::Box view = app_test::viewImageArea(picture);
    int red = 0;
    for (int y = view.top; y <= view.bottom; ++y)
        for (int x = view.left; x <= view.right; ++x) {
            const QRgb p = picture.pixel(x, y);
            red += qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80 ? 1 : 0;
        }
    return red;
}

} // namespace

TEST_F(OutOfRangeValuesProgram, ADocumentOfRadiiBeyondTheBoundsOpensAndAFarCifSiteIsNamed)
{
    const fs::path scratch = app_test::scratchDirectory("out-of-range-document");
    const fs::path document = scratch / "radii.jqvn";
    const fs::path cif = scratch / "million-cells.cif";
    app_test::writeFile(document, kDocument);
    // Cl1's z lies within the fractional bound, a million cells and 5.6e6 Å from the origin.
    app_test::writeFile(cif, "data_far\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                             "_space_group_IT_number 225\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                             "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 999999.5\n");
    const std::string warned = "Structure 1 of the Quorvin file holds a value in its atoms beyond what can be shown: "
                               "it was brought into range.";
    const std::string named = "Atom site 'Cl1' in structure 'far': the Cartesian z-coordinate \"5.64e+06 Å\" is out of "
                              "range (a Cartesian coordinate is at most 1e6 Å in magnitude). The atom site is left out.";

    const struct
    {
        fs::path file;
        std::string message;
        const char* shot;
    } runs[] = {{document, warned, "document.png"}, {cif, named, "cif.png"}};
    for (const auto& run : runs) {
        bool found = false, logged = false;
        QImage warning, picture;
        const app_test::ChildResult result = app_test::runDrivenProgram({run.file.string()},
            [&](const app_test::Geometry&) {
                logged = app_test::waitForLog(run.message, 1, 120);
                warning = app_test::photographAtRest(scratch / ("warning-" + std::string(run.shot)));
                app_test::answerMessageBoxes();
                picture = app_test::photographAtRest(scratch / run.shot);
            },
            found);
        ASSERT_TRUE(found) << run.file;
        EXPECT_FALSE(result.timedOut) << result.err;
        EXPECT_TRUE(logged) << run.file;
        const std::string log = app_test::readFile(app_test::programLogPath());
        // One warning for the document's atoms, however many of their radii were brought into range.
        EXPECT_EQ(app_test::occurrences(log, "beyond what can be shown"), run.file == document ? 1u : 0u) << log;
        EXPECT_EQ(log.find("is damaged"), std::string::npos) << log;

        ASSERT_FALSE(picture.isNull());
        ASSERT_GT(app_test::viewImageArea(picture).width(), 100) << scratch / run.shot;
        EXPECT_GT(app_test::drawnViewPixels(picture), 500) << scratch / run.shot;
        if (run.file == document) {
            EXPECT_GT(redPixels(picture), 500) << scratch / run.shot;   // the oxygen, in the document's own view
        }
    }
}
