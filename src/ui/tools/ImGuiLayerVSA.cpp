// Index: cluster colours · settings · the frame · table · footer and settings popup · ray lines.
#include "ui/tools/ImGuiLayerVSA.h"

#include <fmt/format.h>   // cells, notes
#include <imgui.h>

#include <algorithm>     // std::clamp
#include <array>         // the colours
#include <shared_mutex>  // std::shared_lock

#include "actions/ActionContext.h"              // ActionContext
#include "actions/events/DisplayEvents.h"       // SortPoolsEvent
#include "actions/events/ResultEvents.h"        // RecordUndoStepEvent
#include "documents/DocumentList.h"         // activeStructure
#include "scene/Structure.h"                    // Structure
#include "scene/atoms/AtomEntity.h"             // AtomEntity
#include "scene/lines/LineEntity.h"             // LineEntity
#include "scene/polyhedra/PolyhedronEntity.h"   // getCenterAtom
#include "settings/SettingsAccessors.h"         // the settings group
#include "ui/core/Widgets.h"                         // hoverTooltip, pushMonospaceFont, settingsButton
#include "ui/tools/AnalysisWidgets.h"           // drawStructureWindow, atomSelector, resultsButtons
#include "ui/tools/ImGuiLayerCShM.h"            // kNoAtomSelectedText

namespace Tolmerand::UI {

namespace {

constexpr const char* kGroup = "VSA";
constexpr float kShortestDistance = 1.0f;
constexpr float kLongestDistance = 100.0f;
constexpr float kRayWidth = 0.05f;

constexpr std::array<ColorRgba, 12> kClusterColors = {{
    {0.957f, 0.263f, 0.212f, 1.0f}, {0.0f, 0.749f, 0.749f, 1.0f},   {1.0f, 0.596f, 0.0f, 1.0f},
    {0.196f, 0.804f, 0.196f, 1.0f}, {0.627f, 0.322f, 1.0f, 1.0f},   {1.0f, 0.843f, 0.0f, 1.0f},
    {0.255f, 0.412f, 1.0f, 1.0f},   {1.0f, 0.078f, 0.576f, 1.0f},   {0.804f, 0.361f, 0.361f, 1.0f},
    {0.678f, 0.847f, 0.902f, 1.0f}, {0.596f, 0.984f, 0.596f, 1.0f}, {0.941f, 0.502f, 0.502f, 1.0f},
}};

}  // namespace

// The remainder keeps the index inside the array for every cluster number: 11 takes the last
// colour, 12 the first again, 14 the third.
ColorRgba rayClusterColor(std::uint32_t cluster) { return kClusterColors[cluster % kClusterColors.size()]; }

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

ImGuiLayerVSA::ImGuiLayerVSA(ImGuiLayerStack* owner, ActionContext& actions, SettingsStore* store)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::VSA)), actions_(actions), store_(store)
{
    visible = true;
    if (store_ != nullptr) {
        // The cast comes before the cap, so a stored -1 turns into 4294967295 and is cut down to
        // kLargestZcwGridSize.
        const auto grid = static_cast<std::uint32_t>(getSettingInt(*store_, kGroup, "GridSize", 12));
        vsa.gridSize = std::min(grid, kLargestZcwGridSize);
        vsa.maxDistance = std::clamp(getSettingFloat(*store_, kGroup, "MaxDistance", 5.0f), kShortestDistance, kLongestDistance);
        vsa.covalentRadii = getSettingBool(*store_, kGroup, "CovalentRadii", false);
    }
}

// Writes the same three keys the constructor reads, so a key added to one has to be added to the
// other.
void ImGuiLayerVSA::saveSettings() const
{
    if (store_ == nullptr)
        return;
    setSettingInt(*store_, kGroup, "GridSize", static_cast<std::int32_t>(vsa.gridSize));
    setSettingFloat(*store_, kGroup, "MaxDistance", vsa.maxDistance);
    setSettingBool(*store_, kGroup, "CovalentRadii", vsa.covalentRadii);
}

// Takes the entity unchecked; draw later turns a polyhedron into its centre atom and drops what is
// no atom. The null computedAtom and the empty neighbour list mark the results as stale, so
// drawContent computes again.
void ImGuiLayerVSA::retarget(const std::weak_ptr<Structure>& target, entt::entity entity)
{
    // draw passes vsa.structure itself as the target; assigning a weak pointer to itself changes
    // nothing.
    vsa.structure = target;
    vsa.atom = entity;
    vsa.computedAtom = entt::null;
    vsa.neighbourAtoms.clear();
    atomLabel = kNoAtomSelectedText;
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void ImGuiLayerVSA::draw()
{
    // Follows before locking, so that the rest of the frame works on the structure chosen here.
    // The atom goes to null because an entity id has a meaning only in the registry of its own
    // structure.
    if (follower_.follow(actions_.documents, vsa.structure))
        retarget(vsa.structure, entt::null);
    // Held for the frame: the computation reads the registry through this pointer.
    const std::shared_ptr<Structure> shown = vsa.structure.lock();
    if (shown) {
        // The results on hand belong to another structure or to one that is gone, which locks to
        // null. vsa.atom stays, so an atom handed over by retarget survives this step.
        if (vsa.resultsStructure.lock() != shown) {
            vsa.computedAtom = entt::null;
            vsa.neighbourAtoms.clear();
            atomLabel = kNoAtomSelectedText;
        } else if (edits_.changed(*shown)) {
            // Moved or new atoms block other rays.
            vsa.computedAtom = entt::null;
            vsa.neighbourAtoms.clear();
        }
        if (vsa.atom != entt::null) {
            // A polyhedron stands for its centre atom. The replacement has to come before the atom
            // test below, which then checks the centre atom too.
            if (shown->polyhedronManager.isPolyhedron(vsa.atom)) {
                const PolyhedronEntity polyhedron(shown.get(), vsa.atom);
                if (polyhedron.getParent() != entt::null)
                    vsa.atom = polyhedron.getCenterAtom();
            }
            if (!shown->atomManager.isAtom(vsa.atom)) {
                vsa.atom = entt::null;
                vsa.neighbourAtoms.clear();
            }
        }
    }
    drawStructureWindow(*this, "VSA###VSA", shown.get(), [this](Structure& s) { drawContent(s); });
}

// Takes the inputs first, then computes if needed, then draws the results, so a new atom or
// distance shows in the same frame. The settings popup comes after the computation, so its changes
// show from the next frame.
void ImGuiLayerVSA::drawContent(Structure& shown)
{
    if (atomSelector(shown, "##VSAAtomList", vsa.atom, atomLabel))
        vsa.neighbourAtoms.clear();

    const float half = ImGui::GetContentRegionAvail().x * 0.5f;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Max. Ray Distance:");
    ImGui::SameLine(half);
    ImGui::SetNextItemWidth(half);
    if (ImGui::InputFloat("###VSAMaxDist", &vsa.maxDistance, 1.0f, 0.1f, "%.2f \u00C5")) {
        // Out-of-range input is pulled back before it is used: 250 becomes 100 and 0 becomes 1.
        // Emptying the neighbour list then forces a new computation below.
        vsa.maxDistance = std::clamp(vsa.maxDistance, kShortestDistance, kLongestDistance);
        vsa.neighbourAtoms.clear();
    }
    hoverTooltip("The maximum ray distance for the VSA calculation (in \u00C5).");

    // An empty neighbour list is the mark that the results are out of date; comparing the atoms
    // also catches a selection changed without clearing the list.
    if (vsa.neighbourAtoms.empty() || vsa.computedAtom != vsa.atom)
        vsa.computeVisibleSolidAngle(shown);
    drawTable();
    drawFooter(shown);
}

// ---------------------------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------------------------

void ImGuiLayerVSA::drawTable()
{
    // Pushed and popped outside the table test, so the two stay paired when the table is not
    // drawn; EndTable belongs inside, since ImGui allows it only after a table has begun.
    pushMonospaceFont();
    if (beginResultsTable("VSAResults", 3)) {
        const ImGuiTableColumnFlags column = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
        ImGui::TableSetupColumn("Cluster##VSACluster", column);
        ImGui::TableSetupColumn("VSA##VSASA", column);
        ImGui::TableSetupColumn("Rays##VSARays", column);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        if (!vsa.clusters.empty()) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted("Total");
            ImGui::TableSetColumnIndex(1);
            // visiblePercent is a percentage already, while a cluster's fraction is a share of one
            // and is multiplied by 100 below: 0.125 reads 12.50%.
            rightAlignedCellText(fmt::format("{:.2f}%", vsa.visiblePercent));
            hoverTooltip("The ratio of visible (unblocked) solid angle for the given atom.");
            ImGui::TableSetColumnIndex(2);
            rightAlignedCellText(fmt::format("{:d}", vsa.unblockedRays.size()));
            hoverTooltip("The number of visible (unblocked) rays for the given atom.");
            int number = 1;
            for (const VsaCluster& cluster : vsa.clusters) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(fmt::format("Cluster {:d}", number++).c_str());
                ImGui::TableSetColumnIndex(1);
                rightAlignedCellText(fmt::format("{:.2f}%", 100.0 * cluster.fraction));
                hoverTooltip("The ratio of visible (unblocked) solid angle for the given cluster of rays.");
                ImGui::TableSetColumnIndex(2);
                // The count is worked back from the cluster's share of all rays. The cast cuts off
                // the decimals, so adding 0.5 first rounds to the nearest: a product of 33.9999
                // gives 34 and not 33.
                rightAlignedCellText(
                    fmt::format("{:d}", static_cast<std::int64_t>(vsa.rayCount * cluster.fraction + 0.5)));
                hoverTooltip("The number of visible (unblocked) rays for the given cluster of rays.");
            }
        }
        ImGui::EndTable();
    }
    ImGui::PopFont();
}

// ---------------------------------------------------------------------------------------------
// Footer and settings popup
// ---------------------------------------------------------------------------------------------

std::string ImGuiLayerVSA::resultsText() const
{
    // The percent sign is in the title only, so the cells paste as plain numbers. Counts are
    // rounded as in drawTable; change both together or the copy will differ from the window.
    std::string text = "Cluster\tVSA / %\tRays\n";
    text += fmt::format("Total\t{:.2f}\t{:d}\n", vsa.visiblePercent, vsa.unblockedRays.size());
    int number = 1;
    for (const VsaCluster& cluster : vsa.clusters)
        text += fmt::format("Cluster {:d}\t{:.2f}\t{:d}\n", number++, 100.0 * cluster.fraction,
                            static_cast<std::int64_t>(vsa.rayCount * cluster.fraction + 0.5));
    return text;
}

void ImGuiLayerVSA::drawFooter(Structure& shown)
{
    const bool any = !vsa.clusters.empty();
    ImGui::BeginDisabled(!any);
    if (ImGui::Button("Add Unblocked Rays", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f))
        && shown.atomManager.isAtom(vsa.atom))
        (void)addUnblockedRays(shown);
    ImGui::EndDisabled();
    ImGui::SameLine();
    resultsButtons({"visible solid angles", "Visible solid angles", "Save Visible Solid Angles", "VSA"}, any, 0.0f,
                   actions_, [this] { return resultsText(); });
    ImGui::SameLine();
    settingsButton([] { ImGui::OpenPopup("##VSASettings"); }, "settingsVSAButton", "Shows the settings");

    if (ImGui::BeginPopup("##VSASettings")) {
        bool chosen = false;
        // Both entries flip the same flag, so exactly one of the two is ticked, and a click on the
        // ticked one switches to the other as well.
        if (ImGui::MenuItem("Use VdW Radii", nullptr, !vsa.covalentRadii)) {
            vsa.covalentRadii = !vsa.covalentRadii;
            chosen = true;
        }
        if (ImGui::MenuItem("Use Covalent Radii", nullptr, vsa.covalentRadii)) {
            vsa.covalentRadii = !vsa.covalentRadii;
            chosen = true;
        }
        ImGui::Separator();
        if (ImGui::BeginMenu("Set ZCW Grid Size\u2026")) {
            for (std::uint32_t k = 0; k <= kLargestZcwGridSize; ++k) {
                const std::string label = fmt::format("{:d} ({:d} Rays)", k, zcwGrid(k).directionCount);
                if (ImGui::MenuItem(label.c_str(), nullptr, vsa.gridSize == k)) {
                    vsa.gridSize = k;
                    chosen = true;
                }
            }
            ImGui::EndMenu();
        }
        // The choice is saved at once. drawContent has already passed its computation in this
        // frame, so the emptied list takes effect in the next one.
        if (chosen) {
            saveSettings();
            vsa.neighbourAtoms.clear();
        }
        ImGui::EndPopup();
    }
}

// ---------------------------------------------------------------------------------------------
// Ray lines
// ---------------------------------------------------------------------------------------------

std::size_t ImGuiLayerVSA::addUnblockedRays(Structure& shown)
{
    if (!shown.atomManager.isAtom(vsa.atom))
        return 0;
    std::array<double, 3> p0{};
    {
        // The shared lock covers only the copy of the coordinate and is released at the end of the
        // block, before any line is created.
        std::shared_lock hold(shown.lock);
        p0 = AtomEntity(&shown, vsa.atom).getCoordinate();
    }
    const std::string tag = EntityHandle(&shown, vsa.atom).getTag();
    const double length = vsa.maxDistance;
    std::size_t added = 0;
    for (std::size_t l = 0; l < vsa.unblockedRays.size(); ++l) {
        const Vec3d& u = vsa.unblockedRays[l];
        // rayClusters runs parallel to unblockedRays; a ray without an entry counts as cluster 0.
        const std::uint32_t c = l < vsa.rayClusters.size() ? vsa.rayClusters[l] : 0;
        // The end is the atom's position plus length times the direction: from (1, 2, 3) along (0,
        // 0, 1) with 5 Å it is (1, 2, 8).
        const std::array<double, 3> end{p0[0] + length * u.x, p0[1] + length * u.y, p0[2] + length * u.z};
        LineEntity line = shown.lineManager.createLine(p0, end, rayClusterColor(c), kRayWidth);
        if (line.isNull())
            continue;
        line.setLighting(true);
        // Numbered from 1 to agree with the rows of the table.
        line.setNote(fmt::format("Ray Cluster {:d} ({:s})", c + 1, tag));
        ++added;
    }
    // Queued once after the loop, so a large set of rays makes one sort and one undo step; without
    // a line the undo history gets no empty entry.
    if (added > 0) {
        actions_.enqueue<SortPoolsEvent>(SortPoolsEvent{vsa.structure});
        actions_.enqueue<RecordUndoStepEvent>(RecordUndoStepEvent{.structure = vsa.structure});
    }
    return added;
}

}  // namespace Tolmerand::UI
