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
        const ChildResult result = runDrivenProgram({}, [&](const Geometry&) {
            written = waitUntil(120, [&] { return fontAtlasCached(cache); });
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

constexpr int kOpenSeconds = 180;

// The tabs of the open documents along the strip below the menu bar (the house's tab first):
// blue boxes with dark gaps between them.
int documentTabs(const QImage& image, const Geometry& g)
{
    const int y = g.y + 55;
    int tabs = 0;
    bool inTab = false;
    for (int x = g.x; x < g.x + g.width && x < image.width() && y < image.height(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qBlue(p) > qRed(p) + 40 && qBlue(p) > 100) {
            tabs += inTab ? 0 : 1;
            inTab = true;
        } else if (qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30) {
            inTab = false;
        }
    }
    return tabs;
}

// The display once it shows a tab for each of `documents` and the view in front draws its
// structure, and has stopped changing (the last files' frames and views come after their log
// lines), photographed into `file`; the last picture when that does not happen within minutes.
QImage photographOpened(const fs::path& file, const Geometry& g, std::size_t documents)
{
    xdotool({"mousemove", "5", "5"});
    return photographUntil(file, [&](const QImage& image) {
        return documentTabs(image, g) == static_cast<int>(documents) + 1 && drawnViewPixels(image) > 2000;
    });
}

} // namespace

TEST_F(ManyFilesProgram, CommandLineFilesBeyondTheThreadCountAllOpenInTheirOrder)
{
    const fs::path shots = scratchDirectory("many-files-command-line");
    bool opened = false;
    QImage shot;
    DrivenRunOptions options;
    options.timeoutSeconds = kOpenSeconds + 120;
    Geometry window;
    const ChildResult result = runDrivenProgram(files_, [&](const Geometry& g) {
        window = g;
        opened = waitForLog("Opened file '", files_.size(), kOpenSeconds);
        shot = photographOpened(shots / "opened.png", g, files_.size());
    }, found_, options);
    expectCleanRun(result);
    ASSERT_TRUE(found_) << "no window";
    ASSERT_TRUE(opened) << readFile(programLogPath());
    expectOpenedInOrder(files_);
    // A tab for each, and the last file's view is the one in front, drawn.
    EXPECT_EQ(documentTabs(shot, window), static_cast<int>(files_.size()) + 1);
    EXPECT_GT(drawnViewPixels(shot), 2000);
}

TEST_F(ManyFilesProgram, AnOpenDialogSelectionBeyondTheThreadCountOpensInItsOrder)
{
    const fs::path shots = scratchDirectory("many-files-dialog");
    bool dialog = false;
    bool opened = false;
    QImage shot;
    DrivenRunOptions options;
    options.timeoutSeconds = kOpenSeconds + 180;
    Geometry window;
    const ChildResult result = runDrivenProgram({}, [&](const Geometry& g) {
        window = g;
        xdotool({"key", "ctrl+o"});
        dialog = waitForWindow("Open Structure");
        if (!dialog)
            return;
        // Into the files' folder, then every file by name, in the order to open them.
        xdotool({"type", "--delay", "20", QString::fromStdString(fs::path(files_.front()).parent_path().string() + "/")});
        xdotool({"key", "Return"});
        (void)settle();   // the dialog lists the folder
        QString names;
        for (const std::string& file : files_)
            names += QStringLiteral("\"%1\" ").arg(QString::fromStdString(fs::path(file).filename().string()));
        xdotool({"type", "--delay", "10", names});
        xdotool({"key", "Return"});
        opened = waitForLog("Opened file '", files_.size(), kOpenSeconds);
        shot = photographOpened(shots / "opened.png", g, files_.size());
    }, found_, options);
    expectCleanRun(result);
    ASSERT_TRUE(found_) << "no window";
    ASSERT_TRUE(dialog) << "the Open dialog did not show";
    ASSERT_TRUE(opened) << readFile(programLogPath());
    expectOpenedInOrder(files_);
    EXPECT_EQ(documentTabs(shot, window), static_cast<int>(files_.size()) + 1);
    EXPECT_GT(drawnViewPixels(shot), 2000);
}
