// Index: literals and settings · menus · sorting and copies · the table and its rows.
#include "ui/tools/ImGuiLayerAtomList.h"

#include "scene/Components.h"                  // Scene::SelectedComponent, Scene::CoordinateComponent
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"  // isValidPeriodicCell
#include "settings/SettingsAccessors.h"        // the settings group
#include "ui/core/HoverInfo.h"                      // atomInfoText
#include "ui/core/Widgets.h"                        // rightAlignedTableHeaders

#include <fmt/format.h>   // cells
#include <imgui.h>

#include <algorithm>      // std::clamp, std::sort
#include <shared_mutex>   // std::shared_lock

namespace Tolmerand::UI {

namespace {

// Lists atoms in a table that can be filtered and sorted, and turns the same rows into clipboard
// text. The rows are bare entity ids; their cells are read again from the structure under its
// shared lock, one row at a time for drawing and in bulk for sorting and copying. The coordinate
// kind is settled before the rows are read, because titles, cell texts and sort keys have to agree
// on it. Sorting works on data copied out beforehand, so no lock is held while rows are compared.
constexpr const char* kGroup = "AtomList";

// The strings are matched to the members by position, so their order has to follow
// TableWindowLiterals. ImGui builds the id of "Atoms###Atoms" from the part starting at ###, so
// the visible title could change without losing the window's state.
constexpr TableWindowLiterals kLiterals{
    "Atoms###Atoms",       "##AtomModeIdx",    "List of Atoms",
    "##AtomFilter",        "clearAtomFilter",  "copyAtomList",
    "Copies the atom list as text to the clipboard.",
    "##CopyAtoms",         "settingsAtomListButton", "##AtomsSettings",
    "##atomListFrame",     "Atom list successfully copied to clipboard.",
};

constexpr TableCopyEntry kCopyMenu[] = {
    {"\u2026 as Text", TableCopyFormat::Text},
    {"\u2026 as LaTeX", TableCopyFormat::LaTeX},
    {"\u2026 as LaTeX (booktabs)", TableCopyFormat::LaTeXBooktabs},
    {"\u2026 as TSV", TableCopyFormat::TSV},
    {"\u2026 as CSV", TableCopyFormat::CSV},
    {"\u2026 as XYZ File", TableCopyFormat::XyzFile},
};

// The mode whose rows are the selected atoms: never drawn highlighted.
constexpr int kSelectedMode = 1;
// The mode whose rows select by multi-selection.
constexpr int kDisplayedMode = 0;
// Short titles below this many "m" widths per column.
constexpr float kShortTitleThreshold = 6.0f;

}  // namespace

// ---- literals and settings ------------------------------------------------------------------------

ImGuiLayerAtomList::ImGuiLayerAtomList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                                       ActionContext* actions)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::AtomList))
    , EntityTableWindow(documents, actions, kLiterals)
    , store_(store)
{
    // Runs after the default member initialisers, so without a store those defaults remain.
    loadSettings();
    visible = true;
}

void ImGuiLayerAtomList::loadSettings()
{
    if (store_ == nullptr)
        return;
    showCartesian = getSettingBool(*store_, kGroup, "ShowCartesian", true);
    showFractions = getSettingBool(*store_, kGroup, "ShowFractions", true);
    showSOF = getSettingBool(*store_, kGroup, "ShowSOF", true);
    showWyckoff = getSettingBool(*store_, kGroup, "ShowWyckoff", true);
    selectOnClick = getSettingBool(*store_, kGroup, "Select", true);
    // The upper bound 3 belongs to the four entries of modeItems(): a stored 7 becomes 3 and a
    // stored -2 becomes 0. The precision is limited the same way, so 0 becomes 1 and 12 becomes 8.
    mode = std::clamp(getSettingInt(*store_, kGroup, "Mode", 0), 0, 3);
    precision = std::clamp(getSettingInt(*store_, kGroup, "Precision", 3), 1, 8);
}

void ImGuiLayerAtomList::saveSettings() const
{
    if (store_ == nullptr)
        return;
    // The keys must stay the same as in loadSettings(); a key renamed on one side makes that
    // option fall back to its default at the next start.
    setSettingBool(*store_, kGroup, "ShowCartesian", showCartesian);
    setSettingBool(*store_, kGroup, "ShowFractions", showFractions);
    setSettingBool(*store_, kGroup, "ShowSOF", showSOF);
    setSettingBool(*store_, kGroup, "ShowWyckoff", showWyckoff);
    setSettingBool(*store_, kGroup, "Select", selectOnClick);
    setSettingInt(*store_, kGroup, "Mode", mode);
    setSettingInt(*store_, kGroup, "Precision", precision);
}

void ImGuiLayerAtomList::draw()
{
    if (drawTableWindow())
        closeRequested = true;
}

bool ImGuiLayerAtomList::showsCartesian(const Structure& shown) const
{
    // The lock is taken here, so drawTable, makeSortWork and copyText ask for the coordinate kind
    // before any lock of their own is held.
    std::shared_lock hold(shown.lock);
    return atomListShowsCartesian(showCartesian, isValidPeriodicCell(shown));
}

std::array<std::string, 3> ImGuiLayerAtomList::coordinateCells(const AtomListRow& row, bool cartesian) const
{
    // Cartesian values are lengths, so they stay decimals even with the fractions option on.
    const bool fractions = showFractions && !cartesian;
    return {atomCoordinateCell(row.shown[0], precision, fractions), atomCoordinateCell(row.shown[1], precision, fractions),
            atomCoordinateCell(row.shown[2], precision, fractions)};
}

// ---- menus ------------------------------------------------------------------------------------------

const char* ImGuiLayerAtomList::modeItems() const
{
    // ImGui expects entries separated by nulls and a double null at the end: the written \0 plus
    // the literal's own terminator. The order must match the mode numbers tested in modeList().
    return "Displayed Atoms\0Selected Atoms\0Atoms of the Unit Cell\0Atoms of the Asymmetric Unit\0";
}

EntityLists::List EntityLists::*ImGuiLayerAtomList::modeList() const
{
    switch (mode) {
    case 1: return &EntityLists::selectedAtoms;
    case kUnitCellMode: return &EntityLists::allUnitCellAtoms;
    case kAsymmetricUnitMode: return &EntityLists::allAsymmetricUnitAtoms;
    // Mode 0 ends here, as would any number without a case of its own.
    default: return &EntityLists::allAtoms;
    }
}

std::span<const TableCopyEntry> ImGuiLayerAtomList::copyMenu() const { return kCopyMenu; }

bool ImGuiLayerAtomList::drawSettingsItems()
{
    // The results are joined with |= and not ||, because || would skip the remaining calls after a
    // click and those items would not be drawn in that frame.
    bool clicked = optionItem("Show Fractions", showFractions, "Displays crystal coordinates as fractions, if applicable.");
    clicked |= optionItem("Cartesian Coordinates", showCartesian, "Toggles between fractional and Cartesian coordinates.");
    clicked |= precisionMenu();
    ImGui::Separator();
    clicked |= optionItem("Select Atoms", selectOnClick, "Clicking on entries selects/deselects atoms.");
    ImGui::Separator();
    clicked |= optionItem("Show Wyckoff Position", showWyckoff, "Wyckoff positions are shown.");
    clicked |= optionItem("Show SOF", showSOF, "Site occupation factors are shown.");
    return clicked;
}

// ---- sorting and copies -------------------------------------------------------------------------

std::vector<AtomListRow> ImGuiLayerAtomList::readRows(Structure& shown, bool cartesian, AtomRowNeeds needs) const
{
    std::vector<AtomListRow> out;
    // This is an upper bound: atoms that can no longer be read are left out, so an index into the
    // result need not match the same index into rows.
    out.reserve(rows.size());
    // One lock spans the whole loop, so all copied rows show the same state of the structure.
    std::shared_lock hold(shown.lock);
    AtomListRow row;
    for (const entt::entity e : rows)
        if (readAtomListRow(shown, e, mode, cartesian, row, needs))
            out.push_back(std::move(row));
    return out;
}

EntityTableWindow::SortWork ImGuiLayerAtomList::makeSortWork(Structure& shown, const TableSortSpec& spec)
{
    // Remembered for drawTable, which asks for a new sort once the kind shown differs from this
    // one.
    sortedCartesian_ = showsCartesian(shown);
    // Only the columns of the keys are read: the GUI thread pays for what the sort compares.
    std::vector<AtomListRow> data = readRows(shown, sortedCartesian_, atomRowNeedsFor(spec));
    // Taken as a value now, since the user may switch the mode while the sort runs on a worker.
    const bool byAtomId = mode == kUnitCellMode;
    // The closure owns everything it needs and captures neither the window nor the structure, so
    // it can run on a worker without the lock.
    return [data = std::move(data), spec, byAtomId] { return sortAtomRows(data, spec, byAtomId); };
}

std::string ImGuiLayerAtomList::copyText(TableCopyFormat format)
{
    // Keeps the structure alive until the text is finished.
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown || rows.empty())
        return {};
    // Titles and values agree: Å titles (the option, or no valid cell) come with Cartesian values.
    const bool cartesian = showsCartesian(*shown);
    return formatAtomList(readRows(*shown, cartesian), format, precision, {cartesian, showWyckoff, showSOF});
}

// ---- the table and its rows ---------------------------------------------------------------------

void ImGuiLayerAtomList::drawTable(Structure& shown)
{
    const bool cartesian = showsCartesian(shown);
    // The sort keys are the coordinates shown: switching their kind orders the rows anew.
    if (cartesian != sortedCartesian_)
        needsSort = true;
    // Must equal the number of TableSetupColumn calls below: 4 for label and coordinates, up to 6
    // with both options.
    const int columns = 4 + (showWyckoff ? 1 : 0) + (showSOF ? 1 : 0);
    const bool narrow = useShortTitles(ImGui::GetContentRegionAvail().x, columns, kShortTitleThreshold);
    // When ImGui skips a clipped table, EndTable must not be called; needsSort stays set for a
    // later frame.
    if (!ImGui::BeginTable(kListTableId, columns, listTableFlags(), ImGui::GetContentRegionAvail()))
        return;
    const ImGuiTableColumnFlags flags = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
    static const char* const kTitles[2][3][3] = {
        {{"X / a##atx", "Y / b##aty", "Z / c##atz"}, {"X / \u00C5##atx", "Y / \u00C5##aty", "Z / \u00C5##atz"}},
        {{"X", "Y", "Z"}, {"X", "Y", "Z"}},
    };
    // The last argument is the id that ImGui's sort specification reports, so a sort key does not
    // depend on the column's position: SOF is at index 4 or 5 depending on the Wyckoff option.
    ImGui::TableSetupColumn(narrow ? "#" : "Label", flags, 1.0f, kAtomLabelColumn);
    for (int k = 0; k < 3; ++k)
        ImGui::TableSetupColumn(kTitles[narrow ? 1 : 0][cartesian ? 1 : 0][k], flags, 1.0f,
                                kAtomXColumn + static_cast<std::uint32_t>(k));
    if (showWyckoff)
        ImGui::TableSetupColumn(narrow ? "Wyck##wyck" : "Wyckoff##wyck", flags, 1.0f, kAtomWyckoffColumn);
    if (showSOF)
        ImGui::TableSetupColumn("SOF##sof", flags, 1.0f, kAtomSofColumn);
    ImGui::TableSetupScrollFreeze(0, 1);
    rightAlignedTableHeaders(columns, kHeaderSortMargin);
    // Comes before the rows are drawn, so a sort done at once already shows in this frame.
    sortIfNeeded(shown);

    // Only the displayed atoms select by multi-selection; the other modes' rows are plain.
    const auto apply = [this, &shown](const ImGuiExt::MultiSelectIO& io) {
        if (selectOnClick)
            applySelectionRequests(shown, io);
    };
    // The explicit std::function gives both branches of the conditional a common type, which a
    // lambda and nullptr lack.
    drawTableRows(rows.size(), mode == kDisplayedMode ? std::function<void(const ImGuiExt::MultiSelectIO&)>(apply) : nullptr,
                  [&](std::size_t i) { drawRow(shown, i, cartesian); });
    ImGui::EndTable();
}

void ImGuiLayerAtomList::drawRow(Structure& shown, std::size_t i, bool cartesian)
{
    ImGui::TableNextRow();
    AtomListRow row;
    bool selected = false;
    // Stays at the origin if the atom has no coordinate component.
    float point[3] = {0.0f, 0.0f, 0.0f};
    {
        // The lock covers this block alone; what the widgets need is copied into row, selected and
        // point.
        std::shared_lock hold(shown.lock);
        if (!readAtomListRow(shown, rows[i], mode, cartesian, row)) {
            // The atom vanished: the row stays empty and the list is rebuilt.
            needsRebuild = true;
            return;
        }
        selected = shown.registry.all_of<Scene::SelectedComponent>(row.atom);
        // A middle click looks at the atom where it is stored, also when the row adds a cell shift.
        if (const auto* xyz = shown.registry.try_get<Scene::CoordinateComponent>(row.atom)) {
            point[0] = static_cast<float>(xyz->x);
            point[1] = static_cast<float>(xyz->y);
            point[2] = static_cast<float>(xyz->z);
        }
    }
    ImGui::TableSetColumnIndex(0);
    // The highlight and the true state are passed separately: the multi-selection needs the real
    // state even where the highlight is suppressed.
    const bool highlighted = selectOnClick && mode != kSelectedMode && selected;
    rowSelectable(shown, i, row.label, highlighted, selected, point, &atomInfoText, mode == kDisplayedMode);
    const std::array<std::string, 3> cells = coordinateCells(row, cartesian);
    for (int k = 0; k < 3; ++k) {
        ImGui::TableSetColumnIndex(1 + k);
        rightAlignedText(cells[static_cast<std::size_t>(k)]);
    }
    // With Wyckoff shown, its column is 4 and SOF moves to 5, even if this row's Wyckoff text is
    // empty; otherwise SOF is 4.
    int column = 4;
    if (showWyckoff) {
        ImGui::TableSetColumnIndex(column++);
        if (!row.wyckoff.empty())
            rightAlignedText(row.wyckoff);
    }
    // An atom without an occupancy leaves its cell empty instead of showing a number; 0.5 reads
    // "0.500".
    if (showSOF && row.hasOccupancy) {
        ImGui::TableSetColumnIndex(column);
        rightAlignedText(fmt::format("{:.3f}", row.occupancy));
    }
}

}  // namespace Tolmerand::UI
