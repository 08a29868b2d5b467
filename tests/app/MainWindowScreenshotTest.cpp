// The real program under the test display with the software GPU: a CIF named on the command line
// is drawn, framed, in the scene viewport docked in the central node (its preview in the gallery
// above the left column aside), and closing the window quits.
#include "AppTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The element colours of fluorite (calcium, fluorine) are green; the interface has none.
bool isStructureGreen(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return g > 80 && g > r + 40 && g > b + 40;
}

// The left column takes 22.5 % of the dock space: the structure is right of it. Its upper node
// (45 % of the height) holds the Previews gallery, whose picture of the structure is not the
// viewport's and counts neither way.
bool inGallery(const QImage& image, int x, int y)
{
    return x < image.width() / 5 && y < image.height() * 45 / 100;
}

constexpr int kEnoughPixels = 500;

// The screen shows the structure, and nothing else green: the start-up toast's green tick in the
// left column is gone a few seconds after it came.
bool structureAloneShown(const QImage& image)
{
    int right = 0, left = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isStructureGreen(image.pixel(x, y)) && !inGallery(image, x, y))
                ++(x < image.width() / 5 ? left : right);
    return right > kEnoughPixels && left == 0;
}

} // namespace

TEST(MainWindowScreenshot, AnOpenedCifIsDrawnInTheDockedViewport)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the test display";
    if (!app_test::haveTool("import"))
        GTEST_SKIP() << "needs ImageMagick's import";
    const fs::path shot = app_test::scratchDirectory("screenshot") / "screen.png";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    std::thread photographer;
    bool shown = false;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU", cif},
        {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}}, {}, 150, [&](int pid) {
            photographer = std::thread([pid, shot, &shown] {
                // The program logs the frame in which the structure's first image is drawn; the
                // screen shows it once that frame is presented, so the screen is looked at until
                // the structure is on it alone (another test's window on the shared display may
                // lie over it for a while).
                if (app_test::waitForLog("First image of", 1, 90))
                    shown = app_test::waitUntil(30, [&] {
                        app_test::photograph(shot);
                        return structureAloneShown(app_test::loadImage(shot));
                    });
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (photographer.joinable())
        photographer.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(shown) << "no screen with the structure alone within 30 s of its first image\n"
                       << app_test::readFile(app_test::programLogPath());

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(shot.string()))) << shot;
    const int leftColumnEnd = image.width() / 5;
    int green = 0;
    int greenInLeftColumn = 0;
    const app_test::Box imageArea = app_test::viewImageArea(image);
    ASSERT_GT(imageArea.width(), 100) << "no view image";
    app_test::Box structure;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!isStructureGreen(pixel) || inGallery(image, x, y))
                continue;
            ++(x < leftColumnEnd ? greenInLeftColumn : green);
            structure.add(x, y);
            sumX += x;
            sumY += y;
        }
    ASSERT_GT(green, kEnoughPixels) << "no structure pixels in the viewport";
    EXPECT_EQ(greenInLeftColumn, 0);

    // Framed at first show: the structure's pixels centre on the view image and spread over
    // much of it, not a piece of one atom in a corner.
    const double centreX = sumX / (green + greenInLeftColumn), centreY = sumY / (green + greenInLeftColumn);
    EXPECT_GT(centreX, imageArea.left + imageArea.width() / 3.0) << "view image x " << imageArea.left << "+" << imageArea.width();
    EXPECT_LT(centreX, imageArea.left + imageArea.width() * 2.0 / 3.0) << "view image x " << imageArea.left << "+" << imageArea.width();
    EXPECT_GT(centreY, imageArea.top + imageArea.height() / 3.0) << "view image y " << imageArea.top << "+" << imageArea.height();
    EXPECT_LT(centreY, imageArea.top + imageArea.height() * 2.0 / 3.0) << "view image y " << imageArea.top << "+" << imageArea.height();
    EXPECT_GT(structure.width(), imageArea.width() / 2) << "structure " << structure.width() << " of " << imageArea.width();
    EXPECT_GT(structure.height(), imageArea.height() / 2) << "structure " << structure.height() << " of " << imageArea.height();
}
