// The CHN window in a headless GUI context: the copied analysis of benzene, attached hydrogens
// of a half-occupied methyl carbon, the table's lines with and without a Sum, and the failed copy.
#include "ui/tools/ImGuiLayerCHN.h"

#include "AnalysisWindowFixture.h"
#include "base/Notifications.h"

namespace {

using namespace Tolmerand::UI;

// Checks the elemental analysis at two levels: the window, drawn over atoms added to the fixture's
// structure, and chnTableLines, called directly with hand-made rows. Drawing computes the rows,
// the formula and the total mass, and copying then uses that result, so each window test draws
// before it reads or copies. The copy tests look at both the clipboard and the notifications,
// which they clear beforehand so that exactly one message can be expected.
constexpr std::uint8_t kH = 1, kC = 6, kO = 8;

struct ImGuiLayerCHNTest : AnalysisWindowFixture {
    // Sorts the pools before drawing if that was requested, so a test can add atoms and draw at
    // once.
    void drawFrame()
    {
        (void)sortPoolsIfRequested(*structure);
        frame([&] { window.draw(); });
    }
    // Returns null for an element that is not listed. The pointer leads into the window's rows, so
    // look it up again after a frame that may have rebuilt them.
    const ChnRow* row(std::uint8_t element) const
    {
        for (const ChnRow& r : window.rows)
            if (r.element == element)
                return &r;
        return nullptr;
    }

    ImGuiLayerCHN window{nullptr, documents};
};

TEST_F(ImGuiLayerCHNTest, BenzeneCopiesItsAnalysisLine)
{
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees place six carbons on a ring of radius 1.39 and each hydrogen 1.08
        // further out on the same ray.
        const double t = 3.14159265358979 * i / 3.0;
        atom(kC, {1.39 * std::cos(t), 1.39 * std::sin(t), 0}, "C");
        atom(kH, {2.47 * std::cos(t), 2.47 * std::sin(t), 0}, "H");
    }
    drawFrame();
    EXPECT_EQ(window.atomSet, ChnAtomSet::Displayed);   // a molecule: no unit cell
    EXPECT_EQ(window.formula, "C6 H6");
    // Six hydrogens weigh 6 × 1.00794 = 6.05, and 6.05 / 78.11 gives 7.74 %; carbon holds the
    // remaining 92.26 %.
    EXPECT_EQ(window.analysisText(), "Anal. calcd. (%) for C6 H6 (78.11 g/mol): C 92.26, H 7.74.");

    clearNotifications();
    window.copyAnalysis();
    EXPECT_STREQ(ImGui::GetClipboardText(), window.analysisText().c_str());
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Success);
    EXPECT_EQ(toasts[0].text, "CHN analysis successfully copied to clipboard.");
}

TEST_F(ImGuiLayerCHNTest, AttachedHydrogensMoveTheirMassAndCountHalvedByOccupancyCountsNot)
{
    const entt::entity c = atom(kC, {0, 0, 0}, "C1");
    double carbonWithHydrogens = 0.0;
    {
        std::unique_lock hold(structure->lock);
        AtomEntity methyl(structure.get(), c);
        methyl.setAttachedHydrogens(3);
        methyl.setOccupancy(0.5f);
        // The carbon's weighted mass with its hydrogens is taken before drawing, as the total that
        // the split into two rows must preserve.
        carbonWithHydrogens = static_cast<double>(methyl.getWeightedMass());
    }
    drawFrame();
    const ChnRow* carbon = row(kC);
    const ChnRow* hydrogen = row(kH);
    ASSERT_NE(carbon, nullptr);
    ASSERT_NE(hydrogen, nullptr);
    // Three hydrogens at occupancy 0.5 weigh as much as 1.5 whole ones. The float literal keeps
    // the rounding of single precision, whose error can exceed the tolerance of 1e-9 used below.
    const double moved = 1.5 * static_cast<double>(1.00794f);
    EXPECT_EQ(carbon->count, 1);
    EXPECT_EQ(hydrogen->count, 3);
    EXPECT_NEAR(hydrogen->mass, moved, 1e-9);
    // What hydrogen gains is taken from carbon, so no mass is counted twice and the total stays
    // the same.
    EXPECT_NEAR(carbon->mass, carbonWithHydrogens - moved, 1e-9);
    EXPECT_NEAR(window.totalMass, carbonWithHydrogens, 1e-9);
    EXPECT_EQ(window.rows.front().element, kC);   // carbon first, then hydrogen

    // Another occupancy changes the set's mass, which rebuilds the rows in the next frame.
    {
        std::unique_lock hold(structure->lock);
        AtomEntity(structure.get(), c).setOccupancy(1.0f);
    }
    drawFrame();
    // Going from occupancy 0.5 to 1.0 doubles the hydrogen mass from 1.5 to 3 atomic masses.
    EXPECT_NEAR(row(kH)->mass, 2.0 * moved, 1e-9);
}

TEST(ChnTableLines, SumOnlyBesideASecondElementAndOverTheListedRows)
{
    const std::vector<ChnRow> carbonOnly{{24.0, 2, kC}};
    const std::vector<ChnRow> withOxygen{{12.0, 1, kC}, {4.0, 4, kH}, {16.0, 1, kO}};
    struct Case {
        const std::vector<ChnRow>* rows;
        ChnElementFilter filter;
        double totalMass;
        std::vector<std::string> labels;
        std::int64_t sumCount;
        double sumPercent;
    };
    // Percentages refer to the mass of the whole set, not to the listed rows. With oxygen hidden,
    // carbon and hydrogen give (12 + 4) / 32 = 50 % and a count of 1 + 4 = 5, while the Sum line
    // still shows the mass 32. A total of zero, which could not serve as a divisor, yields no
    // lines.
    const Case cases[] = {
        {&carbonOnly, ChnElementFilter::ChnOnly, 24.0, {"C"}, 0, 0.0},
        {&withOxygen, ChnElementFilter::AllElements, 32.0, {"C", "H", "O", "Sum"}, 6, 100.0},
        {&withOxygen, ChnElementFilter::ChnOnly, 32.0, {"C", "H", "Sum"}, 5, 50.0},
        {&withOxygen, ChnElementFilter::AllElements, 0.0, {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<ChnTableLine> lines = chnTableLines(*c.rows, c.filter, c.totalMass);
        // Must stop the test on a mismatch, because the loop below indexes the expected labels by
        // the number of lines.
        ASSERT_EQ(lines.size(), c.labels.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].label, c.labels[i]);
        // Two cases have no Sum line, and one of them has no lines at all, where back() would be
        // undefined.
        if (!lines.empty() && lines.back().label == "Sum") {
            EXPECT_EQ(lines.back().count, c.sumCount);
            EXPECT_DOUBLE_EQ(lines.back().percent, c.sumPercent);
            EXPECT_DOUBLE_EQ(lines.back().mass, c.totalMass);   // the whole set's mass
        }
    }
}

TEST_F(ImGuiLayerCHNTest, CopyWithoutAnalysisReportsAnErrorThatStays)
{
    drawFrame();   // no atoms: no mass
    // A known text on the clipboard shows afterwards that the failed copy left it untouched.
    ImGui::SetClipboardText("kept");
    clearNotifications();
    window.copyAnalysis();
    EXPECT_STREQ(ImGui::GetClipboardText(), "kept");
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Error);
    EXPECT_EQ(toasts[0].text, "Failed to copy CHN analysis to clipboard.");
    EXPECT_EQ(toasts[0].flags, kToastSticky);
}

}  // namespace
