// The real program opening more files at once than the machine has threads, each run after one
// that left the font atlas in the cache (so that the renderer is made while the files are read):
// every file opens, in the order given on the command line or selected in the Open dialog, the
// views are drawn, and the close is handled.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QThread>

#include <chrono>
#include <cstdio>  // snprintf
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

class ManyFilesProgram : public DrivenProgramTest {
protected:
    ManyFilesProgram() { screen_ = "1920x1080x24"; }

    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped())
            return;
        // Twice the threads and one more: more files than either pool could hold at once.
        const int count = 2 * QThread::idealThreadCount() + 1;
        const fs::path dir = scratchDirectory("many-files");
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "caffeine_%02d.cif", i);
            fs::copy_file(fs::path(QUORVIN_TEST_DATA_DIR) / "cif" / "caffeine.cif", dir / name);
            files_.push_back((dir / name).string());
        }
        warmFontCache();
    }

    // A first run without files: its renderer writes the font atlas into the user's cache.
    void warmFontCache()
    {
        const fs::path cache = programLogPath().parent_path().parent_path() / "Cache";
        bool written = false;
        const ChildResult result = runDrivenProgram({}, 1, [&](const Geometry&) {
            for (int i = 0; i < 240 && !written; ++i) {
                written = fontAtlasCached(cache);
                if (!written)
                    pause(0.5);
            }
        }, found_);
        expectCleanRun(result);
        ASSERT_TRUE(written) << "no font atlas in " << cache;
    }

    static bool fontAtlasCached(const fs::path& cache)
    {
        std::error_code error;
        for (fs::directory_iterator it(cache, error), end; !error && it != end; it.increment(error))
            if (it->path().filename().string().starts_with("Font_"))
                return true;
        return false;
    }

    // The log of the last run names every file as opened, in the order of `files`.
    static void expectOpenedInOrder(const std::vector<std::string>& files)
    {
        const std::string log = readFile(programLogPath());
        std::size_t previous = 0;
        for (const std::string& file : files) {
            const std::size_t at = log.find("Opened file '" + file + "'");
            ASSERT_NE(at, std::string::npos) << file << " was not opened\n" << log;
            EXPECT_GT(at, previous) << file << " was shown before a file given before it";
            previous = at;
        }
    }

    std::vector<std::string> files_;
    bool found_ = false;
};

constexpr int kOpenSeconds = 300;

} // namespace

TEST_F(ManyFilesProgram, CommandLineFilesBeyondTheThreadCountAllOpenInTheirOrder)
{
    const fs::path shots = scratchDirectory("many-files-command-line");
    bool opened = false;
    DrivenRunOptions options;
    options.timeoutSeconds = kOpenSeconds + 120;
    const ChildResult result = runDrivenProgram(files_, 1, [&](const Geometry&) {
        opened = waitForLog("Opened file '", files_.size(), kOpenSeconds);
        photograph(shots / "opened.png");
    }, found_, options);
    expectCleanRun(result);
    ASSERT_TRUE(found_) << "no window";
    ASSERT_TRUE(opened) << readFile(programLogPath());
    expectOpenedInOrder(files_);
    // The last file's view is the one in front, and it is drawn.
    EXPECT_GT(drawnViewPixels(loadImage(shots / "opened.png")), 2000);
}

TEST_F(ManyFilesProgram, AnOpenDialogSelectionBeyondTheThreadCountOpensInItsOrder)
{
    const fs::path shots = scratchDirectory("many-files-dialog");
    // Selected last name first: the order is the selection's, not the names'.
    const std::vector<std::string> selected(files_.rbegin(), files_.rend());
    bool dialog = false;
    bool opened = false;
    DrivenRunOptions options;
    options.timeoutSeconds = kOpenSeconds + 180;
    const ChildResult result = runDrivenProgram({}, 3, [&](const Geometry&) {
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            xdotool({"key", "ctrl+o"});
            for (int i = 0; i < 20 && !dialog; ++i) {
                pause(0.5);
                dialog = windowShown("Open Structure");
            }
        }
        if (!dialog)
            return;
        pause(1);
        // Into the files' folder, then every file by name, in the order to open them.
        xdotool({"type", "--delay", "20", QString::fromStdString(fs::path(files_.front()).parent_path().string() + "/")});
        xdotool({"key", "Return"});
        pause(2);
        QString names;
        for (const std::string& file : selected)
            names += QStringLiteral("\"%1\" ").arg(QString::fromStdString(fs::path(file).filename().string()));
        xdotool({"type", "--delay", "10", names});
        xdotool({"key", "Return"});
        opened = waitForLog("Opened file '", files_.size(), kOpenSeconds);
        photograph(shots / "opened.png");
    }, found_, options);
    expectCleanRun(result);
    ASSERT_TRUE(found_) << "no window";
    ASSERT_TRUE(dialog) << "the Open dialog did not show";
    ASSERT_TRUE(opened) << readFile(programLogPath());
    expectOpenedInOrder(selected);
    EXPECT_GT(drawnViewPixels(loadImage(shots / "opened.png")), 2000);
}
