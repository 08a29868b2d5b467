// Index
//   helpers ............ list reads under the structure mutex, filters, colours, the row driver
//   standard groups .... Atoms, Bonds, Boxes, Reference Axes, Labels, Lines, Polyhedra, Surfaces, Vectors
//   set groups ......... Asymmetric Unit, Unit Cell Atoms, Symmetry Operations, Atom Types, Molecules
//   other groups ....... General, Light Sources, Notes, Views
#include "ui/inspector/NavigatorNode.h"

#include <mutex>          // std::lock_guard, std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // per-site states

#include <fmt/format.h>   // captions and row ids
#include <imgui.h>        // the rows

#include "actions/ActionContext.h"             // ActionContext
#include "actions/events/CameraEvents.h"       // ActivateViewEvent
#include "documents/DocumentList.h"        // activeStructure
#include "chemistry/MoleculeList.h"            // MoleculeList
#include "kernel/crystal/SymmetryOperation.h"  // symmetryOperationToText
#include "kernel/crystal/SymmetryOperationKind.h"  // classifySymmetryOperation, symmetryOperationName
#include "scene/Components.h"                  // the flag components
#include "scene/KindComponents.h"              // Scene::LightDataComponent
#include "scene/Structure.h"                   // Structure
#include "scene/StructureList.h"               // the document's element colours
#include "scene/atoms/AtomComponents.h"        // Scene::AtomIDComponent, AtomDataComponent
#include "scene/atoms/AtomEntity.h"            // AtomEntity
#include "scene/bonds/BondComponents.h"        // Scene::BondConnectivityComponent
#include "scene/bonds/BondEntity.h"            // BondEntity
#include "scene/contexts/SceneContext.h"       // Scene::SceneContext
#include "scene/contexts/StructureContexts.h"  // getSceneContext, getUnitCellContext, isValidPeriodicCell
#include "scene/contexts/UnitCellContext.h"    // Scene::UnitCellContext
#include "scene/labels/LabelEntity.h"          // LabelEntity
#include "scene/lines/LineEntity.h"            // LineEntity
#include "scene/polyhedra/PolyhedronEntity.h"  // PolyhedronEntity
#include "scene/surfaces/SurfaceEntity.h"      // SurfaceEntity
#include "scene/vectors/VectorEntity.h"        // VectorEntity
#include "settings/atomic/ElementTable.h"      // elementSymbol
#include "ui/core/HoverInfo.h"                      // atomInfoText, bondInfoText
#include "ui/inspector/ImGuiLayerNavigator.h"  // ImGuiLayerNavigator
#include "ui/inspector/NavigatorRows.h"        // the row pieces

namespace Tolmerand::UI {

namespace {

using List = EntityLists::List;
using ListMember = const List EntityLists::*;

// ---- helpers ---------------------------------------------------------------------------------

constexpr const char* kEnDash = "\xE2\x80\x93";   // U+2013, between the atoms of a bond name
// Replaces a typed hyphen in the filter of the Symmetry Operations group, since the operation
// texts are searched for this character.
constexpr const char* kMinus = "\xE2\x88\x92";    // U+2212, in operation texts

// Holds the structure mutex for this one read. The list may change before the next call, so a size
// from here is no guarantee for a later access; entityAt checks the place again.
std::size_t sizeOf(Structure& s, ListMember list)
{
    std::lock_guard hold(s.entityLists.structureMutex);
    return (s.entityLists.*list).size();
}

// Answers null for a place past the end, which happens when the list has shrunk since the rows
// were counted.
entt::entity entityAt(Structure& s, ListMember list, std::size_t k)
{
    std::lock_guard hold(s.entityLists.structureMutex);
    const List& entities = s.entityLists.*list;
    return k < entities.size() ? entities[k] : entt::entity(entt::null);
}

// The number that keeps the ids of one scene's groups apart from another's; it goes into each
// group's header label.
std::uint32_t sceneNumber(Structure& s)
{
    std::shared_lock hold(s.lock);
    return getSceneContext(s).number;
}

entt::entity hoveredEntity(Structure& s)
{
    std::shared_lock hold(s.lock);
    return getSceneContext(s).hoveredEntity;
}

bool periodic(Structure& s)
{
    std::shared_lock hold(s.lock);
    return isValidPeriodicCell(s);
}

bool selectionOn(Structure& s) { return s.selection.mode != SelectionMode::Off; }

ImVec4 textColor() { return ImGui::GetStyleColorVec4(ImGuiCol_Text); }
ImVec4 toVec4(const ColorRgba& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// The format arrives as a parameter and not as a constant, hence fmt::runtime. fmt then checks it
// while running, and a placeholder that does not fit the argument throws.
std::string caption(const char* format, std::size_t n) { return fmt::format(fmt::runtime(format), n); }
// ImGui takes a label's id from the part starting at "###". "Atoms (12)###Scene1Atoms" and "Atoms
// (13)###Scene1Atoms" are therefore the same node, and a group stays open when its count changes.
std::string headerLabel(const char* format, const std::string& text, std::uint32_t number)
{
    return fmt::format(fmt::runtime(format), text, number);
}

// The callers pass their own copy of a list, so the loop runs without the structure mutex and is
// not disturbed if the visible lists change along the way.
void setVisibleAll(Structure& s, const List& entities, bool visible)
{
    for (entt::entity e : entities)
        EntityHandle(&s, e).setVisible(visible);
}

// Replaces the update request of each entity by `flags`, one exclusive hold per write.
void requestUpdates(Structure& s, const List& entities, std::int32_t flags)
{
    for (entt::entity e : entities) {
        // An entity can disappear between the copying of the list and this write, so each is
        // checked before its request is set.
        if (!s.isValidEntity(e))
            continue;
        std::unique_lock hold(s.lock);
        EntityHandle(&s, e).requestUpdate(flags);
    }
}

// What one row shows and does; empty callbacks draw no toggle (or do nothing on the click).
enum class RowTooltip : std::uint8_t { None, Atom, Bond, Text };
// A plain record that a group's callback fills for one row and drawRow consumes at once. Groups
// set only the fields they need; the defaults give a row with no entity, popup or tooltip and with
// both toggles enabled.
struct RowView {
    entt::entity entity = entt::null;   // what the clicks and the popup refer to
    std::string name;
    std::string icon;
    ImVec4 iconColor;
    bool selected = false;
    bool visible = false;
    bool dimmed = false;
    // False disables the two toggles and leaves the name clickable, whereas rowEnabled = false
    // disables the whole row.
    bool togglesEnabled = true;
    bool rowEnabled = true;
    bool hoverMarker = false;
    std::function<void()> onSelect;
    std::function<void()> onVisible;
    std::function<void()> onLeft;
    std::function<void()> onMiddle;
    // Rows of a group share this string. drawRow has pushed the row's own id by the time it is
    // used, so each row still has a popup of its own.
    const char* popupId = nullptr;
    RowTooltip tooltip = RowTooltip::None;
    std::string tooltipText;
    bool skipSelectionToggle = false;
    bool skipVisibilityToggle = false;
    const char* column3Glyph = nullptr;   // drawn in place of the visibility toggle
    const char* column3Tooltip = nullptr;
};

// Draws marker, toggles and name, then runs the callbacks of a click. Every ImGui scope opened
// here is closed here: the id, up to two nested disabled scopes, the tree node, popup and tooltip.
// A callback runs in the middle of drawing, so no lock may be held by the caller.
void drawRow(ImGuiLayerNavigator& nav, Structure& s, const std::string& rowId, const RowView& row)
{
    ImGui::TableNextRow();
    // ImGui answers false when the column is not visible. Leaving here is balanced, because
    // nothing has been pushed yet.
    if (!ImGui::TableSetColumnIndex(kNameColumn))
        return;
    ImGui::PushID(rowId.c_str());
    if (!row.rowEnabled)
        ImGui::BeginDisabled();
    // The null test matters: a row without an entity would otherwise match a null hovered entity
    // and get the marker.
    if (row.hoverMarker && nav.hoveringIndicator && row.entity != entt::null && row.entity == hoveredEntity(s))
        drawHoverIndicator();
    if (!row.togglesEnabled)
        ImGui::BeginDisabled();
    if (!row.skipSelectionToggle)
        drawSelectionToggle(row.onSelect, row.selected);
    // The glyph is tested before skipVisibilityToggle, so a row can switch the toggle off and
    // still show a glyph in that column, as the active view does.
    if (row.column3Glyph != nullptr) {
        ImGui::TableSetColumnIndex(kVisibilityColumn);
        drawColumnGlyph(row.column3Glyph, row.column3Tooltip);
    } else if (!row.skipVisibilityToggle) {
        drawVisibilityToggle(row.onVisible, row.visible);
    }
    if (!row.togglesEnabled)
        ImGui::EndDisabled();
    // The toggles have moved to other columns, so the name column is chosen again before the row
    // is drawn.
    ImGui::TableSetColumnIndex(kNameColumn);
    NavigatorRowActions actions;
    // A true answer means an open tree node, which the TreePop below closes. At most one click is
    // handled, with left before middle before right.
    if (drawEntityRow("##row", row.name, row.icon, row.iconColor, actions, row.dimmed)) {
        if (actions.leftClick) {
            if (row.onLeft)
                row.onLeft();
        } else if (actions.middleClick) {
            if (row.onMiddle)
                row.onMiddle();
        } else if (actions.rightClick && row.popupId != nullptr) {
            ImGui::OpenPopup(row.popupId);
        }
        // ImGui resolves a popup's name against the id stack, so OpenPopup and BeginPopup have to
        // be called at the same depth, here inside the row's node. BeginPopup is tried on each
        // draw and answers true while the popup is open.
        if (row.popupId != nullptr && ImGui::BeginPopup(row.popupId))
            drawEntityPopup(&nav.actions, nav.structure, s, row.entity, [] {});
        ImGui::TreePop();
    }
    // Stands outside the tree node, so it depends on the hover state alone. The Atom and Bond
    // texts need row.entity; the Text kind uses the string that the group prepared.
    if (actions.hoveredLong && row.tooltip != RowTooltip::None) {
        ImGui::BeginTooltip();
        if (row.tooltip == RowTooltip::Atom)
            atomInfoText(s, row.entity);
        else if (row.tooltip == RowTooltip::Bond)
            bondInfoText(s, row.entity);
        else
            ImGui::TextUnformatted(row.tooltipText.c_str());
        ImGui::EndTooltip();
    }
    if (!row.rowEnabled)
        ImGui::EndDisabled();
    ImGui::PopID();
    (void)rowId;
}

// The rows of a list through a clipper: `count` rows, the k-th made by `make` (false: skipped).
void drawRows(ImGuiLayerNavigator& nav, Structure& s, std::size_t count, const char* rowIdFormat,
              const std::function<bool(std::size_t, RowView&)>& make)
{
    // The clipper hands out only the range of rows in view, so `make` and its lookups run for
    // those and not for a whole list of thousands. It counts on `count` rows really being drawn,
    // which is why the groups filter before they call and their callbacks answer true.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            RowView row;
            if (!make(static_cast<std::size_t>(k), row))
                continue;
            // The id numbers the place among the shown rows, from 1: place 0 of the atoms is
            // "##atom1". It follows the place and not the entity, so filtering gives an entity
            // another id.
            drawRow(nav, s, fmt::format(fmt::runtime(rowIdFormat), k + 1), row);
        }
    }
}

// The group's header row with its two toggles (absent when the callbacks are empty).
bool drawHeaderRow(const std::string& label, bool dimmed, bool defaultOpen, bool selected, bool visible,
                   const std::function<void()>& onSelect, const std::function<void()>& onVisible,
                   bool selectionToggle, bool visibilityToggle)
{
    // The toggles come before the name because the answer of drawGroupHeader is also the answer
    // here: true means an open node, and the caller must call TreePop after its rows.
    ImGui::TableNextRow();
    if (selectionToggle)
        drawSelectionToggle(onSelect, selected);
    if (visibilityToggle)
        drawVisibilityToggle(onVisible, visible);
    ImGui::TableSetColumnIndex(kNameColumn);
    return drawGroupHeader(label.c_str(), dimmed, defaultOpen);
}

// Positions of the rows a list shows: all of them, or those whose tag holds the filter.
struct RowPositions {
    // When false, `copy` and `matches` stay empty and rows are read from the live list one at a
    // time. When true, `matches` holds places in `copy`, so both have to come from the same
    // moment.
    bool filtered = false;
    List copy;
    std::vector<std::uint32_t> matches;
    std::size_t count = 0;
    // `k` must be below `count`. With a filter that leaves places 2 and 5, k = 1 answers copy[5];
    // without one the live list is asked, and the answer can be null.
    entt::entity at(Structure& s, ListMember list, std::size_t k) const
    {
        return filtered ? copy[matches[k]] : entityAt(s, list, k);
    }
};

RowPositions rowPositions(Structure& s, ListMember list, const std::string& filter)
{
    RowPositions rows;
    // Without a filter only the size is taken. This spares copying a long list on each draw when
    // the clipper shows just a few of its rows.
    if (filter.empty()) {
        rows.count = sizeOf(s, list);
        return rows;
    }
    rows.filtered = true;
    rows.copy = s.entityLists.copyOf(list);
    rows.matches = filterByTag(s, rows.copy, filter);
    rows.count = rows.matches.size();
    return rows;
}

std::string tagOf(Structure& s, entt::entity e) { return std::string(EntityHandle(&s, e).getTagView()); }

// ---- standard groups -------------------------------------------------------------------------

using ColorGetter = ImVec4 (*)(Structure&, entt::entity);

// These getters feed iconColor, which holds the shared lock around the call; they take none
// themselves. A bond is shown in the first of its colours.
ImVec4 atomColor(Structure& s, entt::entity e) { return toVec4(AtomEntity(&s, e).getColor()); }
ImVec4 bondColor(Structure& s, entt::entity e) { return toVec4(BondEntity(&s, e).getFirstColor()); }
ImVec4 labelColor(Structure& s, entt::entity e) { return toVec4(LabelEntity(&s, e).getColor()); }
ImVec4 lineColor(Structure& s, entt::entity e) { return toVec4(LineEntity(&s, e).getColor()); }
ImVec4 polyhedronColor(Structure& s, entt::entity e) { return toVec4(PolyhedronEntity(&s, e).getColor()); }
ImVec4 vectorColor(Structure& s, entt::entity e) { return toVec4(VectorEntity(&s, e).getColor()); }
// The positive side's colour stands for the whole surface. It has no alpha of its own, so the icon
// is drawn opaque.
ImVec4 surfaceColor(Structure& s, entt::entity e)
{
    const ColorRgb c = SurfaceEntity(&s, e).getPositiveColor();
    return ImVec4(c.r, c.g, c.b, 1.0f);
}

// Falls back to the text colour when colouring is off, when the group has no getter or when the
// entity is gone. The validity check comes before the lock, and the getter runs under it.
ImVec4 iconColor(ImGuiLayerNavigator& nav, Structure& s, entt::entity e, ColorGetter color)
{
    if (!nav.coloredItems || color == nullptr || !s.isValidEntity(e))
        return textColor();
    std::shared_lock hold(s.lock);
    return color(s, e);
}

// What sets one standard group apart from another, so that a single function can draw all nine.
// The formats must fit their use: `caption` takes the count, `header` the caption and scene
// number, `rowId` the row's place.
struct StandardGroup {
    const char* caption;
    const char* header;
    const char* rowId;
    const char* popupId;
    const char* icon;
    ListMember all;
    ListMember selected;
    ListMember visible;
    ColorGetter color;
    RowTooltip tooltip;
    const char* dash;          // what a typed hyphen stands for in the names; null: itself
    bool refreshAppearance;    // reference axes: every toggle also asks for update request 2
};

constexpr std::int32_t kRefreshAppearance = 2;

// Draws the header with its group toggles and, when the group is open, one row per shown entity.
// Counts come from the structure's lists of all, selected and visible entities, so the header's
// state needs no walk over the entities.
void drawStandardGroup(ImGuiLayerNavigator& nav, Structure& s, const StandardGroup& g)
{
    const std::size_t n = sizeOf(s, g.all);
    // Returns before pushRowId, which keeps the id stack level with the PopID at the end.
    if (n == 0 && !nav.showEmptyGroups)
        return;
    pushRowId();
    // The n > 0 test keeps an empty group from counting as fully selected, since 0 == 0 would
    // hold. It equally keeps an empty group from being dimmed.
    const bool allSelected = n > 0 && sizeOf(s, g.selected) == n;
    const bool noneVisible = n > 0 && sizeOf(s, g.visible) == 0;
    // Selects everything unless everything is selected already: with 3 of 5 selected a click
    // selects all 5, and the next one clears them.
    const auto groupSelect = [&] {
        const List all = s.entityLists.copyOf(g.all);
        (void)s.selection.setSelectedList(all, !allSelected);
        if (g.refreshAppearance)
            requestUpdates(s, all, kRefreshAppearance);
    };
    // Shows everything only when nothing is visible, otherwise hides: with 2 of 5 visible a click
    // hides those, and the next one shows all 5. The toggle thus starts from "any visible", unlike
    // the selection, which starts from "all".
    const auto groupVisible = [&] {
        const List all = s.entityLists.copyOf(g.all);
        setVisibleAll(s, all, noneVisible);
        if (g.refreshAppearance)
            requestUpdates(s, all, kRefreshAppearance);
    };
    const std::string label = headerLabel(g.header, caption(g.caption, n), sceneNumber(s));
    if (drawHeaderRow(label, noneVisible, false, allSelected, !noneVisible, groupSelect, groupVisible, true, true)) {
        // Only groups with a dash rewrite the filter, as it has to match the character used in
        // their names.
        const std::string filter = g.dash != nullptr ? navigatorFilterText(nav.filter, g.dash) : nav.filter;
        const RowPositions rows = rowPositions(s, g.all, filter);
        drawRows(nav, s, rows.count, g.rowId, [&](std::size_t k, RowView& row) {
            // Can be null if the live list has shrunk since the count was taken, so the steps that
            // follow must cope with an entity that is not valid.
            const entt::entity e = rows.at(s, g.all, k);
            row.entity = e;
            row.name = tagOf(s, e);
            row.icon = g.icon;
            row.iconColor = iconColor(nav, s, e, g.color);
            row.selected = s.isEntityOfKind<Scene::SelectedComponent>(e);
            row.visible = s.isEntityOfKind<Scene::VisibleComponent>(e);
            row.dimmed = !row.visible;
            row.hoverMarker = true;
            // Captures the entity and the flag by value, so the callback does not depend on the
            // locals of this row. A click changes nothing while the selection mode is Off.
            row.onSelect = [&s, e, refresh = g.refreshAppearance] {
                if (!selectionOn(s))
                    return;
                (void)s.selection.setSelected(e, !s.selection.isSelected(e));
                if (refresh)
                    requestUpdates(s, {e}, kRefreshAppearance);
            };
            row.onVisible = [&s, e, refresh = g.refreshAppearance] {
                // Checked again at the click, because the popup or another row may have acted on
                // the entity since its state was read.
                if (!s.isValidEntity(e))
                    return;
                EntityHandle(&s, e).toggleVisible();
                if (refresh)
                    requestUpdates(s, {e}, kRefreshAppearance);
            };
            row.onLeft = [&nav, e] { nav.inspectEntity(e); };
            row.onMiddle = [&s, e] { EntityHandle(&s, e).toggleVisibleIfValid(); };
            row.popupId = g.popupId;
            row.tooltip = g.tooltip;
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

const StandardGroup kAtoms{"Atoms ({})", "{:s}###Scene{:d}Atoms", "##atom{:d}", "Quorvin_atomEntityPopup",
                           "\xEF\x84\x91", &EntityLists::allAtoms, &EntityLists::selectedAtoms,
                           &EntityLists::visibleAtoms, atomColor, RowTooltip::Atom, nullptr, false};
// The one group with a dash: typing C1-O2 searches for C1–O2, the form with the en dash.
const StandardGroup kBonds{"Bonds ({})", "{:s}###Scene{:d}Bonds", "##bond{:d}", "Quorvin_bondEntityPopup",
                           "\xEF\x81\xA8", &EntityLists::allBonds, &EntityLists::selectedBonds,
                           &EntityLists::visibleBonds, bondColor, RowTooltip::Bond, kEnDash, false};
// Without a colour getter the icon keeps the text colour, whatever the colour setting says.
const StandardGroup kBoxes{"Boxes ({})", "{:s}###Scene{:d}Boxes", "##box{:d}", "Quorvin_boxEntityPopup",
                           "\xEF\x87\x8B", &EntityLists::allBoxes, &EntityLists::selectedBoxes,
                           &EntityLists::visibleBoxes, nullptr, RowTooltip::None, nullptr, false};
// The one group with refreshAppearance set, so its toggles request update 2 after writing the
// flag.
const StandardGroup kAxes{"Reference Axes ({})", "{:s}###Scene{:d}Axes", "##axes{:d}", "Quorvin_axesEntityPopup",
                          "\xE2\x80\x94", &EntityLists::allAxes, &EntityLists::selectedAxes,
                          &EntityLists::visibleAxes, nullptr, RowTooltip::None, nullptr, true};
const StandardGroup kLabels{"Labels ({})", "{:s}###Scene{:d}Labels", "##label{:d}", "Quorvin_labelEntityPopup",
                            "\xEF\x80\xB1", &EntityLists::allLabels, &EntityLists::selectedLabels,
                            &EntityLists::visibleLabels, labelColor, RowTooltip::None, nullptr, false};
const StandardGroup kLines{"Lines ({})", "{:s}###Scene{:d}Lines", "##line{:d}", "Quorvin_lineEntityPopup",
                           "\xE2\x80\x94", &EntityLists::allLines, &EntityLists::selectedLines,
                           &EntityLists::visibleLines, lineColor, RowTooltip::None, nullptr, false};
const StandardGroup kPolyhedra{"Polyhedra ({})", "{:s}###Scene{:d}Polyhedra", "##polyhedron{:d}",
                               "Quorvin_polyhedraEntityPopup", "\xEF\x88\x8E", &EntityLists::allPolyhedra,
                               &EntityLists::selectedPolyhedra, &EntityLists::visiblePolyhedra, polyhedronColor,
                               RowTooltip::None, nullptr, false};
const StandardGroup kSurfaces{"Surfaces ({})", "{:s}###Scene{:d}Surfaces", "##surface{:d}",
                              "Quorvin_surfaceEntityPopup", "\xEF\x85\x80", &EntityLists::allSurfaces,
                              &EntityLists::selectedSurfaces, &EntityLists::visibleSurfaces, surfaceColor,
                              RowTooltip::None, nullptr, false};
const StandardGroup kVectors{"Vectors ({})", "{:s}###Scene{:d}Vectors", "##vector{:d}",
                             "Quorvin_vectorsEntityPopup", "\xEF\x84\xA4", &EntityLists::allVectors,
                             &EntityLists::selectedVectors, &EntityLists::visibleVectors, vectorColor,
                             RowTooltip::None, nullptr, false};

// ---- set groups ------------------------------------------------------------------------------

// The state of a set of scene atoms: how many, whether all are selected and all visible.
struct SetState {
    // Both flags start true and are narrowed by add, so a state with count 0 would claim "all".
    // setRowState therefore looks at the count before it uses them.
    std::size_t count = 0;
    bool allSelected = true;
    bool allVisible = true;
    void add(bool selected, bool visible)
    {
        ++count;
        allSelected = allSelected && selected;
        allVisible = allVisible && visible;
    }
};

// One pass over the scene atoms under the shared lock: `key` answers the set an atom belongs to
// (0: none), the state of each set is gathered.
template <class Key>
std::unordered_map<std::uint64_t, SetState> gatherSets(Structure& s, Key key)
{
    // Visiting the atoms once serves all rows: with 4 copies of site 7, one of them hidden,
    // sets[7] ends as count 4, allSelected as found, allVisible false.
    std::unordered_map<std::uint64_t, SetState> sets;
    std::shared_lock hold(s.lock);
    for (entt::entity e : s.entityLists.allAtoms) {
        if (!s.registry.valid(e))
            continue;
        // Runs under the shared hold, so `key` must read the registry directly and not call
        // anything that takes s.lock.
        const std::uint64_t k = key(e);
        if (k != 0)
            sets[k].add(s.registry.all_of<Scene::SelectedComponent>(e), s.registry.all_of<Scene::VisibleComponent>(e));
    }
    return sets;
}

// The scene atoms of one set, copied under the shared lock.
template <class Key>
List membersOf(Structure& s, Key key, std::uint64_t wanted)
{
    // `wanted` must not be 0. Keys answer 0 for atoms outside any set, so 0 would collect exactly
    // those. As in gatherSets, `key` runs under the lock.
    List members;
    std::shared_lock hold(s.lock);
    for (entt::entity e : s.entityLists.allAtoms)
        if (s.registry.valid(e) && key(e) == wanted)
            members.push_back(e);
    return members;
}

void setSelectedSet(Structure& s, const List& members, bool select) { (void)s.selection.setSelectedList(members, select); }

// The header of a group whose state and toggles are those of all scene atoms.
bool drawAllAtomsHeader(Structure& s, const std::string& label)
{
    // Groups that stand for sets of scene atoms share this header, so the same click on any of
    // them selects, hides or shows all scene atoms and not the rows' own entities. It follows the
    // rules of the standard groups: select unless all are selected, show only if none is visible.
    const std::size_t n = sizeOf(s, &EntityLists::allAtoms);
    const bool allSelected = n > 0 && sizeOf(s, &EntityLists::selectedAtoms) == n;
    const bool noneVisible = n > 0 && sizeOf(s, &EntityLists::visibleAtoms) == 0;
    return drawHeaderRow(
        label, noneVisible, false, allSelected, !noneVisible,
        [&] { setSelectedSet(s, s.entityLists.copyOf(&EntityLists::allAtoms), !allSelected); },
        [&] { setVisibleAll(s, s.entityLists.copyOf(&EntityLists::allAtoms), noneVisible); }, true, true);
}

// A row standing for a set of scene atoms: its state and toggles are the set's.
void setRowState(Structure& s, RowView& row, const SetState* state, std::function<List()> members)
{
    // No scene atom belongs to the row, so a toggle would have nothing to act on. The row is
    // dimmed, its toggles are disabled and their callbacks stay empty, but its name can still be
    // clicked.
    if (state == nullptr || state->count == 0) {
        row.togglesEnabled = false;
        row.selected = false;
        row.visible = true;
        row.dimmed = true;
        return;
    }
    row.selected = state->allSelected;
    row.visible = state->allVisible;
    row.dimmed = !state->allVisible;
    // The direction is fixed while drawing: with 3 of 4 copies visible the row shows as hidden,
    // and a click shows all 4. The members themselves are collected by `members` at the click.
    const bool select = !state->allSelected;
    const bool show = !state->allVisible;
    row.onSelect = [&s, members, select] { setSelectedSet(s, members(), select); };
    row.onVisible = [&s, members, show] { setVisibleAll(s, members(), show); };
}

// The atom's site id when it is one of an asymmetric-unit site's copies; 0 otherwise.
std::uint64_t siteKey(const Structure& s, entt::entity e)
{
    // Callers hold s.lock. Without the component the answer is 0, which gatherSets leaves out of
    // its sets.
    const auto* ids = s.registry.try_get<Scene::AtomIDComponent>(e);
    return ids != nullptr ? ids->siteId : 0;
}

// The identity of a unit-cell atom's copies: its atom id together with its non-zero site id.
// Scene atoms made later get a fresh atom id with site id 0, which may equal a unit-cell atom's
// id; the site id keeps them out of the set. 0: no set.
std::uint64_t copyKey(const Structure& s, entt::entity e)
{
    const auto* ids = s.registry.try_get<Scene::AtomIDComponent>(e);
    if (ids == nullptr || ids->siteId == 0 || ids->atomId == 0)
        return 0;
    // Site id in the upper 32 bits, atom id in the lower: site 2 and atom 5 give 2 · 2^32 + 5 =
    // 8589934597. The cast has to come before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<std::uint64_t>(ids->siteId) << 32) | ids->atomId;
}

// A periodic group of atoms: the Asymmetric Unit and Unit Cell Atoms groups.
template <class KeyOfScene, class KeyOfRow>
void drawAtomSetGroup(ImGuiLayerNavigator& nav, Structure& s, ListMember list, const char* captionFormat,
                      const char* headerFormat, const char* rowIdFormat, const char* popupId, KeyOfScene sceneKey,
                      KeyOfRow rowKey)
{
    // Comes before the test for empty groups, so showEmptyGroups does not bring these groups up in
    // a structure without a periodic cell.
    if (!periodic(s))
        return;
    const std::size_t n = sizeOf(s, list);
    if (n == 0 && !nav.showEmptyGroups)
        return;
    pushRowId();
    if (drawAllAtomsHeader(s, headerLabel(headerFormat, caption(captionFormat, n), sceneNumber(s)))) {
        const RowPositions rows = rowPositions(s, list, nav.filter);
        // Gathered once for all rows of this draw, and not at all when no row is shown.
        const std::unordered_map<std::uint64_t, SetState> sets =
            rows.count > 0 ? gatherSets(s, [&](entt::entity e) { return sceneKey(e); }) : decltype(sets){};
        drawRows(nav, s, rows.count, rowIdFormat, [&](std::size_t k, RowView& row) {
            const entt::entity e = rows.at(s, list, k);
            row.entity = e;
            row.name = tagOf(s, e);
            row.icon = "\xEF\x84\x91";
            row.iconColor = iconColor(nav, s, e, atomColor);
            std::uint64_t key = 0;
            // `e` is the listed site or unit-cell atom, not one of its scene copies; rowKey finds
            // which copies belong to it. For an invalid entity the key stays 0 and the row gets
            // disabled toggles.
            if (s.isValidEntity(e)) {
                std::shared_lock hold(s.lock);
                key = rowKey(e);
            }
            const auto found = key != 0 ? sets.find(key) : sets.end();
            // sceneKey and key are captured by value, so the click can look up the current members
            // on its own. This closure is kept only when a set was found, hence never with key 0.
            setRowState(s, row, found != sets.end() ? &found->second : nullptr, [&s, sceneKey, key] {
                return membersOf(s, sceneKey, key);
            });
            row.onLeft = [&nav, e] { nav.inspectEntity(e); };
            row.onMiddle = [&s, e] { EntityHandle(&s, e).toggleVisibleIfValid(); };
            row.popupId = popupId;
            row.tooltip = RowTooltip::Atom;
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

// Copies the filter byte by byte and puts `dash` in place of each '-'. C1-O2 grows from 5 to 7
// bytes with the en dash, which takes 3 bytes in UTF-8. An empty dash leaves the text unchanged.
std::string navigatorFilterText(std::string_view filter, std::string_view dash)
{
    std::string out;
    out.reserve(filter.size());
    for (char c : filter) {
        if (c == '-' && !dash.empty())
            out.append(dash);
        else
            out.push_back(c);
    }
    return out;
}

// Answers places in `entities`, in rising order, and not the entities themselves, so callers have
// to keep the same list for looking them up. The search is a case-sensitive substring match.
std::vector<std::uint32_t> filterByTag(Structure& structure, const std::vector<entt::entity>& entities,
                                       std::string_view filter)
{
    std::vector<std::uint32_t> matches;
    std::shared_lock hold(structure.lock);
    for (std::size_t k = 0; k < entities.size(); ++k) {
        const entt::entity e = entities[k];
        if (!structure.registry.valid(e))
            continue;
        const auto* tag = structure.registry.try_get<Scene::TagComponent>(e);
        // Entities with an empty tag are left out even when the filter is empty. Callers that want
        // every row without a filter must handle that case themselves, as rowPositions and the
        // light and view groups do.
        if (tag != nullptr && !tag->tag.empty() && tag->tag.find(filter) != std::string::npos)
            matches.push_back(static_cast<std::uint32_t>(k));
    }
    return matches;
}

// The standard groups differ only in their table, so each draw passes its own to the shared
// function. The navigator pointer must be set, as it is dereferenced here.
void NavigatorNodeAtoms::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kAtoms); }
void NavigatorNodeBonds::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kBonds); }
void NavigatorNodeBoxes::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kBoxes); }
void NavigatorNodeAxes::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kAxes); }
void NavigatorNodeLabels::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kLabels); }
void NavigatorNodeLines::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kLines); }
void NavigatorNodePolyhedra::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kPolyhedra); }
void NavigatorNodeSurfaces::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kSurfaces); }
void NavigatorNodeVectors::draw(Structure& structure) { drawStandardGroup(*navigator, structure, kVectors); }

void NavigatorNodeAsymmetricUnit::draw(Structure& s)
{
    // The same key serves rows and scene atoms: a site with id 3 stands for all scene atoms whose
    // siteId is 3.
    const auto key = [&s](entt::entity e) { return siteKey(s, e); };
    drawAtomSetGroup(*navigator, s, &EntityLists::allAsymmetricUnitAtoms, "Asymmetric Unit ({})",
                     "{:s}###Scene{:d}AsymmetricUnit", "##auAtom{:d}", "Quorvin_asymmetricUnitEntityPopup", key, key);
}

// Splits the copies more finely than the asymmetric-unit group: if site 2 has the unit-cell atoms
// 5 and 6, that group shows one row for their copies and this one shows two.
void NavigatorNodeUnitCellAtoms::draw(Structure& s)
{
    // Keyed by the full id rather than bits below n, so the last unit-cell atom (id n) has its set.
    const auto key = [&s](entt::entity e) { return copyKey(s, e); };
    drawAtomSetGroup(*navigator, s, &EntityLists::allUnitCellAtoms, "Unit Cell Atoms ({})",
                     "{:s}###Scene{:d}UnitCellAtoms", "##ucAtom{:d}", "Quorvin_unitCellAtomsEntityPopup", key, key);
}


// ---- Symmetry Operations, Atom Types, Molecules ------------------------------------------

namespace {

struct OperationRow {
    std::string text;
    std::string kindName;
};

// The operations' texts and kind names, copied under the shared lock.
std::vector<OperationRow> operationRows(Structure& s)
{
    // Copying lets the rows be drawn without holding the lock, which the callbacks and state
    // lookups take themselves. Without a unit cell context the answer is empty.
    std::vector<OperationRow> rows;
    std::shared_lock hold(s.lock);
    const Scene::UnitCellContext* cell = getUnitCellContext(s);
    if (cell == nullptr)
        return rows;
    const SpaceGroupData& data = cell->spaceGroupData;
    rows.reserve(data.operations.size());
    for (std::size_t i = 0; i < data.operations.size(); ++i) {
        OperationRow row;
        // The stored texts can be fewer than the operations; from there on the text is made from
        // the operation itself.
        row.text = i < data.operationTexts.size() ? std::string(data.operationTexts[i])
                                                  : symmetryOperationToText(data.operations[i]);
        row.kindName = std::string(symmetryOperationName(classifySymmetryOperation(data.operations[i])));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The element's colour from the structure's document services; white without them.
ImVec4 elementColor(Structure& s, std::uint8_t element)
{
    // Both the document and its colour callback may be absent, so both are tested before the call.
    // The alpha is set to 1 whatever the callback answers.
    if (s.document == nullptr || s.document->services.atomColor == nullptr)
        return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRgba c = s.document->services.atomColor(element);
    return ImVec4(c.r, c.g, c.b, 1.0f);
}

// A linear search, run twice for each row in view; the list holds elements and not atoms.
bool contains(const EntityLists::ElementList& list, std::uint8_t element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

} // namespace

void NavigatorNodeSymOps::draw(Structure& s)
{
    if (!periodic(s))
        return;
    const std::vector<OperationRow> operations = operationRows(s);
    const std::size_t n = operations.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    if (drawAllAtomsHeader(s, headerLabel("{:s}###Scene{:d}SymOps", caption("Symmetry Operations ({})", n), sceneNumber(s)))) {
        // The operation texts are searched for the minus sign U+2212, so a typed -x has to become
        // −x before the comparison.
        const std::string filter = navigatorFilterText(navigator->filter, kMinus);
        std::vector<std::uint32_t> shown;
        for (std::size_t i = 0; i < n; ++i)
            if (filter.empty() || operations[i].text.find(filter) != std::string::npos)
                shown.push_back(static_cast<std::uint32_t>(i));
        // Adds 1 so that operation 0 gets key 1, since key 0 means "no set" in gatherSets. Atoms
        // without the data component answer 0. `wanted` below is shifted in the same way.
        const auto key = [&s](entt::entity e) -> std::uint64_t {
            const auto* data = s.registry.try_get<Scene::AtomDataComponent>(e);
            return data != nullptr ? std::uint64_t{data->symmetryOperation} + 1 : 0;
        };
        const std::unordered_map<std::uint64_t, SetState> sets = shown.empty() ? decltype(sets){} : gatherSets(s, key);
        drawRows(*navigator, s, shown.size(), "##symOp{:d}", [&](std::size_t k, RowView& row) {
            // The operation's place in the full list, not in the filtered one: if the filter
            // leaves operations 2 and 7, the second row inspects 7.
            const std::uint32_t index = shown[k];
            row.name = operations[index].text;
            const std::uint64_t wanted = std::uint64_t{index} + 1;
            const auto found = sets.find(wanted);
            // row.entity stays null here, because an operation is not an entity; the row has
            // neither a popup nor a hover marker.
            setRowState(s, row, found != sets.end() ? &found->second : nullptr,
                        [&s, key, wanted] { return membersOf(s, key, wanted); });
            ImGuiLayerNavigator* nav = navigator;
            row.onLeft = [nav, index] { nav->inspectTarget(index, InspectKind::SymmetryOperation); };
            row.tooltip = RowTooltip::Text;
            row.tooltipText = operations[index].kindName;
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void NavigatorNodeAtomTypes::draw(Structure& s)
{
    // Copies the list of elements present, so rows and count agree for this draw even if the
    // structure changes meanwhile.
    const EntityLists::ElementList elements = s.entityLists.copyOf(&EntityLists::presentElements);
    const std::size_t n = elements.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    if (drawAllAtomsHeader(s, headerLabel("{:s}###Scene{:d}AtomsTypes", caption("Atom Types ({})", n), sceneNumber(s)))) {
        const EntityLists::ElementList selected = s.entityLists.copyOf(&EntityLists::fullySelectedElements);
        const EntityLists::ElementList visible = s.entityLists.copyOf(&EntityLists::fullyVisibleElements);
        std::vector<std::uint8_t> shown;
        // Names are looked up by the low 7 bits of the element value: 0x86 & 0x7F = 6. The filter
        // is matched against the symbol, case-sensitively.
        for (std::uint8_t element : elements)
            if (navigator->filter.empty() || std::string_view(elementSymbol(element & 0x7Fu)).find(navigator->filter) != std::string_view::npos)
                shown.push_back(element);
        drawRows(*navigator, s, shown.size(), "##atomType{:d}", [&](std::size_t k, RowView& row) {
            const std::uint8_t element = shown[k];
            row.name = std::string(elementSymbol(element & 0x7Fu));
            row.icon = "\xEF\x84\x91";
            row.iconColor = navigator->coloredItems ? elementColor(s, element) : textColor();
            // The two lists hold elements whose atoms are all selected or all visible, so a partly
            // selected element shows as unselected and a click selects the rest.
            row.selected = contains(selected, element);
            row.visible = contains(visible, element);
            row.dimmed = !row.visible;
            const bool select = !row.selected;
            const bool show = !row.visible;
            row.onSelect = [&s, element, select] { s.selection.selectAtomsOfElement(element, select); };
            // Finds the atoms at the click, comparing the low 7 bits on both sides. The inner
            // block releases the shared lock before setVisibleAll starts to write.
            row.onVisible = [&s, element, show] {
                List atoms;
                {
                    std::shared_lock hold(s.lock);
                    for (entt::entity e : s.entityLists.allAtoms) {
                        const auto* data = s.registry.try_get<Scene::AtomDataComponent>(e);
                        if (data != nullptr && (data->element & 0x7Fu) == (element & 0x7Fu))
                            atoms.push_back(e);
                    }
                }
                setVisibleAll(s, atoms, show);
            };
            ImGuiLayerNavigator* nav = navigator;
            // Passes the element value itself, not the row's place and not the value cut to 7
            // bits.
            row.onLeft = [nav, element] { nav->inspectTarget(element, InspectKind::AtomType); };
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void NavigatorNodeMolecules::draw(Structure& s)
{
    struct MoleculeRow {
        std::string name;
        // The values are the member atoms' entity numbers; they are turned into copy keys by
        // copyKey when the row is drawn.
        std::vector<std::uint64_t> copyKeys;   // the member unit-cell atoms' copy keys
    };
    std::vector<MoleculeRow> molecules;
    {
        // Only the copying happens under the molecule list's mutex. It is released before any
        // drawing and before structure.lock is taken further down.
        std::lock_guard hold(s.moleculeList->mutex);
        molecules.reserve(s.moleculeList->molecules.size());
        for (const MoleculeRecord& record : s.moleculeList->molecules) {
            MoleculeRow row;
            row.name = record.formula;
            for (const MoleculeAtom& member : record.atoms)
                row.copyKeys.push_back(static_cast<std::uint64_t>(member.atom));
            molecules.push_back(std::move(row));
        }
    }
    const std::size_t n = molecules.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    const std::size_t atomCount = sizeOf(s, &EntityLists::allAtoms);
    const std::size_t bondCount = sizeOf(s, &EntityLists::allBonds);
    // The header's toggles show the state of the atoms alone, while the two "everything" values
    // also count the bonds and spare the rows a check of their own.
    const bool allSelected = atomCount > 0 && sizeOf(s, &EntityLists::selectedAtoms) == atomCount;
    const bool anyVisible = sizeOf(s, &EntityLists::visibleAtoms) > 0;
    const bool everythingSelected = allSelected && sizeOf(s, &EntityLists::selectedBonds) == bondCount;
    const bool everythingVisible = atomCount > 0 && sizeOf(s, &EntityLists::visibleAtoms) == atomCount &&
                                   sizeOf(s, &EntityLists::visibleBonds) == bondCount;
    // `selection` picks the job: true applies `select` and ignores `visible`, false does the
    // reverse. Atoms and bonds are treated alike, unlike in the headers that stand for atoms only.
    const auto applyAll = [&s](bool select, bool visible, bool selection) {
        const List atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
        const List bonds = s.entityLists.copyOf(&EntityLists::allBonds);
        if (selection) {
            (void)s.selection.setSelectedList(atoms, select);
            (void)s.selection.setSelectedList(bonds, select);
        } else {
            setVisibleAll(s, atoms, visible);
            setVisibleAll(s, bonds, visible);
        }
    };
    const std::string label = headerLabel("{:s}###Scene{:d}Molecules", caption("Molecules ({})", n), sceneNumber(s));
    // Selects unless all atoms are selected, and shows only if no atom is visible: with 1 of 10
    // atoms visible the click hides atoms and bonds.
    if (drawHeaderRow(label, false, false, allSelected, anyVisible, [&] { applyAll(!allSelected, false, true); },
                      [&] { applyAll(false, !anyVisible, false); }, true, true)) {
        std::vector<std::uint32_t> shown;
        for (std::size_t i = 0; i < n; ++i)
            if (navigator->filter.empty() || molecules[i].name.find(navigator->filter) != std::string::npos)
                shown.push_back(static_cast<std::uint32_t>(i));
        drawRows(*navigator, s, shown.size(), "##molecule{:d}", [&](std::size_t k, RowView& row) {
            const MoleculeRow& molecule = molecules[shown[k]];
            row.name = molecule.name;
            row.icon = "\xEF\x80\xAB";
            row.iconColor = textColor();
            // A: the scene copies of the member unit-cell atoms (same atom id and site id).
            std::unordered_map<std::uint64_t, bool> memberKeys;
            {
                std::shared_lock hold(s.lock);
                for (std::uint64_t member : molecule.copyKeys) {
                    // Back from the stored number to the entity. Molecules may name an atom that
                    // has since gone, so it is checked before its ids are read; key 0 is left out
                    // so that atoms without ids cannot match.
                    const auto e = static_cast<entt::entity>(static_cast<std::uint32_t>(member));
                    if (s.registry.valid(e))
                        if (const std::uint64_t key = copyKey(s, e); key != 0)
                            memberKeys.emplace(key, true);
                }
            }
            // Answers 1 for a member and 0 otherwise, which turns the molecule into a single set.
            // An atom without ids has copy key 0, which was never put into memberKeys. The map is
            // captured by value, so the closure stands on its own.
            const auto inMolecule = [&s, memberKeys](entt::entity e) -> std::uint64_t {
                return memberKeys.count(copyKey(s, e)) != 0 ? 1 : 0;
            };
            // Visits all scene atoms for each row drawn, since every molecule has its own key; the
            // clipper limits this to the rows in view.
            const std::unordered_map<std::uint64_t, SetState> sets = gatherSets(s, inMolecule);
            const auto found = sets.find(1);
            if (found == sets.end()) {
                // No scene copy of any member exists, so the whole row is disabled, and it returns
                // before any callback is set.
                row.rowEnabled = false;
                row.selected = false;
                row.visible = true;
                return true;
            }
            // The member atoms plus each bond with at least one end among them, so a bond leading
            // out of the molecule is included.
            const auto members = [&s, inMolecule] {
                List atoms = membersOf(s, inMolecule, 1);
                std::unordered_map<std::uint32_t, bool> atomSet;
                for (entt::entity e : atoms)
                    atomSet.emplace(entt::to_integral(e), true);
                const List bonds = s.entityLists.copyOf(&EntityLists::allBonds);
                // Taken only now, because membersOf takes the same lock itself.
                std::shared_lock hold(s.lock);
                for (entt::entity b : bonds) {
                    const auto* c = s.registry.try_get<Scene::BondConnectivityComponent>(b);
                    if (c != nullptr && (atomSet.count(entt::to_integral(c->atomA)) || atomSet.count(entt::to_integral(c->atomB))))
                        atoms.push_back(b);
                }
                return atoms;
            };
            const List all = members();
            bool selected = everythingSelected, visible = everythingVisible;
            // When everything is selected and visible the answer is known. Otherwise the members
            // decide, each flag for itself: all selected but one hidden gives selected = true and
            // visible = false.
            if (!selected || !visible) {
                bool allSel = true, allVis = true;
                std::shared_lock hold(s.lock);
                for (entt::entity e : all) {
                    allSel = allSel && s.registry.all_of<Scene::SelectedComponent>(e);
                    allVis = allVis && s.registry.all_of<Scene::VisibleComponent>(e);
                }
                selected = selected || allSel;
                visible = visible || allVis;
            }
            row.selected = selected;
            row.visible = visible;
            // Acts on the list gathered for this draw, and the direction is the opposite of the
            // state shown: a partly selected molecule becomes fully selected.
            row.onSelect = [&s, all, select = !selected] { (void)s.selection.setSelectedList(all, select); };
            row.onVisible = [&s, all, show = !visible] { setVisibleAll(s, all, show); };
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// ---- General, Light Sources, Notes, Views ------------------------------------------------

void NavigatorNodeGeneral::draw(Structure& s)
{
    // This group has no count to test, so it is drawn for every structure. It is also the one
    // group that asks to be open by default, and it has no toggles.
    pushRowId();
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(kNameColumn);
    const std::string label = fmt::format("General###S{:d}G", sceneNumber(s));
    if (drawGroupHeader(label.c_str(), false, true)) {
        struct Entry {
            const char* id;
            const char* caption;
            const char* icon;
            std::uint32_t index;
            InspectKind kind;
        };
        // The Structure row inspects the null entity under kind Entity; the other two carry their
        // own kind, with index 0.
        const Entry entries[3] = {
            {"##gs", "Structure", "\xEF\x8C\x82", entt::to_integral(entt::entity(entt::null)), InspectKind::Entity},
            {"##sty", "Styles", "\xEF\x87\xBC", 0, InspectKind::Styles},
            {"##uc", "Unit Cell", "\xEF\x86\xB2", 0, InspectKind::UnitCell},
        };
        const bool cell = periodic(s);
        for (const Entry& entry : entries) {
            if (entry.kind == InspectKind::UnitCell && !cell)
                continue;
            // Matched case-sensitively against the caption: "Cell" keeps Unit Cell, "cell" hides
            // it. The header stays even when no entry matches.
            if (!navigator->filter.empty() && std::string_view(entry.caption).find(navigator->filter) == std::string_view::npos)
                continue;
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(kNameColumn);
            ImGui::PushID(entry.id);
            NavigatorRowActions actions;
            // Drawn directly and not through drawRow, as these entries have no toggles, popup or
            // tooltip. Only a left click does something.
            if (drawEntityRow("##entry", entry.caption, entry.icon, textColor(), actions, false)) {
                if (actions.leftClick)
                    navigator->inspectTarget(entry.index, entry.kind);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

namespace {

// An entity that is gone or has no light data counts as off. The shared lock is taken per call, so
// callers must not hold it exclusively.
bool lightOn(Structure& s, entt::entity light)
{
    if (!s.isValidEntity(light))
        return false;
    std::shared_lock hold(s.lock);
    const auto* data = s.registry.try_get<Scene::LightDataComponent>(light);
    return data != nullptr && data->enabled != 0;
}

// Sets a given state instead of flipping, so the group toggle can bring lights of mixed state to
// the same one. The switch and its update request are written under one exclusive hold.
void setLightOn(Structure& s, entt::entity light, bool on)
{
    if (!s.isValidEntity(light))
        return;
    std::unique_lock hold(s.lock);
    if (auto* data = s.registry.try_get<Scene::LightDataComponent>(light)) {
        data->enabled = on ? 1 : 0;
        EntityHandle(&s, light).requestUpdate(1);
    }
}

} // namespace

void NavigatorNodeLights::draw(Structure& s)
{
    // This one copy serves the count, the header toggle and the rows, so places found by the
    // filter stay right for the whole draw.
    const List lights = s.entityLists.copyOf(&EntityLists::allLights);
    const std::size_t n = lights.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    bool anyOn = false;
    // The || stops asking once one light is on, which saves the remaining lock holds.
    for (entt::entity light : lights)
        anyOn = anyOn || lightOn(s, light);
    const std::string label = headerLabel("{:s}###Scene{:d}Lights", caption("Light Sources ({})", n), sceneNumber(s));
    // With 1 of 3 lights on, a click turns all off; the next click, with none on, turns all on.
    const auto toggleAll = [&] {
        for (entt::entity light : lights)
            setLightOn(s, light, !anyOn);
    };
    if (drawHeaderRow(label, !anyOn, false, false, anyOn, {}, toggleAll, false, true)) {
        std::vector<std::uint32_t> shown = filterByTag(s, lights, navigator->filter);
        // filterByTag leaves out lights with an empty tag, so without a filter the places 0 to n -
        // 1 are listed here instead.
        if (navigator->filter.empty()) {
            shown.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                shown[i] = static_cast<std::uint32_t>(i);
        }
        drawRows(*navigator, s, shown.size(), "##light{:d}", [&](std::size_t k, RowView& row) {
            const entt::entity e = lights[shown[k]];
            row.entity = e;
            row.name = tagOf(s, e);
            row.icon = "\xEF\x83\xAB";
            row.iconColor = textColor();
            if (navigator->coloredItems && s.isValidEntity(e)) {
                std::shared_lock hold(s.lock);
                // The data component is optional; without it the icon keeps the text colour.
                if (const auto* data = s.registry.try_get<Scene::LightDataComponent>(e))
                    row.iconColor = ImVec4(data->color[0], data->color[1], data->color[2], 1.0f);
            }
            const bool on = lightOn(s, e);
            row.visible = on;
            row.dimmed = !on;
            // The visibility column serves as the light's on/off switch, and there is no selection
            // toggle, as in the group's header. A middle click does the same as the switch.
            row.skipSelectionToggle = true;
            row.onVisible = [&s, e, on] { setLightOn(s, e, !on); };
            row.onMiddle = row.onVisible;
            ImGuiLayerNavigator* nav = navigator;
            row.onLeft = [nav, e] { nav->inspectEntity(e); };
            row.popupId = "Quorvin_lightsEntityPopup";
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void NavigatorNodeNotes::draw(Structure& s)
{
    // A snapshot of one entity with a note. Its flags are read under the same hold as the text,
    // and the row relies on them to decide which toggles it offers.
    struct Noted {
        entt::entity entity;
        std::string note;
        bool selectable, renderable, visible;
    };
    std::vector<Noted> noted;
    {
        std::shared_lock hold(s.lock);
        // Walks all entities of the registry that have a note, whatever their kind, so the rows
        // can mix kinds with different abilities.
        for (const entt::entity e : s.registry.view<Scene::NoteComponent>())
            noted.push_back({e, s.registry.get<Scene::NoteComponent>(e).note,
                             s.registry.all_of<Scene::SelectableComponent>(e),
                             s.registry.all_of<Scene::RenderableComponent>(e),
                             s.registry.all_of<Scene::VisibleComponent>(e)});
    }
    const std::size_t n = noted.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    const std::string label = headerLabel("{:s}###Scene{:d}Notes", caption("Notes ({})", n), sceneNumber(s));
    if (drawHeaderRow(label, false, false, false, false, {}, {}, false, false)) {
        std::vector<std::uint32_t> shown;
        for (std::size_t i = 0; i < n; ++i)
            if (navigator->filter.empty() ||
                (!noted[i].note.empty() && noted[i].note.find(navigator->filter) != std::string::npos))
                shown.push_back(static_cast<std::uint32_t>(i));
        drawRows(*navigator, s, shown.size(), "##note{:d}", [&](std::size_t k, RowView& row) {
            const Noted& entry = noted[shown[k]];
            const entt::entity e = entry.entity;
            row.entity = e;
            row.name = entry.note;
            row.icon = "\xEF\x80\xAB";
            row.iconColor = textColor();
            row.hoverMarker = true;
            row.selected = s.isEntityOfKind<Scene::SelectedComponent>(e);
            row.visible = entry.visible;
            // Only an entity that can be drawn is dimmed when hidden; for the others, having no
            // VisibleComponent says nothing.
            row.dimmed = entry.renderable && !entry.visible;
            row.skipSelectionToggle = !entry.selectable;
            row.skipVisibilityToggle = !entry.renderable;
            row.onSelect = [&s, e] {
                if (selectionOn(s))
                    (void)s.selection.setSelected(e, !s.selection.isSelected(e));
            };
            row.onVisible = [&s, e] { EntityHandle(&s, e).toggleVisibleIfValid(); };
            // A middle click toggles visibility only where the visibility toggle is offered too.
            if (entry.renderable)
                row.onMiddle = row.onVisible;
            ImGuiLayerNavigator* nav = navigator;
            row.onLeft = [nav, e] { nav->inspectEntity(e); };
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void NavigatorNodeViews::draw(Structure& s)
{
    // The views are the structure's camera entities. The copy is kept for the whole draw, because
    // the filtered places refer to it.
    const List views = s.entityLists.copyOf(&EntityLists::allCameras);
    const std::size_t n = views.size();
    if (n == 0 && !navigator->showEmptyGroups)
        return;
    pushRowId();
    const std::string label = headerLabel("{:s}###Scene{:d}Views", caption("Views ({})", n), sceneNumber(s));
    if (drawHeaderRow(label, false, false, false, false, {}, {}, false, false)) {
        std::vector<std::uint32_t> shown = filterByTag(s, views, navigator->filter);
        // As with the lights, views with an empty tag would be lost by filterByTag, so an empty
        // filter lists every place.
        if (navigator->filter.empty()) {
            shown.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                shown[i] = static_cast<std::uint32_t>(i);
        }
        drawRows(*navigator, s, shown.size(), "##view{:d}", [&](std::size_t k, RowView& row) {
            const entt::entity e = views[shown[k]];
            row.entity = e;
            row.name = tagOf(s, e);
            row.icon = "\xEF\x80\xBD";
            row.iconColor = textColor();
            row.skipSelectionToggle = true;
            row.skipVisibilityToggle = true;
            // The active view gets a glyph in the visibility column; the other views leave that
            // column empty, since the toggle is skipped for all of them.
            if (s.isEntityOfKind<Scene::ActiveComponent>(e)) {
                row.column3Glyph = "\xEF\x82\x83";   // U+F083
                row.column3Tooltip = "Active View";
            }
            ImGuiLayerNavigator* nav = navigator;
            // The inspection is queued, while dispatcher.trigger calls its listeners at once. The
            // view therefore changes during this click, in the middle of drawing the table, and
            // the Inspector follows when the queue is delivered.
            row.onLeft = [nav, e] {
                nav->inspectEntity(e);
                ActivateViewEvent event{nav->actions.documents.activeStructure(), entt::to_integral(e), 1};
                nav->actions.dispatcher.trigger(std::move(event));
            };
            return true;
        });
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace Tolmerand::UI
