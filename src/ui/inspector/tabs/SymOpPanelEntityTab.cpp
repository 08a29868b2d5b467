/*
 * Builds the inspector tab for one symmetry operation of a structure's space group: its text, its
 * kind, its matrix, and a calculator that applies it to an entered point. The rows keep no copy of
 * the operation. Their draw callbacks pass the tab's selectedOperation to shownOperation, which
 * copies the data out under a shared lock, so drawing works on that copy. The entered point and
 * the wrap choice live in the tab, where the calculator's input and result rows share them.
 */
#include "ui/inspector/tabs/SymOpPanelEntityTab.h"

#include <cfloat>                                  // FLT_MIN (full-width items)
#include <fmt/format.h>                            // IDs
#include <imgui.h>                                 // tables and fields
#include <shared_mutex>                            // std::shared_lock

#include "kernel/crystal/SymmetryOperationKind.h"  // classifySymmetryOperation, symmetryOperationName
#include "scene/Structure.h"                       // Structure
#include "scene/contexts/StructureContexts.h"      // getUnitCellContext, isValidPeriodicCell
#include "scene/contexts/UnitCellContext.h"        // Scene::UnitCellContext
#include "ui/core/Widgets.h"                            // inputVector3d, readOnlyMarkerWidth, verticalSpacing
#include "ui/inspector/tabs/MatrixText.h"          // drawCopyMatrixPopup
#include "ui/properties/TextRow.h"                 // TextRow

namespace Tolmerand::UI {

namespace {

// Fills the four TextRow callbacks these rows have no work for; everything happens while drawing.
void doNothing(TextRow*, Structure&, entt::entity) {}

// Takes the text by value because InputText wants a writable buffer. The size + 1 counts the
// terminating null, so an empty text still gives a valid buffer of one char.
void readOnlyText(const char* id, std::string text)
{
    ImGui::InputText(id, text.data(), text.size() + 1, ImGuiInputTextFlags_ReadOnly);
}

void drawOperationMatrix(SymOpPanelEntityTab& tab, Structure& s)
{
    // Fetched once per draw, so all twelve cells and the copy popup show the same operation.
    const std::array<double, 12> m = operationMatrixRows(shownOperation(s, tab.selectedOperation).operation);
    if (!ImGui::BeginTable("##cellMatrixTable", 4, 0, ImVec2(ImGui::GetContentRegionAvail().x - readOnlyMarkerWidth(), 0)))
        return;
    for (int r = 0; r < 3; ++r) {
        ImGui::TableNextRow();
        for (int c = 0; c < 4; ++c) {
            ImGui::TableSetColumnIndex(c);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Cell r = 1, c = 3 reads m[7], the second row's translation. Five significant digits
            // are for display only (1/3 shows as 0.33333); the popup below receives the unrounded
            // values.
            readOnlyText(fmt::format("##mat_{}_{}", r, c).c_str(), fmt::format("{:.5g}", m[4 * r + c]));
        }
    }
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(3);
    if (ImGui::Button("\xEF\x83\x85", ImVec2(-FLT_MIN, 0)))   // U+F0C5
        ImGui::OpenPopup("copySymOpMatrix");
    // Called on every draw, not just on the click, since an ImGui popup must be submitted each
    // frame while it is open.
    drawCopyMatrixPopup("copySymOpMatrix", tab.context, m, 4);
    ImGui::EndTable();
}

float calculatorWidth() { return ImGui::GetContentRegionAvail().x - readOnlyMarkerWidth(); }

void drawCalculatorInput(SymOpPanelEntityTab& tab)
{
    inputVector3d("vecXYZ", tab.inputPoint.data(), "%.3g", 0, calculatorWidth(), "The spatial X coordinate (input).",
                  "The spatial Y coordinate (input).", "The spatial Z coordinate (input).");
}

void drawCalculatorResult(SymOpPanelEntityTab& tab, Structure& s)
{
    // Remembers the left edge before the fields move the cursor, so that the check box lines up
    // with them.
    const float x = ImGui::GetCursorPosX();
    // Recomputed on every draw into a local. The check box comes after it, so a toggle shows from
    // the next draw.
    std::array<double, 3> result =
        applyOperation(shownOperation(s, tab.selectedOperation).operation, tab.inputPoint, tab.wrapResult);
    inputVector3d("vecRes", result.data(), "%.3g", ImGuiInputTextFlags_ReadOnly, calculatorWidth(),
                  "The spatial X coordinate (output).", "The spatial Y coordinate (output).",
                  "The spatial Z coordinate (output).");
    verticalSpacing();
    ImGui::SetCursorPosX(x);
    ImGui::Checkbox("###wrapToUC", &tab.wrapResult);
    ImGui::SameLine();
    ImGui::TextUnformatted("Wrap to Unit Cell");
}

// The readOnly argument only picks the row's flags. The matrix and result rows pass false and make
// their fields read-only themselves.
std::unique_ptr<PropertyRow> drawnRow(const char* label, const char* objectId, const char* inputId,
                                      const char* description, bool readOnly, TextRow::RowCallback draw)
{
    const TextRowFlags flags = readOnly ? kReadOnlyTextFlags : TextRowFlags::RowShown | TextRowFlags::RowValid;
    return std::make_unique<TextRow>(label, objectId, doNothing, std::move(draw), doNothing, doNothing, doNothing,
                                     description, inputId, flags);
}

} // namespace

// Takes the structure lock itself, so call it without holding that lock. Without a valid periodic
// cell the result keeps its default values.
ShownOperation shownOperation(Structure& s, std::uint32_t index)
{
    ShownOperation shown;
    std::shared_lock hold(s.lock);
    const Scene::UnitCellContext* cell = getUnitCellContext(s);
    if (cell == nullptr || !isValidPeriodicCell(s))
        return shown;
    const SpaceGroupData& data = cell->spaceGroupData;
    // Operations and texts are checked separately, so a stale index or lists of unequal length
    // cannot read past the end: with 6 operations and 4 texts, index 5 gives an operation and a
    // kind but no text.
    if (index < data.operations.size()) {
        shown.operation = data.operations[index];
        shown.kind = std::string(symmetryOperationName(classifySymmetryOperation(shown.operation)));
    }
    if (index < data.operationTexts.size())
        shown.text = std::string(data.operationTexts[index]);
    return shown;
}

// Row by row, with the translation closing each row at 3, 7 and 11; the 4 * r + c indexing of the
// matrix table relies on this order.
std::array<double, 12> operationMatrixRows(const SymmetryOperation& op)
{
    return {op.r00, op.r01, op.r02, op.t0, op.r10, op.r11, op.r12, op.t1, op.r20, op.r21, op.r22, op.t2};
}

// Wrapping applies to the transformed point, never to the input.
std::array<double, 3> applyOperation(const SymmetryOperation& op, const std::array<double, 3>& p, bool wrap)
{
    Vec3d r = transformPoint(op, Vec3d{p[0], p[1], p[2]});
    if (wrap)
        r = wrapToUnitCell(r);
    return {r.x, r.y, r.z};
}

// The row callbacks capture this, so the tab must stay at its address while its rows exist. They
// read selectedOperation when drawn, so a new selection needs no rebuilt rows.
SymOpPanelEntityTab::SymOpPanelEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 16, "SymOpPanelEntityTab"), context(context)
{
    listTitle = "List of Symmetry Operations";
    hasList = true;

    addSection("General");
    addRow(drawnRow("Symmetry Op.", "objSymOp", "inputSymOp",
                    "The geometric transformation that describes this symmetry operation.", true,
                    [this](TextRow*, Structure& s, entt::entity) {
                        readOnlyText("##objSymOp", shownOperation(s, selectedOperation).text);
                    }));
    addRow(drawnRow("Type", "objType", "inputType", "The classification of the selected geometric transformation.",
                    true, [this](TextRow*, Structure& s, entt::entity) {
                        readOnlyText("##objType", shownOperation(s, selectedOperation).kind);
                    }));
    addSection("Matrix");
    addRow(drawnRow("Matrix", "objMatrix", "inputMat",
                    "The matrix representing the geometrical transformation of the symmetry operation.", false,
                    [this](TextRow*, Structure& s, entt::entity) { drawOperationMatrix(*this, s); }));
    addSection("Symmetry Calculator");
    addRow(drawnRow("Apply to XYZ", "objSymOpXYZ", "inputSymOpXYZ",
                    "Applies the selected symmetry operation to the entered coordinates.", false,
                    [this](TextRow*, Structure&, entt::entity) { drawCalculatorInput(*this); }));
    addRow(drawnRow("Result (XYZ)", "objSymOpRes", "inputSymOpRes",
                    "Resulting coordinates after applying the selected symmetry operation.", false,
                    [this](TextRow*, Structure& s, entt::entity) { drawCalculatorResult(*this, s); }));
}

} // namespace Tolmerand::UI
