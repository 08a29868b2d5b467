// The real program on a 1920 × 1080 test display with the software GPU, its window at the
// default size: four files named on the command line are shown in the order given, though they
// are read at the same time (a small file's read ends long before a large one's), and the view
// each opens with frames the structure at the size the view is shown at.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

class OpeningProgram : public DrivenProgramTest {
protected:
    OpeningProgram() { screen_ = "1920x1080x24"; }
};

// The first viewport tab of the default layout at the default window size.
constexpr QPoint kFirstViewportTab(435, 86);

bool isZincGrey(QRgb p) { return qBlue(p) > qRed(p) + 20 && qBlue(p) > 100 && qGreen(p) < qBlue(p); }
bool isSulphurYellow(QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 100; }

// The pixels of `match` within the view, and those of them on its edges.
struct Coloured {
    int inside = 0, onEdge = 0;
};
Coloured colouredPixels(const QImage& image, const Box& view, bool (*match)(QRgb))
{
    Coloured c;
    for (int y = view.top; y <= view.bottom; ++y)
        for (int x = view.left; x <= view.right; ++x)
            if (match(image.pixel(x, y))) {
                ++c.inside;
                if (x <= view.left + 2 || x >= view.right - 2 || y <= view.top + 2 || y >= view.bottom - 2)
                    ++c.onEdge;
            }
    return c;
}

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
    const ChildResult result = runDrivenProgram(files, [&](const Geometry& g) {
        (void)waitForLog("Opened file '", 4, 90);
        xdotool({"mousemove", QString::number(g.x + 5), QString::number(g.y + g.height - 5)});
        (void)photographSettled(shots / "opened.png");
        // Wurtzite's viewport tab, the first: its view was not drawn before.
        clickInWindow(g, kFirstViewportTab);
        xdotool({"mousemove", QString::number(g.x + 5), QString::number(g.y + g.height - 5)});
        (void)photographSettled(shots / "wurtzite.png");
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

    // Wurtzite's two atoms stand inside its view, neither cut by the view's edges.
    const QImage wurtzite = loadImage(shots / "wurtzite.png");
    ASSERT_FALSE(wurtzite.isNull());
    const Box view = viewImageArea(wurtzite);
    ASSERT_GT(view.width(), 400) << "no view image";
    for (const auto& [name, match] : {std::pair{"Zn", &isZincGrey}, std::pair{"S", &isSulphurYellow}}) {
        const Coloured atom = colouredPixels(wurtzite, view, match);
        EXPECT_GT(atom.inside, 2000) << name << " is not drawn in wurtzite's view";
        EXPECT_EQ(atom.onEdge, 0) << name << " is cut by the view's edge";
    }
}
