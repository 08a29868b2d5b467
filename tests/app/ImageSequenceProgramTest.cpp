// The real program under a display of its own with the software GPU: File › Export… › Render
// Image Sequence…, an output folder chosen in the folder dialog, 30 frames asked for (30 FPS, one
// turn at 360°/s) 160 pixels wide, Render Images. The folder gets exactly the 30 numbered images the
// dialog promises, and the last is not a copy of the first (a loop would show that place twice).
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// Where the File menu, its Export… submenu and the dialog's fields stand at the default
// interface scale (window at its default size on the 1280 × 1024 test display).
constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kExportItem(60, 236);
constexpr QPoint kSequenceItem(250, 260);
constexpr QPoint kFolderButton(1031, 173);
constexpr QPoint kWidthField(762, 270);
constexpr QPoint kFpsField(848, 611);
constexpr QPoint kSpeedField(848, 676);
constexpr QPoint kRenderButton(855, 803);

// Clicks a number field, clears it with End and backspaces, types `value` and leaves the field.
void typeInto(const Geometry& g, QPoint field, const char* value)
{
    clickInWindow(g, field);   // the keys below are handled after the click, in order
    pause(0.3);
    xdotool({"key", "End"});
    for (int i = 0; i < 8; ++i)
        xdotool({"key", "BackSpace"});
    xdotool({"type", "--delay", "60", value});
    pause(0.3);
    xdotool({"key", "Tab"});
    (void)settle();
}

std::vector<fs::path> imagesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

using ImageSequenceProgram = DrivenProgramTest;

} // namespace

TEST_F(ImageSequenceProgram, ThirtyFramesWriteThirtyImagesOfAFullTurn)
{
    const fs::path dir = scratchDirectory("image-sequence");
    const fs::path frames = dir / "frames";
    fs::create_directories(frames);
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/ZnS_wurtzite.cif";
    bool windowFound = false;
    std::size_t counted = 0;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        clickInWindow(g, kFileMenu);
        (void)settle();
        clickInWindow(g, kExportItem);
        (void)settle();
        // Along the item's row into the submenu, then down to the item.
        xdotool({"mousemove", QString::number(g.x + kSequenceItem.x()), QString::number(g.y + kExportItem.y())});
        pause(0.4);
        clickInWindow(g, kSequenceItem);
        (void)photographSettled(dir / "dialog.png");
        clickInWindow(g, kFolderButton);
        if (!waitForWindow("Open Output Folder"))
            return;
        xdotool({"type", "--delay", "20", QString::fromStdString(frames.string())});
        (void)settle();
        xdotool({"key", "Return"});
        (void)settle();
        typeInto(g, kWidthField, "160");
        typeInto(g, kFpsField, "30");
        typeInto(g, kSpeedField, "360");
        (void)photographSettled(dir / "settings.png");
        clickInWindow(g, kRenderButton);
        // The images come one per frame; the folder is read once the thirty are there and the
        // program is idle (a thirty-first would have come by then).
        (void)waitUntil(180, [&] { return imagesIn(frames).size() >= 30; });
        (void)photographSettled(dir / "done.png");
        counted = imagesIn(frames).size();
    }, windowFound);
    ASSERT_TRUE(windowFound) << result.err;
    expectCleanRun(result);

    const std::vector<fs::path> images = imagesIn(frames);
    ASSERT_EQ(images.size(), 30u) << "counted " << counted;
    for (std::size_t k = 0; k < images.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "_%05zu.png", k);
        EXPECT_TRUE(images[k].filename().string().ends_with(name)) << images[k];
    }
    const QImage first(QString::fromStdString(images.front().string()));
    const QImage second(QString::fromStdString(images[1].string()));
    const QImage lastImage(QString::fromStdString(images.back().string()));
    ASSERT_EQ(first.width(), 160);
    EXPECT_EQ(lastImage.size(), first.size());
    EXPECT_NE(lastImage, first) << "the last image repeats the first";
    EXPECT_NE(second, first) << "the view did not turn";
}
