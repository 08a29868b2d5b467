// The accept handlers of the load and save dialogs, and the dialogs' name filters.
#include "app/dialogs/FileDialogs.h"

#include "base/Notifications.h"

#include "PipeProbe.h"
#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include "common/FullFileSystem.h"

#include <cstring>

#include <QApplication>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Returns the type and shown text of the pending toasts and empties the list, so that each check
// sees only what was raised since the last one. On the way it holds every toast to a duration of
// 5000 ms and an empty title.
std::vector<std::pair<ToastType, std::string>> takeToasts()
{
    std::vector<std::pair<ToastType, std::string>> out;
    for (const Toast& toast : notifications()) {
        EXPECT_EQ(toast.durationMs, 5000u);
        EXPECT_TRUE(toast.title.empty());
        out.emplace_back(toast.type, toastShownText(toast));   // a repeat counts in the newest
    }
    clearNotifications();
    return out;
}

} // namespace

TEST(FileDialogs, LoadHandsOverTheWholeFileAndReportsWhenAsked)
{
    // The notification list is shared by the tests of this program, so leftovers of an earlier one
    // would turn up in takeToasts().
    clearNotifications();
    const fs::path dir = app_test::scratchDirectory("load");
    // The length is given because a plain literal would end at the NUL and store only "{". All
    // three bytes must come back, which rules out reading the file as a C string.
    app_test::writeFile(dir / "a.json", std::string("{\0}", 3));
    std::string chosen;
    std::vector<char> loaded;
    LoadFileDialogRequest request;
    request.onChosen = [&](const std::string& path) { chosen = path; return true; };
    request.onLoaded = [&](std::vector<char> bytes) { loaded = std::move(bytes); return true; };
    request.notify = true;

    acceptLoadFile({QString::fromStdString((dir / "a.json").string())}, request);
    EXPECT_EQ(chosen, (dir / "a.json").string());
    EXPECT_EQ(std::string(loaded.begin(), loaded.end()), std::string("{\0}", 3));
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Success, "File successfully loaded."}}));

    // Emptied so that the bytes of the first load cannot be taken for a result of the second.
    loaded.clear();
    acceptLoadFile({QString::fromStdString((dir / "missing.json").string())}, request);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Error, "File could not be loaded."}}));

    // With notify off, neither a missing file nor an empty selection raises a toast.
    request.notify = false;
    acceptLoadFile({QString::fromStdString((dir / "missing.json").string())}, request);
    acceptLoadFile({}, request);
    EXPECT_TRUE(takeToasts().empty());

    LoadFileDialogRequest empty;  // no functions set: nothing is called
    acceptLoadFile({QString::fromStdString((dir / "a.json").string())}, empty);
}

// An import that rejects what it was given is reported as a failure, never as loaded.
TEST(FileDialogs, LoadReportsAFailedImportAsFailure)
{
    clearNotifications();
    const fs::path dir = app_test::scratchDirectory("load-rejected");
    app_test::writeFile(dir / "a.json", "{");
    const QString path = QString::fromStdString((dir / "a.json").string());
    int loads = 0;
    LoadFileDialogRequest request;
    request.notify = true;
    // The file is read and handed over, but the false answer turns the load into a failure.
    request.onLoaded = [&](std::vector<char>) { ++loads; return false; };
    acceptLoadFile({path}, request);

    // onLoaded would accept now, so the second failure can only come from onChosen. It is asked
    // before the file is read, which is why `loads` stays at 1.
    request.onLoaded = [&](std::vector<char>) { ++loads; return true; };
    request.onChosen = [](const std::string&) { return false; };
    acceptLoadFile({path}, request);
    EXPECT_EQ(loads, 1);  // a refused path is not read
    // Two equal failures give one toast: the first raises it and the second counts as its one
    // repeat.
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Error, "File could not be loaded. (repeated 1 time)"}}));
}

// The load dialog reads its file on the GUI thread: a pipe, a device or a file of /proc (which may
// block a read for ever) is refused unopened, as a failure to load.
TEST(FileDialogs, LoadRefusesWhatIsNoStoredFileWithoutOpeningIt)
{
    clearNotifications();
    const fs::path dir = app_test::scratchDirectory("load-unstored");
    const fs::path pipe = dir / "preset.json";
    ASSERT_TRUE(app_test::makePipe(pipe));
    int loads = 0;
    LoadFileDialogRequest request;
    request.notify = true;
    request.onLoaded = [&](std::vector<char>) { ++loads; return true; };
    const bool free = app_test::runWithoutOpeningPipe(pipe, [&] {
        // The three differ in kind: a pipe, a character device, and a /proc entry that stat()
        // reports as a regular file, so that a check of the file type alone would let the last one
        // through.
        for (const fs::path& path : {pipe, fs::path("/dev/null"), fs::path("/proc/self/status")})
            acceptLoadFile({QString::fromStdString(path.string())}, request);
    });
    EXPECT_TRUE(free) << "the pipe was opened";
    EXPECT_EQ(loads, 0);
    // One toast for three refusals: the first plus two repeats.
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Error, "File could not be loaded. (repeated 2 times)"}}));
}

TEST(FileDialogs, SaveWritesAllBytesOrKeepsTheOldFile)
{
    clearNotifications();
    const fs::path dir = app_test::scratchDirectory("save");
    const QString target = QString::fromStdString((dir / "out.txt").string());
    acceptSaveFile({target}, {'a', 'b', 'c'}, true);
    EXPECT_EQ(app_test::readFile(dir / "out.txt"), "abc");
    // Saving no bytes is a valid save: it replaces "abc" with an empty file and reports success.
    // The existence check below tells that empty file from a deleted one.
    acceptSaveFile({target}, {}, true);
    EXPECT_EQ(app_test::readFile(dir / "out.txt"), "");
    EXPECT_TRUE(fs::exists(dir / "out.txt"));
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Success, "File successfully saved."},
                                {ToastType::Success, "File successfully saved."}}));

    // Only a write that happened is reported to the one who asked (a document takes the file).
    std::vector<std::string> reported;
    const auto report = [&](const std::string& path) { reported.push_back(path); };
    // Notify is off here, yet the path is reported: the toast and the report do not depend on each
    // other.
    acceptSaveFile({target}, {'d'}, false, report);
    EXPECT_EQ(reported, std::vector<std::string>{target.toStdString()});
    acceptSaveFile({}, {'x'}, true, report);
    acceptSaveFile({QString::fromStdString((dir / "no" / "such" / "dir.txt").string())}, {'x'}, true, report);
    EXPECT_EQ(reported.size(), 1u) << "failed writes report nothing";
    // An empty selection has no path to name, so its text ends after the first sentence. The
    // missing folder adds a line with the path and the system's reason. As the texts differ, they
    // stay two toasts.
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Error, "File could not be saved."},
                                {ToastType::Error, "File could not be saved.\n" + (dir / "no" / "such" / "dir.txt").string()
                                                       + ": No such file or directory"}}));

    // Root is not held back by permission bits, so the save would succeed and the case would prove
    // nothing.
    if (geteuid() != 0) {
        // A directory that refuses the new file leaves the old one as it was.
        app_test::writeFile(dir / "locked" / "keep.txt", "old");
        // Without write permission on the folder no entry can be created in it, though keep.txt
        // itself stays writable. The save is expected to fail, so it must need a new file in the
        // folder and not overwrite the old one in place.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        acceptSaveFile({QString::fromStdString((dir / "locked" / "keep.txt").string())}, {'n', 'e', 'w'}, true);
        EXPECT_EQ(app_test::readFile(dir / "locked" / "keep.txt"), "old");
        EXPECT_EQ(takeToasts().at(0).first, ToastType::Error);
        // Write permission is given back so that the folder's contents can be removed later.
        fs::permissions(dir / "locked", fs::perms::owner_all);
    }
}

// A save that finds the disk full reports it with the path and the reason, keeps the old file and
// hands the file to no one: before, a small document was "successfully saved" as an empty file.
TEST(FileDialogs, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    clearNotifications();
    test_support::FullFileSystem disk(app_test::scratchDirectory("save-full") / "disk");
    // The old document has to be stored before fill() takes the remaining space.
    disk.place("quartz.qvn", "old document");
    disk.fill();
    const std::string target = (disk.folder() / "quartz.qvn").string();
    bool handedOver = false;
    // So few bytes can wait in a buffer, in which case a full disk shows only when they are
    // flushed or the file is closed.
    acceptSaveFile({QString::fromStdString(target)}, std::vector<char>(200, 'n'), true,
                   [&](const std::string&) { handedOver = true; });
    disk.unfill();
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(app_test::readFile(disk.folder() / "quartz.qvn"), "old document");
    // The reason is built from the error the test disk says it produces, not from a fixed text.
    EXPECT_EQ(takeToasts(), (std::vector<std::pair<ToastType, std::string>>{
                                {ToastType::Error, "File could not be saved.\n" + target + ": "
                                                       + std::strerror(disk.expectedError())}}));
}

TEST(FileDialogs, ImageFiltersFollowTheWritableFormats)
{
    // Seven formats give six filters, because jpeg and jpg share one. The input is alphabetical
    // but the result starts with PNG and JPEG, so the order is the function's own. Each pattern is
    // listed in lower and upper case.
    const QList<QByteArray> all = {"bmp", "jpeg", "jpg", "pbm", "pgm", "png", "ppm"};
    EXPECT_EQ(imageNameFilters(all, false),
              (QStringList{"Portable Network Graphics File (*.png *.PNG)", "JPEG File (*.jpg *.jpeg *.JPG *.JPEG)",
                           "Bitmap File (*.bmp *.BMP)", "Portable Bitmap File (*.pbm *.PBM)",
                           "Portable Graymap File (*.pgm *.PGM)", "Portable Pixmap File (*.ppm *.PPM)"}));
    EXPECT_EQ(imageNameFilters(all, true), (QStringList{"Portable Network Graphics File (*.png *.PNG)"}));
    // Formats that cannot be written get no filter.
    EXPECT_EQ(imageNameFilters({"png", "bmp"}, false),
              (QStringList{"Portable Network Graphics File (*.png *.PNG)", "Bitmap File (*.bmp *.BMP)"}));
    // The empty part between the two bars is kept, giving three entries and not two.
    EXPECT_EQ(splitNameFilters("A (*.a)||B (*.b)"), (QStringList{"A (*.a)", "", "B (*.b)"}));
}

TEST(FileDialogs, StructureDialogAnswersTheFormatOfTheSelectedFilter)
{
    app_test::ensureQtApplication();

    StructureFileDialog dialog(QStringLiteral("Open Structure..."));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Structure..."));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    ASSERT_GE(dialog.filters.size(), 2);
    // The format is found by the position of the filter, so both lists must be equally long before
    // index 1 is used on them.
    ASSERT_EQ(static_cast<std::size_t>(dialog.filters.size()), dialog.formats.size());
    EXPECT_EQ(dialog.nameFilters(), dialog.filters);
    // The second filter is chosen because the first is what a new dialog starts with.
    dialog.selectNameFilter(dialog.filters[1]);
    EXPECT_EQ(dialog.selectedFormat(), dialog.formats[1]);
    // Rules out a table of zeros, for which the comparison above would hold whatever filter was
    // selected.
    EXPECT_NE(dialog.selectedFormat(), 0);

    VolumetricFileDialog volumetric(QStringLiteral("Import Volumetric Data..."));
    EXPECT_EQ(static_cast<std::size_t>(volumetric.filters.size()), volumetric.formats.size());
    EXPECT_NE(volumetric.filters, dialog.filters);
}

TEST(FileDialogs, SaveDialogSuffixFollowsTheSelectedFilter)
{
    app_test::ensureQtApplication();
    SaveFileDialog dialog(QStringLiteral("Export..."));
    dialog.setNameFilters({QStringLiteral("glTF Binary (*.glb)"), QStringLiteral("USD ASCII (*.usda)")});
    // Called after the filters are set, as the first suffix is taken from the filter selected at
    // that time, here "*.glb".
    dialog.followFilterSuffix();
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("glb"));
    // The filter is not selected in the dialog itself, so the new suffix must come from the text
    // the signal carries.
    dialog.filterSelected(QStringLiteral("USD ASCII (*.usda)"));   // as the dialog signals a choice
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("usda"));
}
