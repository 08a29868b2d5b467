// Index: the window frame · menu bar · the structure and its pattern · diffractogram · table of
// reflections · profile settings · copied profiles.
#include "ui/tools/ImGuiLayerPowderPattern.h"

#include <fmt/format.h>   // cells, the copied profile
#include <imgui.h>

#include <algorithm>     // std::max_element, std::clamp
#include <cmath>         // std::sqrt
#include <numbers>       // std::numbers::pi
#include <shared_mutex>  // std::shared_lock

#include "base/Notifications.h"            // addNotification
#include "documents/DocumentList.h"        // activeStructure, structureEntries
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell, getSceneContext
#include "ui/core/ImGuiLayer.h"                     // centeredMessage
#include "ui/core/StructureSelector.h"              // structureSelector
#include "ui/core/Widgets.h"                        // hoverTooltip, pushMonospaceFont, rightAlignedTableHeaders
#include "imgui_ext/DockLayout.h"           // beginDockable, endDockable
#include "imgui_ext/TableRowHover.h"        // TableRowHover
#include "implot/ImPlot.h"                  // the diffractogram

namespace Tolmerand::UI {

namespace {

// Least height of the diffractogram, and in the same calculations the height kept free below it
// for the tabs. With 600 pixels available, the plot may be 120 to 480 high.
constexpr float kSmallestPlot = 120.0f;
constexpr float kSplitterHeight = 4.0f;

// The calculator gives angles in radians, while the plot and the highlight use degrees as float,
// so pi / 6 becomes 30. The tick loop compares these float results for equality.
float degrees(double radians) { return static_cast<float>(180.0 * radians / std::numbers::pi); }

// A menu item with its tooltip while hovered.
bool menuItem(const char* label, bool selected, bool enabled, const char* tooltip)
{
    // The item must be submitted before the hover test, because IsItemHovered refers to the last
    // item. Its result is kept so that the tooltip can be handled before returning, and the flag
    // lets a greyed-out item still show its explanation.
    const bool chosen = ImGui::MenuItem(label, nullptr, selected, enabled);
    if (tooltip != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", tooltip);
    return chosen;
}

// One entry of the profile menu. The check mark comes from comparing `profile` with the
// calculator's profileKind, so the menu keeps no selection of its own that could drift from the
// calculator.
struct ProfileChoice {
    const char* label;
    PeakProfile profile;
    const char* tooltip;
};
// The array order is the menu order, and the menu loop runs over whatever stands here, so a
// further entry needs no change in drawMenuBar.
constexpr ProfileChoice kProfiles[] = {
    {"No Profile", PeakProfile::None, "Displays intensities as a discrete stick pattern without any line broadening."},
    {"Pseudo-Voigt Profile", PeakProfile::PseudoVoigt,
     "Applies a Pseudo-Voigt function (mixture of Gaussian and Lorentzian curves)\nto simulate realistic peak "
     "broadening."},
    {"Lorentzian Profile", PeakProfile::Lorentzian, "Applies a Lorentzian function to simulate peak broadening."},
    {"Gaussian Profile", PeakProfile::Gaussian, "Applies a Gaussian function to simulate peak broadening."},
};

// These nine titles are tied to the 9 passed to BeginTable and to rightAlignedTableHeaders, and to
// the order of the cells in drawReflectionRow: title 0 is the running number, titles 1 to 8 belong
// to cells 0 to 7.
constexpr const char* kColumnTitles[] = {"#", "h", "k", "l", "2\u03B8 / \u00B0", "d / \u00C5", "I / a. u.",
                                         "|F(hkl)|", "mult."};

}  // namespace

// No structure is chosen here; the first draw finds `structure` expired and takes the active one.
// The document list is kept as a reference, so it must outlive the window.
ImGuiLayerPowderPattern::ImGuiLayerPowderPattern(ImGuiLayerStack* owner, DocumentList& documents)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::PowderPattern)), documents_(documents)
{
}

// ---------------------------------------------------------------------------------------------
// The window frame
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::draw()
{
    // The SetNextWindow calls apply to the next window begun, so they all precede beginDockable. A
    // viewport of 1600 by 1000 gives a window of 1200 by 750, offset by 200 and 125. The size is
    // only a first-use default, so a size remembered in the ImGui settings wins over it.
    if (firstDraw) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const ImVec2 size(viewport->Size.x * 0.75f, viewport->Size.y * 0.75f);
        ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + (viewport->Size.x - size.x) * 0.5f,
                                       viewport->Pos.y + (viewport->Size.y - size.y) * 0.5f),
                                ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
        firstDraw = false;
    }
    // A request to open brings the window to the front once. Without clearing the flag, the window
    // would take the focus again in each frame.
    if (openRequested) {
        ImGui::SetNextWindowFocus();
        openRequested = false;
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(400, 300), ImVec2(FLT_MAX, FLT_MAX));
    // It opens floating over the layout, centred, and docks like the other windows.
    if (beginDockable("Powder Pattern###PXRD", &open, ImGuiWindowFlags_MenuBar, DockStart::Floating)) {
        // The weak pointer is expired before the first choice and after the structure has been
        // destroyed. Both cases fall back to the active structure and mark the pattern for
        // recomputation, since the arrays in the calculator belong to no structure or to the
        // former one. With no active structure, this is tried again in the next frame.
        if (structure.expired()) {
            structure = documents_.activeStructure();
            simulation.needsRecompute = true;
        }
        // The menu comes before the body so that a setting changed in it is already in place when
        // drawBody decides whether to recompute. The argument greys out the Display and Simulation
        // menus while there is no structure.
        drawMenuBar(!structure.expired());
        const std::vector<DocumentEntry> entries = documents_.structureEntries();
        const auto picked = structureSelector(entries, structure, ImGui::GetContentRegionAvail().x);
        // A pick that cannot be locked, or that is the structure already shown, changes nothing.
        // Without the second test, the unchanged selection would force a recomputation in every
        // frame.
        if (const std::shared_ptr<Structure> chosen = picked.second.lock(); chosen && chosen != structure.lock()) {
            structure = chosen;
            simulation.needsRecompute = true;
        }
        // The push and pop enclose the call here because drawBody has several early returns, and
        // the style stack must be balanced on each of them.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
        drawBody();
        ImGui::PopStyleVar();
    }
    endDockable();
    // Both the frame's close button, through the pointer given to beginDockable, and File > Close
    // only clear `open`. It is passed on here as a request, after the window has been ended
    // properly.
    if (!open)
        closeRequested = true;
}

// ---------------------------------------------------------------------------------------------
// Menu bar
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::drawMenuBar(bool shown)
{
    // EndMenuBar may be called only if BeginMenuBar returned true, hence the early return. The
    // same holds for each BeginMenu and EndMenu pair below.
    if (!ImGui::BeginMenuBar())
        return;
    if (ImGui::BeginMenu("File")) {
        if (ImGui::MenuItem("Copy Profile to Clipboard (TSV)"))
            copyProfile('\t');
        if (ImGui::MenuItem("Copy Profile to Clipboard (CSV)"))
            copyProfile(',');
        ImGui::Separator();
        if (ImGui::MenuItem("Close"))
            open = false;
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Display", shown)) {
        if (menuItem("Show Grid", simulation.showGrid, true, "Toggles the background grid lines in the diffractogram."))
            simulation.showGrid = !simulation.showGrid;
        if (menuItem("Show Reflection Positions", showReflectionPositions, true,
                     "Toggles tick marks indicating the exact 2-Theta positions of calculated Bragg reflections."))
            showReflectionPositions = !showReflectionPositions;
        if (menuItem("Show Selected Reflection", showSelectedReflection, true,
                     "Highlights the currently selected Bragg reflection in the diffractogram."))
            showSelectedReflection = !showSelectedReflection;
        ImGui::EndMenu();
    }
    PowderPatternCalculator& calculator = simulation.calculator;
    if (ImGui::BeginMenu("Simulation", shown)) {
        if (menuItem("Lorentz\u2013polarization correction", calculator.lorentzPolarization, true,
                     "Applies the Lorentz-Polarization (Lp) factor to the calculated intensities,\naccounting for "
                     "instrumental geometry and beam polarization.")) {
            calculator.lorentzPolarization = !calculator.lorentzPolarization;
            simulation.validateSettings();
        }
        if (menuItem("Normalize", calculator.normalize, true,
                     "Scales the diffractogram so the most intense peak\nis set to exactly 100 (relative intensity).")) {
            calculator.normalize = !calculator.normalize;
            simulation.validateSettings();
            // Normalizing changes the scale of the intensities, for example from a peak of 5000 to
            // one of 100, so the old y range would no longer suit the curve. drawDiffractogram
            // carries out the refit and clears the flag.
            simulation.refitYAxis = true;
        }
        ImGui::Separator();
        // The items act as a radio group: choosing one overwrites profileKind, and the comparison
        // moves the check mark. The recomputation itself is left to drawBody.
        for (const ProfileChoice& choice : kProfiles) {
            if (menuItem(choice.label, calculator.profileKind == choice.profile, shown, choice.tooltip)) {
                calculator.profileKind = choice.profile;
                simulation.needsRecompute = true;
            }
        }
        ImGui::Separator();
        if (menuItem("Reset Settings", false, true, "Restores all simulation parameters to their default values."))
            simulation.resetSettings();
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

// ---------------------------------------------------------------------------------------------
// The structure and its pattern
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::drawBody()
{
    // The shared pointer is held until the function returns, so the structure cannot be destroyed
    // while its pattern is computed and drawn.
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown) {
        centeredMessage("No structure active");
        return;
    }
    // Both flags are copied out under the shared lock, and the inner braces release it before
    // anything is drawn or recompute is called.
    bool periodic = false;
    bool stale = false;
    {
        std::shared_lock hold(shown->lock);
        periodic = isValidPeriodicCell(*shown);
        stale = getSceneContext(*shown).powderPatternStale != 0;
    }
    if (!periodic) {
        centeredMessage("This structure is non-periodic.");
        return;
    }
    // The short circuit keeps the costly step out of ordinary frames: recompute runs only after a
    // change of settings or structure, or when the scene context marks the pattern stale.
    // Otherwise the arrays already in the calculator are drawn. The periodicity test above has to
    // come first, so that recompute never gets a structure without a valid cell.
    if ((simulation.needsRecompute || stale) && simulation.recompute(*shown) != PowderPatternStatus::Computed) {
        centeredMessage("Error generating powder pattern.");
        return;
    }
    // The plot is drawn before the table, so it marks the rows that the table found hovered one
    // frame earlier.
    drawDiffractogram();
    if (ImGui::BeginChild("##HKLList")) {
        if (ImGui::BeginTabBar("##HKLData")) {
            if (ImGui::BeginTabItem("Reflection Data")) {
                drawReflectionTable();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Profile Settings")) {
                drawProfileSettings();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // EndChild is due even if BeginChild returned false, unlike EndTabBar and EndTabItem, which
    // are called only after a successful begin.
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------------------------
// Diffractogram
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::drawDiffractogram()
{
    const float available = ImGui::GetContentRegionAvail().y;
    // Upper limit for dragging the splitter. The outer max keeps it at or above kSmallestPlot even
    // in a very low window, as std::clamp below requires a lower bound that does not exceed the
    // upper one.
    const float largest = std::max(available - kSmallestPlot - ImGui::GetStyle().ItemSpacing.y, kSmallestPlot);
    if (plotHeight < 0.0f)
        plotHeight = available;
    // Repeated in each frame, so a plot height chosen earlier shrinks with the window. With 600
    // available, the initial -1 becomes 600 and then 480; with only 200 available, the result is
    // 120.
    plotHeight = std::min(std::max(plotHeight, kSmallestPlot), std::max(available - kSmallestPlot, kSmallestPlot));

    const PowderPatternCalculator& calculator = simulation.calculator;
    if (ImGui::BeginChild("##Diffractogram", ImVec2(ImGui::GetContentRegionAvail().x, plotHeight), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        ImPlot::PushStyleVar(ImPlotStyleVar_PlotPadding, ImVec2(20, 20));
        if (ImPlot::BeginPlot("Powder Pattern", ImGui::GetContentRegionAvail(),
                              ImPlotFlags_NoTitle | ImPlotFlags_NoLegend | ImPlotFlags_NoMenus)) {
            const ImPlotAxisFlags axisFlags = ImPlotAxisFlags_NoMenus | (simulation.showGrid ? 0 : ImPlotAxisFlags_NoGridLines);
            ImPlot::SetupAxes("Bragg angle 2\u03B8 / \u00B0", "Intensity / arb. units", axisFlags, axisFlags);
            // The constraint confines panning and zooming to the simulated range. The limits set
            // next apply once, so that the user's zoom survives later frames, unless resetXAxis
            // forces them for this frame.
            ImPlot::SetupAxisLimitsConstraints(ImAxis_X1, calculator.twoThetaMin, calculator.twoThetaMax);
            ImPlot::SetupAxisLimits(ImAxis_X1, calculator.twoThetaMin, calculator.twoThetaMax,
                                    simulation.resetXAxis ? ImPlotCond_Always : ImPlotCond_Once);
            // The test for an empty profile protects the dereference of max_element and leaves the
            // request pending until there is a curve to fit.
            if (simulation.refitYAxis && !calculator.profile.empty()) {
                const float m = *std::max_element(calculator.profile.begin(), calculator.profile.end());
                // The range starts below zero to leave a strip for the marks under the curve. A
                // maximum of 100 gives -15 to 110, a range of 125: the ticks then run from -8.75
                // to -2.5 and the highlight lies at -5.625. Both limits are members because later
                // frames place the marks without a new fit.
                yLow = 0.95f * m - 1.1f * m;
                yHigh = 1.1f * m;
                ImPlot::SetupAxisLimits(ImAxis_Y1, yLow, yHigh, ImPlotCond_Always);
                simulation.refitYAxis = false;
            }
            // The shorter of the two arrays sets the number of points, so PlotLine never reads
            // past the end of either.
            const int points = static_cast<int>(std::min(calculator.gridTwoTheta.size(), calculator.profile.size()));
            ImPlot::SetNextLineStyle(ImGui::GetStyleColorVec4(ImGuiCol_PlotLines));
            ImPlot::PlotLine("PXRD Profile", calculator.gridTwoTheta.data(), calculator.profile.data(), points);
            const float range = yHigh - yLow;
            if (showSelectedReflection && !hoveredTwoTheta.empty()) {
                // PlotScatter needs a y value for each x, so the heights are refilled to the
                // number of hovered rows, all on one level in the middle of the ticks.
                hoveredHeights.assign(hoveredTwoTheta.size(), yLow + 0.075f * range);
                ImPlot::PlotScatter("Highlight", hoveredTwoTheta.data(), hoveredHeights.data(),
                                    static_cast<int>(hoveredTwoTheta.size()));
            }
            if (showReflectionPositions) {
                const float ys[2] = {yLow + 0.05f * range, yLow + 0.1f * range};
                // The members of a family lie next to each other at one 2θ: one tick draws them all.
                float previous = -1.0f;
                for (const GeneratedReflection& reflection : calculator.generated) {
                    const float t = degrees(reflection.twoTheta);
                    // Only neighbours are compared, and exactly: 30, 30, 30, 45 gives two ticks.
                    // The start value of -1 matches no angle, so the first reflection is always
                    // drawn.
                    if (t == previous)
                        continue;
                    previous = t;
                    const float xs[2] = {t, t};
                    // All ticks share one label, which makes them a single item to ImPlot, with
                    // one colour.
                    ImPlot::PlotLine("Reflections", xs, ys, 2);
                }
            }
            ImPlot::EndPlot();
        }
        ImPlot::PopStyleVar();
        simulation.resetXAxis = false;
    }
    ImGui::EndChild();

    // The lower border drags the diffractogram's height (Dear ImGui 1.86 has no resizable child).
    ImGui::InvisibleButton("##DiffractogramResize", ImVec2(ImGui::GetContentRegionAvail().x, kSplitterHeight));
    // The active state lasts as long as the mouse button is held, even when the pointer leaves the
    // narrow strip, so a fast drag is not lost.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    if (ImGui::IsItemActive())
        plotHeight = std::clamp(plotHeight + ImGui::GetIO().MouseDelta.y, kSmallestPlot, largest);
}

// ---------------------------------------------------------------------------------------------
// Table of reflections
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::drawReflectionTable()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 2.0f);
    if (ImGui::BeginChild("##HKLList")) {
        const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders
                                      | ImGuiTableFlags_SizingStretchSame | ImGuiTableFlags_ScrollY;
        const ImVec2 outer(ImGui::GetContentRegionAvail().x - style.FramePadding.x,
                           ImGui::GetContentRegionAvail().y - style.FramePadding.y);
        pushMonospaceFont();
        if (ImGui::BeginTable("###HKLTable", 9, flags, outer)) {
            // Freezes the header row while the list scrolls. It has to be set before the first row
            // is submitted.
            ImGui::TableSetupScrollFreeze(0, 1);
            for (const char* title : kColumnTitles)
                ImGui::TableSetupColumn(title);
            rightAlignedTableHeaders(9, 0.0f);
            // The list is rebuilt from the rows drawn below. Clearing it here, after the plot has
            // read it, is what lets the highlight survive from one frame to the next.
            hoveredTwoTheta.clear();
            // Clipped: a large cell has tens of thousands of families, too many to lay out per frame.
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(simulation.calculator.reflections.size()));
            while (clipper.Step())
                for (int j = clipper.DisplayStart; j < clipper.DisplayEnd; ++j)
                    drawReflectionRow(j);
            ImGui::EndTable();
        }
        ImGui::PopFont();
    }
    ImGui::EndChild();
}

// Draws row j of the table and records its angle if it is hovered. It must be called between
// BeginTable and EndTable, with j below the number of merged reflections, as the clipper ensures.
void ImGuiLayerPowderPattern::drawReflectionRow(int j)
{
    const PowderReflection& r = simulation.calculator.reflections[static_cast<std::size_t>(j)];
    ImGui::TableNextRow();
    ImGuiExt::TableRowHover hover;
    hover.beginRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.0f, 0.5f));
    // This selectable covers the whole row, and the overlap flag lets the cells' own selectables
    // still react on top of it. The text after ## is not shown but makes the ID unique for each
    // row.
    ImGui::Selectable(fmt::format(" ##dummy{:d}", j).c_str(), false,
                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap);
    ImGui::PopStyleVar();
    ImGui::SameLine();
    const std::string number = fmt::format("{:d}", j + 1);
    // Right-aligns the number by moving the cursor over the free width: 60 pixels left and a text
    // of 21 move it by 39. The max stops the text from shifting left out of a column that is too
    // narrow.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX()
                         + std::max(0.0f, ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(number.c_str()).x));
    ImGui::TextDisabled("%s", number.c_str());
    // The order must follow kColumnTitles from its second entry on. The angle is converted from
    // radians, and |F| is the root of intensityF2, so 144 appears as 12.00.
    const std::string cells[] = {
        fmt::format("{:d}", r.h),
        fmt::format("{:d}", r.k),
        fmt::format("{:d}", r.l),
        fmt::format("{:.2f}", 180.0 * r.twoTheta / std::numbers::pi),
        fmt::format("{:.3f}", r.d),
        fmt::format("{:.2f}", r.intensity),
        fmt::format("{:.2f}", std::sqrt(r.intensityF2)),
        fmt::format("{:d}", r.multiplicity),
    };
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(1.0f, 0.5f));
    for (int c = 0; c < 8; ++c) {
        ImGui::TableSetColumnIndex(c + 1);
        // Equal values are common within a row, such as h = 1 and k = 1. The hidden suffix keeps
        // their IDs apart: in row 4 they are 1##c0_4 and 1##c1_4.
        ImGui::Selectable(fmt::format("{:s}##c{:d}_{:d}", cells[c], c, j).c_str(), false);
    }
    ImGui::PopStyleVar();
    // The angle goes through the same conversion as the ticks, so the marker is placed on the same
    // scale.
    if (hover.endRow())
        hoveredTwoTheta.push_back(degrees(r.twoTheta));
}

// ---------------------------------------------------------------------------------------------
// Profile settings
// ---------------------------------------------------------------------------------------------

void ImGuiLayerPowderPattern::drawProfileSettings()
{
    if (!ImGui::BeginChild("##Settings")) {
        ImGui::EndChild();
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float w = ImGui::GetContentRegionAvail().x;
    const float v = ImGui::GetContentRegionAvail().y;
    // The spacing is copied before the push below changes the style that `style` refers to. The
    // formula there fits nine frame heights and eight gaps into the region: with f = 20 and s = 4,
    // a height of 400 gives min(6, 23.5) = 6, and a height of 220 gives 1. It never falls below
    // zero.
    const float s = style.ItemSpacing.y;
    const float f = ImGui::GetFrameHeight();
    // The rows spread over the region, up to 1.5 times the normal spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(style.ItemSpacing.x, std::min(1.5f * s, std::max(0.0f, (v - 9 * f - 8 * s) / 8))));
    const float inputWidth = (w - style.ItemSpacing.x) * 0.5f;
    // Lays out one setting, with the label in the left half and the input in the right. `input`
    // must submit exactly one item last, because the edit test and the tooltip after it refer to
    // the last item.
    const auto row = [&](const char* label, const char* tooltip, auto&& input) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(w * 0.5f);
        ImGui::SetNextItemWidth(inputWidth);
        input();
        // True only once the field is left after a change, so the settings are not validated for
        // the 1 or the 1.5 on the way to typing 1.54.
        if (ImGui::IsItemDeactivatedAfterEdit())
            simulation.validateSettings();
        hoverTooltip(tooltip);
    };
    row("Wavelength \u03BB:", "Simulated radiation wavelength in angstrom (\u00C5)",
        [&] { ImGui::InputDouble("###SimWL", &simulation.wavelength, 0.0, 0.0, "%g \u00C5"); });
    row("FWHM:", "Simulated full width at half maximum (\u00B0)",
        [&] { ImGui::InputFloat("###FWHM", &simulation.calculator.width, 0.0f, 0.0f, "%g\u00B0"); });
    // The field edits the simulation's own limit, whereas the axis of the diffractogram reads the
    // limit of the calculator.
    row("2\u03B8 min:", "Lower Bragg angle 2\u03B8 limit in degrees",
        [&] { ImGui::InputDouble("###2ThetaMin", &simulation.twoThetaMin, 0.0, 0.0, "%g\u00B0"); });
    row("2\u03B8 max:", "Upper Bragg angle 2\u03B8 limit in degrees",
        [&] { ImGui::InputDouble("###2ThetaMax", &simulation.twoThetaMax, 0.0, 0.0, "%g\u00B0"); });
    row("2\u03B8 res:", "Bragg angle 2\u03B8 resolution in degrees",
        [&] { ImGui::InputDouble("###2ThetaRes", &simulation.twoThetaStep, 0.0, 0.0, "%g\u00B0"); });
    ImGui::NewLine();
    // A quarter of the width to the left of a button that is half as wide as the region centres
    // it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + w * 0.25f);
    if (ImGui::Button("Reset", ImVec2(w * 0.5f, 0.0f)))
        simulation.resetSettings();
    hoverTooltip("Resets the settings to the default values");
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------------------------
// Copied profiles
// ---------------------------------------------------------------------------------------------

std::string ImGuiLayerPowderPattern::profileText(char separator) const
{
    const PowderPatternCalculator& c = simulation.calculator;
    // Pairs are written only as far as both arrays reach. If there are none, the result is an
    // empty string rather than a lone header, and copyProfile relies on that to recognize a
    // missing pattern.
    const std::size_t n = std::min(c.gridTwoTheta.size(), c.profile.size());
    if (n == 0)
        return {};
    std::string text = fmt::format("2Theta / deg{:c}Intensity / arb. units\n", separator);
    // An angle of 10 with intensity 0.5 becomes 10.0000, the separator and 0.5. These fmt formats
    // ignore the locale and write a decimal point, so a comma as separator stays unambiguous.
    for (std::size_t i = 0; i < n; ++i)
        text += fmt::format("{:.4f}{:c}{:.6g}\n", c.gridTwoTheta[i], separator, c.profile[i]);
    return text;
}

void ImGuiLayerPowderPattern::copyProfile(char separator) const
{
    const std::string text = profileText(separator);
    if (text.empty())
        return;   // no pattern: the clipboard keeps what it holds
    ImGui::SetClipboardText(text.c_str());
    addNotification(Toast{"", "Powder pattern successfully copied to clipboard.", 2000, ToastType::Success, {}, 0, {}, true});
}

}  // namespace Tolmerand::UI
