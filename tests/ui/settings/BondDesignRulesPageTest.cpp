// Bond design rules: the list's add/remove and selection, apply writing the sorted list, and
// the bond design file's import (hostile values kept in range) and export.
#include "ui/settings/BondDesignRulesPage.h"

#include "SettingsPagesFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

using namespace settings_pages_test;

namespace {

// Restores the process-wide rule list after a test that applies.
struct RuleListGuard
{
    // The list is copied under a shared lock, which is released when the constructor ends, so the
    // guard does not hold the mutex while the test runs.
    RuleListGuard()
    {
        std::shared_lock lock(bondDesignRulesMutex());
        rules = bondDesignRules();
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~RuleListGuard() { replaceBondDesignRules(rules); }
    std::vector<BondDesignRule> rules;
};

} // namespace

TEST(BondDesignRulesPage, AddAndRemoveKeepASensibleSelection)
{
    BondDesignRulesPage page;
    page.addRule();
    page.addRule();
    ASSERT_EQ(page.working.size(), 2u);
    EXPECT_EQ(page.working[0].name, "Rule 1");
    EXPECT_EQ(page.working[1].name, "Rule 2");
    EXPECT_EQ(page.working[1].priority, 100u);
    EXPECT_TRUE(page.working[1].enabled);
    // The selection is an index into working, with -1 for none. A new rule is appended and
    // selected, so two calls give index 1.
    EXPECT_EQ(page.selection, 1);
    EXPECT_TRUE(page.isModified());

    page.selection = 0;
    page.removeSelectedRule();  // the second rule moves up and stays selected
    ASSERT_EQ(page.working.size(), 1u);
    EXPECT_EQ(page.working[0].name, "Rule 2");
    EXPECT_EQ(page.selection, 0);
    page.removeSelectedRule();
    EXPECT_TRUE(page.working.empty());
    EXPECT_EQ(page.selection, -1);
    page.removeSelectedRule();  // nothing selected: nothing happens
    EXPECT_EQ(page.selection, -1);
}

TEST(BondDesignRulesPage, ApplySortsByPriorityAndWritesTheFile)
{
    setUpSettings();
    // The guard must exist before apply() replaces the shared list, or it would copy the test's
    // own rules.
    RuleListGuard guard;
    BondDesignRulesPage page;
    page.reload();
    // reload() may bring in rules that are already in force; clearing them makes the indices and
    // the name "Rule 1" predictable.
    page.working.clear();
    page.addRule();
    // Rule 1 gets 200 and Rule 2 gets 50, the reverse of sorted order, so apply() has to swap them
    // and Rule 1 ends up at index 1.
    page.working[0].priority = 200;
    page.addRule();
    page.working[1].priority = 50;
    page.apply();
    EXPECT_FALSE(page.isModified());
    // Sorting moves the rules, so an index kept from before could point at a different one;
    // apply() drops the selection instead.
    EXPECT_EQ(page.selection, -1);
    ASSERT_EQ(page.working.size(), 2u);
    EXPECT_EQ(page.working[0].priority, 50u);

    // With false as the last argument, parse returns a discarded value on bad text instead of
    // throwing, and is_object() below then reports it as a normal failure.
    const nlohmann::json written = nlohmann::json::parse(readFile(userConfigDir() / "BondDesigns.json"), nullptr, false);
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["bondDesigns"][0]["priority"], 50);
    EXPECT_EQ(written["bondDesigns"][1]["tag"], "Rule 1");
    // Declared after the guard, this lock is destroyed first, so the mutex is released before the
    // guard's destructor replaces the list.
    std::shared_lock lock(bondDesignRulesMutex());
    EXPECT_EQ(bondDesignRules().front().priority, 50u);
}

TEST(BondDesignRulesPage, ImportKeepsRuleObjectsAndHoldsValuesInRange)
{
    setUpSettings();
    BondDesignRulesPage page;
    // The 7 and the "x" are dropped and the two objects kept. Out-of-range numbers move to the
    // nearest limit: fragments 0 becomes 1 and 300 becomes 255, bondStyle 9 becomes 2 and -4
    // becomes 0, and the radius -1.5 becomes 0.
    const std::string file = R"({"bondDesigns": [
        7,
        {"tag": "A", "priority": 5, "design": {"colors": [[255, 0, 0, 255]], "fragments": 0, "bondStyle": 9,
                                               "radius": -1.5}},
        "x",
        {"tag": "B", "design": {"fragments": 300, "bondStyle": -4, "radius": 0.123456,
                                "colors": [[1.0, 0.0, 0.0, 1.0], "bad"]},
         "conditions": {"type": 2, "atomA": {"type": 26, "isMetal": true}}}
    ]})";
    ASSERT_EQ(page.importBondDesignFile(bytes(file)), BondDesignImportStatus::Ok);
    ASSERT_EQ(page.working.size(), 2u);
    EXPECT_EQ(page.selection, 0);
    const BondDesignRule& a = page.working[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.priority, 5u);
    EXPECT_FALSE(a.colors.has_value());  // a colours array of one element sets nothing
    EXPECT_EQ(a.fragments, std::optional<std::uint8_t>(1));  // the renderer divides by it
    EXPECT_EQ(a.bondStyle, std::optional<std::int32_t>(2));
    EXPECT_EQ(a.radius, std::optional<float>(0.0f));
    const BondDesignRule& b = page.working[1];
    EXPECT_EQ(b.fragments, std::optional<std::uint8_t>(255));
    EXPECT_EQ(b.bondStyle, std::optional<std::int32_t>(0));
    // The lines below dereference the optional, which is undefined when it is empty, so a missing
    // value must end the test here.
    ASSERT_TRUE(b.colors.has_value());
    EXPECT_FLOAT_EQ(b.colors->first.r, 1.0f);
    EXPECT_EQ(b.colors->second, bondRuleOrange());  // an unreadable colour gives orange
    EXPECT_EQ(b.bondType, std::optional<std::uint8_t>(2));
    EXPECT_EQ(b.atomA.element, std::optional<std::uint8_t>(26));
    EXPECT_EQ(b.atomA.metal, std::optional<bool>(true));
}

TEST(BondDesignRulesPage, FailedImportsLeaveTheListAndReportFailure)
{
    setUpSettings();
    struct Case
    {
        std::string file;
        BondDesignImportStatus status;
    };
    // The last case has the right array but no object in it, which counts as a failure and not as
    // an empty list.
    const Case cases[] = {
        {"", BondDesignImportStatus::Empty},
        {"{\"bondDesigns\": [", BondDesignImportStatus::InvalidJson},
        {"\"text\"", BondDesignImportStatus::NotAnObject},
        {"{\"bondDesigns\": {}}", BondDesignImportStatus::MissingDesigns},
        {"{\"bondDesigns\": [1, \"two\", null]}", BondDesignImportStatus::NothingAccepted},
    };
    BondDesignRulesPage page;
    // With one rule already there, an import that empties or extends the list before it fails is
    // noticed.
    page.addRule();
    for (const Case& c : cases) {
        LogLines log;
        EXPECT_EQ(page.importBondDesignFile(bytes(c.file)), c.status) << c.file;
        ASSERT_EQ(page.working.size(), 1u) << c.file;
        EXPECT_EQ(page.working[0].name, "Rule 1");
        EXPECT_TRUE(log.contains("Import Bond Designs failed")) << c.file;
    }
    // "{}" parses but has no "bondDesigns", so the dialog's callback must pass the failure on as
    // false.
    EXPECT_FALSE(page.importRequest().onLoaded(bytes("{}")));
}

TEST(BondDesignRulesPage, ExportIsIndentedByFourAndReadsBack)
{
    setUpSettings();
    BondDesignRulesPage page;
    page.addRule();
    page.working[0].radius = 0.123456f;
    page.working[0].colors = std::pair{bondRuleOrange(), bondRuleOrange()};
    const SaveFileDialogRequest request = page.exportRequest();
    const std::string text(request.bytes.begin(), request.bytes.end());
    // Only the start is compared, which is enough to pin the indentation: four spaces for the key,
    // eight for the first rule.
    EXPECT_EQ(text.rfind("{\n    \"bondDesigns\": [\n        {", 0), 0u) << text.substr(0, 60);
    EXPECT_EQ(request.title, "Export Bond Designs...");

    // A second page is used, so that nothing left in the exporting page can make the read-back
    // succeed.
    BondDesignRulesPage other;
    ASSERT_EQ(other.importBondDesignFile(request.bytes), BondDesignImportStatus::Ok);
    ASSERT_EQ(other.working.size(), 1u);
    EXPECT_FLOAT_EQ(*other.working[0].radius, 0.1235f);
    // Differences the file cannot show do not count as edits.
    other.saved = other.working;
    // 0.12351 is written to the file as 0.1235, the same as the baseline, so this must not count
    // as a change.
    other.working[0].radius = 0.12351f;
    EXPECT_FALSE(other.isModified());
}
