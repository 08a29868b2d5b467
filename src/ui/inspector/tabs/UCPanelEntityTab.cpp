/*
 * Builds the rows of the unit-cell tab from constant tables and works out the texts they show. An
 * entry of the first three sections carries a UnitCellField, which its row's callback turns into
 * text through unitCellFieldText; the matrix and d-spacing rows draw their own widgets instead.
 * The functions that read the structure take its shared lock themselves and return copies, so a
 * caller must not already hold that lock. The inverse switch and the Miller indices are state of
 * the tab, not of the structure.
 */
#include "ui/inspector/tabs/UCPanelEntityTab.h"

#include <cfloat>                              // FLT_MIN (full-width items)
#include <cmath>                               // std::isfinite, std::sqrt
#include <fmt/format.h>                        // texts and IDs
#include <imgui.h>                             // tables and fields
#include <shared_mutex>                        // std::shared_lock
#include <span>                                // the tables of rows

#include "kernel/crystal/SpaceGroupTable.h"    // findSpaceGroupSetting
#include "kernel/crystal/ValueWithEsd.h"       // formatValueWithEsd
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/MetadataContext.h"    // Scene::MetadataContext
#include "scene/contexts/StructureContexts.h"  // getUnitCellContext, getMetadataContext
#include "scene/contexts/UnitCellContext.h"    // Scene::UnitCellContext
#include "ui/core/Widgets.h"                        // hoverTooltip, readOnlyMarkerWidth, iconButtonWidth
#include "ui/inspector/tabs/MatrixText.h"      // drawCopyMatrixPopup
#include "ui/inspector/tabs/SpaceGroupFacts.h" // the facts of the setting
#include "ui/properties/TextRow.h"             // TextRow, makeReadOnlyTextRow

namespace Tolmerand::UI {

namespace {

// Cell angles are kept in radians and shown in degrees: π/2 times this factor gives 90.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The structure's cell record, or the default one of a structure that has none. The caller
// holds the structure lock.
const Scene::UnitCellContext& cellOf(const Structure& s)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid for a structure without a record.
    static const Scene::UnitCellContext kDefault = [] {
        Scene::UnitCellContext c;
        initUnitCellContext(c);
        return c;
    }();
    const Scene::UnitCellContext* cell = getUnitCellContext(s);
    return cell != nullptr ? *cell : kDefault;
}

// Called with the structure lock already held; the metadata has a mutex of its own, taken second.
// Keep that order wherever both are needed. A key that is not present gives "n/a" without the
// unit.
std::string metadataText(Structure& s, const char* key, const char* format)
{
    Scene::MetadataContext& metadata = getMetadataContext(s);
    std::shared_lock hold(metadata.mutex);
    const auto it = metadata.values.find(key);
    if (it == metadata.values.end())
        return "n/a";
    // The format arrives as a parameter, so fmt can check it only at run time; it has to suit the
    // stored value.
    return fmt::format(fmt::runtime(format), it->second);
}

// Fills the callback places of a TextRow that a row without anything to snapshot, commit or
// restore leaves idle.
void doNothing(TextRow*, Structure&, entt::entity) {}

struct FieldRow {
    const char* label;
    const char* property;   // objectId "obj…", input "input…"
    const char* input;
    const char* description;
    UnitCellField field;
};

constexpr const char* kLength = "The length of the cell axis.";
constexpr const char* kAngle = "The unit cell angle in degrees.";

constexpr FieldRow kCellRows[] = {
    {"a", "A", "A", kLength, UnitCellField::A},
    {"b", "B", "B", kLength, UnitCellField::B},
    {"c", "C", "C", kLength, UnitCellField::C},
    {"\xCE\xB1", "Alpha", "Alpha", kAngle, UnitCellField::Alpha},
    {"\xCE\xB2", "Beta", "Beta", kAngle, UnitCellField::Beta},
    {"\xCE\xB3", "Gamma", "Gamma", kAngle, UnitCellField::Gamma},
};
constexpr FieldRow kPropertyRows[] = {
    {"Volume", "Vol", "Vol", "The calculated volume of the unit cell (in \xC3\x85\xC2\xB3).", UnitCellField::Volume},
    {"Temperature", "Temp", "Temp",
     "The temperature in kelvins at which the unit-cell parameters were measured.", UnitCellField::Temperature},
    {"Z", "Z", "Z", "The number of the formula units in the unit cell.", UnitCellField::Z},
};
constexpr FieldRow kSpaceGroupRows[] = {
    {"IT No.", "IT", "IT", "The space group number as assigned in the International Tables for Crystallography.",
     UnitCellField::Number},
    {"HM Symbol", "HM", "HM", "The Hermann\xE2\x80\x93Mauguin symbol of the space group.", UnitCellField::HermannMauguin},
    {"Hall Symbol", "Hall", "Hall", "The space group symbol defined by Hall.", UnitCellField::Hall},
    {"Schoenflies", "SF", "SF", "The assigned Schoenflies notation for the space group.", UnitCellField::Schoenflies},
    {"Crystal System", "Crystal", "Crystal", "The crystal system of the space group.", UnitCellField::CrystalSystem},
    {"Bravais Type", "Bravais", "Bravais", "The assigned Bravais lattice for the space group.", UnitCellField::Bravais},
    {"Laue Group", "Laue", "Laue", "The assigned Laue group for the space group.", UnitCellField::Laue},
    {"Centrosymm.", "CS", "CS",
     "A centrosymmetric point group contains an inversion center as one of its symmetry elements.",
     UnitCellField::Centrosymmetric},
    {"Enantiomorphic", "Enan", "Enan", "Point groups that possess no improper rotations are called enantiomorphic.",
     UnitCellField::Enantiomorphic},
    {"Polar", "Polar", "Polar", "The point group possess a unique polar axis.", UnitCellField::Polar},
};

// Field IDs of the first rows are "##obj…" (objA, objVol, objIT, …).
void addFieldRows(EntityTab& tab, std::span<const FieldRow> rows)
{
    for (const FieldRow& r : rows) {
        // For property "Vol" the object ID becomes "objVol", the input ID "inputVol" and the
        // widget ID "##objVol"; ImGui hides what follows "##" but still uses it to tell widgets
        // apart.
        const std::string object = std::string("obj") + r.property;
        // Copied because the callback runs long after this loop has ended.
        const UnitCellField field = r.field;
        tab.addRow(makeReadOnlyTextRow(r.label, object, r.description, std::string("input") + r.input, "##" + object,
                                       [field](Structure& s, entt::entity) { return unitCellFieldText(s, field); }));
    }
}

void drawCellMatrixTable(UCPanelEntityTab& tab, Structure& s)
{
    // One copy serves the cells and the copy popup, so both show the same matrix in a frame. A
    // click on the checkbox below comes after this read and takes effect in the next frame.
    const std::array<double, 9> m = cellMatrixRows(s, tab.showInverse);
    if (ImGui::BeginTable("##cellMatrixTable", 3, 0, ImVec2(ImGui::GetContentRegionAvail().x - readOnlyMarkerWidth(), 0))) {
        for (int r = 0; r < 3; ++r) {
            ImGui::TableNextRow();
            for (int c = 0; c < 3; ++c) {
                ImGui::TableSetColumnIndex(c);
                // Row-major index: row 1, column 2 is m[5]. InputText wants a writable buffer and
                // its size with the terminating null, hence the local string and the + 1; the
                // read-only flag keeps the text unchanged.
                std::string value = fmt::format("{:.5g}", m[3 * r + c]);
                ImGui::SetNextItemWidth(-FLT_MIN);
                ImGui::InputText(fmt::format("##mat_{}_{}", r, c).c_str(), value.data(), value.size() + 1,
                                 ImGuiInputTextFlags_ReadOnly);
            }
        }
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Inverse:");
        ImGui::TableSetColumnIndex(1);
        ImGui::Checkbox("##inverse", &tab.showInverse);
        ImGui::TableSetColumnIndex(2);
        // The popup is opened and drawn at the same level of ImGui's ID stack; moving one of the
        // two calls out of the table would give them different IDs, and the popup would not
        // appear.
        if (ImGui::Button("\xEF\x83\x85", ImVec2(-FLT_MIN, 0)))   // U+F0C5
            ImGui::OpenPopup("copyCellMatrix");
        drawCopyMatrixPopup("copyCellMatrix", tab.context, m, 3);
        ImGui::EndTable();
    }
}

void drawDSpacingCalculator(UCPanelEntityTab& tab, Structure& s)
{
    // Remembered so that the result line below the table starts at the same left edge as the
    // table.
    const float x = ImGui::GetCursorPosX();
    if (ImGui::BeginTable("##dSpacingTable", 3, 0, ImVec2(ImGui::GetContentRegionAvail().x - readOnlyMarkerWidth(), 0))) {
        ImGui::TableNextRow();
        for (int i = 0; i < 3; ++i) {
            ImGui::TableSetColumnIndex(i);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Writes straight into the tab's indices, so the text further down already uses a
            // number typed in this frame. Negative indices are allowed.
            ImGui::InputScalar(fmt::format("##hkl{}", i).c_str(), ImGuiDataType_S32, &tab.millerIndices[i], nullptr,
                               nullptr, "%d");
        }
        ImGui::EndTable();
    }
    verticalSpacing();
    ImGui::AlignTextToFramePadding();
    ImGui::SetCursorPosX(x);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth() + ImGui::GetStyle().ItemSpacing.x);
    std::string text = dSpacingText(s, tab.millerIndices);
    ImGui::InputText("##dValue", text.data(), text.size() + 1, ImGuiInputTextFlags_ReadOnly);
}

// Wraps a custom drawing in a TextRow, with the other callbacks idle and the row marked as shown
// and valid from the start.
std::unique_ptr<PropertyRow> drawnRow(const char* label, const char* objectId, const char* inputId,
                                      const char* description, TextRow::RowCallback draw)
{
    return std::make_unique<TextRow>(label, objectId, doNothing, std::move(draw), doNothing, doNothing, doNothing,
                                     description, inputId, TextRowFlags::RowShown | TextRowFlags::RowValid);
}

} // namespace

std::string unitCellFieldText(Structure& s, UnitCellField field)
{
    // Temperature and Z come from the metadata and not from the cell record, so they are answered
    // here, before any cell or space-group lookup.
    if (field == UnitCellField::Temperature || field == UnitCellField::Z) {
        std::shared_lock hold(s.lock);
        return field == UnitCellField::Temperature ? metadataText(s, "_cell_measurement_temperature", "{:s} K")
                                                   : metadataText(s, "_cell_formula_units_Z", "{:s}");
    }
    std::shared_lock hold(s.lock);
    const Scene::UnitCellContext& cell = cellOf(s);
    const CellParameters& p = cell.cellParameters;
    const SpaceGroupSetting setting = findSpaceGroupSetting(cell.spaceGroupData.code);
    // Taken from the setting that was found, so the number, the symbols and the derived facts all
    // describe the same setting.
    const int code = setting.code;
    // Integer division drops the last two digits: a code of 1401 gives group number 14. The Laue
    // class is looked up with the full code, the other group facts with this number.
    const int n = code / 100;
    const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    switch (field) {
    case UnitCellField::A: return fmt::format("{:s} \xC3\x85", formatValueWithEsd(p.a, p.sigmaA));
    case UnitCellField::B: return fmt::format("{:s} \xC3\x85", formatValueWithEsd(p.b, p.sigmaB));
    case UnitCellField::C: return fmt::format("{:s} \xC3\x85", formatValueWithEsd(p.c, p.sigmaC));
    case UnitCellField::Alpha: return fmt::format("{:s}\xC2\xB0", formatValueWithEsd(p.alpha * kDegrees, p.sigmaAlpha));
    case UnitCellField::Beta: return fmt::format("{:s}\xC2\xB0", formatValueWithEsd(p.beta * kDegrees, p.sigmaBeta));
    case UnitCellField::Gamma: return fmt::format("{:s}\xC2\xB0", formatValueWithEsd(p.gamma * kDegrees, p.sigmaGamma));
    case UnitCellField::Volume:
        return fmt::format("{:s} \xC3\x85\xC2\xB3",
                           formatValueWithEsd(cell.cellVolume.volume, cell.cellVolume.volumeUncertainty));
    case UnitCellField::Number: return fmt::format("{:d}", n);
    case UnitCellField::HermannMauguin: return std::string(setting.hermannMauguinSymbol);
    case UnitCellField::Hall: return std::string(setting.hallSymbol);
    case UnitCellField::Schoenflies: return std::string(setting.schoenfliesSymbol);
    case UnitCellField::CrystalSystem: return std::string(crystalSystemName(n));
    case UnitCellField::Bravais: return std::string(bravaisTypeName(static_cast<std::uint8_t>(setting.centring)));
    case UnitCellField::Laue: return std::string(laueClassName(code));
    case UnitCellField::Centrosymmetric: return yesNo(isCentrosymmetricGroup(n));
    case UnitCellField::Enantiomorphic: return yesNo(isEnantiomorphicGroup(n));
    case UnitCellField::Polar: return yesNo(isPolarGroup(n));
    case UnitCellField::Temperature:
    case UnitCellField::Z: break;
    }
    // Reached only by a value outside the enumeration, since Temperature and Z have already
    // returned; the empty string also gives every path a result.
    return {};
}

std::string dSpacingText(const MetricCofactors& m, double inverseVolumeSquared, const std::array<std::int32_t, 3>& hkl)
{
    // Checked first, because (0 0 0) makes the sum below zero and would be reported as a
    // degenerate cell.
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0)
        return "Invalid reflection.";
    // In double throughout, so that indices near the 32-bit limit cannot overflow.
    const double h = hkl[0];
    const double k = hkl[1];
    const double l = hkl[2];
    // This is 1/d² for a general triclinic cell. For a cubic cell with a = 4 Å, b²c² is 256 and
    // 1/V² is 1/4096, and the mixed terms vanish; (1 0 0) gives 1/16 and d = 4.0000 Å, while (1 1
    // 0) gives 2/16 and d = 2.8284 Å.
    const double q = (h * h * m.b2c2sin2Alpha + k * k * m.a2c2sin2Beta + l * l * m.a2b2sin2Gamma + 2.0 * h * k * m.abc2 +
                      2.0 * h * l * m.ab2c + 2.0 * k * l * m.a2bc) *
                     inverseVolumeSquared;
    // Both tests are needed: a NaN passes q <= 0 as false, and zero or a negative value is finite
    // but has no usable reciprocal root.
    if (!std::isfinite(q) || q <= 0.0)
        return "The unit cell is degenerate; d-spacing cannot be computed.";
    return fmt::format("d = {:.4f} \xC3\x85", std::sqrt(1.0 / q));
}

std::string dSpacingText(Structure& s, const std::array<std::int32_t, 3>& hkl)
{
    // Held until the text is finished, because the cofactors are passed on by reference into the
    // cell record.
    std::shared_lock hold(s.lock);
    const Scene::UnitCellContext& cell = cellOf(s);
    return dSpacingText(cell.metricCofactors, cell.cellVolume.inverseVolumeSquared, hkl);
}

std::array<double, 9> cellMatrixRows(Structure& s, bool inverse)
{
    std::shared_lock hold(s.lock);
    // A reference into the record, valid only under the lock; the nine numbers are copied out
    // before the lock is released.
    const CellMatrices& matrices = cellOf(s).cellMatrices;
    const Mat3d& m = inverse ? matrices.fractionalisation : matrices.orthogonalisation;
    std::array<double, 9> rows{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[static_cast<std::size_t>(3 * r + c)] = m.at(r, c);
    return rows;
}

// The last two rows capture this, so the tab must stay at its address for as long as its rows
// exist. Rows follow the heading added before them, which makes the order of these calls the order
// on screen.
UCPanelEntityTab::UCPanelEntityTab(const PropertyContext& context)
    : EntityTab("Unit Cell Properties", 12, "UCPanelEntityTab"), context(context)
{
    addSection("Cell Parameters");
    addFieldRows(*this, kCellRows);
    addSection("Properties");
    addFieldRows(*this, kPropertyRows);
    addSection("Space Group");
    addFieldRows(*this, kSpaceGroupRows);
    addSection("Matrix");
    addRow(drawnRow("Matrix", "objMatrix", "inputMat",
                    "The orthogonalization matrix that converts fractional coordinates to Cartesian coordinates and "
                    "vice versa.",
                    [this](TextRow*, Structure& s, entt::entity) { drawCellMatrixTable(*this, s); }));
    addSection("d-Spacing Calculator");
    addRow(drawnRow("HKL", "objDSpacing", "inputDSpacing",
                    "Calculates the interplanar spacing d of the lattice planes (hkl) for the current unit cell.",
                    [this](TextRow*, Structure& s, entt::entity) { drawDSpacingCalculator(*this, s); }));
}

} // namespace Tolmerand::UI
