/*
 * Draws the parts of a Navigator table row with Dear ImGui: the tree node, the icon and name
 * beside it, the glyph buttons of the narrow columns, and the body of an entity's context popup.
 * The row number and the dimmed text colour are shared by all groups. The toggles and the hover
 * marker move to their own column, so they can follow the name in any order. The popup changes the
 * structure directly and then reports each change as an undo step.
 */
#include "ui/inspector/NavigatorRows.h"

#include <shared_mutex>   // std::shared_lock

#include <imgui_internal.h>   // ButtonEx, ImGuiButtonFlags_AlignTextBaseLine

#include "actions/ActionContext.h"        // ActionContext
#include "actions/events/AppEvents.h"     // InspectEntityEvent
#include "actions/events/ResultEvents.h"  // RecordUndoStepEvent
#include "scene/Components.h"             // Scene::SelectedComponent, VisibleComponent, TagComponent
#include "scene/EntityHandle.h"           // EntityHandle
#include "scene/Structure.h"              // Structure
#include "history/UndoHistory.h"    // SnapshotKind
#include "ui/core/Widgets.h"                   // hoverTooltip
#include "imgui_ext/ExtraWidgets.h"    // IsItemHoveredDelayed

namespace Tolmerand::UI {

int navigatorRowCounter = 0;
std::uint32_t navigatorDimColor = 0;

namespace {

constexpr const char* kSelectedGlyph = "\xEF\x81\x9D";      // U+F05D
constexpr const char* kNotSelectedGlyph = "\xEF\x84\x8C";   // U+F10C
constexpr const char* kVisibleGlyph = "\xEF\x81\xAE";       // U+F06E
constexpr const char* kHiddenGlyph = "\xEF\x8A\xA8";        // U+F2A8
constexpr const char* kHoverGlyph = "\xEF\x81\x9B";         // U+F05B

// A glyph button centred in the current cell, with the frame's vertical padding removed.
bool centredGlyphButton(const char* glyph)
{
    // Sets the line's text offset from the frame padding still in force. It must come before the
    // vertical padding is pushed to zero, since ImGuiButtonFlags_AlignTextBaseLine then lowers the
    // button by that offset and keeps the glyph level with the row's text.
    ImGui::AlignTextToFramePadding();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::CalcTextSize(glyph).x + 2.0f * style.FramePadding.x;
    // Half of the free space goes before the button: in a cell 30 wide, a glyph of 14 with padding
    // of 4 on both sides makes 22, so the button starts 4 further right.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - width) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0.0f));
    const bool pressed = ImGui::ButtonEx(glyph, ImVec2(0.0f, 0.0f), ImGuiButtonFlags_AlignTextBaseLine);
    ImGui::PopStyleVar();
    return pressed;
}

// Runs after the change itself, so a null context costs only the undo step.
void recordUndoStep(ActionContext* actions, const std::weak_ptr<Structure>& owner, SnapshotKind kind)
{
    if (actions != nullptr)
        actions->dispatcher.trigger(RecordUndoStepEvent{.structure = owner, .kind = static_cast<std::uint16_t>(kind)});
}

} // namespace

// The number depends on how many rows were pushed earlier in the draw. A push made only in some
// frames would shift the later IDs, and with them the open state ImGui stores under each ID.
void pushRowId()
{
    ImGui::PushID(++navigatorRowCounter);
}

bool drawGroupHeader(const char* label, bool dimmed, bool defaultOpen)
{
    // The default counts only while the node has no stored open state, so a group the user has
    // closed stays closed.
    if (!ImGui::GetCurrentWindow()->SkipItems)
        ImGui::SetNextItemOpen(defaultOpen, ImGuiCond_Once);
    if (dimmed)
        ImGui::PushStyleColor(ImGuiCol_Text, navigatorDimColor);
    // 1.86 has no SpanAllColumns: the node spans the name column's full width instead.
    const bool open = ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_SpanFullWidth | ImGuiTreeNodeFlags_FramePadding |
                                                   ImGuiTreeNodeFlags_AllowItemOverlap);
    if (dimmed)
        ImGui::PopStyleColor();
    return open;
}

NavigatorRowActions lastItemActions()
{
    NavigatorRowActions actions;
    // Refers to the item submitted last, so the call must directly follow that item. Without hover
    // all four flags stay false.
    if (!ImGui::IsItemHovered())
        return actions;
    actions.leftClick = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    actions.middleClick = ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    actions.rightClick = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    actions.hoveredLong = ImGuiExt::IsItemHoveredDelayed(0);
    return actions;
}

bool drawEntityRow(const char* rowId, std::string_view name, std::string_view icon, const ImVec4& iconColor,
                   NavigatorRowActions& actions, bool dimmed)
{
    const bool open = ImGui::TreeNodeEx(rowId, ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_FramePadding |
                                                   ImGuiTreeNodeFlags_SpanAvailWidth |
                                                   ImGuiTreeNodeFlags_AllowItemOverlap);
    // Taken before the icon and name are drawn, because either would become the last item and the
    // hover test would cover only its text. If the node is not open, the caller's actions stay as
    // they were.
    if (open)
        actions = lastItemActions();
    if (!icon.empty()) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, iconColor);
        // The end pointer is needed because a string_view need not be zero-terminated.
        ImGui::TextUnformatted(icon.data(), icon.data() + icon.size());
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    if (dimmed)
        ImGui::PushStyleColor(ImGuiCol_Text, navigatorDimColor);
    ImGui::TextUnformatted(name.data(), name.data() + name.size());
    if (dimmed)
        ImGui::PopStyleColor();
    return open;
}

void drawSelectionToggle(const std::function<void()>& onClick, bool selected)
{
    ImGui::TableSetColumnIndex(kSelectionColumn);
    // The button is the left operand, so it is drawn even when there is no callback.
    if (centredGlyphButton(selected ? kSelectedGlyph : kNotSelectedGlyph) && onClick)
        onClick();
    hoverTooltip("Toggle Selection");
}

void drawVisibilityToggle(const std::function<void()>& onClick, bool visible)
{
    ImGui::TableSetColumnIndex(kVisibilityColumn);
    if (centredGlyphButton(visible ? kVisibleGlyph : kHiddenGlyph) && onClick)
        onClick();
    hoverTooltip("Toggle Visibility");
}

void drawHoverIndicator()
{
    ImGui::TableSetColumnIndex(kHoverColumn);
    drawColumnGlyph(kHoverGlyph, "Hovered Object");
}

void drawColumnGlyph(const char* glyph, std::string_view tooltip)
{
    (void)centredGlyphButton(glyph);
    hoverTooltip(tooltip);
}

void drawEntityPopup(ActionContext* actions, const std::weak_ptr<Structure>& owner, Structure& structure,
                     entt::entity entity, const std::function<void()>& callback)
{
    // An entity without a tag gets no title line; getTag is called only once the component is
    // known to exist.
    if (structure.isEntityOfKind<Scene::TagComponent>(entity)) {
        const std::string name = EntityHandle(&structure, entity).getTag();
        ImGui::TextUnformatted(name.c_str());
    }
    EntityHandle handle(&structure, entity);
    // The check mark shows the state before this click; the toggle below appears in the next
    // frame.
    if (ImGui::MenuItem("Selected", nullptr, structure.isEntityOfKind<Scene::SelectedComponent>(entity))) {
        handle.toggleSelected();
        recordUndoStep(actions, owner, SnapshotKind::Selection);
    }
    if (ImGui::MenuItem("Visible", nullptr, structure.isEntityOfKind<Scene::VisibleComponent>(entity))) {
        handle.toggleVisibleIfValid();
        recordUndoStep(actions, owner, SnapshotKind::Visibility);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Inspect\xE2\x80\xA6") && actions != nullptr)
        actions->enqueue<InspectEntityEvent>(InspectEntityEvent{InspectTarget{owner, entt::to_integral(entity)}});
    ImGui::Separator();
    // Nothing after this item uses the entity, which may be gone by then; new items that need it
    // belong above.
    if (ImGui::MenuItem("Delete")) {
        (void)structure.deletion.deleteEntityLocked(entity);
        recordUndoStep(actions, owner, SnapshotKind::WholeStructure);
    }
    // Runs in each frame the popup is drawn, not only after a choice, so a caller can add menu
    // items of its own.
    if (callback)
        callback();
    ImGui::EndPopup();
}

} // namespace Tolmerand::UI
