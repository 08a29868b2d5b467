// The real program under the test display with the software GPU, started on a CIF and left
// alone: every start shows the structure's first image. The scene viewport is made on the
// worker that opens the file while the GUI thread runs its frames, so one start proves little;
// several starts meet the frame at different points.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Generous: a loaded machine shows the image within a few seconds; a start whose viewport was
// lost never shows it.
constexpr int kFirstImageDeadlineSeconds = 60;
constexpr int kStarts = 5;

bool logHolds(const fs::path& log, const std::string& part)
{
    std::error_code error;
    if (!fs::exists(log, error))
        return false;
    return app_test::readFile(log).find(part) != std::string::npos;
}

} // namespace

TEST(FirstImageProgram, EveryStartOnACifShowsItsFirstImageWithoutInput)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the test display";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/1004001_C2c_disorder.cif";
    int shown = 0;
    for (int start = 1; start <= kStarts; ++start) {
        // A user directory of each start's own, so that each log holds one start.
        const fs::path home = app_test::scratchDirectory("first-image");
        const fs::path log = home / "config" / "Quorvin" / "Logs" / "Quorvin.log";
        bool opened = false;
        bool imageShown = false;
        std::thread watcher;
        const app_test::ChildResult result = app_test::runProgram(
            app_test::quorvinPath(), {"--software-GPU", cif},
            {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"},
             {"HOME", home.string()},
             {"XDG_CONFIG_HOME", (home / "config").string()},
             {"XDG_DATA_HOME", (home / "data").string()},
             {"XDG_CACHE_HOME", (home / "cache").string()}},
            {}, 2 * kFirstImageDeadlineSeconds + 60, [&](int pid) {
                watcher = std::thread([&, pid] {
                    opened = app_test::waitForLog(log, "Opened file", 1, kFirstImageDeadlineSeconds);
                    imageShown = opened && app_test::waitForLog(log, "First image of", 1, kFirstImageDeadlineSeconds);
                    app_test::windowsOfProcess(pid, 5, true);
                });
            });
        if (watcher.joinable())
            watcher.join();
        EXPECT_FALSE(result.timedOut) << "start " << start << ": " << result.err;
        EXPECT_TRUE(opened) << "start " << start << ": the file was never opened";
        EXPECT_TRUE(imageShown) << "start " << start << ": no first image within " << kFirstImageDeadlineSeconds
                                << " s\n" << (logHolds(log, "") ? app_test::readFile(log) : std::string());
        shown += imageShown ? 1 : 0;
    }
    EXPECT_EQ(shown, kStarts);
}
