// Finding the TOML files in the Config directories, the prefetch through the file
// task pool, and the copy of missing presets into the user directory.
#include "settings/toml/TomlSection.h"

#include "settings/SettingsTestEnv.h"
#include "base/FileTaskPool.h"
#include "settings/toml/PresetSections.h"

#include <gtest/gtest.h>

using namespace settings_test;

namespace {

// Gives each test empty user and program Config directories, so that which copy of a file is
// found, prefetched or installed depends only on what the test writes. The listed files are
// removed both before and after a test, since the directories are shared between tests and a
// leftover user copy would change which file wins. The tests then write small files and observe
// the result through the loaded list, the pool's known paths or the directory contents.
class TomlFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpDirectories();
        clean();
    }
    void TearDown() override { clean(); }
    void clean()
    {
        for (const char* name : {"Radiation.toml", "Radii.toml", "Renderer.toml", "Themes.toml", "Vulkan.toml",
                                 "Backgrounds.toml", "Surfaces.toml"}) {
            // Removing a file that does not exist is no error for fs::remove, so the names need no
            // check first.
            fs::remove(userConfigDir() / name);
            fs::remove(programConfigDir() / name);
        }
    }
};

const char* kPreset = "[Quorvin.Presets.Background.x]\nColor = \"#102030\"\n";

} // namespace

TEST_F(TomlFilesTest, UserCopyWinsAndTheBytesAreReleased)
{
    writeFile(programConfigDir() / "Backgrounds.toml", kPreset);
    // The user copy has the key y and the program copy x, so the key that gets loaded tells which
    // file was read.
    writeFile(userConfigDir() / "Backgrounds.toml", "[Quorvin.Presets.Background.y]\nColor = \"#405060\"\n");
    FileTaskPool pool;
    std::vector<BackgroundPreset> list;
    BackgroundPresetSection section(&list, "Backgrounds.toml", 2);
    ASSERT_TRUE(section.loadTomlFile("Backgrounds.toml", pool));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, "y");
    // The pool is asked by canonical path. It no longer knows the file once the section has taken
    // the bytes.
    EXPECT_FALSE(pool.isKnown(fs::canonical(userConfigDir() / "Backgrounds.toml").string()));

    LogCapture log;
    EXPECT_FALSE(section.loadTomlFile("Missing.toml", pool));
    EXPECT_TRUE(log.contains("Settings file ('Missing.toml') could not be found."));
}

TEST_F(TomlFilesTest, PrefetchRequestsEveryPresentFileAndBothBackgroundCopies)
{
    // An empty file counts as present and is requested too.
    writeFile(programConfigDir() / "Radii.toml", "");
    writeFile(userConfigDir() / "Themes.toml", "");
    writeFile(programConfigDir() / "Backgrounds.toml", kPreset);
    writeFile(userConfigDir() / "Backgrounds.toml", kPreset);
    FileTaskPool pool;
    EXPECT_TRUE(preloadConfigFiles(pool));
    EXPECT_TRUE(pool.isKnown(fs::canonical(programConfigDir() / "Radii.toml").string()));
    EXPECT_TRUE(pool.isKnown(fs::canonical(userConfigDir() / "Themes.toml").string()));
    EXPECT_TRUE(pool.isKnown(fs::canonical(programConfigDir() / "Backgrounds.toml").string()));
    EXPECT_TRUE(pool.isKnown(fs::canonical(userConfigDir() / "Backgrounds.toml").string()));
    // Files such as Radiation.toml and Vulkan.toml are absent here, yet they must not show up as
    // missing: the prefetch requests what it finds.
    EXPECT_TRUE(pool.missingFiles().empty());
}

TEST_F(TomlFilesTest, InstallCopiesOnlyMissingPresetsAndNeverTheMergedLists)
{
    writeFile(programConfigDir() / "Radii.toml", "program");
    writeFile(programConfigDir() / "Themes.toml", "program");
    writeFile(userConfigDir() / "Themes.toml", "user");
    writeFile(programConfigDir() / "Backgrounds.toml", kPreset);
    // The one copy is Radii.toml: Themes.toml already has a user version, and Backgrounds.toml is
    // left out because its two copies are both read.
    EXPECT_EQ(installPresetFiles(), 1);
    EXPECT_EQ(readFile(userConfigDir() / "Radii.toml"), "program");
    EXPECT_EQ(readFile(userConfigDir() / "Themes.toml"), "user");
    EXPECT_FALSE(fs::exists(userConfigDir() / "Backgrounds.toml"));
    // A second run finds the copy made by the first and has nothing left to do.
    EXPECT_EQ(installPresetFiles(), 0);
}
