// Per-element overrides and the "Radii.toml" tables.
#include "settings/atomic/AtomicData.h"

#include "settings/SettingsTestEnv.h"
#include "settings/DocumentServices.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace settings_test;

namespace {

class AtomicDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpDirectories();
        removeSettingGroup(settings(), "AtomColors");
        removeSettingGroup(settings(), "AtomRadii");
    }
};

} // namespace

TEST_F(AtomicDataTest, DefaultDisplayRadiusAndTableFallbacks)
{
    AtomicData data;
    // Element 0 is a valid number with a display radius of its own.
    EXPECT_DOUBLE_EQ(data.atomRadius(0), 0.1);
    EXPECT_DOUBLE_EQ(data.atomRadius(1), 0.2);
    EXPECT_NEAR(data.atomRadius(6), 0.34, 1e-7);
    // 119 lies beyond the last element: the display radius answers 0, whereas the van der Waals
    // radius below falls back to 2.25.
    EXPECT_EQ(data.atomRadius(119), 0.0);
    EXPECT_DOUBLE_EQ(data.vdwRadius(200), static_cast<double>(2.25f));
    EXPECT_DOUBLE_EQ(data.covalentRadius(6), static_cast<double>(0.75f));
}

TEST_F(AtomicDataTest, RadiiTomlTakesOnlyPositiveFloatsUnderElementKeys)
{
    AtomicData data;
    data.loadRadiiFromToml(R"(
[Quorvin.AtomicData.vdWRadii]
Fe = 2
fe = 2.0
C = 2.0
Q = 0.5
118 = 2.5
119 = 3.0
-1 = 3.0
"+5" = 3.0
" 5" = 3.0
Xx = 3.0
N = 0.0
O = -1.0
S = inf
P = nan

[Quorvin.AtomicData.CovalentRadii]
26 = 1.9
Fe = 2.1
)");
    EXPECT_DOUBLE_EQ(data.vdwRadius(26), 2.0);
    // "Q" is the symbol of element 0.
    EXPECT_DOUBLE_EQ(data.vdwRadius(0), 0.5);
    // A key may be an atomic number instead of a symbol; 118 is the highest one taken, and the 119
    // and -1 lines must do no harm.
    EXPECT_DOUBLE_EQ(data.vdwRadius(118), 2.5);
    // The expected value is widened from float because 1.92f and the double 1.92 differ by more
    // than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(data.vdwRadius(5), static_cast<double>(1.92f));   // "+5" and " 5" skipped
    EXPECT_DOUBLE_EQ(data.vdwRadius(7), static_cast<double>(1.55f));   // 0 skipped
    EXPECT_DOUBLE_EQ(data.vdwRadius(8), static_cast<double>(1.52f));   // negative skipped
    EXPECT_DOUBLE_EQ(data.vdwRadius(16), static_cast<double>(1.8f));   // infinite skipped
    EXPECT_DOUBLE_EQ(data.vdwRadius(15), static_cast<double>(1.8f));   // NaN skipped
    // Both keys name iron. The later one overwrites the earlier, so 2.1 replaces 1.9.
    EXPECT_DOUBLE_EQ(data.covalentRadius(26), 2.1);                    // "Fe" sorts after "26"
    EXPECT_NEAR(data.atomRadius(6), 0.34, 1e-7) << "the display radius ignores Radii.toml";
}

TEST_F(AtomicDataTest, UnknownColourKeyIsReportedAndDroppedAtTheNextSave)
{
    SettingsStore& store = settings();
    // Symbols are case-sensitive: "q" is unknown, while "Q" below is element 0.
    setSettingColorRgb(store, "AtomColors", "q", {1, 0, 0});
    setSettingColorRgb(store, "AtomColors", "Q", {0, 1, 0});
    setSettingColorRgb(store, "AtomColors", "Fe", {0, 0, 1});
    setSettingDouble(store, "AtomRadii", "C", 0.5);
    AtomicData data;
    {
        LogCapture log;
        data.loadOverridesFromSettings();
        EXPECT_TRUE(log.contains("Unknown element type 'q'."));
    }
    // Green comes from "Q"; red would mean that the entry "q" had been used.
    EXPECT_EQ(data.atomColor(0), (ColorRgba{0, 1, 0, 1}));
    EXPECT_EQ(data.atomColor(26), (ColorRgba{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(data.atomRadius(6), 0.5);
    // The group is rewritten from the accepted overrides, so the unknown "q" disappears from the
    // store.
    saveAtomOverrides(data);
    std::vector<std::string> keys = settingGroupKeys(store, "AtomColors");
    // Sorted first, so the check does not depend on the order in which the store lists its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Fe", "Q"}));
    EXPECT_EQ(getSettingString(store, "AtomColors", "Fe", {}), "#0000ff");
}

// A radius the user wrote into "AtomRadii", or that an imported design file gave, is brought
// into what the atom's properties accept where it comes in: no structure, and so no document,
// ever holds one beyond it.
TEST_F(AtomicDataTest, RadiusOverridesAreBoundedWhereTheyComeIn)
{
    SettingsStore& store = settings();
    // The accepted range is 0 to 10000 with both ends included: 1e30 becomes 10000 and -1 becomes
    // 0, each with a warning, while exactly 10000 passes without one.
    const struct
    {
        const char* symbol;
        std::uint8_t z;
        const char* written;   // as in the settings file
        double radius;
        bool warned;
    } cases[] = {
        {"C", 6, "0.5", 0.5, false},
        {"Fe", 26, "1e30", 10000.0, true},
        {"O", 8, "-1", 0.0, true},
        {"N", 7, "10000", 10000.0, false},
    };
    for (const auto& c : cases)
        setSettingString(store, "AtomRadii", c.symbol, c.written);
    AtomicData data;
    {
        LogCapture log;
        data.loadOverridesFromSettings();
        // All four radii are loaded under one capture, so each message is told apart by the symbol
        // it quotes.
        for (const auto& c : cases)
            EXPECT_EQ(log.contains(std::string("of '") + c.symbol + "' in the settings group \"AtomRadii\" is out of "
                                   "range"),
                      c.warned)
                << c.symbol;
    }
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(data.atomRadius(c.z), c.radius) << c.symbol;

    // Indexed by atomic number. An entry with neither flag set overrides nothing, so only hydrogen
    // is changed here.
    std::array<AtomicData::Override, 128> overrides{};
    overrides[1].hasRadius = true;
    overrides[1].radius = 1e30;
    data.replaceOverrides(overrides);
    EXPECT_DOUBLE_EQ(data.atomRadius(1), 10000.0);
    // The bounded value is stored too, not the 1e30 that was passed in.
    EXPECT_DOUBLE_EQ(getSettingDouble(store, "AtomRadii", "H", 0.0), 10000.0);
}

TEST_F(AtomicDataTest, ReplacingOverridesRewritesTheSettingsGroups)
{
    AtomicData data;
    std::array<AtomicData::Override, 128> overrides{};
    // Colour and radius have separate flags: oxygen gets only a colour, and hydrogen below only a
    // radius.
    overrides[8].hasColor = true;
    overrides[8].color = {0.5f, 0.5f, 0.5f};
    overrides[1].hasRadius = true;
    overrides[1].radius = 0.3;
    data.replaceOverrides(overrides);
    EXPECT_EQ(data.colorOverrides().count(8), 1u);
    EXPECT_EQ(data.colorOverrides().count(1), 0u);
    EXPECT_DOUBLE_EQ(data.atomRadius(1), 0.3);
    // Each group holds exactly the elements whose flag is set, which also shows that entries are
    // stored under the symbol.
    EXPECT_EQ(settingGroupKeys(settings(), "AtomColors"), std::vector<std::string>{"O"});
    EXPECT_EQ(settingGroupKeys(settings(), "AtomRadii"), std::vector<std::string>{"H"});
}

TEST_F(AtomicDataTest, DocumentServicesAnswerFromTheStore)
{
    const DocumentServices services = defaultDocumentServices();
    ASSERT_NE(services.normalizedRadius, nullptr);
    // A service may be a null pointer, so a caller has to test it before the call.
    EXPECT_EQ(services.writeDocumentHeader, nullptr);
    // A real element, element 0 and a number outside the table all give the same answer.
    for (const unsigned z : {1u, 0u, 255u})
        EXPECT_EQ(services.normalizedRadius(static_cast<std::uint8_t>(z)), 1.0);
    EXPECT_EQ(services.atomicMass(0), 0.0);
    EXPECT_DOUBLE_EQ(services.atomicMass(1), static_cast<double>(1.00794f));
    EXPECT_EQ(services.atomColor(0), colorFromBytes(17, 127, 178));
    EXPECT_DOUBLE_EQ(services.vdwRadius(200), static_cast<double>(2.25f));
    BackgroundRecord background;
    // Starts from a type above 5, so the check below passes only if the service overwrites it.
    background.type = 9;
    services.defaultBackground(background);
    EXPECT_LE(background.type, 5);
    EXPECT_EQ(background.firstColor.a, 1.0f);
}

TEST_F(AtomicDataTest, ReadersMayRunWhileTheOverridesAreReplaced)
{
    AtomicData data;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    // Four threads read every entry while the main thread replaces the whole table again and
    // again.
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            double sum = 0.0;
            // The flag is tested once per pass, so a reader finishes all 128 elements before it
            // stops.
            while (!stop.load())
                for (unsigned z = 0; z < 128; ++z)
                    sum += data.atomColor(static_cast<std::uint8_t>(z)).r + data.atomRadius(static_cast<std::uint8_t>(z));
            EXPECT_GE(sum, 0.0);
        });
    std::array<AtomicData::Override, 128> overrides{};
    for (int round = 0; round < 20; ++round) {
        for (auto& o : overrides) {
            // Colours are set in every second round and radii in every third, so the rounds go
            // through all four combinations. The last round is 19: 19 % 2 = 1 and 19 % 3 = 1, so
            // it sets neither.
            o.hasColor = round % 2 == 0;
            o.hasRadius = round % 3 == 0;
            o.radius = 0.5;
        }
        data.replaceOverrides(overrides);
    }
    // Must come before the joins, because the readers loop until they see it.
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_DOUBLE_EQ(data.atomRadius(8), AtomicData::defaultDisplayRadius(8)) << "the last round has no radii";
}
