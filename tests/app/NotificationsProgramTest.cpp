// The real program under its own test display with the software GPU, left alone after each step
// (no pointer, no key): the "File successfully saved." notice of a save goes when its time is up
// although nothing else asks for a frame, and it never lay over the left column's panels; Help ›
// Open Manual… on a machine whose opener finds no PDF viewer (an xdg-open stand-in that fails)
// shows an error that names the manual's path, and that error is still there long after a timed
// notice would have gone.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

void click(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y)});
    pause(0.6);
    xdotool({"click", "1"});
}

// The "Help" title of the menu bar and its "Open Manual…" item at the default interface scale.
constexpr int kHelpX = 645, kHelpY = 20;
constexpr int kOpenManualX = 690, kOpenManualY = 60;

// A photograph without touching the pointer (any input would ask for frames itself), once what
// was asked for is drawn.
QImage shot(const fs::path& file) { return photographSettled(file); }
QImage photographNow(const fs::path& file)
{
    photograph(file);
    return loadImage(file);
}
QImage shotWhen(const fs::path& file, const std::function<bool(const QImage&)>& done)
{
    return photographUntil(file, done, 60);
}

// The middle of the dock space, where the views are, and the left column (sidebar and panels) of
// a window `width` wide.
QRect middleOf(int width, const QImage& screen) { return QRect(width / 4, 40, width * 2 / 5, screen.height() - 40); }
QRect leftOf(int width, const QImage& screen) { return QRect(0, 40, width / 5, screen.height() - 40); }

using NotificationsProgram = DrivenProgramTest;

} // namespace

TEST_F(NotificationsProgram, ATimedNoticeGoesByItselfAndAnErrorNamingTheManualStays)
{
    const fs::path dir = scratchDirectory("notices");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // An opener that is there but finds no program for the file, as xdg-open without a viewer.
    writeFile(bin / "xdg-open", "#!/bin/sh\n[ \"$1\" = --help ] && exit 0\nexit 3\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);
    const fs::path saved = dir / "paracetamol.jqvn";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/paracetamol.cif";

    DrivenRunOptions options;
    options.environment = {{"PATH", bin.string() + ":" + std::getenv("PATH")}};
    options.timeoutSeconds = 180;
    bool found = false, savedNotice = false, errorNotice = false;
    QImage withNotice, afterNotice, beforeError, withError, laterError;
    int width = 0;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        width = g.width;
        const QImage beforeSave = shot(dir / "before.png");
        // File › Save File As…, the name typed into the dialog.
        click(23, 20);
        (void)settle();
        click(50, 212);
        if (!waitForWindow("Save File"))
            return;
        xdotool({"type", "--delay", "20", QString::fromStdString(saved.string())});
        (void)settle();
        xdotool({"key", "Return"});
        xdotool({"mousemove", "5", "1000"});
        savedNotice = waitForLog("Notification: File successfully saved.", 1, 60);
        // Photographed as soon as the notice is drawn and the save's own changes to the panels
        // (the file's name) are: the notice stands for 5 s only, counting down.
        QImage previous;
        (void)waitUntil(10, [&] {
            previous = withNotice;
            withNotice = photographNow(dir / "saved.png");
            return differingPixels(beforeSave, withNotice, middleOf(g.width, withNotice)) > 2000
                && !previous.isNull() && differingPixels(previous, withNotice, leftOf(g.width, withNotice)) == 0;
        });
        // The notice's 5 s end without input: the view's middle changes by itself.
        afterNotice = shotWhen(dir / "after.png",
                               [&](const QImage& now) { return differingPixels(withNotice, now, middleOf(g.width, now)) > 2000; });

        beforeError = afterNotice;
        click(kHelpX, kHelpY);
        (void)settle();
        click(kOpenManualX, kOpenManualY);
        xdotool({"mousemove", "5", "1000"});
        errorNotice = waitForLog("No program could open", 1, 60);
        withError = shot(dir / "error.png");
        pause(12);   // far longer than the timed notice lasted
        laterError = shot(dir / "error-later.png");
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_TRUE(savedNotice) << "the save gave no notice";
    ASSERT_TRUE(errorNotice) << "no message when nothing opened the manual";
    ASSERT_FALSE(withNotice.isNull() || afterNotice.isNull() || withError.isNull() || laterError.isNull());

    // The left column (sidebar and panels) and the middle of the dock space, where the views are.
    const QRect left = leftOf(width, withNotice);
    const QRect middle = middleOf(width, withNotice);
    // The notice showed and went, so that panels unchanged by it mean something.
    ASSERT_GT(differingPixels(withNotice, afterNotice, middle), 2000)
        << "the timed notice went by itself: " << (dir / "saved.png") << " " << (dir / "after.png");
    EXPECT_LT(differingPixels(withNotice, afterNotice, left), 50) << "no notice over the panels";

    ASSERT_GT(differingPixels(beforeError, laterError, middle), 2000)
        << "the error is still shown: " << (dir / "error-later.png");
    EXPECT_LT(differingPixels(withError, laterError, middle), 100) << "unchanged, without a countdown";
    const std::string manual = fs::canonical(fs::path(QUORVIN_PROGRAM_DIR) / "Documentation" / "Quorvin_Manual.pdf").string();
    const std::string log = readFile(programLogPath());
    const std::size_t message = log.find("No program could open");
    ASSERT_NE(message, std::string::npos) << log;
    EXPECT_NE(log.find(manual, message), std::string::npos) << "the message names the manual: " << log;
}
