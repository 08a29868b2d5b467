// The real program under an address-space limit, opening a small structure beside one whose unit
// cell cannot fit: the large one is refused with a message that says memory is why, the small one
// is shown, and the program ends through its quit path instead of aborting.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace fs = std::filesystem;

namespace {

using OutOfMemoryProgram = app_test::DrivenProgramTest;

std::string faceCentredCubicCif(const std::string& name, const std::string& sites)
{
    return "data_" + name + "\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_IT_number 225\n"
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n" + sites;
}

// `count` sites in general positions of F m -3 m: 192 images each, 5.8 million unit-cell atoms for
// 30,000 sites, far more than the limit below leaves, from a file of about 1 MB.
std::string generalSites(int count)
{
    std::string sites;
    for (int i = 0; i < count; ++i) {
        const double x = 0.01 + 0.2 * (i % 97) / 97.0, y = 0.02 + 0.2 * (i % 89) / 89.0, z = 0.03 + 0.2 * (i % 83) / 83.0;
        sites += "C" + std::to_string(i + 1) + " C " + std::to_string(x) + " " + std::to_string(y) + " "
                 + std::to_string(z) + "\n";
    }
    return sites;
}

} // namespace

TEST_F(OutOfMemoryProgram, AStructureTooLargeForMemoryIsRefusedAndTheOtherStaysOpen)
{
    const fs::path scratch = app_test::scratchDirectory("out-of-memory-program");
    const fs::path small = scratch / "salt.cif";
    const fs::path large = scratch / "large.cif";
    app_test::writeFile(small, faceCentredCubicCif("salt", "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n"));
    app_test::writeFile(large, faceCentredCubicCif("large", generalSites(30000)));
    const fs::path shot = scratch / "shown.png";
    bool found = false;
    bool told = false;
    QImage picture;
    app_test::DrivenRunOptions options;
    // Enough for the program on the software GPU, not for the large unit cell (about 5.8 GB).
    options.addressSpaceBytes = std::uint64_t{5} << 30;
    options.timeoutSeconds = 120;
    const app_test::ChildResult result = app_test::runDrivenProgram(
        {small.string(), large.string()}, 4,
        [&](const app_test::Geometry&) {
            told = app_test::waitForLog("There is not enough memory", 1, 60);
            app_test::answerMessageBoxes();
            picture = app_test::photographAtRest(shot);
        },
        found, options);
    ASSERT_TRUE(found) << result.err;
    app_test::expectCleanRun(result);

    const std::string log = app_test::readFile(app_test::programLogPath());
    EXPECT_TRUE(told) << log;
    EXPECT_NE(log.find("The file '" + large.string() + "' cannot be opened because there is not enough memory to open "
                       "it."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Opened file '" + small.string() + "'"), std::string::npos) << log;
    EXPECT_EQ(log.find("ran out of memory"), std::string::npos) << log;

    // The small structure is drawn: the view holds more than its background.
    ASSERT_FALSE(picture.isNull());
    ASSERT_GT(app_test::viewImageArea(picture).width(), 100) << shot;
    EXPECT_GT(app_test::drawnViewPixels(picture), 500) << shot;
}
