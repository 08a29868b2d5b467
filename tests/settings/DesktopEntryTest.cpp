// The desktop entry and MIME package, and the user-data start-up that installs them.
#include "base/DesktopEntry.h"

#include "SettingsTestEnv.h"
#include "app/AppContext.h"
#include "base/Notifications.h"
#include "app/startup/UserData.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "common/TextLines.h"


using namespace settings_test;

namespace {

using testtext::lines;

// Asks Qt on each call instead of storing the path, so the result follows the directories in force
// at that moment.
fs::path desktopFile()
{
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString()) / "Quorvin.desktop";
}

// Desktop environments look for MIME package files in mime/packages under a data directory.
fs::path mimeFile()
{
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) / "mime/packages/quorvin.xml";
}

// A process context whose program directory is the test's program directory.
class DesktopEntryTest : public ::testing::Test
{
protected:
    // Both installed files are removed so that a test finding one knows it was written during that
    // test. Removing a file that does not exist is no error.
    void SetUp() override
    {
        setUpDirectories();
        context_.programDirectory = programRoot().string();
        fs::remove(desktopFile());
        fs::remove(mimeFile());
    }
    // Removes the configuration files that the fresh start test copies into the program directory,
    // so that they do not reach other tests.
    void TearDown() override
    {
        for (const char* name : kShipped)
            fs::remove(programConfigDir() / name);
    }

    static constexpr const char* kShipped[] = {"Themes.toml", "Radii.toml", "Vulkan.toml", "Renderer.toml",
                                               "Backgrounds.toml", "Surfaces.toml"};

    AppContext context_;
};

using testtext::occurrences;

} // namespace

TEST(DesktopEntryContent, HasFifteenLinesAndQuotesTheLauncher)
{
    const auto content = lines(desktopEntryContent("/opt/Quorvin 2026"));
    ASSERT_EQ(content.size(), 15u);
    EXPECT_EQ(content[0], "[Desktop Entry]");
    // The icon path stands unquoted, but the space would split the command in Exec, so the
    // launcher is quoted there and %F stays outside the quotes.
    EXPECT_EQ(content[4], "Icon=/opt/Quorvin 2026/Quorvin.png");
    EXPECT_EQ(content[5], "Exec=\"/opt/Quorvin 2026/Quorvin.sh\" %F");
    EXPECT_EQ(content[14], "StartupWMClass=Quorvin");
}

TEST(DesktopEntryContent, EscapesCharactersThatWouldChangeTheCommand)
{
    const auto content = lines(desktopEntryContent("/o\"p`t/$HOME/a\\b/100%"));
    // Two layers of escaping add up: one for the quoted argument and one for the backslashes in
    // the entry's string value. A quote, backtick or dollar sign thus gets two backslashes, a
    // single backslash becomes four, and % is doubled because it would otherwise begin a field
    // code.
    EXPECT_EQ(content[5], "Exec=\"/o\\\\\"p\\\\`t/\\\\$HOME/a\\\\\\\\b/100%%/Quorvin.sh\" %F");
}

TEST(DesktopEntryContent, MimePackageDeclaresElevenTypes)
{
    const std::string xml = mimePackageContent();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_EQ(occurrences(xml, "<mime-type "), 11u);
    EXPECT_NE(xml.find("    <glob pattern=\"POSCAR\"/>\n"), std::string::npos);
    EXPECT_NE(xml.find("  <mime-type type=\"chemical/x-tmol\">\n    <comment>Turbomole Coordinate File</comment>\n"),
              std::string::npos);
    // 13 is the closing tag's 12 characters plus the newline.
    EXPECT_EQ(xml.substr(xml.size() - 13), "</mime-info>\n");
}

TEST_F(DesktopEntryTest, InstallOverwritesAndRemoveReportsEachStep)
{
    // The installer answers an optional error message, so no value means success.
    ASSERT_FALSE(installDesktopEntry(context_.programDirectory).has_value());
    const std::string first = readFile(desktopFile());
    ASSERT_FALSE(installDesktopEntry(context_.programDirectory).has_value());
    EXPECT_EQ(readFile(desktopFile()), first);
    EXPECT_EQ(readFile(mimeFile()), mimePackageContent());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(removeDesktopEntry().has_value());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Quorvin::removeDesktopFile()\ndesktopFile: ", 0), 0u);
    // One line each for the desktop entry and the MIME package.
    EXPECT_EQ(occurrences(out, "... file exists"), 2u);
    EXPECT_EQ(occurrences(out, "... deleted"), 2u);
    EXPECT_FALSE(fs::exists(desktopFile()));

    testing::internal::CaptureStdout();
    // Files that are already gone are no error; the steps are just not reported.
    EXPECT_FALSE(removeDesktopEntry().has_value());
    const std::string again = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(again, "... file exists"), 0u);
    EXPECT_EQ(occurrences(again, "... deleted"), 0u);
}

TEST_F(DesktopEntryTest, WithoutProgramDirectoryTheInstallerAnswersAnError)
{
    const std::string none;
    EXPECT_EQ(installDesktopEntry(none), "Error creating a desktop entry file: the Quorvin path has not been set.");
    // Cleared first so that the single notification counted below must come from
    // createDesktopEntry, which turns the installer's error into a toast.
    clearNotifications();
    createDesktopEntry(none);
    const auto toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Error);
    EXPECT_EQ(toasts[0].flags, 1u);
    EXPECT_TRUE(toasts[0].title.empty());
}

TEST_F(DesktopEntryTest, FreshStartFillsTheUserDirectoryAndASecondStartKeepsTheEntry)
{
    // The files must be in place before initUserData, because the theme, renderer features and
    // background presets checked below are loaded from them.
    for (const char* name : kShipped)
        fs::copy_file(fs::path(QUORVIN_SOURCE_DIR) / "data/config" / name, programConfigDir() / name,
                      fs::copy_options::overwrite_existing);
    ASSERT_TRUE(initUserData(context_));
    EXPECT_EQ(readFile(userConfigDir() / "Version.dat"), "Quorvin v2026.11.1");
    ASSERT_TRUE(fs::exists(desktopFile()));
    EXPECT_NE(readFile(desktopFile()).find("Exec=\"" + programRoot().string() + "/Quorvin.sh\" %F\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(mimeFile()));
    EXPECT_EQ(settings().themes().currentTheme()->key, "DefaultDark");
    EXPECT_TRUE(rendererSettings().hasFeature(RendererFeature::Ssao)) << "Renderer.toml was found";
    EXPECT_GT(rendererSettings().backgroundPresets.size(), 2u);

    // Time is compared instead of content, since rewriting the same text would leave the content
    // equal.
    const auto written = fs::last_write_time(desktopFile());
    ASSERT_TRUE(initUserData(context_));
    EXPECT_EQ(fs::last_write_time(desktopFile()), written);

    saveRendererSettings();
    // QSettings may delay its writes; sync() puts the file on disk before the check.
    settings().settingsFile().sync();
    for (const char* name : {"Quorvin.ini", "BondDesigns.json", "BVS.json"})
        EXPECT_TRUE(fs::exists(userConfigDir() / name)) << name;
}

TEST_F(DesktopEntryTest, MimeDirectoryFailureStopsBeforeTheDesktopEntry)
{
    // Two steps up from quorvin.xml: first packages, then mime.
    const fs::path blocker = mimeFile().parent_path().parent_path();  // ".../mime"
    fs::remove_all(blocker);
    // A regular file where the directory belongs makes creating the directories fail.
    writeFile(blocker, "not a directory");
    const auto error = installDesktopEntry(context_.programDirectory);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("Error creating mime-type directories: \"", 0), 0u);
    // SetUp removed any earlier entry, so its absence shows that the installer stopped before
    // writing it.
    EXPECT_FALSE(fs::exists(desktopFile()));
    // Left in place, the file would make later installs fail as well.
    fs::remove(blocker);
}
