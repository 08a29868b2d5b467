// A small 2-D plot layer under ImPlot's names, drawn with Dear ImGui's draw list: one plot at a
// time with an x and a y axis, bars, lines, scatter points, vertical lines, a legend, a default
// colour map, and mouse pan (left drag) and zoom (wheel) inside the axes' limit constraints.
// Layering: implot/ uses only Dear ImGui and the standard library.
#pragma once

#include <imgui.h>   // ImVec2, ImVec4, ImU32

struct ImPlotContext;

enum ImPlotFlags_ {
    ImPlotFlags_None = 0,
    ImPlotFlags_NoTitle = 1 << 0,
    ImPlotFlags_NoLegend = 1 << 1,
    ImPlotFlags_NoMenus = 1 << 4,
};
using ImPlotFlags = int;

enum ImPlotAxisFlags_ {
    ImPlotAxisFlags_None = 0,
    ImPlotAxisFlags_NoGridLines = 1 << 2,
    ImPlotAxisFlags_NoMenus = 1 << 8,
};
using ImPlotAxisFlags = int;

enum ImPlotCond_ {
    ImPlotCond_None = 0,
    ImPlotCond_Always = 1,
    ImPlotCond_Once = 2,
};
using ImPlotCond = int;

enum ImAxis_ {
    ImAxis_X1 = 0,
    ImAxis_Y1 = 3,
};
using ImAxis = int;

enum ImPlotStyleVar_ {
    ImPlotStyleVar_PlotPadding = 0,
};
using ImPlotStyleVar = int;

struct ImPlotRange {
    double Min = 0.0;
    double Max = 1.0;
};

struct ImPlotRect {
    ImPlotRange X;
    ImPlotRange Y;
};

namespace ImPlot {

// The context of the plots; the first created becomes the current one. Destroying the current
// one (or passing null) leaves no current context.
ImPlotContext* CreateContext();
void DestroyContext(ImPlotContext* context = nullptr);
ImPlotContext* GetCurrentContext();

// Begins a plot filling `size` (non-positive components: the available region, at least 1 px).
// Answers false when the plot is clipped away; EndPlot is then not called. A title that is not
// hidden by ImPlotFlags_NoTitle is drawn above the plot up to "##".
bool BeginPlot(const char* titleId, const ImVec2& size = ImVec2(-1, 0), ImPlotFlags flags = 0);
void EndPlot();

// Set-up between BeginPlot and the first item.
void SetupAxes(const char* xLabel, const char* yLabel, ImPlotAxisFlags xFlags = 0, ImPlotAxisFlags yFlags = 0);
// Once: only the first time the plot is shown; Always (and None, as in ImPlot): in this frame
// whatever the user did.
void SetupAxisLimits(ImAxis axis, double min, double max, ImPlotCond cond = ImPlotCond_Once);
// The user's pan and zoom stay inside [min, max].
void SetupAxisLimitsConstraints(ImAxis axis, double min, double max);

// Items. A label up to "##" names the legend entry; items of one label share entry and colour.
void PlotBars(const char* label, const float* xs, const float* ys, int count, double barWidth);
void PlotLine(const char* label, const float* xs, const float* ys, int count);
void PlotLine(const char* label, const double* xs, const double* ys, int count);
void PlotScatter(const char* label, const float* xs, const float* ys, int count);
void PlotScatter(const char* label, const double* xs, const double* ys, int count);
// Vertical lines across the whole plot at the given x values.
void PlotInfLines(const char* label, const float* values, int count);
void PlotInfLines(const char* label, const double* values, int count);

// The colour of the next item's line (a negative alpha: the colour map's).
void SetNextLineStyle(const ImVec4& color = ImVec4(0, 0, 0, -1), float weight = -1.0f);

void PushStyleVar(ImPlotStyleVar var, const ImVec2& value);
void PopStyleVar(int count = 1);

// The axis limits of the current plot (after its set-up) or, outside one, of the last plot.
ImPlotRect GetPlotLimits();

} // namespace ImPlot
