// Index: settings · selection · menus and rows · table.
#include "ui/tools/ImGuiLayerBondAngleList.h"

#include "scene/EntityHandle.h"            // EntityHandle
#include "scene/Structure.h"               // Structure
#include "scene/atoms/AtomEntity.h"        // AtomEntity::getCoordinateF
#include "settings/SettingsAccessors.h"    // the settings group
#include "ui/core/Widgets.h"                    // rightAlignedTableHeaders
#include "ui/tools/BondAngleRowOrder.h"    // sortBondAngleRows, formatBondAngleList
#include "ui/tools/BondListRows.h"         // hyphensToEnDashes

#include <fmt/format.h>   // cells
#include <imgui.h>

#include <algorithm>   // std::clamp, std::remove_if

namespace Tolmerand::UI {

namespace {

// Shows bond angles as a two-column table that can be filtered, sorted, selected and copied. The
// angles come from the structure's bond angle job: refreshRows copies them under the job's mutex,
// filters the copy into rows, and flags it for sorting, which drawTable does before the first row
// is drawn. Drawing, selection requests and copying then all work on rows, so a row index means
// the same angle in each of them. Selection is not stored here but derived from the apex atom and
// the two bonds in the structure.
constexpr const char* kGroup = "AngleList";

// The entries are matched by position to the fields of TableWindowLiterals, so their order
// matters. In the window title ImGui takes its ID from the part starting at "###", so the visible
// words can change without the window losing its saved place.
constexpr TableWindowLiterals kLiterals{
    "Bond Angles###BondAngles", "##BondAnglesModeIdx",   "List of Bond Angles",
    "##AngleFilter",            "clearBondAnglesFilter", "copyBondAngles",
    "Copies the bond angles as text to the clipboard.",
    "##CopyAngleList",          "settingsAnglesButton",  "##AngleListSettings",
    "##bondAnglesFrame",        "Bond angle list successfully copied to clipboard.",
};

constexpr TableCopyEntry kCopyMenu[] = {
    {"\u2026 as Text", TableCopyFormat::Text},   {"\u2026 as LaTeX", TableCopyFormat::LaTeX},
    {"\u2026 as LaTeX (booktabs)", TableCopyFormat::LaTeXBooktabs}, {"\u2026 as CSV", TableCopyFormat::CSV},
    {"\u2026 as TSV", TableCopyFormat::TSV},
};

// Short titles below this many "m" widths per column.
constexpr float kShortTitleThreshold = 8.0f;

// The null test comes first, so no handle is made for a null entity; it simply counts as not
// selected.
bool selected(Structure& s, entt::entity e) { return e != entt::null && EntityHandle(&s, e).isSelected(); }

}  // namespace

bool isBondAngleSelected(Structure& structure, const BondAngleRow& row)
{
    // All three tests must pass, so a row with a null atom or bond never counts as selected.
    return selected(structure, row.atomB) && selected(structure, row.bondAB) && selected(structure, row.bondBC);
}

// ---- settings -----------------------------------------------------------------------------------

ImGuiLayerBondAngleList::ImGuiLayerBondAngleList(ImGuiLayerStack* owner, DocumentList& documents, SettingsStore* store,
                                                 ActionContext* actions)
    : RegisteredLayer(owner, defaultDrawOrder(ImGuiLayerKind::BondAngleList))
    , TableWindowFrame(documents, actions, kLiterals)
    , store_(store)
{
    // Without a store the member initialisers stay in force. The keys and the group must match
    // those in saveSettings, or a stored option falls back to its default.
    if (store_ != nullptr) {
        showAtoms = getSettingBool(*store_, kGroup, "ShowAtoms", true);
        showType = getSettingBool(*store_, kGroup, "ShowType", true);
        select = getSettingBool(*store_, kGroup, "Select", true);
        // The clamp keeps the cast within the two enumerators: a stored 7 becomes 1,
        // SelectedAngles.
        mode = static_cast<BondAngleListMode>(std::clamp(getSettingInt(*store_, kGroup, "Mode", 0), 0, 1));
        // The precision is the number of decimals in the angle cells and in the copied text, kept
        // to 1 to 8.
        precision = std::clamp(getSettingInt(*store_, kGroup, "Precision", 3), 1, 8);
    }
    visible = true;
}

void ImGuiLayerBondAngleList::saveSettings() const
{
    if (store_ == nullptr)
        return;
    setSettingBool(*store_, kGroup, "ShowAtoms", showAtoms);
    setSettingBool(*store_, kGroup, "ShowType", showType);
    setSettingBool(*store_, kGroup, "Select", select);
    // The mode is stored as its number, so renumbering BondAngleListMode would change what
    // existing settings mean.
    setSettingInt(*store_, kGroup, "Mode", static_cast<std::int32_t>(mode));
    setSettingInt(*store_, kGroup, "Precision", precision);
}

void ImGuiLayerBondAngleList::draw()
{
    if (drawTableWindow())
        closeRequested = true;
}

// ---- selection ----------------------------------------------------------------------------------

void ImGuiLayerBondAngleList::applySelectionRequests(Structure& shown, const ImGuiExt::MultiSelectIO& io)
{
    // A row is selected when its apex atom and both bonds are: all three take the request's value.
    const auto setRow = [&shown](const BondAngleRow& row, bool value) {
        // A row that already has the wanted state is left alone. Deselecting a row of which only
        // the apex is selected therefore does nothing, and that atom stays selected.
        if (isBondAngleSelected(shown, row) == value)
            return;
        // Angles can share an apex or a bond, so deselecting one row also takes the others that
        // use the same parts out of the selection.
        for (const entt::entity e : {row.atomB, row.bondAB, row.bondBC}) {
            if (e == entt::null)
                continue;
            EntityHandle handle(&shown, e);
            // The handle can only toggle here, so the state is compared first; without the test,
            // selecting a row would deselect a part that was already selected.
            if (handle.isSelected() != value)
                handle.toggleSelected();
        }
    };
    // The requests are applied in the order given: a SetAll that clears, followed by a range that
    // selects, ends with the range selected, while the reverse order would wipe it out.
    for (const ImGuiExt::SelectionRequest& request : io.requests) {
        if (request.type == ImGuiExt::SelectionRequestType::SetAll) {
            for (const BondAngleRow& row : rows)
                setRow(row, request.selected);
        } else if (request.rangeFirstItem >= 0) {
            // The last item is inclusive, and the size test cuts off a range that reaches past the
            // list: with 5 rows, a range of 3 to 9 touches rows 3 and 4. A negative first item is
            // skipped by the branch above.
            for (std::int64_t i = request.rangeFirstItem;
                 i <= request.rangeLastItem && static_cast<std::size_t>(i) < rows.size(); ++i)
                setRow(rows[static_cast<std::size_t>(i)], request.selected);
        }
    }
}

std::string ImGuiLayerBondAngleList::copyText(TableCopyFormat format)
{
    // The shared pointer keeps the structure alive until the text is built; the test below
    // captures it by reference and must not outlive this call.
    const std::shared_ptr<Structure> shown = structure.lock();
    if (!shown)
        return {};
    // An empty function stands for no restriction. In the selected mode each row is tested again,
    // so the text follows the selection at the time of copying.
    std::function<bool(const BondAngleRow&)> included;
    if (mode == BondAngleListMode::SelectedAngles)
        included = [&shown](const BondAngleRow& row) { return isBondAngleSelected(*shown, row); };
    return formatBondAngleList(rows, format, precision, included);
}

// ---- menus and rows -----------------------------------------------------------------------------

void ImGuiLayerBondAngleList::setModeIndex(int value)
{
    mode = static_cast<BondAngleListMode>(std::clamp(value, 0, 1));
}

// The items are separated by zero characters, as ImGui::Combo expects, and the literal's own
// terminator closes the list. Their order must match the values of BondAngleListMode.
const char* ImGuiLayerBondAngleList::modeItems() const { return "Displayed Angles\0Selected Angles\0"; }

bool ImGuiLayerBondAngleList::modeListEmpty(Structure& shown)
{
    // Looks at the job's whole list, not at rows, so neither the search text nor an empty
    // selection makes this true.
    std::lock_guard hold(shown.bondAngleJob.mutex);
    return shown.bondAngleJob.rows.empty();
}

std::span<const TableCopyEntry> ImGuiLayerBondAngleList::copyMenu() const { return kCopyMenu; }

bool ImGuiLayerBondAngleList::drawSettingsItems()
{
    bool clicked = precisionMenu();
    ImGui::Separator();
    // The operator |= evaluates its right side even when clicked is already true; with a
    // short-circuiting || the item would vanish in the frame of a click above it.
    clicked |= optionItem("Select Bond Angles", select, "Clicking on entries selects/deselects bond angles.");
    return clicked;
}

void ImGuiLayerBondAngleList::refreshRows(Structure& shown)
{
    // Typed hyphens become en dashes before the search, so "C1-C2" looks for "C1–C2". The
    // converted text is also what appliedFilter holds, so both sides of the comparison below have
    // the same form.
    const std::string query = hyphensToEnDashes(filter);
    std::vector<BondAngleRow> source;
    {
        std::lock_guard hold(shown.bondAngleJob.mutex);
        // A new list of the job (bonds created, deleted, undone, atoms moved) rebuilds the rows.
        if (shown.bondAngleJob.generation != seenGeneration_) {
            seenGeneration_ = shown.bondAngleJob.generation;
            needsRebuild = true;
        }
        // In the selected mode this also holds whenever an angle is left out: 3 selected of 10
        // gives 3 against 10, so the rows are filtered anew on each call and follow the selection.
        if (query.empty() && rows.size() != shown.bondAngleJob.rows.size())
            needsRebuild = true;
        // Nothing changed: the rows keep their contents and their sorted order.
        if (!needsRebuild && query == appliedFilter)
            return;
        // The list is copied so that the mutex is released before the label search and the
        // selection tests; a list the job publishes meanwhile is noticed by its generation in the
        // next call.
        source = shown.bondAngleJob.rows;
    }
    rows.clear();
    for (BondAngleRow& row : source)
        if (query.empty() || row.label.find(query) != std::string::npos)
            rows.push_back(std::move(row));
    if (mode == BondAngleListMode::SelectedAngles)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&shown](const BondAngleRow& row) { return !isBondAngleSelected(shown, row); }),
                   rows.end());
    appliedFilter = query;
    needsRebuild = false;
    // The rows are now in the job's order, so the current sorting has to be applied again.
    needsSort = true;
}

// ---- table --------------------------------------------------------------------------------------

void ImGuiLayerBondAngleList::drawTable(Structure& shown)
{
    const bool narrow = useShortTitles(ImGui::GetContentRegionAvail().x, 2, kShortTitleThreshold);
    // ImGui wants EndTable only after a BeginTable that returned true, hence the plain return.
    if (!ImGui::BeginTable(kListTableId, 2, listTableFlags(), ImGui::GetContentRegionAvail()))
        return;
    const ImGuiTableColumnFlags columnFlags = ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoHide;
    ImGui::TableSetupColumn(narrow ? "#" : "Label", columnFlags, 1.0f, kBondAngleLabelColumn);
    ImGui::TableSetupColumn(narrow ? "Ang" : "Angle / deg##atx", columnFlags, 1.0f, kBondAngleValueColumn);
    ImGui::TableSetupScrollFreeze(0, 1);
    rightAlignedTableHeaders(2, kHeaderSortMargin);

    // Sorting has to finish before drawTableRows, because the selection requests and the row
    // callback address rows by index.
    if (takeSortSpec(needsSort, sortSpec_)) {
        sortBondAngleRows(rows, sortSpec_);
        needsSort = false;
    }

    drawTableRows(
        rows.size(),
        [this, &shown](const ImGuiExt::MultiSelectIO& io) {
            // With the option off the requests are dropped, so clicks leave the structure's
            // selection as it is.
            if (select)
                applySelectionRequests(shown, io);
        },
        [&](std::size_t i) {
            const BondAngleRow& row = rows[i];
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // The highlight depends on the option, but the item below is always given the true
            // selection state.
            const bool rowSelected = isBondAngleSelected(shown, row);
            if (ImGui::Selectable(row.label.c_str(), select && rowSelected,
                                  ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap))
                shown.entityLists.raiseResortLevel(ResortLevel::RebuildLists);
            ImGuiExt::MultiSelectItem(static_cast<std::int64_t>(i), rowSelected);
            // The test refers to the last submitted item, so it has to come before the text of the
            // angle cell.
            if (ImGui::IsItemClicked(ImGuiMouseButton_Middle)) {
                const std::array<float, 3> p = AtomEntity(&shown, row.atomB).getCoordinateF();
                focusActiveViewOn(p.data());
            }
            ImGui::TableSetColumnIndex(1);
            // The inner braces take the precision as an argument: 109.4712 with 3 decimals is
            // shown as 109.471.
            rightAlignedText(fmt::format("{:.{}f}", row.angle, precision));
        });
    ImGui::EndTable();
}

}  // namespace Tolmerand::UI
