// The real program under an address-space limit: a structure whose unit cell cannot fit, an XYZ
// file of a thousand structures of which only some fit, and XYZ files of one or two million atoms.
// What does not fit is refused with a message that says memory is why, what fits is shown, and
// the program ends through its quit path instead of aborting or crashing.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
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

// `frames` frames of a carbon grid of `atoms` atoms 1.5 Å apart (three bonds an atom), written
// as a program would write a trajectory.
void writeCarbonGridFrames(const fs::path& path, int frames, int atoms)
{
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    std::string text;
    text.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(atoms) * 24 + 64);
    char line[96];
    for (int f = 0; f < frames; ++f) {
        text += std::to_string(atoms) + "\nframe " + std::to_string(f + 1) + "\n";
        for (int i = 0; i < atoms; ++i) {
            const int n = std::snprintf(line, sizeof line, "C %.1f %.1f %.1f\n", 1.5 * (i % side),
                                        1.5 * (i / side % side), 1.5 * (i / side / side));
            text.append(line, static_cast<std::size_t>(n));
        }
    }
    app_test::writeFile(path, text);
}

} // namespace

// A thousand structures fit only in part: the first ones open and are drawn, the others are
// refused with one message giving their number; a structure of a million or two million atoms is
// refused whole. No allocation fails on the way: no box, no crash, and the program quits cleanly.
TEST_F(OutOfMemoryProgram, StructuresBeyondTheMemoryAreRefusedWithOneMessageAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        int frames, atoms;
        std::uint64_t limitGiB;
        bool someOpen;
    };
    const Case cases[] = {
        {"frames", 1000, 100, 8, true},
        {"million", 1, 1000000, 3, false},
        {"two-million", 1, 2000000, 4, false},
    };
    const fs::path scratch = app_test::scratchDirectory("out-of-memory-structures");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = scratch / (std::string(c.name) + ".xyz");
        writeCarbonGridFrames(file, c.frames, c.atoms);
        const fs::path shot = scratch / (std::string(c.name) + ".png");
        bool found = false;
        bool told = false;
        QImage picture;
        app_test::DrivenRunOptions options;
        options.addressSpaceBytes = c.limitGiB << 30;
        options.timeoutSeconds = 180;
        const app_test::ChildResult result = app_test::runDrivenProgram({file.string()},
            [&](const app_test::Geometry&) {
                told = app_test::waitForLog("There is not enough memory for", 1, 120);
                app_test::answerMessageBoxes();
                if (c.someOpen)
                    picture = app_test::photographAtRest(shot);
            },
            found, options);
        ASSERT_TRUE(found) << result.err;
        app_test::expectCleanRun(result);
        fs::remove(file);

        const std::string log = app_test::readFile(app_test::programLogPath());
        EXPECT_TRUE(told) << log;
        EXPECT_EQ(log.find("ran out of memory"), std::string::npos) << log;
        EXPECT_EQ(log.find("signal handler"), std::string::npos) << result.err;
        // A view that could not be made would mean the open promised more than there was.
        EXPECT_EQ(log.find("failed to create viewport"), std::string::npos) << log;
        if (!c.someOpen) {
            EXPECT_NE(log.find("The file '" + file.string() + "' cannot be opened because there is not enough memory "
                               "to open it."),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("There is not enough memory for a structure of the file: it is not opened."),
                      std::string::npos)
                << log;
            continue;
        }
        std::smatch opened, refused;
        ASSERT_TRUE(std::regex_search(log, opened, std::regex("format XYZ, ([0-9]+) structures"))) << log;
        ASSERT_TRUE(std::regex_search(
            log, refused, std::regex("There is not enough memory for ([0-9]+) structures of the file: they are not opened\\.")))
            << log;
        EXPECT_EQ(std::stoi(opened[1]) + std::stoi(refused[1]), c.frames) << log;
        EXPECT_GT(std::stoi(opened[1]), 20) << log;
        // The message is in the log once, not once per refused structure.
        EXPECT_EQ(app_test::occurrences(log, refused[0]), 1u) << log;
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(app_test::drawnViewPixels(picture), 500) << shot;
    }
}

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
    const app_test::ChildResult result = app_test::runDrivenProgram({small.string(), large.string()},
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
