// Bond design rules: built-ins, matching, and the "BondDesigns.json" round trip.
#include "settings/atomic/BondDesignRules.h"

#include "settings/SettingsTestEnv.h"
#include "settings/UserConfigFile.h"

#include <gtest/gtest.h>

#include "base/Notifications.h"
#include "common/FullFileSystem.h"

#include <cstring>
#include <nlohmann/json.hpp>

using namespace settings_test;

namespace {

// Checks how bond design rules choose the look of a bond and how the list travels to and from
// "BondDesigns.json". The matching tests use local vectors: a list is sorted by priority, then
// matchBondDesignIn() fills a BondDesign from a bond type and two atomic numbers. The file tests
// go through the process-wide list, which readBondDesignRules() fills and bondDesignRulesMutex()
// guards. What they leave in the user's Config directory would be read by later tests, so it is
// removed again.
const std::string kFixtures = std::string(QUORVIN_TEST_DATA_DIR) + "/settings/";

// Matches oxygen bonded to an element of group 1, with red first and blue second. The two
// conditions differ in kind: one names an element, the other a group.
BondDesignRule ohRule()
{
    BondDesignRule rule;
    rule.name = "O-H";
    rule.atomA.element = 8;
    rule.atomB.group = 1;
    rule.colors = std::pair{ColorRgba{1, 0, 0, 1}, ColorRgba{0, 0, 1, 1}};
    rule.priority = 50;
    return rule;
}

} // namespace

TEST(BondDesignRules, BuiltInRulesGiveTheirFragments)
{
    std::vector<BondDesignRule> list;
    setDefaultBondDesignRules(list);
    ASSERT_EQ(list.size(), 5u);
    BondDesign design;
    matchBondDesignIn(list, design, 10, 6, 7);
    EXPECT_EQ(design.fragments, 5);
    EXPECT_EQ(design.radius, 0.07f);
    EXPECT_EQ(design.firstColor, colorFromBytes(255, 140, 0));
    // The same object is used again on purpose: the 5 fragments of the previous match must be
    // overwritten with 1.
    matchBondDesignIn(list, design, 1, 6, 6);
    EXPECT_EQ(design.fragments, 1);
    EXPECT_TRUE(design.lighting);
}

TEST(BondDesignRules, ConditionsMatchEitherOrderAndKeepTheRulesColourOrder)
{
    std::vector<BondDesignRule> list{ohRule()};
    // The rule is written as oxygen then hydrogen, but the bond may name its atoms either way
    // round. Red stays first in both cases, so the colours follow the rule and not the order of
    // the atoms.
    for (const auto& [a, b] : {std::pair<std::uint8_t, std::uint8_t>{8, 1}, {1, 8}}) {
        BondDesign design;
        matchBondDesignIn(list, design, 1, a, b);
        EXPECT_EQ(design.firstColor, (ColorRgba{1, 0, 0, 1}));
        EXPECT_EQ(design.secondColor, (ColorRgba{0, 0, 1, 1}));
    }
    BondDesign design;
    // No rule applies to oxygen and carbon, so the design gets its default orange.
    matchBondDesignIn(list, design, 1, 8, 6);
    EXPECT_EQ(design.firstColor, colorFromBytes(255, 140, 0)) << "carbon is not in group 1";
    list[0].enabled = false;
    // The same atoms matched this rule in the loop above, so only the enabled flag can make the
    // difference.
    matchBondDesignIn(list, design, 1, 8, 1);
    EXPECT_EQ(design.firstColor, colorFromBytes(255, 140, 0)) << "a disabled rule never matches";
}

TEST(BondDesignRules, LowerPriorityWinsAfterSorting)
{
    BondDesignRule first = ohRule();
    first.fragments = 3;
    BondDesignRule second = ohRule();
    second.priority = 40;
    second.fragments = 4;
    // Both rules match the bond and the one with priority 40 stands second, so it wins only
    // because sorting moves it to the front.
    std::vector<BondDesignRule> list{first, second};
    sortBondDesignRules(list);
    BondDesign design;
    matchBondDesignIn(list, design, 1, 1, 8);
    EXPECT_EQ(design.fragments, 4);
}

TEST(BondDesignRules, ReadsTheFileFormat)
{
    // The last argument turns exceptions off: a parse error gives a discarded value, which the
    // next line tests.
    const auto root = nlohmann::json::parse(readFile(kFixtures + "BondDesigns.json"), nullptr, false);
    ASSERT_FALSE(root.is_discarded());
    auto rules = bondDesignRulesFromJson(root);
    ASSERT_EQ(rules.size(), 2u);
    // The indices used below refer to the sorted order.
    sortBondDesignRules(rules);
    EXPECT_EQ(rules[0].name, "O-H");
    EXPECT_EQ(rules[1].name, "Rule 2");
    // As a 32-bit unsigned value, -1 is 2^32 - 1 = 4294967295, the highest priority number there
    // is.
    EXPECT_EQ(rules[1].priority, 4294967295u) << "-1 read as unsigned sorts last";
    EXPECT_FALSE(rules[1].colors.has_value()) << "one colour is not a pair";
    EXPECT_EQ(rules[1].bondStyle, 1);
    EXPECT_EQ(rules[0].bondType, 1);
    EXPECT_EQ(rules[0].atomA.element, 8);
    EXPECT_EQ(rules[0].atomB.group, 1);
    EXPECT_EQ(rules[0].colors->first, (ColorRgba{1, 0, 0, 1}));

    const nlohmann::json written = bondDesignRulesToJson(rules);
    // The radius is written with four decimals. Compared as a double, it must be exactly 0.1235
    // and not a widened float, which would print a long tail of digits.
    EXPECT_EQ(written["bondDesigns"][0]["design"]["radius"].get<double>(), 0.1235);
    EXPECT_EQ(written["settings"]["program"], "Quorvin");
    // A rule without conditions still writes an object, an empty one, rather than null or no key.
    EXPECT_TRUE(written["bondDesigns"][1]["conditions"].is_object());
    EXPECT_TRUE(written["bondDesigns"][1]["conditions"].empty());
    EXPECT_NE(written.dump(4).find("\"radius\": 0.1235"), std::string::npos);
    auto back = bondDesignRulesFromJson(written);
    EXPECT_EQ(back[1], rules[1]);
}

TEST(BondDesignRules, ThreeColoursUseTheFirstTwoAndNonObjectsFallBack)
{
    auto rules = bondDesignRulesFromJson(nlohmann::json::parse(
        R"({"bondDesigns": [{"design": {"colors": [[1,2,3,4],[5,6,7,8],[9,9,9,9]]}}]})"));
    ASSERT_EQ(rules.size(), 1u);
    // File colours are bytes divided by 255. The second entry [5,6,7,8] becomes the second colour,
    // and the third entry is ignored.
    EXPECT_EQ(rules[0].colors->second, (ColorRgba{5 / 255.0f, 6 / 255.0f, 7 / 255.0f, 8 / 255.0f}));
    // Array entries that are not objects are skipped, which leaves an empty list here.
    EXPECT_TRUE(bondDesignRulesFromJson(nlohmann::json::parse(R"({"bondDesigns": [1, "x"]})")).empty());
}

TEST(BondDesignRules, UnreadableFileFallsBackAndIsNotOverwrittenAtShutdown)
{
    setUpDirectories();
    const std::string path = userConfigFilePath("BondDesigns.json");
    writeFile(path, "{ this is not json");
    {
        LogCapture log;
        readBondDesignRules();
        EXPECT_TRUE(log.contains("Failed to parse bond designs from file"));
        // The failed parse is logged as critical, and just once.
        EXPECT_EQ(log.of('C').size(), 1u);
    }
    {
        // The shared list may be read only under its mutex. The block ends the lock before the
        // list is replaced further down.
        std::shared_lock lock(bondDesignRulesMutex());
        EXPECT_EQ(bondDesignRules().size(), 5u);
    }
    // The list now holds the five built-ins; writing them here would destroy a file the user might
    // still repair.
    saveBondDesignsAtShutdown();
    EXPECT_EQ(readFile(path), "{ this is not json") << "the user's file is kept";

    // An explicit change writes the file, keeping the unreadable original aside.
    std::vector<BondDesignRule> rules{ohRule()};
    replaceBondDesignRules(rules);
    EXPECT_EQ(readFile(path + ".bak"), "{ this is not json");
    // Reads the new file back from disk, so the checks below cover what was written and not only
    // the list in memory.
    readBondDesignRules();
    std::shared_lock lock(bondDesignRulesMutex());
    ASSERT_EQ(bondDesignRules().size(), 1u);
    EXPECT_EQ(bondDesignRules()[0].name, "O-H");
    lock.unlock();
    fs::remove(path);
    fs::remove(path + ".bak");
}

TEST(BondDesignRules, MissingFileGivesBuiltInsAndIsWrittenAtShutdown)
{
    setUpDirectories();
    const std::string path = userConfigFilePath("BondDesigns.json");
    // Removing a file that does not exist is no error, so the test does not depend on what ran
    // before it.
    fs::remove(path);
    readBondDesignRules();
    // Unlike an unreadable file, a missing one holds nothing to lose, so the built-ins are written
    // out.
    saveBondDesignsAtShutdown();
    const auto root = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root["bondDesigns"].size(), 5u);
    EXPECT_EQ(root["bondDesigns"][0]["tag"], "Hydrogen Bonds");
    fs::remove(path);
}

// A rule list that cannot be written (a full disk) keeps the old file and tells the user the path
// and the reason, not only the log.
TEST(BondDesignRules, AFailedWriteKeepsTheFileAndTellsTheUser)
{
    setUpDirectories();
    readBondDesignRules();
    test_support::FullFileSystem disk(fs::path(std::getenv("TMPDIR")) / "bond-designs-full");
    // The old content has to be in place before the disk is filled, as there is no room for it
    // afterwards.
    disk.place("BondDesigns.json", "{}");
    disk.fill();
    // Cleared just before the write, so the count below covers only the toast of this failure.
    clearNotifications();
    const std::string path = (disk.folder() / "BondDesigns.json").string();
    writeBondDesignsTo(bondDesignRules(), path);
    disk.unfill();
    // The old content is intact: the failed write neither emptied nor shortened the file.
    EXPECT_EQ(readFile(path), "{}");
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text,
              "A settings file could not be saved.\n" + path + ": " + std::strerror(disk.expectedError()));
    // Notifications are shared by the process, so none is left for the next test.
    clearNotifications();
}
