// The frame the table windows share: the window with its close box, the structure it follows,
// the mode combo, the search line with its clear, copy and settings buttons, the copy and settings
// popups and the child that holds the table; plus the table flags, titles and sort hand-over.
#pragma once

#include <cstddef>      // row indices
#include <cstdint>      // precision, modes
#include <functional>   // the row callbacks
#include <memory>       // std::weak_ptr
#include <span>      // the copy menu
#include <string>    // the search line, copy texts

#include "ecs/Entity.h"                  // entt::entity
#include "imgui_ext/MultiSelect.h"    // MultiSelectIO
#include "ui/tools/TableText.h"          // TableCopyFormat, TableSortSpec

#include <imgui.h>   // ImGuiTableFlags

struct ActionContext;
class DocumentList;
class Structure;

namespace Tolmerand::UI {

// The literals that tell one table window's frame from another's.
struct TableWindowLiterals {
    const char* title;            // "Atoms###Atoms"
    const char* modeCombo;        // "##AtomModeIdx"
    const char* modeTooltip;      // "List of Atoms"
    const char* searchInput;      // "##AtomFilter"
    const char* clearButton;      // "clearAtomFilter"
    const char* copyButton;       // "copyAtomList"
    const char* copyTooltip;
    const char* copyPopup;        // "##CopyAtoms"
    const char* settingsButton;   // "settingsAtomListButton"
    const char* settingsPopup;    // "##AtomsSettings"
    const char* frame;            // "##atomListFrame"
    const char* toastText;        // "Atom list successfully copied to clipboard."
};

struct TableCopyEntry {
    const char* label;
    TableCopyFormat format;
};

// The id every list window gives its table.
inline constexpr const char* kListTableId = "##atomListTable";
// The margin right-aligned header titles leave for the sort arrow.
inline constexpr float kHeaderSortMargin = 20.0f;

// Asks the structure's current view to look at a point (Cartesian, Å); queued under the
// dispatcher mutex, delivered at the end of the frame. Nothing without an action context.
void postFocusOnPoint(ActionContext* actions, const std::weak_ptr<Structure>& structure, const float point[3]);
// Asks the Inspector to show an entity (kind 0); queued like postFocusOnPoint.
void postInspectEntity(ActionContext* actions, const std::weak_ptr<Structure>& structure, entt::entity entity);

// The flags of every list table: resizable, three-state multi-key sorting, not saved, alternating
// rows, outer horizontal and all vertical borders, stretched proportionally, scrolling.
ImGuiTableFlags listTableFlags();
// Whether the titles take their short forms: the table is narrower than `threshold` widths of
// "m" per column.
bool useShortTitles(float tableWidth, int columnCount, float threshold);
// The table's sort keys when they changed or `force` is set (then the dirty mark is cleared);
// false when the table has no sort specification or nothing is to be sorted.
[[nodiscard]] bool takeSortSpec(bool force, TableSortSpec& spec);
// Draws `text` right-aligned in the current cell.
void rightAlignedText(std::string_view text);

// The body of the current table: `count` rows through a list clipper in the monospace font, each
// row in its own id scope numbered from 1 in this frame. With `apply`, the rows form one
// multi-selection scope (the window's, with box selection and Escape) whose requests at its begin
// and end go to `apply`, and the anchor row is submitted even when scrolled away.
void drawTableRows(std::size_t count, const std::function<void(const ImGuiExt::MultiSelectIO&)>& apply,
                   const std::function<void(std::size_t)>& drawRow);

// The common state and content frame. A window derives from its layer base and from this, and
// gives its own steps through the hooks; the frame calls them in the order of the content frame.
class TableWindowFrame
{
public:
    TableWindowFrame(DocumentList& documents, ActionContext* actions, const TableWindowLiterals& literals);
    virtual ~TableWindowFrame() = default;
    TableWindowFrame(const TableWindowFrame&) = delete;
    TableWindowFrame& operator=(const TableWindowFrame&) = delete;

    // The copy text of the rows as they stand, for the format; empty when there is no row.
    virtual std::string copyText(TableCopyFormat format) = 0;
    // Writes the window's settings group in full.
    virtual void saveSettings() const = 0;

    std::weak_ptr<Structure> structure;
    std::string filter;
    std::string appliedFilter = "##nothing";
    std::int32_t precision = 3;
    bool needsRebuild = true;
    bool needsSort = true;

protected:
    // The whole window for one frame; answers whether its close box was used.
    [[nodiscard]] bool drawTableWindow();
    // The "Precision…" submenu; true when an entry was clicked.
    bool precisionMenu();
    // An option item with its check mark and tooltip; a click toggles `value` and answers true.
    static bool optionItem(const char* label, bool& value, const char* tooltip);
    // Empties the rows, the search and the applied query, and asks for a rebuild (a new structure).
    void resetForStructure();
    // A middle click on a row: the active structure's view turns to the point.
    void focusActiveViewOn(const float point[3]);

    DocumentList& documents_;
    ActionContext* actions_ = nullptr;

private:
    virtual int modeIndex() const = 0;
    virtual void setModeIndex(int mode) = 0;
    virtual const char* modeItems() const = 0;           // zero-separated, ending in "\0"
    virtual bool modeListEmpty(Structure& shown) = 0;    // the copy button waits for entries
    virtual std::span<const TableCopyEntry> copyMenu() const = 0;
    virtual bool drawSettingsItems() = 0;                // true when an item was clicked
    virtual void clearRows() = 0;
    virtual void refreshRows(Structure& shown) = 0;      // the rebuild test and rebuild
    virtual void drawTable(Structure& shown) = 0;

    void drawContent();
    bool followStructure();
    void drawSearchLine(Structure& shown);
    void drawCopyPopup();
    void drawSettingsPopup();

    const TableWindowLiterals& literals_;
};

}  // namespace Tolmerand::UI
