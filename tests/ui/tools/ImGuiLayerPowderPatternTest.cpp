// The Powder Pattern window in a headless GUI context: the first frames' axes, the 2θ axis after
// a clamped edit and after a reset, the hovered reflection marked in the next frame, and a
// molecule that gets no pattern.
#include "ui/tools/ImGuiLayerPowderPattern.h"

#include "../../analysis/PowderFixture.h"
#include "AnalysisWindowFixture.h"
#include "imgui_ext/InputQueue.h"
#include "implot/ImPlot.h"

#include <imgui_internal.h>

#include <algorithm>

namespace {

using namespace Tolmerand::UI;

struct ImGuiLayerPowderPatternTest : AnalysisWindowFixture {
    void SetUp() override
    {
        AnalysisWindowFixture::SetUp();
        plots = ImPlot::CreateContext();
    }
    void TearDown() override
    {
        ImPlot::DestroyContext(plots);
        AnalysisWindowFixture::TearDown();
    }
    void cubicCrystal() { powdertest::buildCrystal(*structure, 22100, {5, 5, 5, 90, 90, 90}, {{29, {0, 0, 0}}}); }
    ImPlotRect drawFrame()
    {
        frame([&] { window.draw(); });
        return ImPlot::GetPlotLimits();
    }
    float largestIntensity() const
    {
        const std::vector<float>& p = window.simulation.calculator.profile;
        return p.empty() ? 0.0f : *std::max_element(p.begin(), p.end());
    }
    // The reflection table: the one table of nine columns.
    ImGuiTable* reflectionTable() const
    {
        for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i)
            if (ImGuiTable* t = GImGui->Tables.TryGetMapData(i); t && t->ColumnsCount == 9)
                return t;
        return nullptr;
    }

    ImPlotContext* plots = nullptr;
    ImGuiLayerPowderPattern window{nullptr, documents};
};

TEST_F(ImGuiLayerPowderPatternTest, TheFirstFrameFitsBothAxesToThePattern)
{
    cubicCrystal();
    const ImPlotRect r = drawFrame();
    EXPECT_FALSE(window.simulation.needsRecompute);
    EXPECT_FALSE(window.simulation.resetXAxis);
    EXPECT_EQ(r.X.Min, 0.0);
    EXPECT_EQ(r.X.Max, 90.0);
    const float m = largestIntensity();
    ASSERT_GT(m, 0.0f);
    EXPECT_FLOAT_EQ(window.yLow, 0.95f * m - 1.1f * m);
    EXPECT_FLOAT_EQ(window.yHigh, 1.1f * m);
    EXPECT_NEAR(r.Y.Min, -0.15 * m, 1e-3);
    EXPECT_NEAR(r.Y.Max, 1.1 * m, 1e-3);
    EXPECT_EQ(window.simulation.calculator.gridTwoTheta.size(), 1801u);
}

TEST_F(ImGuiLayerPowderPatternTest, AClampedEditAndAResetReturnTheTwoThetaAxisToTheRange)
{
    cubicCrystal();
    drawFrame();
    // What leaving "2θ max:" after typing 200 does.
    window.simulation.twoThetaMax = 200.0;
    window.simulation.validateSettings();
    ImPlotRect r = drawFrame();
    EXPECT_EQ(window.simulation.twoThetaMax, 180.0);
    EXPECT_EQ(r.X.Min, 0.0);
    EXPECT_EQ(r.X.Max, 180.0);

    window.simulation.showGrid = true;
    window.simulation.resetSettings();   // "Reset Settings"
    EXPECT_FALSE(window.simulation.showGrid);
    r = drawFrame();
    EXPECT_EQ(r.X.Max, 90.0);
}

TEST_F(ImGuiLayerPowderPatternTest, AHoveredRowIsMarkedInTheNextFrameAtSevenAndAHalfPercent)
{
    cubicCrystal();
    drawFrame();
    drawFrame();
    const ImGuiTable* table = reflectionTable();
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(window.simulation.calculator.reflections.empty());
    const float row = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().CellPadding.y;
    ImGuiExt::AddMousePosEvent(table->OuterRect.Min.x + 40.0f, table->OuterRect.Min.y + 1.8f * row);
    drawFrame();
    ASSERT_EQ(window.hoveredTwoTheta.size(), 1u);
    const double first = window.simulation.calculator.reflections[0].twoTheta;
    EXPECT_FLOAT_EQ(window.hoveredTwoTheta[0], static_cast<float>(180.0 * first / powdertest::kPi));
    drawFrame();
    ASSERT_EQ(window.hoveredHeights.size(), 1u);
    EXPECT_FLOAT_EQ(window.hoveredHeights[0], window.yLow + 0.075f * (window.yHigh - window.yLow));

    // Off the table no row is hovered.
    ImGuiExt::AddMousePosEvent(5.0f, 5.0f);
    drawFrame();
    EXPECT_TRUE(window.hoveredTwoTheta.empty());
}

TEST_F(ImGuiLayerPowderPatternTest, AMoleculeGetsNoPatternAndKeepsAskingForOne)
{
    atom(6, {0, 0, 0}, "C1");
    drawFrame();
    drawFrame();
    EXPECT_TRUE(window.simulation.needsRecompute);
    EXPECT_TRUE(window.simulation.calculator.gridTwoTheta.empty());
    EXPECT_TRUE(window.profileText('\t').empty());

    // Given a cell, the same structure gets its pattern, and the profile copies as text.
    cubicCrystal();
    drawFrame();
    EXPECT_FALSE(window.simulation.needsRecompute);
    const std::string csv = window.profileText(',');
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1802);   // header and 1801 points
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "2Theta / deg,Intensity / arb. units");
}

}  // namespace
