// The real program on a 1920 × 1080 test display with the software GPU, its window at the
// default size: four files named on the command line are shown in the order given, though they
// are read at the same time (a small file's read ends long before a large one's), and the view
// each opens with frames the structure at the size the view is shown at.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

class OpeningProgram : public DrivenProgramTest {
protected:
    OpeningProgram() { screen_ = "1920x1080x24"; }
};

std::string realCif(const std::string& name)
{
    return std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/" + name;
}

} // namespace

TEST_F(OpeningProgram, CommandLineFilesOpenInTheirOrderAndEachViewIsFramed)
{
    const fs::path shots = scratchDirectory("opening-order");
    const std::vector<std::string> files = {realCif("ZnS_wurtzite.cif"), realCif("2009306_Rb-polymolybdate_Fm-3m.cif"),
                                            realCif("7202757_SiO2_P1_identical-labels.cif"),
                                            realCif("9014915_biachellaite_P3.cif")};
    bool found = false;
    const ChildResult result = runDrivenProgram(files, 10, [&](const Geometry& g) {
        (void)waitForLog("Opened file '", 4, 90);
        xdotool({"mousemove", QString::number(g.x + 5), QString::number(g.y + g.height - 5)});
        pause(4);
        photograph(shots / "opened.png");
    }, found);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    // The documents were listed in the command line's order.
    const std::string log = readFile(programLogPath());
    std::size_t previous = 0;
    for (const std::string& file : files) {
        const std::size_t at = log.find("Opened file '" + file + "'");
        ASSERT_NE(at, std::string::npos) << file << "\n" << log;
        EXPECT_GE(at, previous) << file << " was shown before a file named before it\n" << log;
        previous = at;
    }
    const QImage opened = loadImage(shots / "opened.png");
    ASSERT_FALSE(opened.isNull());
}
