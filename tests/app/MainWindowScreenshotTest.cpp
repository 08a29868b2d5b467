// The real program under the test display with the software GPU: a CIF named on the command line
// is drawn in the scene viewport docked in the central node, and closing the window quits.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The element colours of fluorite (calcium, fluorine) are green; the interface has none.
bool isStructureGreen(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return g > 80 && g > r + 40 && g > b + 40;
}

} // namespace

TEST(MainWindowScreenshot, AnOpenedCifIsDrawnInTheDockedViewport)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the test display";
    if (std::system("command -v import > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs ImageMagick's import";
    const fs::path shot = app_test::scratchDirectory("screenshot") / "screen.png";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    std::thread photographer;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU", cif},
        {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}}, {}, 120, [&](int pid) {
            photographer = std::thread([pid, shot] {
                if (app_test::windowsOfProcess(pid, 60, false) == 0)
                    return;
                // Import, the first frame data and the first frames on lavapipe.
                std::this_thread::sleep_for(std::chrono::seconds(10));
                const std::string command = "import -window root '" + shot.string() + "'";
                (void)std::system(command.c_str());
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (photographer.joinable())
        photographer.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(shot.string()))) << shot;
    // The left column takes 22.5 % of the dock space: the structure is right of it.
    const int leftColumnEnd = image.width() / 5;
    int green = 0;
    int greenInLeftColumn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isStructureGreen(image.pixel(x, y)))
                ++(x < leftColumnEnd ? greenInLeftColumn : green);
    EXPECT_GT(green, 500) << "no structure pixels in the viewport";
    EXPECT_EQ(greenInLeftColumn, 0);
}
