// The TOML loaders: colour texts, the Vulkan table and the preset sections.
#include "settings/toml/PresetSections.h"

#include "settings/SettingsTestEnv.h"
#include "settings/SettingDefinitions.h"
#include "settings/SettingsStore.h"
#include "settings/toml/TomlSection.h"

#include <gtest/gtest.h>

using namespace settings_test;

namespace {

// Feeds TOML text to the section loaders and checks what reaches the preset lists, the settings
// store and the log. The helper here starts from the built-in backgrounds and runs one section per
// text over the same list, in the order given, so a later file meets the names and keys of the
// earlier ones. Each file is called "file" plus its origin number, which is the name the expected
// warnings quote. Sections append to a list owned by the caller, and refused presets leave a
// warning rather than failing the load.
std::vector<BackgroundPreset> loadBackgrounds(const std::vector<std::pair<std::string, std::uint8_t>>& files,
                                              LogCapture* log = nullptr)
{
    (void)log;
    std::vector<BackgroundPreset> list = builtInBackgroundPresets();
    for (const auto& [text, origin] : files) {
        BackgroundPresetSection section(&list, "file" + std::to_string(origin), origin);
        EXPECT_TRUE(section.loadTomlBytes(text, "file" + std::to_string(origin)));
    }
    return list;
}

// Searches linearly and returns a pointer into the given list, so the list must outlive the result
// and stay unchanged. An unknown key gives null, which the tests also use to show that a preset
// was refused.
const BackgroundPreset* findPreset(const std::vector<BackgroundPreset>& list, const std::string& key)
{
    for (const auto& p : list)
        if (p.key == key)
            return &p;
    return nullptr;
}

} // namespace

TEST(HexColor, ParsesSixOrEightDigitsDividedBy256)
{
    ColorRgba c;
    ASSERT_TRUE(parseHexColor("#FF8000", c));
    // 0xFF / 256 is 0.99609375 and 0x80 / 256 is 0.5. Both are exact in a float, so plain equality
    // works; full red does not reach 1.0.
    EXPECT_EQ(c, (ColorRgba{0.99609375f, 0.5f, 0.0f, 1.0f}));
    // With eight digits the first pair is the alpha, not the last: 80 gives 0.5 and FF8000 remains
    // the colour. Six digits leave alpha at 1.
    ASSERT_TRUE(parseHexColor("#80FF8000", c));
    EXPECT_EQ(c, (ColorRgba{0.99609375f, 0.5f, 0.0f, 0.5f}));
    ASSERT_TRUE(parseHexColor("#ff8000", c));
    const ColorRgba before{0.1f, 0.2f, 0.3f, 0.4f};
    for (const char* bad : {"FF8000", "#FFF", "#FF80001", "", "#", "#GG8000", "#FF8000 "}) {
        // Reset for each text, so that a parser which stores some channels before it meets a bad
        // digit is caught.
        ColorRgba out = before;
        EXPECT_FALSE(parseHexColor(bad, out)) << bad;
        EXPECT_EQ(out, before) << bad;
    }
}

TEST(TomlSection, ByteOrderMarkIsSkipped)
{
    std::vector<BackgroundPreset> list = builtInBackgroundPresets();
    BackgroundPresetSection section(&list, "bom", 1);
    // The three escaped bytes are the UTF-8 byte order mark. The bracket ends the last hex escape,
    // since it is not a hex digit.
    EXPECT_TRUE(section.loadTomlBytes("\xEF\xBB\xBF[Quorvin.Presets.Background.a]\nColor = \"#102030\"\n", "bom"));
    // Two built-in presets come first, so the loaded one is at position 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].key, "a");
}

TEST(TomlSection, UnparsableFileIsAWarning)
{
    LogCapture log;
    std::vector<BackgroundPreset> list;
    BackgroundPresetSection section(&list, "broken", 1);
    EXPECT_FALSE(section.loadTomlBytes("[Quorvin\nColor = ", "broken"));
    EXPECT_TRUE(log.contains("TOML-based settings file ('broken') could not be parsed."));
}

TEST(VulkanConfigSection, ClampsAndTypeChecksItsKeys)
{
    setUpDirectories();
    // The variables have to be defined before the section loads, since the results are read back
    // from the store by name.
    defineVulkanCVars();
    SettingsStore& store = settings();
    VulkanConfigSection section;
    // Each key breaks its type or range in a different way: text for a number, an integer for a
    // flag, a negative width and values above the limit. The load still succeeds, because a bad
    // value affects just its own key.
    ASSERT_TRUE(section.loadTomlBytes("[Vulkan]\nAlphaBufferSize = \"big\"\nEnableRaytracing = 0\n"
                                      "MaxExportWidth = -5\nFixIntelFloat16 = 9\nDeviceSelectionPolicy = 300\n"
                                      "WaitForPresent = \"yes\"\n",
                                      "Vulkan.toml"));
    // Text in place of the number leaves 1024, while the number 9000 in the second load is cut to
    // 4096.
    EXPECT_EQ(store.getCVarInt("Vulkan.AlphaBufferSize").value, 1024);
    EXPECT_FALSE(store.getCVarBool("Vulkan.EnableRaytracing").value);
    EXPECT_EQ(store.getCVarInt("Vulkan.MaxExportWidth").value, 0);
    EXPECT_EQ(store.getCVarInt("Vulkan.FixIntelFloat16").value, 2);
    EXPECT_EQ(store.getCVarInt("Vulkan.DeviceSelectionPolicy").value, 6);  // 300 & 255 = 44, limited to 6
    EXPECT_FALSE(store.getCVarBool("Vulkan.WaitForPresent").value);       // a string changes nothing
    ASSERT_TRUE(section.loadTomlBytes("[Vulkan]\nAlphaBufferSize = 9000\nEnableRaytracing = 2\n", "Vulkan.toml"));
    EXPECT_EQ(store.getCVarInt("Vulkan.AlphaBufferSize").value, 4096);
    // Integers are accepted for this flag and any nonzero value counts as true, as 2 does here and
    // 0 did not above.
    EXPECT_TRUE(store.getCVarBool("Vulkan.EnableRaytracing").value);
    // The section's own field stays at 1024 although the stored AlphaBufferSize is now 4096.
    EXPECT_EQ(section.transparencyBufferMiB, 1024u);

    LogCapture log;
    // A file that parses but has no Vulkan table makes the load return false, unlike one with bad
    // values.
    EXPECT_FALSE(section.loadTomlBytes("[Other]\n", "Vulkan.toml"));
    EXPECT_TRUE(log.contains("No Vulkan settings found in config file ('Vulkan.toml')!"));
}

TEST(BackgroundPresetSection, ReadsPresetsInKeyOrderWithTheirRules)
{
    LogCapture log;
    // The presets are read in key order, so a comes before b although b is written first. Four are
    // refused: c has no Color, d reuses the built-in name White, f has an unreadable SecondColor
    // and g reuses the name Bee.
    const auto list = loadBackgrounds({{R"(
[Quorvin.Presets.Background.b]
Name = "Bee"
Color = "#FF000080"
Default = true
[Quorvin.Presets.Background.a]
Gradient = 9
FirstColor = "#000000"
SecondColor = "#FFFFFF"
Default = true
[Quorvin.Presets.Background.c]
Gradient = 0
FirstColor = "#000000"
[Quorvin.Presets.Background.d]
Name = "White"
Color = "#FFFFFF"
[Quorvin.Presets.Background.e]
Name = "white"
Color = "#FFFFFF"
[Quorvin.Presets.Background.f]
Gradient = 2
FirstColor = "#000000"
SecondColor = "nope"
[Quorvin.Presets.Background.g]
Name = "Bee"
Color = "#000000"
scalar = 3
)", 1}});
    std::vector<std::string> keys;
    for (const auto& p : list)
        keys.push_back(p.key);
    // e survives next to the built-in White because names are compared with their case: "white" is
    // a different name.
    EXPECT_EQ(keys, (std::vector<std::string>{"Black", "White", "a", "b", "e"}));
    const BackgroundPreset* a = findPreset(list, "a");
    ASSERT_NE(a, nullptr);
    // Gradient 9 is limited to 5, the highest type.
    EXPECT_EQ(a->type, 5);
    // A preset without a Name goes by its key.
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->index, 2u);
    EXPECT_FALSE(a->isDefault) << "the later key keeps the Default mark";
    const BackgroundPreset* b = findPreset(list, "b");
    EXPECT_TRUE(b->isDefault);
    EXPECT_FALSE(list[0].isDefault);
    // The eight-digit colour carries the alpha FF, which the parser alone would turn into
    // 0.99609375.
    EXPECT_EQ(b->firstColor.a, 1.0f) << "preset alpha is always 1";
    // A plain colour fills both ends, so code that reads secondColor finds a usable value.
    EXPECT_EQ(b->secondColor, b->firstColor);
    EXPECT_EQ(b->origin, 1);
    EXPECT_TRUE(log.contains("No 'Color' entry found for key entry 'c' in file 'file1'."));
    EXPECT_TRUE(log.contains("Cannot overwrite internal backgrounds."));
    EXPECT_TRUE(log.contains("Error while parsing the background definition 'd' in file 'file1'."));
    EXPECT_TRUE(log.contains("'SecondColor' could not be parsed for key entry 'f' in file 'file1'."));
    EXPECT_TRUE(log.contains("Background already defined."));
}

TEST(BackgroundPresetSection, SameFileOnBothSidesRefusesTheUserCopy)
{
    const std::string text = "[Quorvin.Presets.Background.x]\nColor = \"#102030\"\n"
                             "[Quorvin.Presets.Background.y]\nColor = \"#405060\"\n";
    LogCapture log;
    // The first file's two presets stay and the second file's are refused, which gives 2 built-in
    // + 2 loaded = 4.
    const auto list = loadBackgrounds({{text, 1}, {text, 2}});
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(log.of('W').size(), 4u) << "a refusal and its closing line per preset";
}

// Thousands of presets over two files keep the rules of a few: names and keys taken earlier
// (in either file) are refused, the last default read is the only one, and the indices are the
// positions.
TEST(BackgroundPresetSection, ManyPresetsOverTwoFilesKeepTheRules)
{
    // Names repeat after 6000, and neither file holds that many presets, so no name repeats within
    // one file. Each refusal therefore comes from a clash with the other: k6000 asks for n0, which
    // k0 already has.
    const auto file = [](int first, int count, int defaultAt) {
        std::string text;
        for (int i = first; i < first + count; ++i)
            text += "[Quorvin.Presets.Background.k" + std::to_string(i) + "]\nName = \"n" + std::to_string(i % 6000)
                    + "\"\nColor = \"#102030\"\n" + (i == defaultAt ? "Default = true\n" : "");
        return text;
    };
    LogCapture log;
    // The second file's k5000 … k5999 take new names; k6000 … k8999 reuse n0 … n2999 and are refused.
    const auto list = loadBackgrounds({{file(0, 5000, 10), 1}, {file(5000, 4000, 5500), 2}});
    ASSERT_EQ(list.size(), 2u + 6000u);
    std::vector<std::string> defaults;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index must equal the position even after refusals, so a refused preset may not use
        // up a number. The assertion stops at the first gap instead of reporting thousands.
        ASSERT_EQ(list[i].index, i);
        if (list[i].isDefault)
            defaults.push_back(list[i].key);
    }
    EXPECT_EQ(defaults, std::vector<std::string>{"k5500"}) << "the last default read replaces k10's";
    EXPECT_EQ(findPreset(list, "k6000"), nullptr);
    EXPECT_EQ(log.of('W').size(), 2u * 3000u) << "a refusal and its closing line per taken name";
}

TEST(BackgroundPresetSection, MissingOrEmptyTableIsAWarning)
{
    std::vector<BackgroundPreset> list;
    LogCapture log;
    BackgroundPresetSection section(&list, "p", 1);
    // Here the Background table itself is absent and the load fails. On the next line it exists
    // but is empty, which succeeds; both cases log one warning.
    EXPECT_FALSE(section.loadTomlBytes("[Quorvin.Presets]\n", "p"));
    EXPECT_TRUE(section.loadTomlBytes("[Quorvin.Presets.Background]\n", "p"));
    EXPECT_EQ(log.of('W').size(), 2u);
    EXPECT_TRUE(log.contains("No background definitions found in file 'p'."));
}

TEST(SurfacePresetSection, ReadsColoursAndClampsAlpha)
{
    std::vector<SurfacePreset> list;
    LogCapture log;
    SurfacePresetSection section(&list, "s", 2);
    // Only 'one' is kept. 'two' lacks its NegativeColor, and 'three' asks for the name "one",
    // which the first preset already holds through its key.
    EXPECT_TRUE(section.loadTomlBytes(R"(
[Quorvin.Presets.Surface.one]
PositiveColor = "#FF0000"
NegativeColor = "#0000FF"
Alpha = 3
[Quorvin.Presets.Surface.two]
PositiveColor = "#FF0000"
Alpha = 0.25
[Quorvin.Presets.Surface.three]
Name = "one"
PositiveColor = "#FF0000"
NegativeColor = "#0000FF"
)", "s"));
    ASSERT_EQ(list.size(), 1u);
    // Alpha = 3 is limited to 1, and the integer is accepted where a fraction is usual.
    EXPECT_EQ(list[0].alpha, 1.0f);
    EXPECT_EQ(list[0].origin, 2);
    EXPECT_TRUE(log.contains("No 'NegativeColor' entry found for 'two' in file 's'."));
    EXPECT_TRUE(log.contains("Surface style already defined."));
    EXPECT_TRUE(log.contains("Error while parsing the preset definition 'three' in file 's'."));
}
