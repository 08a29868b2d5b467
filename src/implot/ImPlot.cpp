// Index: context and state · set-up and input · axes, ticks and labels · items · legend and end.
#include "implot/ImPlot.h"

#include <imgui_internal.h>   // ImGuiWindow, ItemAdd, ItemSize

#include <algorithm>   // std::min, std::max
#include <cmath>       // std::floor, std::log10, std::pow, std::isfinite
#include <cstdio>      // std::snprintf
#include <string>      // legend labels
#include <vector>      // plots, legend entries, ticks

// Draws 2-D plots into the current Dear ImGui window and keeps each plot's axis limits between
// frames in one global context. BeginPlot reserves the frame and finds or makes the plot's state
// by id; the set-up calls then only record labels, flags, limits and constraints. The first item,
// GetPlotLimits or EndPlot runs finishSetup, which lays out the axes, applies mouse input and
// draws the background, after which set-up calls do nothing. Items map data to pixels through the
// settled limits and register legend entries; EndPlot draws the legend over them and closes the
// plot.
struct ImPlotContext {
    struct PlotState {
        ImGuiID id = 0;
        ImPlotRange x;
        ImPlotRange y;
        bool shown = false;     // set-up ran once: later Once conditions are ignored
        // Outlives the frame, so that a drag begun inside the axes goes on when the mouse leaves
        // them, until the button is released.
        bool dragging = false;
    };
    struct Axis {
        std::string label;
        ImPlotAxisFlags flags = 0;
        bool constrained = false;
        ImPlotRange constraint;
    };
    struct LegendEntry {
        std::string label;     // the full label: its identity
        ImU32 color = 0;
    };

    // Only grows while the context lives: a plot that is not drawn for some frames gets its limits
    // back when it returns.
    std::vector<PlotState> plots;
    // The first element is the default padding; PopStyleVar never removes it, so back() is valid
    // at any time.
    std::vector<ImVec2> padding{ImVec2(10, 10)};   // the style stack of PlotPadding
    ImPlotRect lastLimits;

    // The plot being drawn.
    bool inPlot = false;
    // Set by finishSetup. From then on the limits and the area are fixed for this frame, and the
    // set-up functions return without effect.
    bool setupDone = false;
    // -1 outside a plot; an index rather than a pointer, because BeginPlot may reallocate `plots`.
    int state = -1;   // index into plots
    ImPlotFlags flags = 0;
    std::string title;
    ImRect frame;
    ImRect area;
    Axis x;
    Axis y;
    std::vector<LegendEntry> legend;
    // A negative alpha stands for "no colour set": itemColor then falls back to the colour map.
    ImVec4 nextLineColor{0, 0, 0, -1};
};

namespace ImPlot {

namespace {

ImPlotContext* gContext = nullptr;

// Dear ImGui's internal header has the same operators under IMGUI_DEFINE_MATH_OPERATORS; with that
// macro defined here, calls would find both and be ambiguous.
ImVec2 operator+(const ImVec2& a, const ImVec2& b) { return ImVec2(a.x + b.x, a.y + b.y); }
ImVec2 operator-(const ImVec2& a, const ImVec2& b) { return ImVec2(a.x - b.x, a.y - b.y); }

// ImPlot's default colour map ("Deep").
constexpr ImU32 kDeep[] = {
    IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255), IM_COL32(85, 168, 104, 255),
    IM_COL32(196, 78, 82, 255),  IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
    IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
    IM_COL32(100, 181, 205, 255),
};

// Call only between BeginPlot and EndPlot, since `state` is -1 elsewhere and would index out of
// bounds. The reference lasts until the next BeginPlot, which may grow the vector.
ImPlotContext::PlotState& current() { return gContext->plots[static_cast<std::size_t>(gContext->state)]; }

// What toPixels relies on: a range that passes has finite ends and a span it can divide by. The
// finite test also rejects infinite limits, which the comparison alone would let through.
bool usable(const ImPlotRange& r)
{
    return std::isfinite(r.Min) && std::isfinite(r.Max) && r.Max > r.Min;
}

// Fits a range into a constraint: a wider range becomes the constraint, a narrower one is moved
// inside it. A degenerate range (NaN, or max not above min) becomes the constraint or [0, 1].
void constrain(ImPlotRange& r, const ImPlotContext::Axis& axis)
{
    const bool constraintUsable = axis.constrained && usable(axis.constraint);
    if (!usable(r)) {
        r = constraintUsable ? axis.constraint : ImPlotRange{0.0, 1.0};
        return;
    }
    // A constraint that is itself degenerate is ignored rather than forced on a good range.
    if (!constraintUsable)
        return;
    const ImPlotRange& c = axis.constraint;
    const double span = r.Max - r.Min;
    // Example with the constraint [0, 10]: [-5, 20] is wider and becomes [0, 10]. This case has to
    // come first, because moving a range that is too wide would only push its other end out.
    if (span >= c.Max - c.Min) {
        r = c;
        return;
    }
    // Moves both ends by the same amount, so the zoom level survives: within [0, 10], [-2, 3]
    // becomes [0, 5], and below, [8, 12] becomes [6, 10].
    if (r.Min < c.Min) {
        r.Max += c.Min - r.Min;
        r.Min = c.Min;
    }
    if (r.Max > c.Max) {
        r.Min -= r.Max - c.Max;
        r.Max = c.Max;
    }
}

// The visible part of a label ends at "##"; what follows only tells labels apart and is neither
// measured nor drawn.
const char* labelEnd(const char* label) { return ImGui::FindRenderedTextEnd(label); }

// Ticks at 1, 2 or 5 times a power of ten, about one per 80 px.
std::vector<double> ticks(const ImPlotRange& r, float pixels)
{
    std::vector<double> out;
    const double span = r.Max - r.Min;
    const int wanted = std::max(2, static_cast<int>(pixels / 80.0f));
    const double raw = span / wanted;
    // Written as a negation so that NaN fails too. The difference of two huge finite limits can
    // overflow to infinity, and then the axis simply gets no ticks.
    if (!(raw > 0.0) || !std::isfinite(raw))
        return out;
    // Rounds the raw spacing up to the next 1, 2, 5 or 10 times its power of ten. Example: [0, 10]
    // over 320 px wants 4 steps, raw is 2.5, power is 1, and the first multiple not below 2.5 is
    // 5, which gives the ticks 0, 5 and 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw)
            break;
    }
    const double first = std::ceil(r.Min / step) * step;
    // Each tick is computed from `first` instead of by repeated addition, so rounding errors do
    // not pile up. The count limit bounds the loop whatever the range.
    for (int i = 0; i < 1000; ++i) {
        const double v = first + i * step;
        // The small tolerance keeps a tick that belongs exactly on the upper limit but lands a
        // rounding error above it.
        if (v > r.Max + step * 1e-9)
            break;
        // A tick meant to be zero may come out as a tiny remainder, which "%g" would print in
        // exponent form.
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return out;
}

std::string tickText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Text turned a quarter counter-clockwise about its own centre, drawn with its centre at `centre`.
void verticalText(ImDrawList* draw, ImVec2 centre, ImU32 color, const char* text, const char* end)
{
    const ImVec2 size = ImGui::CalcTextSize(text, end);
    // Vertices from this index on belong to the text added below; earlier ones in the shared
    // buffer must not be turned.
    const int first = draw->VtxBuffer.Size;
    // The glyphs are laid out level and turned after: the text drops no glyph that lies outside
    // the window only before it is turned (a label at the frame's left edge reached past it).
    // The clip rectangle holds the level text and the turned one within the current clip.
    const ImVec2 half(size.x * 0.5f, size.y * 0.5f);
    ImRect clip(ImVec2(centre.x - half.x, centre.y - half.y), ImVec2(centre.x + half.x, centre.y + half.y));
    ImRect turned(ImVec2(centre.x - half.y, centre.y - half.x), ImVec2(centre.x + half.y, centre.y + half.x));
    turned.ClipWithFull(ImRect(draw->GetClipRectMin(), draw->GetClipRectMax()));
    clip.Add(turned);
    // Passed without intersecting, as `turned` is already cut to the current clip and the level
    // text must stay whole until it is turned.
    draw->PushClipRect(clip.Min, clip.Max, false);
    draw->AddText(ImVec2(centre.x - half.x, centre.y - half.y), color, text, end);
    draw->PopClipRect();
    for (int i = first; i < draw->VtxBuffer.Size; ++i) {
        ImVec2& p = draw->VtxBuffer[i].pos;
        const float dx = p.x - centre.x;
        const float dy = p.y - centre.y;
        // Screen y grows downward, so this is the counter-clockwise turn: a point 10 px right of
        // the centre ends up 10 px above it, and the text reads from bottom to top.
        p = ImVec2(centre.x + dy, centre.y - dx);
    }
}

// Linear map from limits to the area; y is flipped because pixel rows grow downward. Example:
// limits [0, 10] on an area from x = 100 to 300 put 2.5 at 150. Values outside the limits land
// outside the area and are left to the clip rectangle. Needs the usable limits that finishSetup
// leaves.
ImVec2 toPixels(double x, double y)
{
    const ImPlotContext& c = *gContext;
    const ImPlotContext::PlotState& s = current();
    const float px = c.area.Min.x + static_cast<float>((x - s.x.Min) / (s.x.Max - s.x.Min)) * c.area.GetWidth();
    const float py = c.area.Max.y - static_cast<float>((y - s.y.Min) / (s.y.Max - s.y.Min)) * c.area.GetHeight();
    return ImVec2(px, py);
}

void handleInput(ImPlotContext::PlotState& s)
{
    const ImPlotContext& c = *gContext;
    const ImGuiIO& io = ImGui::GetIO();
    // Asks about the last submitted item, which is the frame BeginPlot added. Another widget
    // submitted before the set-up ends would take its place.
    const bool hovered = ImGui::IsItemHovered() && c.area.Contains(io.MousePos);
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        s.dragging = true;
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        s.dragging = false;
    const double w = s.x.Max - s.x.Min;
    const double h = s.y.Max - s.y.Min;
    if (s.dragging && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f)) {
        // The limits move against the mouse so that the data follows it: 50 px to the right on a
        // 200 px area showing [0, 10] gives [-2.5, 7.5]. The sign for y is the opposite, as pixel
        // y points down.
        const double dx = -io.MouseDelta.x / std::max(1.0f, c.area.GetWidth()) * w;
        const double dy = io.MouseDelta.y / std::max(1.0f, c.area.GetHeight()) * h;
        s.x = {s.x.Min + dx, s.x.Max + dx};
        s.y = {s.y.Min + dy, s.y.Max + dy};
    }
    if (hovered && io.MouseWheel != 0.0f) {
        // Zooms about the cursor, whose data point keeps its place on screen. Example: one notch
        // up over [0, 10] with the cursor a quarter in (fx 0.25, mx 2.5) gives [0.25, 9.25]; 2.5
        // is still a quarter of the way. The spans `w` and `h` remain right after a pan in the
        // same frame, which shifts limits without scaling them.
        const double factor = std::pow(0.9, static_cast<double>(io.MouseWheel));
        const double fx = (io.MousePos.x - c.area.Min.x) / std::max(1.0f, c.area.GetWidth());
        const double fy = (c.area.Max.y - io.MousePos.y) / std::max(1.0f, c.area.GetHeight());
        const double mx = s.x.Min + fx * w;
        const double my = s.y.Min + fy * h;
        s.x = {mx - fx * w * factor, mx + (1.0 - fx) * w * factor};
        s.y = {my - fy * h * factor, my + (1.0 - fy) * h * factor};
    }
}

// Ends the set-up: input, constraints, the frame with axes, grid and labels, and the clip rect
// the items draw in. Runs at the first item or at EndPlot.
void finishSetup()
{
    ImPlotContext& c = *gContext;
    if (c.setupDone)
        return;
    c.setupDone = true;
    ImPlotContext::PlotState& s = current();
    // Set here and not in BeginPlot, so that Once limits given during the first frame's set-up
    // still take effect.
    s.shown = true;

    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    const ImVec2 pad = c.padding.back();
    ImRect area(c.frame.Min + pad, c.frame.Max - pad);
    // A title with nothing visible before "##" takes no room.
    if (!(c.flags & ImPlotFlags_NoTitle) && labelEnd(c.title.c_str()) != c.title.c_str())
        area.Min.y += font + style.ItemInnerSpacing.y;
    if (!c.x.label.empty())
        area.Max.y -= font + style.ItemInnerSpacing.y;
    if (!c.y.label.empty())
        area.Min.x += font + style.ItemInnerSpacing.x;
    area.Max.y -= font + style.ItemInnerSpacing.y;   // x tick labels

    // Tick labels of y take their widest text; the ticks depend on the limits after input.
    constrain(s.x, c.x);
    constrain(s.y, c.y);
    // Measured before the input is handled, because handleInput needs the final area and the area
    // depends on the width of these labels. The ticks are computed again once the limits are
    // settled.
    std::vector<double> yTicks = ticks(s.y, area.GetHeight());
    float yLabelWidth = 0.0f;
    for (const double v : yTicks)
        yLabelWidth = std::max(yLabelWidth, ImGui::CalcTextSize(tickText(v).c_str()).x);
    area.Min.x += yLabelWidth + style.ItemInnerSpacing.x;
    // A frame smaller than its labels and padding would turn the area inside out; it keeps at
    // least 1 px each way.
    if (area.Max.x < area.Min.x + 1.0f)
        area.Max.x = area.Min.x + 1.0f;
    if (area.Max.y < area.Min.y + 1.0f)
        area.Max.y = area.Min.y + 1.0f;
    c.area = area;

    handleInput(s);
    // Constrained a second time, since panning and zooming may have left the constraint or
    // collapsed the range.
    constrain(s.x, c.x);
    constrain(s.y, c.y);
    gContext->lastLimits = {s.x, s.y};

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Text, 0.25f);
    draw->AddRectFilled(c.frame.Min, c.frame.Max, ImGui::GetColorU32(ImGuiCol_FrameBg));
    draw->AddRectFilled(area.Min, area.Max, ImGui::GetColorU32(ImGuiCol_WindowBg));

    if (!(c.flags & ImPlotFlags_NoTitle)) {
        const char* end = labelEnd(c.title.c_str());
        const float w = ImGui::CalcTextSize(c.title.c_str(), end).x;
        draw->AddText(ImVec2(c.frame.GetCenter().x - w * 0.5f, c.frame.Min.y + pad.y), text, c.title.c_str(), end);
    }
    yTicks = ticks(s.y, area.GetHeight());
    for (const double v : ticks(s.x, area.GetWidth())) {
        const float px = toPixels(v, s.y.Min).x;
        if (!(c.x.flags & ImPlotAxisFlags_NoGridLines))
            draw->AddLine(ImVec2(px, area.Min.y), ImVec2(px, area.Max.y), grid);
        const std::string t = tickText(v);
        const float w = ImGui::CalcTextSize(t.c_str()).x;
        draw->AddText(ImVec2(px - w * 0.5f, area.Max.y + style.ItemInnerSpacing.y * 0.5f), text, t.c_str());
    }
    for (const double v : yTicks) {
        const float py = toPixels(s.x.Min, v).y;
        if (!(c.y.flags & ImPlotAxisFlags_NoGridLines))
            draw->AddLine(ImVec2(area.Min.x, py), ImVec2(area.Max.x, py), grid);
        const std::string t = tickText(v);
        const ImVec2 size = ImGui::CalcTextSize(t.c_str());
        draw->AddText(ImVec2(area.Min.x - style.ItemInnerSpacing.x - size.x, py - size.y * 0.5f), text, t.c_str());
    }
    if (!c.x.label.empty()) {
        const char* end = labelEnd(c.x.label.c_str());
        const float w = ImGui::CalcTextSize(c.x.label.c_str(), end).x;
        draw->AddText(ImVec2(area.GetCenter().x - w * 0.5f, c.frame.Max.y - pad.y - font), text, c.x.label.c_str(), end);
    }
    if (!c.y.label.empty())
        verticalText(draw, ImVec2(c.frame.Min.x + pad.x + font * 0.5f, area.GetCenter().y), text, c.y.label.c_str(),
                     labelEnd(c.y.label.c_str()));
    // Stays pushed while the items are drawn and is popped by EndPlot, after its own call of
    // finishSetup, so the two are balanced even for a plot without items.
    draw->PushClipRect(area.Min, area.Max, true);
}

// The colour of an item: its legend entry's, made on first use from the next line style or the
// colour map.
ImU32 itemColor(const char* label)
{
    ImPlotContext& c = *gContext;
    finishSetup();
    // The style is used up by this one item, whether or not its label is new. For a label already
    // in the legend it colours the item alone, and the entry keeps its first colour.
    const bool styled = c.nextLineColor.w >= 0.0f;
    const ImU32 styledColor = styled ? ImGui::ColorConvertFloat4ToU32(c.nextLineColor) : 0;
    c.nextLineColor = ImVec4(0, 0, 0, -1);
    for (const ImPlotContext::LegendEntry& e : c.legend)
        if (e.label == label)
            return styled ? styledColor : e.color;
    // Picked by the entry's position, counting styled entries too: the third entry gets kDeep[2],
    // and the eleventh starts again at kDeep[0].
    const ImU32 color = styled ? styledColor : kDeep[c.legend.size() % (sizeof kDeep / sizeof kDeep[0])];
    c.legend.push_back({label, color});
    return color;
}

bool insidePlot() { return gContext && gContext->inPlot; }

template <class T>
void line(const char* label, const T* xs, const T* ys, int count)
{
    if (!insidePlot() || xs == nullptr || ys == nullptr)
        return;
    const ImU32 color = itemColor(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    bool previous = false;
    ImVec2 last;
    for (int i = 0; i < count; ++i) {
        const bool finite = std::isfinite(static_cast<double>(xs[i])) && std::isfinite(static_cast<double>(ys[i]));
        // A value that is not finite breaks the line instead of being bridged: of the points 1,
        // NaN, 3, 4 only the segment from 3 to 4 is drawn.
        if (!finite) {
            previous = false;
            continue;
        }
        const ImVec2 p = toPixels(xs[i], ys[i]);
        if (previous)
            draw->AddLine(last, p, color, 1.0f);
        last = p;
        previous = true;
    }
}

template <class T>
void scatter(const char* label, const T* xs, const T* ys, int count)
{
    if (!insidePlot() || xs == nullptr || ys == nullptr)
        return;
    const ImU32 color = itemColor(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int i = 0; i < count; ++i)
        if (std::isfinite(static_cast<double>(xs[i])) && std::isfinite(static_cast<double>(ys[i])))
            draw->AddCircleFilled(toPixels(xs[i], ys[i]), 4.0f, color);
}

template <class T>
void infLines(const char* label, const T* values, int count)
{
    if (!insidePlot() || values == nullptr)
        return;
    const ImU32 color = itemColor(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImRect& area = gContext->area;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(static_cast<double>(values[i])))
            continue;
        // Only the x pixel is used, so any y would do.
        const float px = toPixels(values[i], 0.0).x;
        draw->AddLine(ImVec2(px, area.Min.y), ImVec2(px, area.Max.y), color, 1.0f);
    }
}

}  // namespace

ImPlotContext* CreateContext()
{
    // Allocated through Dear ImGui's allocator, so it has to be released with IM_DELETE, as
    // DestroyContext does.
    auto* context = IM_NEW(ImPlotContext)();
    if (gContext == nullptr)
        gContext = context;
    return context;
}

void DestroyContext(ImPlotContext* context)
{
    // Null is resolved first, so that the comparison below also clears the global pointer for the
    // default argument.
    if (context == nullptr)
        context = gContext;
    if (context == gContext)
        gContext = nullptr;
    if (context)
        IM_DELETE(context);
}

ImPlotContext* GetCurrentContext() { return gContext; }

bool BeginPlot(const char* titleId, const ImVec2& size, ImPlotFlags flags)
{
    IM_ASSERT(gContext != nullptr && !gContext->inPlot);
    // Repeats the assertion's condition for builds in which IM_ASSERT does nothing.
    if (gContext == nullptr || gContext->inPlot)
        return false;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return false;
    // Hashed with the window's id stack: equal titles share limits only under the same stack.
    const ImGuiID id = window->GetID(titleId);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 extent(size.x > 0 ? size.x : std::max(avail.x, 1.0f), size.y > 0 ? size.y : std::max(avail.y, 1.0f));
    const ImRect frame(window->DC.CursorPos, window->DC.CursorPos + extent);
    // Advances the layout cursor even if the plot turns out to be clipped, so that later widgets
    // keep their place. Up to the ItemAdd test the context is untouched, which is why a false
    // answer needs no EndPlot.
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id))
        return false;

    ImPlotContext& c = *gContext;
    c.state = -1;
    for (std::size_t i = 0; i < c.plots.size(); ++i)
        if (c.plots[i].id == id)
            c.state = static_cast<int>(i);
    if (c.state < 0) {
        c.plots.push_back({});
        c.plots.back().id = id;
        c.state = static_cast<int>(c.plots.size() - 1);
    }
    c.inPlot = true;
    c.setupDone = false;
    c.flags = flags;
    c.title = titleId;
    c.frame = frame;
    c.area = frame;
    // Labels, axis flags and constraints do not carry over; callers give them again each frame.
    // Only the limits and the drag persist, in the plot's state.
    c.x = {};
    c.y = {};
    c.legend.clear();
    c.nextLineColor = ImVec4(0, 0, 0, -1);
    return true;
}

void SetupAxes(const char* xLabel, const char* yLabel, ImPlotAxisFlags xFlags, ImPlotAxisFlags yFlags)
{
    if (!insidePlot() || gContext->setupDone)
        return;
    gContext->x.label = xLabel ? xLabel : "";
    gContext->y.label = yLabel ? yLabel : "";
    gContext->x.flags = xFlags;
    gContext->y.flags = yFlags;
}

void SetupAxisLimits(ImAxis axis, double min, double max, ImPlotCond cond)
{
    if (!insidePlot() || gContext->setupDone)
        return;
    ImPlotContext::PlotState& s = current();
    // Leaves what the user panned or zoomed to. Any other condition writes the limits in every
    // frame, before that frame's input is applied.
    if (cond == ImPlotCond_Once && s.shown)
        return;
    (axis == ImAxis_X1 ? s.x : s.y) = {min, max};
}

void SetupAxisLimitsConstraints(ImAxis axis, double min, double max)
{
    if (!insidePlot() || gContext->setupDone)
        return;
    ImPlotContext::Axis& a = axis == ImAxis_X1 ? gContext->x : gContext->y;
    a.constrained = true;
    a.constraint = {min, max};
}

void PlotBars(const char* label, const float* xs, const float* ys, int count, double barWidth)
{
    if (!insidePlot() || xs == nullptr || ys == nullptr)
        return;
    const ImU32 color = itemColor(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImPlotContext::PlotState& s = current();
    const double half = barWidth * 0.5;
    for (int i = 0; i < count; ++i) {
        const double x = xs[i];
        const double y = ys[i];
        // Bars without height and bars wholly beside the x limits are skipped. `half` is counted
        // in, so a bar whose centre is outside but whose edge reaches in is still drawn.
        if (!std::isfinite(x) || !std::isfinite(y) || y == 0.0 || x + half < s.x.Min || x - half > s.x.Max)
            continue;
        ImVec2 a = toPixels(x - half, 0.0);
        ImVec2 b = toPixels(x + half, y);
        if (b.x - a.x < 1.0f)
            b.x = a.x + 1.0f;   // a bar stays visible when zoomed out
        // For a negative value the bar's end lies below its base on screen, hence the ordering of
        // the two y pixels.
        draw->AddRectFilled(ImVec2(a.x, std::min(a.y, b.y)), ImVec2(b.x, std::max(a.y, b.y)), color);
    }
}

void PlotLine(const char* label, const float* xs, const float* ys, int count) { line(label, xs, ys, count); }
void PlotLine(const char* label, const double* xs, const double* ys, int count) { line(label, xs, ys, count); }
void PlotScatter(const char* label, const float* xs, const float* ys, int count) { scatter(label, xs, ys, count); }
void PlotScatter(const char* label, const double* xs, const double* ys, int count) { scatter(label, xs, ys, count); }
void PlotInfLines(const char* label, const float* values, int count) { infLines(label, values, count); }
void PlotInfLines(const char* label, const double* values, int count) { infLines(label, values, count); }

void SetNextLineStyle(const ImVec4& color, float)
{
    // Holds until the next item; BeginPlot resets it, so call this after BeginPlot.
    if (gContext)
        gContext->nextLineColor = color;
}

void PushStyleVar(ImPlotStyleVar var, const ImVec2& value)
{
    if (gContext && var == ImPlotStyleVar_PlotPadding)
        gContext->padding.push_back(value);
}

void PopStyleVar(int count)
{
    if (gContext == nullptr)
        return;
    for (int i = 0; i < count && gContext->padding.size() > 1; ++i)
        gContext->padding.pop_back();
}

void EndPlot()
{
    if (!insidePlot())
        return;
    finishSetup();
    ImPlotContext& c = *gContext;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Popped before the legend and border are drawn, so the area's clip does not cut them.
    draw->PopClipRect();
    if (!(c.flags & ImPlotFlags_NoLegend) && !c.legend.empty()) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float swatch = ImGui::GetFontSize() * 0.8f;
        float width = 0.0f;
        for (const ImPlotContext::LegendEntry& e : c.legend)
            width = std::max(width, ImGui::CalcTextSize(e.label.c_str(), labelEnd(e.label.c_str())).x);
        const float row = ImGui::GetTextLineHeight() + 2.0f;
        const ImVec2 origin = c.area.Min + ImVec2(10, 10);
        // The extra 10 and 6 px are margins of 5 at each side and 3 above and below. With a 13 px
        // text line a row is 15 px, so three entries make a box 51 px high.
        const ImVec2 box(swatch + style.ItemInnerSpacing.x + width + 10.0f, row * static_cast<float>(c.legend.size()) + 6.0f);
        draw->AddRectFilled(origin, origin + box, ImGui::GetColorU32(ImGuiCol_PopupBg, 0.85f));
        draw->AddRect(origin, origin + box, ImGui::GetColorU32(ImGuiCol_Border));
        for (std::size_t i = 0; i < c.legend.size(); ++i) {
            const ImVec2 p = origin + ImVec2(5.0f, 3.0f + row * static_cast<float>(i));
            draw->AddRectFilled(p + ImVec2(0, (row - swatch) * 0.5f), p + ImVec2(swatch, (row + swatch) * 0.5f), c.legend[i].color);
            draw->AddText(p + ImVec2(swatch + style.ItemInnerSpacing.x, 0), ImGui::GetColorU32(ImGuiCol_Text),
                          c.legend[i].label.c_str(), labelEnd(c.legend[i].label.c_str()));
        }
    }
    draw->AddRect(c.area.Min, c.area.Max, ImGui::GetColorU32(ImGuiCol_Border));
    // Has to precede the reset of `state`, which current() indexes with.
    c.lastLimits = {current().x, current().y};
    c.inPlot = false;
    c.state = -1;
}

ImPlotRect GetPlotLimits()
{
    if (gContext == nullptr)
        return {};
    if (gContext->inPlot) {
        // Asking inside a plot ends its set-up, so the answer includes this frame's input, and
        // later set-up calls are ignored.
        finishSetup();
        return {current().x, current().y};
    }
    return gContext->lastLimits;
}

} // namespace ImPlot
