// The plot layer in a headless GUI context: set-up conditions, limit constraints under pan and
// zoom, degenerate ranges, and items over odd data.
#include "implot/ImPlot.h"

#include "ui/GuiFrameFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct ImPlotTest : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        plots = ImPlot::CreateContext();
    }
    void TearDown() override
    {
        ImPlot::DestroyContext(plots);
        GuiFrameFixture::TearDown();
    }
    // One frame of a plot with the set-up of the Distances histogram; answers its limits.
    ImPlotRect plot(double xMax, double yMax, ImPlotCond cond, bool constrained = true)
    {
        ImPlotRect limits;
        frame([&] {
            ASSERT_TRUE(ImPlot::BeginPlot("Plot", ImVec2(-1, -1), ImPlotFlags_NoTitle | ImPlotFlags_NoMenus));
            ImPlot::SetupAxes("Distance / \u00C5", "Count", ImPlotAxisFlags_NoMenus, ImPlotAxisFlags_NoMenus);
            ImPlot::SetupAxisLimits(ImAxis_X1, 0, xMax, cond);
            ImPlot::SetupAxisLimits(ImAxis_Y1, 0, yMax, cond);
            if (constrained) {
                ImPlot::SetupAxisLimitsConstraints(ImAxis_X1, 0, 5);
                ImPlot::SetupAxisLimitsConstraints(ImAxis_Y1, 0, 11);
            }
            const float xs[] = {1.005f, 1.015f};
            const float ys[] = {3, 10};
            ImPlot::PlotBars("Data", xs, ys, 2, 0.01);
            const float lines[] = {1.2f};
            ImPlot::PlotInfLines("Bond Distance (min)", lines, 1);
            limits = ImPlot::GetPlotLimits();
            ImPlot::EndPlot();
        });
        return limits;
    }
    ImPlotContext* plots = nullptr;
};

TEST_F(ImPlotTest, OnceAppliesOnlyToTheFirstFrameAndAlwaysEveryFrame)
{
    ImPlotRect r = plot(4, 10, ImPlotCond_Once);
    EXPECT_EQ(r.X.Min, 0.0);
    EXPECT_EQ(r.X.Max, 4.0);
    EXPECT_EQ(r.Y.Max, 10.0);
    r = plot(2, 5, ImPlotCond_Once);
    EXPECT_EQ(r.X.Max, 4.0);
    r = plot(2, 5, ImPlotCond_Always);
    EXPECT_EQ(r.X.Max, 2.0);
    EXPECT_EQ(r.Y.Max, 5.0);
}

TEST_F(ImPlotTest, ConstraintsHoldUnderZoomPanAndWideLimits)
{
    // Wider than the constraint: the constraint itself.
    ImPlotRect r = plot(50, 100, ImPlotCond_Always);
    EXPECT_EQ(r.X.Min, 0.0);
    EXPECT_EQ(r.X.Max, 5.0);
    EXPECT_EQ(r.Y.Max, 11.0);

    // Zoom in over the plot, then drag far to the right and up: the view stays inside.
    plot(5, 11, ImPlotCond_Always);
    ImGuiExt::AddMousePosEvent(200, 150);
    ImGuiExt::AddMouseWheelEvent(0, 3);
    r = plot(5, 11, ImPlotCond_Once);
    EXPECT_GT(r.X.Min, 0.0);
    EXPECT_LT(r.X.Max, 5.0);
    const double zoomedSpan = r.X.Max - r.X.Min;
    ImGuiExt::AddMouseButtonEvent(0, true);
    plot(5, 11, ImPlotCond_Once);
    for (int i = 0; i < 5; ++i) {
        ImGuiExt::AddMousePosEvent(200 - 60.0f * (i + 1), 150 + 40.0f * (i + 1));
        r = plot(5, 11, ImPlotCond_Once);
    }
    ImGuiExt::AddMouseButtonEvent(0, false);
    r = plot(5, 11, ImPlotCond_Once);
    EXPECT_NEAR(r.X.Max, 5.0, 1e-9);
    EXPECT_NEAR(r.X.Max - r.X.Min, zoomedSpan, 1e-9);
    EXPECT_GE(r.Y.Min, 0.0);
    EXPECT_LE(r.Y.Max, 11.0);
}

TEST_F(ImPlotTest, DegenerateLimitsAndOddDataDrawSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ImPlotRect r = plot(nan, 0, ImPlotCond_Always, false);
    EXPECT_LT(r.X.Min, r.X.Max);
    EXPECT_LT(r.Y.Min, r.Y.Max);
    frame([&] {
        ImPlot::PushStyleVar(ImPlotStyleVar_PlotPadding, ImVec2(20, 20));
        ASSERT_TRUE(ImPlot::BeginPlot("Powder Pattern", ImVec2(300, 200)));
        ImPlot::SetupAxes("Bragg angle 2\u03B8 / \u00B0", "Intensity / arb. units");
        const float x[] = {1, std::nanf(""), 3};
        const float y[] = {1, 2, std::numeric_limits<float>::infinity()};
        ImPlot::SetNextLineStyle(ImVec4(1, 0, 0, 1));
        ImPlot::PlotLine("PXRD Profile", x, y, 3);
        ImPlot::PlotScatter("Highlight", x, y, 3);
        ImPlot::PlotLine("Reflections", x, y, 0);
        ImPlot::PlotLine("Reflections", x, y, 2);
        ImPlot::EndPlot();
        ImPlot::PopStyleVar();
        ImPlot::PopStyleVar(5);   // more pops than pushes leave the default
    });
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

// The intensity label stands at the frame's left edge, where its level layout reaches out of the
// window: every glyph is still drawn once the label is turned (it read "sity / arb. units").
TEST_F(ImPlotTest, TheTurnedAxisLabelKeepsAllItsGlyphs)
{
    const auto vertices = [&](const char* yLabel) {
        int count = 0;
        frame([&] {
            ASSERT_TRUE(ImPlot::BeginPlot("Powder Pattern", ImVec2(300, 120), ImPlotFlags_NoTitle | ImPlotFlags_NoLegend));
            ImPlot::SetupAxes("", yLabel);
            ImPlot::EndPlot();
            count = ImGui::GetCurrentWindow()->DrawList->VtxBuffer.Size;
        });
        return count;
    };
    const char* label = "Intensity / arb. units";
    int glyphs = 0;
    for (const char* c = label; *c != 0; ++c)
        glyphs += *c != ' ';
    // Against a one-glyph label, which the same layout draws whole.
    EXPECT_EQ(vertices(label) - vertices("I"), 4 * (glyphs - 1));
}

}  // namespace
