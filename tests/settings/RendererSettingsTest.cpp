// The renderer settings record, the setting definitions and the settings-file groups
// that mirror setting variables.
#include "settings/RendererSettings.h"

#include "SettingsTestEnv.h"
#include "base/FileTaskPool.h"
#include "settings/SettingDefinitions.h"
#include "base/Notifications.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsSaving.h"
#include "settings/SettingsStore.h"
#include "settings/ViewDefaults.h"

#include "settings/BondDeterminationSettings.h"  // Scene::BondDeterminationSettings

#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace settings_test;

namespace {

// Checks that settings-file keys, the variables in the process-wide store and the renderer record
// agree with each other. Tests either write keys, load and compare, or set variables, save and
// read the file back. Each test starts with an emptied settings file and no Renderer.toml in
// either config folder. The variables are not reset in the same way, because the store outlives a
// single test. The last test also covers when a change reaches the disk and how a failed write is
// reported.
class RendererSettingsTest : public ::testing::Test
{
protected:
    // The files are emptied before the variables are defined, so whatever the definitions read
    // from disk is the empty state and not what the previous test left.
    void SetUp() override
    {
        setUpDirectories();
        {
            // The inner block frees the mutex before the calls below, so none of them runs while
            // this thread holds it.
            std::lock_guard lock(settingsFileMutex());
            settings().settingsFile().clear();
        }
        fs::remove(userConfigDir() / "Renderer.toml");
        fs::remove(programConfigDir() / "Renderer.toml");
        rendererSettings();  // defines the view, Vulkan and highlight variables
        defineVersionCVars();
        defineUpdateCVars();
    }

    // Reads the stored text straight from the settings file, past the typed accessors, so a test
    // sees the exact form that was written. A missing key gives an empty string.
    QString rawValue(const char* path)
    {
        std::lock_guard lock(settingsFileMutex());
        return settings().settingsFile().value(QString::fromLatin1(path)).toString();
    }

    FileTaskPool pool;   // reads the TOML files: nothing is prefetched in a test
};

} // namespace

TEST_F(RendererSettingsTest, BondVariablesLoadRoundedFromAnEmptyFile)
{
    // Either result is accepted, because the variable may not be defined yet. If it is, its 0.7
    // must give way to the default when defineBondCVars runs.
    settings().setCVar("Bonds.Threshold", CVarValue(0.7)) == CVarResult::Ok ? void() : void();
    setSettingDouble(settings(), "Bonds", "MaxDistance", 7.25);
    defineBondCVars();
    const CVarGet<double> threshold = settings().getCVarDouble("Bonds.Threshold");
    ASSERT_TRUE(threshold.ok());
    EXPECT_EQ(threshold.value, 0.3);
    const std::optional<CVar> definition = settings().cvarDefinition("Bonds.Threshold");
    ASSERT_TRUE(definition.has_value());
    // The definition's copy holds 0.3f widened to double, while getCVarDouble gave a plain 0.3
    // above, so the two do not compare equal.
    EXPECT_EQ(*definition->value.asDouble(), 0.30000001192092896);
    EXPECT_EQ(settings().getCVarDouble("Bonds.BVTHydrogenBond").value, 0.05);
    EXPECT_EQ(settings().getCVarDouble("Bonds.MaxDistance").value, 7.25);
    Scene::BondDeterminationSettings record;
    readBondDeterminationSettings(record);
    // The record holds floats. 7.25 is exact in both types, but the threshold has to be compared
    // with 0.3f, not 0.3.
    EXPECT_EQ(record.maxDist, 7.25f);
    EXPECT_EQ(record.thrCov, 0.3f);
}

// A hand-edited or damaged file: what is no finite number, or no sensible bond value, gives
// the default and says so in the log; nothing of it reaches the bond rules.
TEST_F(RendererSettingsTest, NumbersThatAreNotFiniteOrOutOfRangeFallBackWithALogLine)
{
    struct Case { const char* key; const char* stored; double expected; bool logged; };
    const Case cases[] = {
        {"Threshold", "nan", 0.3, true},     {"MinDistance", "inf", 0.6, true},
        {"MaxDistance", "four", 4.5, true},  {"BVTDative", "-0.5", 0.15, true},
        {"BVTHydrogenBondAngle", "270", 120.0, true}, {"BVTHydrogen", "0.75", 0.75, false},
    };
    // All six keys are in the file before the single defineBondCVars call, so each fallback is
    // also shown not to disturb its neighbours.
    for (const Case& c : cases) {
        std::lock_guard lock(settingsFileMutex());
        settings().settingsFile().setValue(QStringLiteral("Bonds/%1").arg(QLatin1String(c.key)), QString::fromLatin1(c.stored));
    }
    // The capture has to exist before defineBondCVars, since loading the values is what writes the
    // log lines.
    LogCapture log;
    defineBondCVars();
    for (const Case& c : cases) {
        const CVarGet<double> value = settings().getCVarDouble(std::string("Bonds.") + c.key);
        ASSERT_TRUE(value.ok()) << c.key;
        EXPECT_EQ(value.value, c.expected) << c.key << " = " << c.stored;
        // The closing quote matters: without it, the search for BVTHydrogen, which must not be
        // logged, would match the line about BVTHydrogenBondAngle, which must be.
        EXPECT_EQ(log.contains(std::string("'Bonds/") + c.key + "'"), c.logged) << c.key;
    }
    Scene::BondDeterminationSettings record;
    readBondDeterminationSettings(record);
    EXPECT_EQ(record.thrCov, 0.3f);

    {
        std::lock_guard lock(settingsFileMutex());
        settings().settingsFile().setValue(QStringLiteral("Quorvin/Count"), QStringLiteral("12abc"));
    }
    // The text has to be a number as a whole: "12abc" does not count as 12, and each call gets the
    // default it passed in, 7 or 1.5.
    EXPECT_EQ(getSettingInt(settings(), "Quorvin", "Count", 7), 7);
    EXPECT_EQ(getSettingFloat(settings(), "Quorvin", "Count", 1.5f), 1.5f);
    EXPECT_TRUE(log.contains("'Quorvin/Count' has the value '12abc'"));
}

TEST_F(RendererSettingsTest, EveryVariableExistsOnceStartUpIsComplete)
{
    defineBondCVars();
    EXPECT_GE(settings().cvarCount(), 50u);
    for (const char* name : {"unknown", "Quorvin.Version", "Quorvin.VersionPatch", "Updates.LastCheck", "Updates.Frequency",
                             "Default.View.ShowHydrogen", "Selections.Show", "Renderer.CrosshairColor",
                             "Vulkan.MaxExportHeight", "Bonds.BVTMetallophilic"})
        EXPECT_TRUE(settings().hasCVar(name)) << name;
    EXPECT_EQ(settings().setCVar("Quorvin.Version", CVarValue("x")), CVarResult::ReadOnly);
    // Only the first character is compared, so the test does not depend on the full version text.
    // An empty text would yield the terminating zero and fail the check.
    EXPECT_EQ(*settings().getCVarString("Quorvin.Version").value.c_str(), '2');
    EXPECT_EQ(settings().cvarDefinition("Vulkan.MaxExportWidth")->description,
              "The maximum width in pixels for an image export.");
    // An out-of-range value is not refused: the call answers Ok and 6, the highest allowed value,
    // is what gets stored.
    EXPECT_EQ(settings().setCVar("Default.View.InitialStructure", CVarValue(std::int32_t{8})), CVarResult::Ok);
    EXPECT_EQ(settings().getCVarInt("Default.View.InitialStructure").value, 6);
}

TEST_F(RendererSettingsTest, LoadClampsFileValues)
{
    struct Case { int msaa; int expectedMsaa; int quality; int expectedQuality; };
    // A plain clamp would not pass these rows. MSAA 5 and 7 fall to 1 although 6 is kept, and -2
    // gives 8 just as the too-large 12 does. Quality 9 gives the top value 4, but 256 gives 1, as
    // 0 does.
    const Case cases[] = {{5, 1, 0, 1}, {6, 6, 9, 4}, {12, 8, 3, 3}, {0, 1, 256, 1}, {-2, 8, 2, 2}, {7, 1, 1, 1}};
    for (const Case& c : cases) {
        setSettingInt(settings(), "Renderer", "MSAA", c.msaa);
        setSettingInt(settings(), "Renderer", "Quality", c.quality);
        setSettingFloat(settings(), "Font", "FontSize", 200.0f);
        setSettingFloat(settings(), "Renderer", "MaxFPS", 1.0f);
        // A fresh record for each row, so a value left over from the row before cannot make a
        // check pass.
        RendererSettings record;
        loadRendererSettings(record, pool);
        EXPECT_EQ(record.msaaSamples, c.expectedMsaa) << c.msaa;
        EXPECT_EQ(record.quality, c.expectedQuality) << c.quality;
        // The font size of 200 is cut to its upper limit, and the frame rate of 1 is raised to its
        // lower one.
        EXPECT_EQ(record.fontSize, 96.0f);
        EXPECT_EQ(record.maxFps, 5.0f);
    }
}

TEST_F(RendererSettingsTest, FeatureSwitchesFollowTheirKeys)
{
    setSettingBool(settings(), "Renderer", "Wireframe", true);
    setSettingBool(settings(), "Camera", "AdjustCameraOnGrow", false);
    RendererSettings record;
    loadRendererSettings(record, pool);
    EXPECT_TRUE(record.hasFeature(RendererFeature::Wireframe));
    EXPECT_FALSE(record.hasFeature(RendererFeature::AdjustCameraOnGrow));
    // No key was written for lighting, so this checks that the feature is on by default.
    EXPECT_TRUE(record.hasFeature(RendererFeature::Lighting));
    EXPECT_FALSE(record.hasFeature(RendererFeature::Ssao)) << "no Renderer.toml: SSAO stays off";
    // An ASSERT, because the next line indexes the first preset. The settings file has no presets,
    // so these are the built-in ones.
    ASSERT_FALSE(record.surfacePresets.empty());
    EXPECT_EQ(record.surfacePresets[0].name, "Red / Blue");
    EXPECT_EQ(record.defaultSurfacePreset, 0u);
    EXPECT_EQ(record.backgroundPresets.size(), 2u);
}

TEST_F(RendererSettingsTest, RendererTomlSetsFxaaAndSsao)
{
    writeFile(userConfigDir() / "Renderer.toml",
              "[Quorvin.FXAA]\nMaxSpan = 100\nLumaMin = nan\n[Quorvin.SSAO]\nBlur = 0\nRadius = 4\n");
    setSettingInt(settings(), "SSAO", "Quality", 7);
    RendererSettings record;
    loadRendererSettings(record, pool);
    // The span of 100 is cut to 16, while the nan below cannot be clamped and gives the default
    // 0.0625.
    EXPECT_EQ(record.fxaaMaxSpan, 16.0f);
    EXPECT_EQ(record.fxaaLumaMin, 0.0625f);
    EXPECT_EQ(record.ssaoRadius, 4.0f);
    // The SSAO quality comes from the settings file, not from the TOML text, and 7 is cut to 3. It
    // is taken into account here because Renderer.toml exists.
    EXPECT_EQ(record.ssaoQuality, 3);
    EXPECT_EQ(record.ssaoSamples, 40);
    EXPECT_EQ(record.ssaoScale, 1.0f);
    // The TOML text has no on/off key for SSAO, yet the feature is on, unlike in the test above
    // that has no Renderer.toml. Blur = 0 turns off the blur alone.
    EXPECT_TRUE(record.hasFeature(RendererFeature::Ssao));
    EXPECT_FALSE(record.hasFeature(RendererFeature::SsaoBlur));
    // SetUp removes this file only for tests of this fixture; others that use the same config
    // folder could still pick it up.
    fs::remove(userConfigDir() / "Renderer.toml");
}

TEST_F(RendererSettingsTest, SaveWritesColoursAsQtNamesAndKeepsAnUnreadSsaoQuality)
{
    setSettingInt(settings(), "SSAO", "Quality", 3);
    // This has to be the shared record and not a local one, because saveRendererSettings takes no
    // argument and could not see a local.
    RendererSettings& record = rendererSettings();
    loadRendererSettings(record, pool);
    ASSERT_EQ(settings().setCVar("Selections.FirstColor", CVarValue(ColorRgba{1.0f, 0.0f, 0.0f, 0.5f})), CVarResult::Ok);
    ASSERT_EQ(settings().setCVar("Default.View.BackgroundFirstColor", CVarValue(ColorRgb{0.0f, 1.0f, 0.0f})), CVarResult::Ok);
    // Written straight into the record, past the limits that loading applies, so the 96 found in
    // the file shows that saving clamps as well.
    record.fontSize = 200.0f;
    saveRendererSettings();
    // Qt puts alpha first, as #AARRGGBB. An alpha of 0.5 is 127.5 of 255, rounded to 128, which is
    // hex 80. A colour without alpha has six digits only.
    EXPECT_EQ(rawValue("Selection/FirstColor"), QStringLiteral("#80ff0000"));
    EXPECT_EQ(rawValue("DefaultView/BackgroundFirstColor"), QStringLiteral("#00ff00"));
    EXPECT_EQ(getSettingFloat(settings(), "Font", "FontSize", 0.0f), 96.0f);
    EXPECT_EQ(getSettingInt(settings(), "SSAO", "Quality", 0), 3) << "not read without Renderer.toml, so not overwritten";
    loadHighlightSettings();
    const ColorRgba back = settings().getCVarRgba("Selections.FirstColor").value;
    // The trip through eight bits is not exact: 0.5 comes back as 128/255, about 0.502.
    EXPECT_NEAR(back.a, 128.0 / 255.0, 1e-6);
}

TEST_F(RendererSettingsTest, DefaultBackgroundUsesTheViewVariables)
{
    ASSERT_EQ(settings().setCVar("Default.View.BackgroundType", CVarValue(std::int32_t{9})), CVarResult::Ok);
    // The 9 set above was clamped to 5 when it was stored, and the background record takes over
    // that stored value.
    const BackgroundRecord record = getDefaultBackground();
    EXPECT_EQ(record.type, 5);
    EXPECT_EQ(record.secondColor.a, 1.0f);
}

TEST_F(RendererSettingsTest, RecentFileListKeepsExistingPathsWithinItsLimit)
{
    const fs::path dir = homeDir() / "recent";
    fs::create_directories(dir);
    QStringList stored;
    for (int i = 0; i < 5; ++i) {
        const fs::path p = dir / ("f" + std::to_string(i) + ".cif");
        // Only f0, f2 and f4 exist on disk, but all five paths go into the stored list.
        if (i != 1 && i != 3)
            writeFile(p, "x");
        stored.push_back(QString::fromStdString(p.string()));
    }
    {
        std::lock_guard lock(settingsFileMutex());
        settings().settingsFile().setValue("RecentFiles/RecentFiles", stored);
    }
    struct Case { int stored; unsigned expected; };
    // The limit is kept within 1 to 50. The first round loads with a limit of 1, yet three paths
    // are found further down, so loading must not write a shortened list back.
    for (const Case& c : {Case{0, 1}, Case{80, 50}, Case{16, 16}}) {
        setSettingInt(settings(), "RecentFiles", "MaxEntries", c.stored);
        RecentFileList list;
        list.load();
        EXPECT_EQ(list.maxEntries, c.expected) << c.stored;
    }
    setSettingInt(settings(), "RecentFiles", "MaxEntries", 3);
    RecentFileList list;
    list.load();
    // Missing files are skipped before the limit is applied. Cutting the stored list to three
    // first would leave f0, f1 and f2, of which only two exist.
    ASSERT_EQ(list.paths.size(), 3u);
    EXPECT_EQ(list.paths[0], (dir / "f0.cif").string());
    EXPECT_EQ(list.paths[2], (dir / "f4.cif").string());
    // A path already in the list moves to the front instead of being entered twice: f0, f2, f4
    // becomes f2, f0, f4.
    list.add((dir / "f2.cif").string());
    EXPECT_EQ(list.paths[0], (dir / "f2.cif").string());
    EXPECT_EQ(list.paths.size(), 3u);
    // The file is created first, since a path that does not exist is not added. The list becomes
    // new, f2, f0, and f4 falls off the end.
    writeFile(dir / "new.cif", "x");
    list.add((dir / "new.cif").string());
    EXPECT_EQ(list.paths.size(), 3u);
    EXPECT_EQ(list.paths.back(), (dir / "f0.cif").string()) << "the oldest is dropped";
    list.add((dir / "missing.cif").string());
    EXPECT_EQ(list.paths[0], (dir / "new.cif").string());
    list.clear();
    // A second list read from the settings shows that clear() also empties the stored list, not
    // just the one in memory.
    RecentFileList reloaded;
    reloaded.load();
    EXPECT_TRUE(reloaded.paths.empty());
}

// A change reaches the disk when it is made (at the frame's end, at most once a second), not only
// at a clean exit; a settings file that cannot be written is told once, with its path and the
// reason, until a write succeeds again.
TEST_F(RendererSettingsTest, AChangeReachesTheDiskAndAFailedWriteIsToldOnce)
{
    const fs::path file = userConfigDir() / "Quorvin.ini";
    // A little over the one second between writes, so the next save is due.
    const auto waitForTurn = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); };
    const bool show = settings().getCVarBool("Selections.Show").value;
    // An earlier test may have caused a write less than a second ago, which would make the first
    // save below wait.
    waitForTurn();
    // With the old file gone, the text found below can only come from this save.
    fs::remove(file);
    ASSERT_EQ(settings().setCVar("Selections.Show", CVarValue(!show)), CVarResult::Ok);
    // True means that a change is still waiting for its turn. False covers a finished write, a
    // failed one and nothing to do, so the file itself has to be read to tell them apart.
    EXPECT_FALSE(saveSettingsIfChanged());
    EXPECT_NE(readFile(file).find(std::string("Show=") + (show ? "false" : "true")), std::string::npos)
        << readFile(file);

    // A second change within the second waits for its turn, then is written.
    setSettingInt(settings(), "Tests", "Written", 7);
    EXPECT_TRUE(saveSettingsIfChanged());
    EXPECT_EQ(readFile(file).find("Written=7"), std::string::npos);
    waitForTurn();
    EXPECT_FALSE(saveSettingsIfChanged());
    EXPECT_NE(readFile(file).find("Written=7"), std::string::npos);
    EXPECT_FALSE(saveSettingsIfChanged()) << "nothing changed since";

    // The folder replaced by a file: two failed writes, one warning and one toast.
    fs::remove_all(userConfigDir());
    // A plain file now stands where the config folder was, so no settings file can be created
    // beneath it.
    writeFile(userConfigDir(), "not a folder");
    clearNotifications();
    {
        LogCapture log;
        // Each round waits for its turn and stores a different number, 8 and then 9, so both calls
        // really try to write.
        for (int i = 0; i < 2; ++i) {
            waitForTurn();
            setSettingInt(settings(), "Tests", "Written", 8 + i);
            EXPECT_FALSE(saveSettingsIfChanged());
        }
        const std::vector<std::string> warnings = log.of('W');
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [&](const std::string& w) {
                                    // rfind with position 0 tests for a prefix. The text after the
                                    // last colon is the system's reason and is left unchecked.
                                    return w.rfind("Failed to write file: " + file.string() + ": ", 0) == 0;
                                }),
                  1)
            << (warnings.empty() ? std::string() : warnings.front());
    }
    const std::vector<Toast> toasts = notifications();
    EXPECT_EQ(std::count_if(toasts.begin(), toasts.end(),
                            [](const Toast& t) { return t.text.rfind("Settings could not be saved.\n", 0) == 0; }),
              1);
    // The plain file has to go before setUpDirectories can create a folder of the same name.
    fs::remove(userConfigDir());
    setUpDirectories();
    waitForTurn();
    setSettingInt(settings(), "Tests", "Written", 10);
    // The first write after the folder is back succeeds and makes the settings usable again for
    // the tests that follow.
    EXPECT_FALSE(saveSettingsIfChanged());
    EXPECT_NE(readFile(file).find("Written=10"), std::string::npos);
    std::lock_guard lock(settingsFileMutex());
    settings().settingsFile().remove(QStringLiteral("Tests"));
}
