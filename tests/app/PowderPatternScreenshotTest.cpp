// The real program under the test display with the software GPU: silicon named on the command
// line, the Properties menu opened and "Powder Pattern…" chosen with xdotool, and the screen then
// shows the diffractogram: a long baseline of the plot-line colour with peaks rising from it.
#include "AppTestSupport.h"
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using app_test::menuLines;
using app_test::menuTitles;
using app_test::runs;
using app_test::Span;

namespace {

// The default dark theme's plot-line colour, 156 grey, and the shades a thin antialiased line of
// it leaves on the dark plot area (a horizontal line spread over two rows is about 88 grey);
// window borders and table lines are bluish greys, so they do not count.
bool isPlotLine(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return r >= 60 && r <= 175 && std::abs(r - g) <= 5 && std::abs(g - b) <= 5;
}

struct Diffractogram {
    int baselineLength = 0;   // the longest run of plot-line pixels along one row
    int peaks = 0;            // places along that run where the line stands 25 px or more above it
    // Silicon below 90°: 111, 220, 311, 400, 331 (the last two weaker, at 69° and 76°), on a
    // baseline across the plot area.
    bool drawn() const { return baselineLength >= 500 && peaks >= 3; }
};

// The baseline breaks only where a peak's foot leaves the row, some 10 to 20 pixels.
Diffractogram findDiffractogram(const QImage& image)
{
    Diffractogram best;
    for (int y = 45; y < image.height(); ++y) {
        for (const Span& run : runs(0, image.width(), 24, [&](int x) { return isPlotLine(image.pixel(x, y)); })) {
            if (run.last - run.first + 1 <= best.baselineLength)
                continue;
            best.baselineLength = run.last - run.first + 1;
            best.peaks = static_cast<int>(runs(run.first, run.last + 1, 4, [&](int x) {
                for (int up = 25; up <= 40; ++up)
                    if (isPlotLine(image.pixel(x, y - up)))
                        return true;
                return false;
            }).size());
        }
    }
    return best;
}

void click(int x, int y)
{
    const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    (void)std::system(command.c_str());
}

QImage photograph(const fs::path& file)
{
    const std::string command = "import -window root '" + file.string() + "'";
    (void)std::system(command.c_str());
    QImage image;
    (void)image.load(QString::fromStdString(file.string()));
    return image;
}

} // namespace

TEST(PowderPatternScreenshot, TheWindowChosenFromThePropertiesMenuDrawsTheDiffractogram)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the test display";
    if (std::system("command -v import > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs ImageMagick's import and xdotool";
    const fs::path scratch = app_test::scratchDirectory("powder-screenshot");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/2104737_Si.cif";
    QImage before, menu, after;
    std::vector<Span> titles, lines;
    Diffractogram shown;
    std::thread user;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU", cif},
        {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}}, {}, 180, [&](int pid) {
            user = std::thread([&, pid] {
                if (app_test::windowsOfProcess(pid, 60, false) == 0)
                    return;
                // Each step waits for what it needs on the screen: lavapipe on a loaded machine
                // may take seconds per frame. Import and the first frames come first.
                std::this_thread::sleep_for(std::chrono::seconds(8));
                for (int i = 0; i < 15 && titles.size() < 7; ++i) {
                    before = photograph(scratch / "before.png");
                    titles = menuTitles(before);   // File, Edit, Structures, Display, Build, Selection, Properties
                    if (titles.size() < 7)
                        std::this_thread::sleep_for(std::chrono::seconds(2));
                }
                if (titles.size() >= 7) {
                    click(titles[6].middle(), 20);
                    // Bond Valence Sum…, Continuous Shape Measures…, CHN Analysis…, Visible
                    // Solid Angle…, then past the separator Powder Pattern….
                    for (int i = 0; i < 10 && lines.size() < 5; ++i) {
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        menu = photograph(scratch / "menu.png");
                        lines = menuLines(menu, titles[6].first);
                    }
                }
                if (lines.size() >= 5) {
                    click(titles[6].first + 40, lines[4].middle());
                    // Off the plot and the table: a hovered row would add a mark.
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    (void)std::system("xdotool mousemove 5 1000");
                    for (int i = 0; i < 15 && !shown.drawn(); ++i) {
                        std::this_thread::sleep_for(std::chrono::seconds(2));
                        after = photograph(scratch / "after.png");
                        shown = findDiffractogram(after);
                    }
                }
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (user.joinable())
        user.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;

    ASSERT_FALSE(before.isNull()) << "no screenshot of the program";
    ASSERT_GE(titles.size(), 7u) << "the main menu bar's titles were not found";
    ASSERT_GE(lines.size(), 5u) << "the Properties menu did not open";
    ASSERT_FALSE(after.isNull());

    // Nothing on the screen looked like a diffractogram before (the structure's own grey may
    // draw long lines), and one is drawn after.
    const Diffractogram none = findDiffractogram(before);
    EXPECT_FALSE(none.drawn()) << "before the window opened: " << none.baselineLength << " px, " << none.peaks
                               << " peaks";
    EXPECT_GE(shown.baselineLength, 500) << "the profile's baseline across the plot area";
    EXPECT_GE(shown.peaks, 3) << "peaks rising from the baseline";
}
