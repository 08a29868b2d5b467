// The Bonds list in a headless GUI context: its settings group read with clamps, the hyphen of the
// query matching the labels' dash, the type filter and its mode items, lengths in pm sorted as in
// Å, and the copies of the rows as listed.
#include "ui/tools/ImGuiLayerBondList.h"

#include "ListWindowFixture.h"
#include "chemistry/BondManager.h"
#include "common/TextLines.h"
#include "scene/Components.h"
#include "scene/EntityHandle.h"
#include "scene/atoms/AtomManager.h"
#include "scene/bonds/BondComponents.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace {

using namespace Tolmerand::UI;

struct ImGuiLayerBondListTest : ListWindowFixture {
    void SetUp() override
    {
        ListWindowFixture::SetUp();
        Structure& s = *structure;
        c1 = s.atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
        c2 = s.atomManager.createAtom(6, {1.54, 0, 0}, "C2", AtomKind::SceneAtom).entity;
        o1 = s.atomManager.createAtom(8, {0, 1.2, 0}, "O1", AtomKind::SceneAtom).entity;
        cc = bond(c1, c2, 1, "C1\u2013C2", 1.54f);
        co = bond(c1, o1, 2, "C1\u2013O1", 1.20f);
    }
    entt::entity bond(entt::entity a, entt::entity b, std::uint8_t type, const char* label, float length)
    {
        const entt::entity e = structure->bondManager->createBond(a, b, type, BondCreationMode::Create).entity;
        EntityHandle(structure.get(), e).setTag(label);
        // The registry is changed under the exclusive lock. Replacing as well as adding makes the
        // given length hold whether or not creating the bond already attached one.
        std::unique_lock hold(structure->lock);
        structure->registry.emplace_or_replace<Scene::LengthComponent>(e, Scene::LengthComponent{length});
        return e;
    }
    // Joins the labels in row order with a space after each, so expected strings end in a space
    // and an empty list gives an empty string.
    std::string labels()
    {
        std::string out;
        for (const entt::entity e : window.rows)
            out += EntityHandle(structure.get(), e).getTag() + " ";
        return out;
    }

    entt::entity c1{}, c2{}, o1{}, cc{}, co{};
    ImGuiLayerBondList window{nullptr, documents, nullptr, &actions};
};

TEST_F(ImGuiLayerBondListTest, SettingsAreReadWithTheirClamps)
{
    struct Case {
        int filter, mode, precision;
        int expectedFilter, expectedMode, expectedPrecision;
    };
    // The cases go past both ends of each range: the filter stays within 0 to 255, the mode within
    // 0 to 1 and the precision within 1 to 8. The last case lies inside all three and comes back
    // unchanged.
    for (const Case c : {Case{300, 2, 0, 255, 1, 1}, Case{-5, -1, 12, 0, 0, 8}, Case{10, 1, 4, 10, 1, 4}}) {
        setSettingInt(settings(), "BondList", "Filter", c.filter);
        setSettingInt(settings(), "BondList", "Mode", c.mode);
        setSettingInt(settings(), "BondList", "Precision", c.precision);
        const ImGuiLayerBondList read(nullptr, documents, &settings());
        EXPECT_EQ(read.bondTypeFilter, c.expectedFilter) << c.filter;
        EXPECT_EQ(read.mode, c.expectedMode) << c.mode;
        EXPECT_EQ(read.precision, c.expectedPrecision) << c.precision;
        EXPECT_EQ(read.drawOrder, 101);
    }
}

TEST_F(ImGuiLayerBondListTest, TheQueryAndTheTypeFilterChooseTheRows)
{
    struct Case {
        const char* filter;
        std::uint8_t type;
        const char* rows;
    };
    // A row must pass both the query and the type. "C1-C2" with type 2 therefore lists nothing,
    // although each condition alone finds a bond.
    const Case cases[] = {
        {"", kNoBondTypeFilter, "C1\u2013C2 C1\u2013O1 "},
        {"C1-C2", kNoBondTypeFilter, "C1\u2013C2 "},   // the typed hyphen matches the dash
        {"C1\u2013C2", kNoBondTypeFilter, "C1\u2013C2 "},
        {"c1", kNoBondTypeFilter, ""},                  // case-sensitive
        {"", 2, "C1\u2013O1 "},
        {"C1-C2", 2, ""},
        {"", 7, ""},
    };
    for (const Case& c : cases) {
        window.filter = c.filter;
        window.bondTypeFilter = c.type;
        window.needsRebuild = true;
        drawFrame(window);
        // The type is widened to int because a std::uint8_t would be streamed as a character, not
        // as a number.
        EXPECT_EQ(labels(), c.rows) << c.filter << " " << int{c.type};
    }
}

TEST_F(ImGuiLayerBondListTest, LengthsInPicometresSortAsInAngstrom)
{
    window.useAngstrom = false;
    drawFrame(window);
    BondListRow row;
    {
        // Reading the row from the registry needs only the shared lock, which is released before
        // the next frame is drawn.
        std::shared_lock hold(structure->lock);
        ASSERT_TRUE(readBondListRow(*structure, cc, row));
    }
    // 1.54 Å times 100 is 154 pm, written here with three decimals.
    EXPECT_EQ(window.distanceCell(row), "154.000");
    EXPECT_EQ(row.atom1, "C1");
    EXPECT_EQ(row.atom2, "C2");
    std::string orders[2];
    for (const bool angstrom : {true, false}) {
        window.useAngstrom = angstrom;
        sortBy(kBondDistanceColumn, true);
        drawFrame(window);
        drawFrame(window);
        orders[angstrom ? 0 : 1] = labels();
    }
    // Ascending order puts 1.20 before 1.54, the reverse of the order of creation, so an unsorted
    // list would fail here.
    EXPECT_EQ(orders[0], "C1\u2013O1 C1\u2013C2 ");
    EXPECT_EQ(orders[1], orders[0]);
    // The loop ends with picometres switched on, so the copy carries 154.000 and not 1.540.
    EXPECT_NE(window.copyText(TableCopyFormat::TSV).find("154.000\tsingle"), std::string::npos);
}

TEST_F(ImGuiLayerBondListTest, TheTextCopyRuleIsTheLineLength)
{
    window.showAtoms = true;
    drawFrame(window);
    const std::vector<std::string> text = testtext::lines(window.copyText(TableCopyFormat::Text));
    ASSERT_EQ(text.size(), 6u);
    // wb 8 (the labels have 7 bytes), d 9 + 1, type 14, atoms 6 + 6 + 2.
    const std::size_t l = 8 + 9 + 1 + 14 + 14;
    EXPECT_EQ(text[0], std::string(l, '-'));
    EXPECT_EQ(text[5], text[0]);
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are
    // 10. The label C1–C2 has 7 bytes but 5 characters, as its dash takes three bytes.
    const auto characters = [](const std::string& line) {
        return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    for (const std::size_t row : {3u, 4u}) {
        EXPECT_EQ(characters(text[row]), l + 1) << text[row];
        EXPECT_EQ(text[row].back(), ' ');
    }
}

}  // namespace
