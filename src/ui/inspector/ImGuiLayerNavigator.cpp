/*
 * Draws the Navigator window: a structure selector, a filter line with a settings popup, and a
 * table of four columns that the group nodes fill one after another. Each frame takes the active
 * structure afresh, lets the selector replace it and locks it for as long as the table is drawn.
 * The nodes are given a pointer back to this layer, whose inspect methods turn a request into a
 * queued event for the structure shown. drawTable sets the row counter and the dimmed colour
 * before the first node draws, because both are shared between the groups.
 */
#include "ui/inspector/ImGuiLayerNavigator.h"

#include <algorithm>   // std::max

#include <imgui.h>     // the window, the table

#include "actions/ActionContext.h"          // ActionContext
#include "actions/events/AppEvents.h"       // InspectEntityEvent, ShowStructureEvent
#include "documents/DocumentList.h"     // structureEntries, activeStructure
#include "ui/core/ImGuiLayer.h"                  // centeredMessage, noStructureActiveMessage
#include "ui/core/StructureSelector.h"           // selectActiveStructure
#include "ui/core/Widgets.h"                     // deleteButton, settingsButton, hoverTooltip, visibilityButtonWidth
#include "imgui_ext/DockLayout.h"        // beginDockable, endDockable
#include "ui/inspector/NavigatorNode.h"     // the groups
#include "ui/inspector/NavigatorRows.h"     // navigatorRowCounter, navigatorDimColor
#include "ui/properties/StringInput.h"      // inputStringWithHint

namespace Tolmerand::UI {

namespace {

constexpr ImGuiTableFlags kTableFlags = ImGuiTableFlags_Resizable | ImGuiTableFlags_NoSavedSettings |
                                        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH |
                                        ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_BordersOuterV |
                                        ImGuiTableFlags_NoBordersInBody | ImGuiTableFlags_SizingStretchProp |
                                        ImGuiTableFlags_ScrollY;
// A change to the flags stops the build until this number is changed along with them.
static_assert(kTableFlags == 33582929, "the table's flags as the layout expects them");

void setupColumns()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // Frame padding on both sides plus one item spacing: with a padding of 4 and a spacing of 8
    // that is 16, so a glyph 14 wide gets a column of 30.
    const float pad = 2.0f * style.FramePadding.x + style.ItemSpacing.x;
    const float hover = ImGui::CalcTextSize("\xEF\x81\x9B").x + pad;   // U+F05B
    // Wide enough for the wider of the two glyphs, so either one fits the column.
    const float select = std::max(ImGui::CalcTextSize("\xEF\x84\x8C").x, ImGui::CalcTextSize("\xEF\x81\x9D").x) + pad;
    ImGui::TableSetupColumn("Category", ImGuiTableColumnFlags_NoHide | ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("##F", ImGuiTableColumnFlags_WidthFixed, hover);
    ImGui::TableSetupColumn("S##S", ImGuiTableColumnFlags_WidthFixed, select);
    ImGui::TableSetupColumn("V##V", ImGuiTableColumnFlags_WidthFixed, visibilityButtonWidth());
}

void drawHeaderRow()
{
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    ImGui::TableSetColumnIndex(0);
    ImGui::TableHeader("Category");
    // Repeats the names given in setupColumns and must be kept in step with them. The loop starts
    // at 1, since the first header is drawn above, left aligned.
    static const char* const kNames[4] = {"Category", "##F", "S##S", "V##V"};
    for (int column = 1; column < 4; ++column) {
        ImGui::TableSetColumnIndex(column);
        ImGui::PushID(column);
        // With the last argument true, the part from "##" on is not measured: "S##S" counts as "S"
        // and "##F" as 0. The header is then moved by half the free space: 30 available and 8
        // visible give 11.
        const float visible = ImGui::CalcTextSize(kNames[column], nullptr, true).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 0.5f * (ImGui::GetContentRegionAvail().x - visible));
        ImGui::TableHeader(kNames[column]);
        ImGui::PopID();
    }
}

} // namespace

ImGuiLayerNavigator::ImGuiLayerNavigator(ImGuiLayerStack* owner, ActionContext& actions)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::Navigator)), actions(actions)
{
    visible = true;
    // The order of these calls is the order of the groups in the table. The layer owns the nodes,
    // so the pointer to it that they receive stays valid for their lifetime.
    nodes.push_back(std::make_unique<NavigatorNodeGeneral>(this));
    nodes.push_back(std::make_unique<NavigatorNodeAsymmetricUnit>(this));
    nodes.push_back(std::make_unique<NavigatorNodeAtoms>(this));
    nodes.push_back(std::make_unique<NavigatorNodeAtomTypes>(this));
    nodes.push_back(std::make_unique<NavigatorNodeBonds>(this));
    nodes.push_back(std::make_unique<NavigatorNodeBoxes>(this));
    nodes.push_back(std::make_unique<NavigatorNodeAxes>(this));
    nodes.push_back(std::make_unique<NavigatorNodeLabels>(this));
    nodes.push_back(std::make_unique<NavigatorNodeLights>(this));
    nodes.push_back(std::make_unique<NavigatorNodeLines>(this));
    nodes.push_back(std::make_unique<NavigatorNodeMolecules>(this));
    nodes.push_back(std::make_unique<NavigatorNodeNotes>(this));
    nodes.push_back(std::make_unique<NavigatorNodePolyhedra>(this));
    nodes.push_back(std::make_unique<NavigatorNodeSurfaces>(this));
    nodes.push_back(std::make_unique<NavigatorNodeSymOps>(this));
    nodes.push_back(std::make_unique<NavigatorNodeUnitCellAtoms>(this));
    nodes.push_back(std::make_unique<NavigatorNodeVectors>(this));
    nodes.push_back(std::make_unique<NavigatorNodeViews>(this));
}

// Defaulted here because deleting through unique_ptr needs the complete NavigatorNode type, which
// this file includes.
ImGuiLayerNavigator::~ImGuiLayerNavigator() = default;

void ImGuiLayerNavigator::inspectEntity(entt::entity entity)
{
    inspectTarget(entt::to_integral(entity), InspectKind::Entity);
}

// What index means depends on kind: an entity, an operation or an element. The target refers to
// the structure weakly, so a waiting event does not keep a closed one alive.
void ImGuiLayerNavigator::inspectTarget(std::uint32_t index, InspectKind kind)
{
    actions.enqueue<InspectEntityEvent>(InspectEntityEvent{InspectTarget{structure, index, kind}});
}

void ImGuiLayerNavigator::draw()
{
    bool open = true;
    if (beginDockable("Navigator###Navigator", &open, 0)) {
        const std::vector<DocumentEntry> documents = actions.documents.structureEntries();
        if (documents.empty()) {
            centeredMessage("No structure active");
        } else {
            structure = actions.documents.activeStructure();
            const std::weak_ptr<Structure> picked =
                selectActiveStructure(actions, documents, structure, ImGui::GetContentRegionAvail().x);
            hoverTooltip("Structure selection");
            // An expired pointer means nothing was picked. After a pick the filter is cleared, so
            // text typed for the previous structure does not hide rows of the new one.
            if (!picked.expired()) {
                structure = picked;
                filter.clear();
            }
            if (const std::shared_ptr<Structure> shown = structure.lock())
                drawTable(*shown);
            else
                noStructureActiveMessage();
        }
    }
    endDockable();
    if (!open)
        closeRequested = true;
}

void ImGuiLayerNavigator::drawTable(Structure& shown)
{
    // The input takes what the two buttons leave, but at least 40: 300 available and buttons of 24
    // each give 252, while 80 available would give 32 and is raised to 40.
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x - deleteButtonWidth() - settingsButtonWidth()));
    inputStringWithHint("##InputFilter", "\xEF\x80\x82 Search Filter", filter);   // U+F002
    ImGui::SameLine();
    deleteButton([this] { filter.clear(); }, "clearFilter", !filter.empty(), "Clears the filter");
    ImGui::SameLine();
    settingsButton([] { ImGui::OpenPopup("##NavigatorSettings"); }, "settingsStructureButton", "Shows the settings");
    if (ImGui::BeginPopup("##NavigatorSettings")) {
        // MenuItem gets the flag by value and only shows it as a check mark, so the click has to
        // flip it here. The two items below work the same way.
        if (ImGui::MenuItem("Colored Items", nullptr, coloredItems))
            coloredItems = !coloredItems;
        if (ImGui::MenuItem("Hovering Indicator", nullptr, hoveringIndicator))
            hoveringIndicator = !hoveringIndicator;
        if (ImGui::MenuItem("Show Empty Groups", nullptr, showEmptyGroups))
            showEmptyGroups = !showEmptyGroups;
        ImGui::EndPopup();
    }
    // Stays pushed until the table has ended, because Dear ImGui reads the cell padding again for
    // each row.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(2.0f, 4.0f));
    ImGui::BeginChild("##sceneHierarchyFrame", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoScrollbar);
    if (ImGui::BeginTable("##sceneHierarchyTable", 4, kTableFlags, ImGui::GetContentRegionAvail())) {
        // Keeps the header row in place while the body scrolls; it has to be set before the first
        // row.
        ImGui::TableSetupScrollFreeze(0, 1);
        setupColumns();
        drawHeaderRow();
        navigatorRowCounter = 0;
        ImVec4 dim = ImGui::GetStyleColorVec4(ImGuiCol_Text);
        // dim is a copy, so the style's own text colour stays as it is. Halving the alpha turns
        // 1.0 into 0.5.
        dim.w *= 0.5f;
        navigatorDimColor = ImGui::ColorConvertFloat4ToU32(dim);
        ImGuiStyle& style = ImGui::GetStyle();
        const float indent = style.IndentSpacing;
        style.IndentSpacing = 0.0f;   // rows line up with their header; the arrows show the tree
        for (const std::unique_ptr<NavigatorNode>& node : nodes)
            node->draw(shown);
        // Written back by hand because the value was not pushed on the style stack. Leaving
        // between the two assignments would take the indent from whatever is drawn afterwards.
        style.IndentSpacing = indent;
        ImGui::EndTable();
    }
    // EndChild is due whatever BeginChild answered, whereas EndTable may only follow a BeginTable
    // that answered true.
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

} // namespace Tolmerand::UI
