/*
 * Edits the eight bond determination values in a working copy and writes them to the settings
 * store on apply. Each table row names its value by position, and that position leads through
 * bondDeterminationValues to a struct field, while apply walks the same array alongside the
 * variable names. The two orders must therefore stay in step. Reading from the store fills `saved`
 * first and then copies it to `working`, so the difference between the two is what counts as an
 * edit.
 */
#include "ui/settings/BondDeterminationPage.h"

#include "settings/SettingDefinitions.h"   // readBondDeterminationSettings, saveBondSettings
#include "settings/SettingsStore.h"        // settings
#include "ui/core/Widgets.h"                    // hoverTooltip, verticalSpacing
#include "imgui_ext/TextHeadings.h"     // drawText, drawDisabledText

#include <fmt/format.h>  // identifiers
#include <imgui.h>       // ImGui

#include <algorithm>  // std::clamp

using Tolmerand::UI::drawText;
using Tolmerand::UI::hoverTooltip;

namespace {

// Entry i is the store variable for element i of bondDeterminationValues. Reordering one list
// without the other would write values under the wrong names.
constexpr const char* kVariables[8] = {
    "Bonds.Threshold",   "Bonds.MinDistance",        "Bonds.MaxDistance",         "Bonds.BVTDative",
    "Bonds.BVTHydrogen", "Bonds.BVTHydrogenBond", "Bonds.BVTHydrogenBondAngle", "Bonds.BVTMetallophilic",
};

struct Row
{
    const char* label;
    // Rows may appear in another order than the values: "Dative Bond" is drawn third but has
    // position 4, which is thrDative.
    int value;  // 1-based position among the eight
    float maximum;
    const char* format;
    const char* tooltip;
};

// The last tooltip is split before "A" because a hex escape takes in every hex digit that follows,
// so "\xb7A" would be read as one escape.
constexpr Row kLimitRows[] = {
    {"Covalent Tolerance", 1, 5.0f, "%.2f \xc3\x85",
     "Additive threshold tolerance added to the sum of covalent radii during distance fallback checks."},
    {"Min. Bond Distance", 2, 5.0f, "%.2f \xc3\x85",
     "Absolute minimum distance threshold. Atom pairs closer than this will not be evaluated."},
    {"Max. Bond Distance", 3, 5.0f, "%.2f \xc3\x85",
     "Absolute maximum upper bound cutoff limit for distance-based fallback evaluation."},
    {"Min. H-Bond Angle", 7, 180.0f, "%.2f deg", "Minimum angle for D\xe2\x80\x93H\xc2\xb7\xc2\xb7\xc2\xb7" "A hydrogen bonds."},
};

constexpr Row kValenceRows[] = {
    {"Standard Hydrogen", 5, 1.0f, "%.3f vu",
     "Minimum bond valence threshold to form a standard single bond involving Hydrogen."},
    {"Hydrogen Bond", 6, 1.0f, "%.3f vu", "Minimum bond valence threshold to detect a weak Hydrogen-bond interaction."},
    {"Dative Bond", 4, 1.0f, "%.3f vu", "Minimum bond valence threshold for Lewis acid/base pairs."},
    {"Metallophilic", 8, 1.0f, "%.3f vu", "Minimum bond valence threshold for metallophilic interactions."},
};

void drawRow(const Row& row, Scene::BondDeterminationSettings& values, float labelX)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(row.label);
    hoverTooltip(row.tooltip);
    ImGui::SameLine(labelX);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Position 7 becomes index 6, thrHBondAngle. The pointer leads into `values`, so InputFloat
    // edits the working copy in place.
    float* value = bondDeterminationValues(values)[static_cast<std::size_t>(row.value - 1)];
    // The "###" prefix hides the label and makes the rest the widget's id, so row labels must be
    // unique within the page. A typed 7 in a row with maximum 5 becomes 5.
    if (ImGui::InputFloat(fmt::format("###Input_{}", row.label).c_str(), value, 0.01f, 0.1f, row.format))
        *value = BondDeterminationPage::rowValue(*value, row.maximum);
    hoverTooltip(row.tooltip);
}

} // namespace

std::array<float*, 8> bondDeterminationValues(Scene::BondDeterminationSettings& v)
{
    // The pointers are valid only as long as `v` lives, and writing through them changes it.
    return {&v.thrCov, &v.minDist, &v.maxDist, &v.thrDative, &v.thrHydrogen, &v.thrHBond, &v.thrHBondAngle,
            &v.thrMetallophilic};
}

void clampBondDeterminationValues(Scene::BondDeterminationSettings& values)
{
    // The row itself only limits the angle to [0, 180]; this raises the lower end, so a typed 45
    // passes the row and becomes 90 here.
    values.thrHBondAngle = std::clamp(values.thrHBondAngle, 90.0f, 180.0f);
}

float BondDeterminationPage::rowValue(float typed, float maximum)
{
    return std::clamp(typed, 0.0f, maximum);
}

bool BondDeterminationPage::isModified() const
{
    const auto values = [](const Scene::BondDeterminationSettings& v) {
        return std::array<float, 8>{v.thrCov,      v.minDist,  v.maxDist,       v.thrDative,
                                    v.thrHydrogen, v.thrHBond, v.thrHBondAngle, v.thrMetallophilic};
    };
    return values(working) != values(saved);  // `!=` per float: a NaN counts as an edit
}

void BondDeterminationPage::reload()
{
    // Pending edits win over the store: both copies stay as they are until the edits are applied
    // or reverted.
    if (isModified())
        return;
    readBondDeterminationSettings(saved);
    working = saved;
}

void BondDeterminationPage::apply()
{
    if (!isModified())
        return;
    SettingsStore& store = settings();
    const auto values = bondDeterminationValues(working);
    for (std::size_t i = 0; i < values.size(); ++i)
        (void)store.setCVar(kVariables[i], static_cast<double>(*values[i]));
    // The values are saved only when the store knows the first variable, which stands in for the
    // whole group.
    if (store.hasCVar("Bonds.Threshold"))
        saveBondSettings();
    // Makes the two copies equal again, which ends the modified state.
    saved = working;
}

void BondDeterminationPage::draw()
{
    Tolmerand::UI::drawDisabledText("Configure parameters used by the bond determination algorithm.");
    ImGui::Spacing();
    // Measured before any indent and used as an offset from the window's edge, so controls in all
    // three sections line up.
    const float labelX = 0.45f * ImGui::GetContentRegionAvail().x;
    drawText("General Limits");
    ImGui::Indent();
    for (const Row& row : kLimitRows)
        drawRow(row, working, labelX);
    // Runs on every drawn frame, not just after an edit, and after the rows so that it sees what
    // was typed on this frame.
    clampBondDeterminationValues(working);
    ImGui::Unindent();
    Tolmerand::UI::verticalSpacing();

    drawText("Bond Valence Thresholds (O'Keeffe)");
    ImGui::Spacing();
    ImGui::Indent();
    for (const Row& row : kValenceRows)
        drawRow(row, working, labelX);
    ImGui::Unindent();
    Tolmerand::UI::verticalSpacing();

    drawText("Default Values");
    ImGui::Spacing();
    ImGui::Indent();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Reset");
    ImGui::SameLine(labelX);
    // Replaces only the working copy with the struct's defaults; the store changes on apply, and a
    // revert takes the reset back.
    if (ImGui::Button("Reset to Default Values", ImVec2(-FLT_MIN, 0.0f)))
        working = Scene::BondDeterminationSettings{};
    ImGui::Unindent();
}
