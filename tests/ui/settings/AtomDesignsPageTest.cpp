// Atom designs: the file's import rules (hostile files included), the exported form and the
// rounding of radii, and apply reaching the per-element overrides.
#include "ui/settings/AtomDesignsPage.h"

#include "SettingsPagesFixture.h"
#include "settings/atomic/AtomicData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace settings_pages_test;

namespace {

AtomDesignTable zeroTable() { return AtomDesignTable{}; }

// Floats are compared exactly, without a tolerance, because a failed import must leave the table
// untouched and not merely close to what it was.
bool sameTable(const AtomDesignTable& a, const AtomDesignTable& b)
{
    // Row 0 is the dummy element "Q"; the other rows are indexed by atomic number, such as 26 for
    // iron.
    for (std::size_t z = 0; z < 128; ++z)
        if (!(a.color[z] == b.color[z]) || a.radius[z] != b.radius[z] || a.customColor[z] != b.customColor[z] ||
            a.customRadius[z] != b.customRadius[z])
            return false;
    return true;
}

} // namespace

TEST(AtomDesignsPage, FailedImportsLeaveTheTableAndSayWhy)
{
    setUpSettings();
    struct Case
    {
        std::string file;
        AtomDesignImportStatus status;
        const char* logged;
    };
    // The cases get further into the import one after another: no bytes, text that does not parse,
    // a root that is no object, a missing or wrongly typed "atomDesigns", and last a valid object
    // without a usable entry.
    const Case cases[] = {
        {"", AtomDesignImportStatus::Empty, "provided file is empty."},
        {"{\"atomDesigns\": {", AtomDesignImportStatus::InvalidJson, "invalid JSON syntax."},
        {"[1, 2]", AtomDesignImportStatus::NotAnObject, "not a JSON object."},
        {"{\"atomDesigns\": []}", AtomDesignImportStatus::MissingDesigns, "JSON missing 'atomDesigns' object."},
        {"{\"designs\": {}}", AtomDesignImportStatus::MissingDesigns, "JSON missing 'atomDesigns' object."},
        {"{\"atomDesigns\": {}}", AtomDesignImportStatus::NothingAccepted, "no element design found."},
        // Unknown keys are skipped (never row 0), values that are not objects too.
        {"{\"atomDesigns\": {\"Xx\": {\"radius\": 1}, \"Fe\": 3, \"Iron\": {\"radius\": 2}}}",
         AtomDesignImportStatus::NothingAccepted, "no element design found."},
    };
    for (const Case& c : cases) {
        AtomDesignTable table = zeroTable();
        // A value in row 0 exposes an unknown key that falls through to index 0: "Xx" with radius
        // 1 would turn this 0.5 into 1.
        table.radius[0] = 0.5f;
        const AtomDesignTable before = table;
        LogLines log;
        EXPECT_EQ(importAtomDesignFile(table, bytes(c.file)), c.status) << c.file;
        EXPECT_TRUE(sameTable(table, before)) << c.file;
        EXPECT_TRUE(log.contains(std::string("Import Atom Designs failed: ") + c.logged)) << c.file;
    }
}

TEST(AtomDesignsPage, ImportReadsKeysColoursAndRadiiWithinTheTableRules)
{
    setUpSettings();
    AtomDesignTable table = zeroTable();
    // Oxygen and carbon start with overrides set, so the test can tell an import that clears flags
    // from one that merely leaves them unset.
    table.radius[8] = 0.3f;
    table.customRadius[8] = true;
    table.customColor[6] = true;
    table.color[6] = {0.1f, 0.2f, 0.3f};
    LogLines log;
    // Keys match without regard to case. The radii -2 and 1e300 probe both ends of the range and
    // end up as 0 and 10000, although 1e300 does not even fit a float. The "settings" value is not
    // an object, which does not stop the import.
    const std::string file = R"({"atomDesigns": {
        "fe": {"color": [1.0, 0.5, 0.0], "radius": 1.5},
        "NA": {"color": [255, 128, 0]},
        "O":  {"color": "red"},
        "C":  {"radius": -2},
        "H":  {"radius": 1e300},
        "q":  {"radius": 0.25},
        "Zz": {"radius": 9}
    }, "settings": 7})";
    // One bad entry does not fail the file: "Zz" is logged and skipped, the unreadable colour of
    // "O" only affects that element, and the status is still Ok.
    ASSERT_EQ(importAtomDesignFile(table, bytes(file)), AtomDesignImportStatus::Ok);
    EXPECT_TRUE(log.contains("Zz"));

    EXPECT_TRUE(table.customColor[26]);  // lower-case key: iron
    EXPECT_FLOAT_EQ(table.color[26].g, 0.5f);  // floating-point numbers: 0 … 1
    EXPECT_FLOAT_EQ(table.radius[26], 1.5f);
    EXPECT_TRUE(table.customColor[11]);
    EXPECT_FLOAT_EQ(table.color[11].g, 128.0f / 255.0f);  // integers: 0 … 255
    EXPECT_FALSE(table.customRadius[11]);  // no radius: the override goes
    EXPECT_FALSE(table.customColor[8]);  // a colour that cannot be read clears the flag …
    EXPECT_FALSE(table.customRadius[8]);  // … and without "radius" the custom radius goes …
    EXPECT_FLOAT_EQ(table.radius[8], 0.3f);  // … while the value shown stays
    EXPECT_FLOAT_EQ(table.radius[6], 0.0f);  // clamped to [0, 10000]
    EXPECT_FALSE(table.customColor[6]);
    EXPECT_FLOAT_EQ(table.radius[1], 10000.0f);
    EXPECT_TRUE(table.customRadius[0]);  // "Q" names the dummy element
    EXPECT_FLOAT_EQ(table.radius[0], 0.25f);
}

TEST(AtomDesignsPage, ExportWritesOnlyOverridesWithRoundedRadii)
{
    setUpSettings();
    AtomDesignTable table = zeroTable();
    const std::string empty = atomDesignFileJson(table).dump();
    // rfind with position 0 compares the start of the text only. The expected prefix stops where
    // the version value begins, so a new version does not break the test.
    EXPECT_EQ(empty.rfind(R"({"atomDesigns":{},"settings":{"format":"1.0","program":"Quorvin","version":")", 0), 0u)
        << empty;

    // The custom flags decide what is written, not the values. Iron has only its radius flag set,
    // so its entry has no "color", and elements with neither flag are left out.
    table.customRadius[26] = true;
    table.radius[26] = 1.234567f;
    table.customColor[0] = true;
    // Colours are written as integers from 0 to 255: 0.5 * 255 is 127.5, which is rounded up to
    // 128.
    table.color[0] = {1.0f, 0.5f, 0.0f};
    const nlohmann::json file = atomDesignFileJson(table);
    // Comparing as double shows that the rounding happens in double precision. The float nearest
    // to 1.23457, widened to double, would differ from it and fail here.
    EXPECT_DOUBLE_EQ(file["atomDesigns"]["Fe"]["radius"].get<double>(), 1.23457);
    EXPECT_FALSE(file["atomDesigns"]["Fe"].contains("color"));
    EXPECT_EQ(file["atomDesigns"]["Q"]["color"], nlohmann::json::array({255, 128, 0}));

    // The round trip gives the same overrides back.
    AtomDesignTable back = zeroTable();
    ASSERT_EQ(importAtomDesignFile(back, bytes(file.dump())), AtomDesignImportStatus::Ok);
    EXPECT_TRUE(back.customRadius[26]);
    EXPECT_FLOAT_EQ(back.radius[26], 1.23457f);
    EXPECT_TRUE(back.customColor[0]);
}

TEST(AtomDesignsPage, ApplyStoresRoundedOverridesAndCancelDiscards)
{
    setUpSettings();
    AtomDesignsPage page;
    page.reload();
    EXPECT_FALSE(page.isModified());
    EXPECT_FLOAT_EQ(page.saved.radius[1], 0.2f);
    EXPECT_FLOAT_EQ(page.saved.radius[0], 0.1f);

    page.working.customRadius[26] = true;
    page.working.radius[26] = 1.234567f;
    EXPECT_TRUE(page.isModified());
    page.revert();
    EXPECT_FALSE(page.isModified());

    // The edit is made a second time because revert() threw the first one away.
    page.working.customRadius[26] = true;
    page.working.radius[26] = 1.234567f;
    page.apply();
    EXPECT_FALSE(page.isModified());
    // This has to be an ASSERT: at(26) on the next line throws if the entry is missing.
    ASSERT_EQ(atomicData().radiusOverrides().count(26), 1u);
    EXPECT_DOUBLE_EQ(atomicData().radiusOverrides().at(26), 1.23457);

    // A failed import through the dialog's callback reports failure and edits nothing.
    LoadFileDialogRequest request = page.importRequest();
    EXPECT_FALSE(request.onLoaded(bytes("not json")));
    EXPECT_FALSE(page.isModified());
    // An empty object for iron is still an accepted entry. Having no "radius", it takes away the
    // override applied above, and that is the modification seen next.
    EXPECT_TRUE(request.onLoaded(bytes(R"({"atomDesigns": {"Fe": {}}})")));
    EXPECT_TRUE(page.isModified());

    // Leave the process-wide overrides as they were.
    page.revert();
    // revert() goes back to the applied table, where the flag for iron is still set. Clearing the
    // flag and applying again is what removes the entry, which later tests in the same process
    // would otherwise see.
    page.working.customRadius[26] = false;
    page.apply();
    EXPECT_EQ(atomicData().radiusOverrides().count(26), 0u);
}
