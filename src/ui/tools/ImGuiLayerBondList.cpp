// Index: literals and settings · menus and the row test · sorting and copies · the table and its rows.
#include "ui/tools/ImGuiLayerBondList.h"

#include "scene/Components.h"             // Scene::SelectedComponent
#include "scene/Structure.h"              // Structure
#include "scene/bonds/BondComponents.h"   // Scene::BondTypeComponent
#include "settings/SettingsAccessors.h"   // the settings group
#include "ui/core/HoverInfo.h"                 // bondInfoText
#include "ui/core/Widgets.h"                   // rightAlignedTableHeaders

#include <fmt/format.h>   // cells
#include <imgui.h>

#include <algorithm>      // std::clamp, std::sort
#include <shared_mutex>   // std::shared_lock

namespace Tolmerand::UI {

namespace {

// Shows a structure's bonds as a table whose rows are entity ids, while labels, lengths and types
// are read from the structure when needed. The mode picks the source list and rowPasses narrows it
// by bond type and search text. Sorting works on a snapshot from readRows and hands back only an
// order of ids; drawRow reads its bond afresh in each frame and asks for a rebuild when the id is
// no longer a bond. Reads of bond data here hold the structure's shared lock, which is released
// before widgets are drawn or text is formatted.
constexpr const char* kGroup = "BondList";

constexpr TableWindowLiterals kLiterals{
    "Bonds###Bonds",       "##BondModeIdx",    "List of Bonds",
    "##BondFilter",        "clearBondFilter",  "copyBondList",
    "Copies the bond list as text to the clipboard.",
    "##CopyBonds",         "settingsBondListButton", "##BondsSettings",
    "##bondListFrame",     "Bond list successfully copied to clipboard.",
};

constexpr TableCopyEntry kCopyMenu[] = {
    {"\u2026 as Text", TableCopyFormat::Text},
    {"\u2026 as LaTeX", TableCopyFormat::LaTeX},
    {"\u2026 as LaTeX (booktabs)", TableCopyFormat::LaTeXBooktabs},
    {"\u2026 as CSV", TableCopyFormat::CSV},
    {"\u2026 as TSV", TableCopyFormat::TSV},
};

// The type filter menu; an entry without a label is a separator.
struct TypeFilterEntry {
    const char* label;
    // Compared directly with the type in BondTypeComponent; a separator's value is not read.
    std::uint8_t type;
};
// The order is that of the menu, not of the numbers. The chosen number is written to the settings,
// so renumbering an entry would change the meaning of a stored filter.
constexpr TypeFilterEntry kTypeFilterMenu[] = {
    {"No Filter", kNoBondTypeFilter}, {nullptr, 0}, {"Single", 1}, {"Dative", 12}, {"Aromatic", 11},
    {"Double", 2}, {"Triple", 3}, {"Quadruple", 4}, {"Quintuple", 5}, {nullptr, 0}, {"Hydrogen", 10},
    {"van der Waals", 13}, {"Metallophilic", 14},
};

// Must stay the position of "Selected Bonds" in both lists of modeItems.
constexpr int kSelectedMode = 1;
constexpr float kShortTitleThreshold = 5.0f;

}  // namespace

// ---- literals and settings ------------------------------------------------------------------------

ImGuiLayerBondList::ImGuiLayerBondList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                                       ActionContext* actions)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::BondList))
    , EntityTableWindow(documents, actions, kLiterals)
    , store_(store)
{
    loadSettings();
    visible = true;
}

void ImGuiLayerBondList::loadSettings()
{
    // Without a store the members keep their initial values.
    if (store_ == nullptr)
        return;
    showAtoms = getSettingBool(*store_, kGroup, "ShowAtoms", false);
    showType = getSettingBool(*store_, kGroup, "ShowType", true);
    useAngstrom = getSettingBool(*store_, kGroup, "UseAngstrom", true);
    selectOnClick = getSettingBool(*store_, kGroup, "Select", true);
    // The clamp has to come before the cast to eight bits: a stored 300 becomes 255, which is no
    // filter, while a bare cast would wrap it to 44.
    bondTypeFilter = static_cast<std::uint8_t>(std::clamp(getSettingInt(*store_, kGroup, "Filter", 255), 0, 255));
    mode = std::clamp(getSettingInt(*store_, kGroup, "Mode", 0), 0, 1);
    // Number of decimals for the length, in the cells and in the copied text.
    precision = std::clamp(getSettingInt(*store_, kGroup, "Precision", 3), 1, 8);
}

void ImGuiLayerBondList::saveSettings() const
{
    if (store_ == nullptr)
        return;
    // Group and keys must stay the same as in loadSettings, so that each option is found again.
    setSettingBool(*store_, kGroup, "ShowAtoms", showAtoms);
    setSettingBool(*store_, kGroup, "ShowType", showType);
    setSettingBool(*store_, kGroup, "UseAngstrom", useAngstrom);
    setSettingBool(*store_, kGroup, "Select", selectOnClick);
    setSettingInt(*store_, kGroup, "Filter", bondTypeFilter);
    setSettingInt(*store_, kGroup, "Mode", mode);
    setSettingInt(*store_, kGroup, "Precision", precision);
}

void ImGuiLayerBondList::draw()
{
    if (drawTableWindow())
        closeRequested = true;
}

// ---- menus and the row test -----------------------------------------------------------------------

const char* ImGuiLayerBondList::modeItems() const
{
    // Both lists hold the same two modes in the same order, so changing the type filter alters the
    // wording but not the meaning of the mode index. The items are separated by zero characters,
    // as ImGui::Combo expects.
    return bondTypeFilter == kNoBondTypeFilter ? "Displayed Bonds\0Selected Bonds\0"
                                               : "Displayed Bonds (Type-Filtered)\0Selected Bonds (Type-Filtered)\0";
}

EntityLists::List EntityLists::*ImGuiLayerBondList::modeList() const
{
    // A pointer to a member names the list without binding it to a structure; it is applied to the
    // lists of whichever structure is shown.
    return mode == kSelectedMode ? &EntityLists::selectedBonds : &EntityLists::allBonds;
}

std::span<const TableCopyEntry> ImGuiLayerBondList::copyMenu() const { return kCopyMenu; }

bool ImGuiLayerBondList::drawSettingsItems()
{
    bool clicked = false;
    if (ImGui::BeginMenu("Filter by Bond Type\u2026")) {
        for (const TypeFilterEntry& entry : kTypeFilterMenu) {
            if (entry.label == nullptr) {
                ImGui::Separator();
            } else if (ImGui::MenuItem(entry.label, nullptr, bondTypeFilter == entry.type)) {
                bondTypeFilter = entry.type;
                // The type filter decides which ids are in rows, so they must be gathered again.
                // The options further down change only how a row is shown and are read in each
                // frame, so they need no rebuild.
                needsRebuild = true;
                clicked = true;
            }
        }
        ImGui::EndMenu();
    }
    ImGui::Separator();
    // The |= keeps calling the item functions after a click; a short-circuiting || would leave the
    // later items undrawn for that frame.
    clicked |= precisionMenu();
    clicked |= optionItem("Use Angstrom (\u00C5)", useAngstrom, "Toggles the displayed unit for the bond lengths (pm/\u00C5).");
    ImGui::Separator();
    clicked |= optionItem("Show Atoms", showAtoms, "Shows/hides the connected atoms.");
    clicked |= optionItem("Show Types", showType, "Shows/hides the bond types.");
    ImGui::Separator();
    clicked |= optionItem("Select Bonds", selectOnClick, "Clicking on entries selects/deselects bonds.");
    return clicked;
}

bool ImGuiLayerBondList::rowPasses(const Structure& shown, entt::entity e, std::string_view query) const
{
    // With a filter set, a bond without a type component is left out; with no filter it can still
    // be listed. Only bonds that pass here go on to the base class's test with the search text.
    if (bondTypeFilter != kNoBondTypeFilter) {
        const auto* type = shown.registry.try_get<Scene::BondTypeComponent>(e);
        if (type == nullptr || type->type != bondTypeFilter)
            return false;
    }
    return EntityTableWindow::rowPasses(shown, e, query);
}

// Typed hyphens become en dashes, so "C1-C2" looks for "C1–C2".
std::string ImGuiLayerBondList::rowQuery() const { return hyphensToEnDashes(filter); }

// ---- sorting and copies -------------------------------------------------------------------------

std::vector<BondListRow> ImGuiLayerBondList::readRows(Structure& shown) const
{
    // Ids that are no longer bonds are skipped, so the result can be shorter than rows, and a
    // position in it need not match one in rows.
    std::vector<BondListRow> out;
    out.reserve(rows.size());
    std::shared_lock hold(shown.lock);
    // One object serves all the reads. After the move its strings are unspecified, so each
    // successful read has to fill the row completely.
    BondListRow row;
    for (const entt::entity e : rows)
        if (readBondListRow(shown, e, row))
            out.push_back(std::move(row));
    return out;
}

EntityTableWindow::SortWork ImGuiLayerBondList::makeSortWork(Structure& shown, const TableSortSpec& spec)
{
    // The rows are read now, under the lock, and the returned work owns them together with the
    // sort specification. It never touches the structure or this window, so it can run later
    // without the lock. It is mutable because sorting reorders the captured rows.
    return [data = readRows(shown), spec]() mutable {
        // std::sort demands a strict order, so bondRowLess must return false for equal rows, in
        // descending order too.
        std::sort(data.begin(), data.end(),
                  [&](const BondListRow& a, const BondListRow& b) { return bondRowLess(spec, a, b); });
        std::vector<entt::entity> order;
        order.reserve(data.size());
        for (const BondListRow& row : data)
            order.push_back(row.bond);
        return order;
    };
}

std::string ImGuiLayerBondList::copyText(TableCopyFormat format)
{
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown || rows.empty())
        return {};
    // The bonds are read again, in the order of rows, so the text has current labels and lengths
    // rather than those of the last sort.
    return formatBondList(readRows(*shown), format, precision, {showAtoms, showType, useAngstrom});
}

std::string ImGuiLayerBondList::distanceCell(const BondListRow& row) const
{
    // Lengths are held in Å; one Å is 100 pm, so 1.54 is shown as 1.540 or as 154.000 with 3
    // decimals.
    return fmt::format("{:.{}f}", useAngstrom ? row.length : row.length * 100.0f, precision);
}

// ---- the table and its rows ---------------------------------------------------------------------

void ImGuiLayerBondList::drawTable(Structure& shown)
{
    // Label and distance are always there: the defaults give 2 + 0 + 1 = 3 columns, both options
    // on give 5. The number must agree with the columns set up below.
    const int columns = 2 + (showAtoms ? 2 : 0) + (showType ? 1 : 0);
    const bool narrow = useShortTitles(ImGui::GetContentRegionAvail().x, columns, kShortTitleThreshold);
    if (!ImGui::BeginTable(kListTableId, columns, listTableFlags(), ImGui::GetContentRegionAvail()))
        return;
    const ImGuiTableColumnFlags flags = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
    if (showAtoms) {
        // The column constants identify the columns for sorting, so a sort by label stays with the
        // label when the atom columns shift its index from 0 to 2.
        ImGui::TableSetupColumn(narrow ? "A1" : "Atom 1", flags, 1.0f, kBondAtom1Column);
        ImGui::TableSetupColumn(narrow ? "A2" : "Atom 2", flags, 1.0f, kBondAtom2Column);
    }
    ImGui::TableSetupColumn(narrow ? "#" : "Label", flags, 1.0f, kBondLabelColumn);
    ImGui::TableSetupColumn(narrow ? "d##dist" : (useAngstrom ? "d / \u00C5##dist" : "d / pm##dist"), flags, 1.0f,
                            kBondDistanceColumn);
    if (showType)
        ImGui::TableSetupColumn("Type", flags, 1.0f, kBondTypeColumn);
    ImGui::TableSetupScrollFreeze(0, 1);
    // The labels stay left-aligned; the distance and type titles sit over their right-aligned cells.
    const int distanceColumn = showAtoms ? 3 : 1;
    // The mask has one bit for each column left of the distance: without atoms (1 << 1) - 1 = 1
    // covers column 0, with atoms (1 << 3) - 1 = 7 covers columns 0 to 2.
    rightAlignedTableHeaders(columns, kHeaderSortMargin, (1u << distanceColumn) - 1u);
    sortIfNeeded(shown);

    drawTableRows(
        rows.size(),
        [this, &shown](const ImGuiExt::MultiSelectIO& io) {
            if (selectOnClick)
                applySelectionRequests(shown, io);
        },
        [&](std::size_t i) { drawRow(shown, i); });
    ImGui::EndTable();
}

void ImGuiLayerBondList::drawRow(Structure& shown, std::size_t i)
{
    ImGui::TableNextRow();
    BondListRow row;
    bool selected = false;
    {
        // Bond and selection state are read under one lock, so they belong to the same state of
        // the structure. The block ends before the cells are drawn, which then use only the
        // copies.
        std::shared_lock hold(shown.lock);
        if (!readBondListRow(shown, rows[i], row)) {
            needsRebuild = true;   // no longer a bond: the row stays empty
            return;
        }
        selected = shown.registry.all_of<Scene::SelectedComponent>(row.bond);
    }
    // The running index must follow the order of the columns in drawTable: atoms, label, distance,
    // type.
    int column = 0;
    if (showAtoms) {
        ImGui::TableSetColumnIndex(column++);
        ImGui::TextUnformatted(row.atom1.c_str());
        ImGui::TableSetColumnIndex(column++);
        ImGui::TextUnformatted(row.atom2.c_str());
    }
    ImGui::TableSetColumnIndex(column++);
    const float point[3] = {static_cast<float>(row.position[0]), static_cast<float>(row.position[1]),
                            static_cast<float>(row.position[2])};
    // In the selected mode each listed bond is normally selected, and a highlight would cover the
    // whole table, so it is left off. The true state is still passed on separately.
    const bool highlighted = selectOnClick && mode != kSelectedMode && selected;
    rowSelectable(shown, i, row.label, highlighted, selected, point, &bondInfoText, true);
    ImGui::TableSetColumnIndex(column++);
    rightAlignedText(distanceCell(row));
    if (showType) {
        ImGui::TableSetColumnIndex(column);
        rightAlignedText(bondTypeShortName(row.type));
    }
}

}  // namespace Tolmerand::UI
