// Index: the window frame · the pair selector and settings · the plot · the table of bins.
#include "ui/tools/ImGuiLayerDistances.h"

#include "analysis/DistanceTableBuilder.h"   // buildDistanceTable, copyDistanceTableEntries
#include "documents/DocumentList.h"      // DocumentList
#include "ui/core/StructureSelector.h"            // structureSelector
#include "ui/core/Widgets.h"                      // settingsButton, pushMonospaceFont, verticalSpacing
#include "imgui_ext/DockLayout.h"         // beginDockable, endDockable
#include "imgui_ext/TableRowHover.h"      // TableRowHover
#include "implot/ImPlot.h"                // the histogram

#include <fmt/format.h>   // cell texts
#include <imgui.h>

#include <algorithm>   // std::max_element
#include <cmath>       // std::isnan

namespace Tolmerand::UI {

// Plots a histogram of interatomic distances for one kind of atom pair and lists its filled bins
// below. draw() places the window and calls drawContent, which settles the structure, fetches its
// distance table, offers the pairs in a combo and then draws plot and list from the chosen entry.
// Changes are passed on through flags: structureChanged waits until a table exists and then raises
// refitY and resetAxes, which the plot uses up. The list comes after the plot, so a bin hovered in
// it is highlighted in the plot of the next frame.
ImGuiLayerDistances::ImGuiLayerDistances(ImGuiLayerStack* owner, DocumentList& documents)
    : RegisteredLayer(owner, 100), documents_(documents)
{
}

void ImGuiLayerDistances::draw()
{
    // Half the viewport in each direction, centred: 1920 by 1080 at the origin gives 960 by 540 at
    // (480, 270). firstDraw limits this to one frame, so a window that appears again later is not
    // moved back to the centre. The size applies only if Dear ImGui has none saved for the window.
    if (firstDraw) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const ImVec2 size(viewport->Size.x * 0.5f, viewport->Size.y * 0.5f);
        ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f - size.x * 0.5f,
                                       viewport->Pos.y + viewport->Size.y * 0.5f - size.y * 0.5f),
                                ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
        firstDraw = false;
    }
    // Holds for the next window only and must therefore be repeated in each frame before it
    // begins.
    ImGui::SetNextWindowSizeConstraints(ImVec2(400, 300), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    // It opens floating over the layout, centred, and docks like the other windows.
    if (beginDockable("Distances###Distances", &open, 0, DockStart::Floating))
        drawContent();
    // Called whether or not the content was drawn.
    endDockable();
    // The close button clears `open`; the window only raises a flag here and is not taken down in
    // the middle of its own drawing.
    if (!open)
        closeRequested = true;
}

void ImGuiLayerDistances::drawContent()
{
    // True at the start and after the structure was destroyed. Without an active structure the
    // pointer stays empty and this is tried again in each frame.
    if (structure.expired()) {
        structure = documents_.activeStructure();
        structureChanged = true;
    }
    const std::vector<DocumentEntry> entries = documents_.structureEntries();
    const auto picked = structureSelector(entries, structure, ImGui::GetContentRegionAvail().x);
    // An empty pick keeps the present structure, and picking the same one again doesn't reset
    // selection and zoom.
    if (const std::shared_ptr<Structure> chosen = picked.second.lock(); chosen && chosen != structure.lock()) {
        structure = chosen;
        structureChanged = true;
    }
    verticalSpacing();
    // Keeps the structure alive to the end of the frame.
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown) {
        noStructureActiveMessage();
        return;
    }
    // The window draws from its own copy, so the label pointers and references taken below stay
    // valid for the whole frame.
    std::vector<DistanceTableEntry> table;
    if (!copyDistanceTableEntries(*shown, table)) {
        // None stored, or atoms or bonds changed since: built now, shown from the next frame.
        (void)buildDistanceTable(*shown);
        // Also seen for the one frame in which the table is built. If none can be copied
        // afterwards, the build is tried again in the next frame.
        centeredMessage("No data found.");
        return;
    }
    // A table that exists but has no entries is not built again.
    if (table.empty()) {
        centeredMessage("No data found.");
        return;
    }
    // Handled only now that there is a table, so a change made while none was available is not
    // lost.
    if (structureChanged) {
        selectedEntry = 0;
        resetAxes = true;
        refitY = true;
        structureChanged = false;
    }
    // The selection outlives the table: after an edit of the structure the new table may have
    // fewer entries. The combo then shows an empty preview, and plot and rows are left out until a
    // pair is picked.
    const bool valid = selectedEntry >= 0 && static_cast<std::size_t>(selectedEntry) < table.size();
    const char* preview = valid ? table[static_cast<std::size_t>(selectedEntry)].label.c_str() : "";

    // Leaves room for the settings button on the same line.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - settingsButtonWidth());
    if (ImGui::BeginCombo("##BondTypeSelector", preview)) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const bool selected = table[i].label == preview;
            // The index after ## keeps the ids apart even if two labels are equal; it is not
            // displayed.
            if (ImGui::Selectable(fmt::format("{}##{}", table[i].label, i).c_str(), selected)) {
                // `valid` keeps its value from above. The new index is in range, so the code below
                // may use it at once; if there was no valid selection before, the plot appears in
                // the next frame.
                selectedEntry = static_cast<std::int32_t>(i);
                refitY = true;
                resetAxes = true;
            }
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    // Taken before the button is drawn, because the popup is placed relative to its corner.
    const ImVec2 buttonPos = ImGui::GetCursorScreenPos();
    settingsButton([] { ImGui::OpenPopup("###DistanceSettings"); }, "settingsDistanceButton", "Shows the settings");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The pivot (1, 0) puts the popup's top right corner at this point, so it opens below the
    // button and extends to the left.
    ImGui::SetNextWindowPos(ImVec2(buttonPos.x + settingsButtonWidth() - style.FramePadding.x,
                                   buttonPos.y + ImGui::GetFrameHeightWithSpacing()),
                            ImGuiCond_Appearing, ImVec2(1.0f, 0.0f));
    if (ImGui::BeginPopup("###DistanceSettings")) {
        if (ImGui::MenuItem("Show Grid", nullptr, showGrid))
            showGrid = !showGrid;
        if (ImGui::MenuItem("Show Legend", nullptr, showLegend))
            showLegend = !showLegend;
        if (ImGui::MenuItem("Show Minimum/Maximum Bond Distances", nullptr, showMinMax))
            showMinMax = !showMinMax;
        ImGui::Separator();
        // Goes back to the full range of distances and to the yMax already found, without a new
        // fit.
        if (ImGui::MenuItem("Reset Zoom"))
            resetAxes = true;
        ImGui::EndPopup();
    }

    verticalSpacing();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // BeginChild stands first in the condition so that it runs even without a valid selection, as
    // EndChild below is called in either case. The plot takes 62 % of the height, the list the
    // rest.
    if (ImGui::BeginChild("##DistPlot", ImVec2(avail.x, 0.62f * avail.y), false, ImGuiWindowFlags_HorizontalScrollbar)
        && valid) {
        const DistanceTableEntry& e = table[static_cast<std::size_t>(selectedEntry)];
        const ImPlotFlags flags = ImPlotFlags_NoTitle | ImPlotFlags_NoMenus | (showLegend ? 0 : ImPlotFlags_NoLegend);
        if (ImPlot::BeginPlot("Distance Plot", ImGui::GetContentRegionAvail(), flags)) {
            // Leaves a tenth of space above the highest bar: a maximum of 10 gives 11. At 1 or
            // less the limit is 1.1, so the axis never collapses to zero height. An entry without
            // bins is skipped, since there is no maximum to read, and the flag stays set.
            if (refitY && !e.binCounts.empty()) {
                const float m = *std::max_element(e.binCounts.begin(), e.binCounts.end());
                yMax = m > 1.0f ? 1.1f * m : 1.1f;
                ImPlot::SetupAxisLimits(ImAxis_Y1, 0, yMax, ImPlotCond_Always);
                refitY = false;
            }
            // After the fit, so that it uses the new yMax. The limits are forced for a single
            // frame; forcing them in each would undo the user's zoom.
            if (resetAxes) {
                ImPlot::SetupAxisLimits(ImAxis_X1, e.rangeMin, e.rangeMax, ImPlotCond_Always);
                ImPlot::SetupAxisLimits(ImAxis_Y1, 0, yMax, ImPlotCond_Always);
                resetAxes = false;
            }
            const ImPlotAxisFlags axisFlags = ImPlotAxisFlags_NoMenus | (showGrid ? 0 : ImPlotAxisFlags_NoGridLines);
            ImPlot::SetupAxes("Distance / \u00C5", "Count", axisFlags, axisFlags);
            // Keeps panning and zooming within the data. Like all Setup calls of ImPlot it has to
            // come before the first item is plotted.
            ImPlot::SetupAxisLimitsConstraints(ImAxis_X1, e.rangeMin, e.rangeMax);
            ImPlot::SetupAxisLimitsConstraints(ImAxis_Y1, 0, yMax);
            // The shorter of the two lists decides, so that PlotBars doesn't read past its end: 50
            // centres and 48 counts give 48 bars.
            const int bars = static_cast<int>(std::min(e.binCentres.size(), e.binCounts.size()));
            ImPlot::PlotBars("Data", e.binCentres.data(), e.binCounts.data(), bars, e.binWidth);
            if (showMinMax) {
                ImPlot::PlotInfLines("Bond Distance (min)", &e.minBondDistance, 1);
                ImPlot::PlotInfLines("Bond Distance (max)", &e.maxBondDistance, 1);
            }
            // Filled by the list in the previous frame, always in pairs, so one size serves both
            // arrays.
            if (!highlightDistances.empty())
                ImPlot::PlotScatter("Highlight", highlightDistances.data(), highlightCounts.data(),
                                    static_cast<int>(highlightDistances.size()));
            ImPlot::EndPlot();
        }
    }
    ImGui::EndChild();

    // Emptied between their use in the plot and the hover test of the rows; earlier the highlight
    // would never show, later the new one would be lost.
    highlightDistances.clear();
    highlightCounts.clear();
    if (ImGui::BeginChild("##DistTable")) {
        const ImGuiTableFlags tableFlags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders
                                           | ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_ScrollY;
        const ImVec2 outer(ImGui::GetContentRegionAvail().x - style.FramePadding.x,
                           ImGui::GetContentRegionAvail().y - style.FramePadding.y);
        pushMonospaceFont();
        if (ImGui::BeginTable("###HKLTable", 4, tableFlags, outer)) {
            ImGui::TableSetupScrollFreeze(0, 1);
            const char* const titles[] = {"#", "Type", "d / \u00C5", "Count"};
            for (const char* title : titles)
                ImGui::TableSetupColumn(title);
            // The header is built by hand instead of with TableHeadersRow, so that the titles can
            // be right-aligned.
            ImGui::TableNextRow(ImGuiTableRowFlags_Headers, ImGui::GetFontSize() + style.ItemSpacing.y);
            for (int c = 0; c < 4; ++c) {
                ImGui::TableSetColumnIndex(c);
                const float w = ImGui::CalcTextSize(titles[c]).x;
                // Moves the title by the free width: 80 available and 30 needed gives 50. A column
                // that is too narrow gives 0, not a shift to the left.
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - w));
                ImGui::TextUnformatted(titles[c]);
                ImGui::SameLine();
                // Shows no text of its own but gives the cell the behaviour of a table header; the
                // number keeps the ids distinct.
                ImGui::TableHeader(fmt::format("##dum{}", c).c_str());
            }
            if (valid) {
                const DistanceTableEntry& e = table[static_cast<std::size_t>(selectedEntry)];
                // Centres and counts are read with the same index, so lists of different length
                // give no rows.
                if (e.binCentres.size() == e.binCounts.size()) {
                    // Counts the listed rows, not the bins: counts of 0, 3, 0, 2 are numbered 1
                    // and 2. Within this block the name hides the structure pointer.
                    int shown = 0;
                    for (std::size_t k = 0; k < e.binCounts.size(); ++k) {
                        const float count = e.binCounts[k];
                        if (count == 0.0f)
                            continue;   // a NaN count is listed
                        ImGui::TableNextRow();
                        ImGuiExt::TableRowHover hover;
                        hover.beginRow();
                        ImGui::TableSetColumnIndex(0);
                        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.0f, 0.5f));
                        // An invisible item across the whole row gives it one common hover
                        // highlight. AllowItemOverlap lets the cells drawn over it still react to
                        // the mouse.
                        ImGui::Selectable(fmt::format("##dummy{:d}", shown).c_str(), false,
                                          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap);
                        ImGui::PopStyleVar();
                        ImGui::SameLine();
                        const std::string number = fmt::format("{:d}", shown + 1);
                        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x
                                                                                        - ImGui::CalcTextSize(number.c_str()).x));
                        ImGui::TextDisabled("%s", number.c_str());
                        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(1.0f, 0.5f));
                        const std::string cells[] = {e.label, fmt::format("{:.2f}", e.binCentres[k]),
                                                     fmt::format("{:.0f}", count)};
                        for (int c = 0; c < 3; ++c) {
                            ImGui::TableSetColumnIndex(c + 1);
                            // Column and row number in the id are needed because the type, and
                            // often the count, is the same text in several rows.
                            ImGui::Selectable(fmt::format("{}##c{}_{}", cells[c], c, shown).c_str(), false);
                        }
                        ImGui::PopStyleVar();
                        // Asked after the last cell, so that it covers the complete row.
                        if (hover.endRow()) {
                            highlightDistances.push_back(e.binCentres[k]);
                            highlightCounts.push_back(count);
                        }
                        ++shown;
                    }
                }
            }
            ImGui::EndTable();
        }
        // Pairs with the push before BeginTable and so runs even when the table didn't begin.
        ImGui::PopFont();
    }
    ImGui::EndChild();
}

}  // namespace Tolmerand::UI
