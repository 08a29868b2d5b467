/*
 * Edits the defaults for newly opened structures in a working copy, reading them from the settings
 * store and writing them back on apply. Drawing changes nothing but that copy, so picking a preset
 * or swapping colours has no effect on the store until then. Combos translate between the stored
 * numbers and their labels through small tables. Background type 0, the single colour, is the one
 * special value: it decides how presets are painted and whether a second colour can be edited.
 */
#include "ui/settings/DefaultViewPage.h"

#include "settings/RendererSettings.h"    // rendererSettings, BackgroundPreset
#include "settings/SettingsStore.h"       // settings
#include "settings/ViewDefaults.h"        // saveViewDefaults
#include "ui/core/Widgets.h"                   // hoverTooltip, verticalSpacing
#include "imgui_ext/TextHeadings.h"    // drawText, drawDisabledText
#include "ui/settings/SettingsWidgets.h"  // settingsRowLabel

#include <fmt/format.h>  // labels
#include <imgui.h>       // ImGui

#include <utility>  // std::swap

using Tolmerand::UI::drawText;
using Tolmerand::UI::hoverTooltip;
using Tolmerand::UI::verticalSpacing;

namespace {

struct Choice
{
    // The number that is kept in the settings. Table order only sets the order on screen, so
    // entries can be moved freely, but changing a number changes the meaning of settings already
    // stored.
    std::int32_t value;
    const char* label;
};

constexpr Choice kBackgroundTypes[] = {
    {0, "Single Color"},        {5, "Spherical Gradient"},  {1, "Vertical Gradient"},
    {3, "Vertical Gradient (Centered)"}, {2, "Horizontal Gradient"}, {4, "Horizontal Gradient (Centered)"},
};

// The literals are split after "\x97" because the digit 2 would otherwise be taken as part of the
// hex escape.
constexpr Choice kInitialStructures[] = {
    {0, "Empty (No Atoms)"},
    {1, "Asymmetric Unit"},
    {2, "Asymmetric Unit + Complete Fragments"},
    {3, "Unit Cell"},
    {4, "Unit Cell + Complete Fragments"},
    {5, "2\xc3\x97" "2\xc3\x97" "2 Supercell"},
    {6, "2\xc3\x97" "2\xc3\x97" "2 Supercell + Complete Fragments"},
};

// The array is passed by reference so that its length is deduced. A number that is not in the
// table shows as "Unknown" and is kept until the user picks an entry.
template <std::size_t N>
const char* choiceLabel(const Choice (&choices)[N], std::int32_t value)
{
    for (const Choice& choice : choices)
        if (choice.value == value)
            return choice.label;
    return "Unknown";
}

template <std::size_t N>
void choiceCombo(const char* id, const Choice (&choices)[N], std::int32_t& value)
{
    if (ImGui::BeginCombo(id, choiceLabel(choices, value))) {
        for (const Choice& choice : choices) {
            const bool chosen = choice.value == value;
            if (ImGui::Selectable(choice.label, chosen))
                value = choice.value;
            // Opens the list with the keyboard focus on the current entry.
            if (chosen)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
}

// Like intOr and boolOr below, gives the fallback when the store cannot deliver the variable, so
// one failed read does not affect the other settings.
ColorRgb rgbOr(const char* name, ColorRgb fallback)
{
    const auto got = settings().getCVarRgb(name);
    return got.ok() ? got.value : fallback;
}

std::int32_t intOr(const char* name, std::int32_t fallback)
{
    const auto got = settings().getCVarInt(name);
    return got.ok() ? got.value : fallback;
}

bool boolOr(const char* name, bool fallback)
{
    const auto got = settings().getCVarBool(name);
    return got.ok() ? got.value : fallback;
}

// Leaves out alpha and the square root, so limits must be squared too: the 1e-8 used for presets
// stands for a distance of 1e-4. One 8-bit step in a channel is about 0.0039, or 1.5e-5 squared,
// and so counts as a different colour.
float squaredDistance(const ColorRgba& a, const ColorRgb& b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

bool colorButton(const char* id, ColorRgb& color)
{
    // ColorEdit3 works on an array of three floats, so the colour is copied in and written back
    // only when it was changed.
    float rgb[3] = {color.r, color.g, color.b};
    const bool changed = ImGui::ColorEdit3(
        id, rgb, ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview);
    if (changed)
        color = {rgb[0], rgb[1], rgb[2]};
    return changed;
}

void checkRow(const char* label, const char* id, bool& value, float labelX)
{
    // The visible label comes from this call; the ids passed for the checkbox start with "##" and
    // show no text.
    settingsRowLabel(label, labelX);
    ImGui::Checkbox(id, &value);
}

} // namespace

void DefaultViewPage::reload()
{
    // Unapplied edits are kept: the store is not read again while there are any.
    if (isModified())
        return;
    // A default-constructed record supplies the fallback for each variable.
    const ViewDefaultsRecord fallback;
    saved.backgroundFirstColor = rgbOr("Default.View.BackgroundFirstColor", fallback.backgroundFirstColor);
    saved.backgroundSecondColor = rgbOr("Default.View.BackgroundSecondColor", fallback.backgroundSecondColor);
    saved.backgroundType = intOr("Default.View.BackgroundType", fallback.backgroundType);
    saved.initialStructure = intOr("Default.View.InitialStructure", fallback.initialStructure);
    saved.createReferenceAxes = boolOr("Default.View.CreateReferenceAxes", fallback.createReferenceAxes);
    saved.createUnitCellBox = boolOr("Default.View.CreateUnitCellBox", fallback.createUnitCellBox);
    saved.createUnitCellLabels = boolOr("Default.View.CreateUnitCellLabels", fallback.createUnitCellLabels);
    saved.createUnitCellVectors = boolOr("Default.View.CreateUnitCellVectors", fallback.createUnitCellVectors);
    saved.showHydrogen = boolOr("Default.View.ShowHydrogen", fallback.showHydrogen);
    working = saved;
}

void DefaultViewPage::apply()
{
    if (!isModified())
        return;
    SettingsStore& store = settings();
    // A variable the store lacks is refused; the other values still go through.
    (void)store.setCVar("Default.View.BackgroundFirstColor", working.backgroundFirstColor);
    (void)store.setCVar("Default.View.BackgroundSecondColor", working.backgroundSecondColor);
    (void)store.setCVar("Default.View.BackgroundType", working.backgroundType);
    (void)store.setCVar("Default.View.InitialStructure", working.initialStructure);
    (void)store.setCVar("Default.View.CreateReferenceAxes", working.createReferenceAxes);
    (void)store.setCVar("Default.View.CreateUnitCellBox", working.createUnitCellBox);
    (void)store.setCVar("Default.View.CreateUnitCellLabels", working.createUnitCellLabels);
    (void)store.setCVar("Default.View.CreateUnitCellVectors", working.createUnitCellVectors);
    (void)store.setCVar("Default.View.ShowHydrogen", working.showHydrogen);
    // Comes after the variables are set, so that the store already holds the new values when they
    // are saved.
    saveViewDefaults();
    saved = working;
}

void DefaultViewPage::draw()
{
    Tolmerand::UI::drawDisabledText("These settings apply automatically to newly opened structures.");
    ImGui::Spacing();
    drawText("General:");
    ImGui::Indent();
    // Measured once inside the indent and used again for the periodic rows, which keeps both
    // groups in the same column.
    const float labelX = 0.5f * ImGui::GetContentRegionAvail().x;
    settingsRowLabel("Initial Structure", labelX);
    ImGui::SetNextItemWidth(-FLT_MIN);
    choiceCombo("##initialAtoms", kInitialStructures, working.initialStructure);
    checkRow("Create Reference Axes", "##createAxes", working.createReferenceAxes, labelX);
    checkRow("Show Hydrogen", "##showHydrogen", working.showHydrogen, labelX);
    verticalSpacing();
    ImGui::Unindent();

    drawText("Background Color and Gradient Style");
    ImGui::Indent();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frame = ImGui::GetFrameHeight();
    // Leaves four frame heights and four gaps free to the right of the combo: with a frame of 20
    // and a spacing of 4 that is 96 pixels.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 4.0f * frame - 4.0f * style.ItemInnerSpacing.x);
    choiceCombo("##gradientStyle", kBackgroundTypes, working.backgroundType);
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    // The popup is opened once, on the click; BeginPopup below runs each frame under the same id
    // and returns true while it is open.
    if (ImGui::Button(fmt::format("{:s}###{:s}", "\uf1fc", "BGPresets").c_str()))
        ImGui::OpenPopup("###BGPresetsPopup");
    hoverTooltip("Presets");
    if (ImGui::BeginPopup("###BGPresetsPopup")) {
        const float font = ImGui::GetFontSize();
        const auto& presets = rendererSettings().backgroundPresets;
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const BackgroundPreset& preset = presets[i];
            // Taken before painting, because draw list calls do not move the layout cursor.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImDrawList* draw = ImGui::GetWindowDrawList();
            const auto colour = [](const ColorRgba& c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, 1.0f)); };
            // Gradients show two squares, a single colour one bar of the same total width: with a
            // font size of 16 and a spacing of 8 both take 16 + 8 + 16 = 40 pixels, so the names
            // line up.
            if (preset.type != 0) {
                draw->AddRectFilled(at, ImVec2(at.x + font, at.y + font), colour(preset.firstColor));
                const float x = at.x + font + style.ItemSpacing.x;
                draw->AddRectFilled(ImVec2(x, at.y), ImVec2(x + font, at.y + font), colour(preset.secondColor));
            } else {
                draw->AddRectFilled(at, ImVec2(at.x + 2.0f * font + style.ItemSpacing.x, at.y + font),
                                    colour(preset.firstColor));
            }
            // Reserves the painted area in the layout, so that the name starts beside it and not
            // on top of it.
            ImGui::Dummy(ImVec2(2.0f * font + style.ItemSpacing.x, font));
            ImGui::SameLine();
            // All three parts must match. This includes the second colour of a single-colour
            // preset, although it is not shown.
            const bool chosen = squaredDistance(preset.firstColor, working.backgroundFirstColor) < 1e-8f &&
                                squaredDistance(preset.secondColor, working.backgroundSecondColor) < 1e-8f &&
                                preset.type == working.backgroundType;
            // The index in the id keeps presets with equal names apart.
            if (ImGui::Selectable(fmt::format("{:s}##ColorEntry{:d}", preset.name, i).c_str(), chosen)) {
                // Copied by channel because the preset colours carry an alpha that the page's
                // colours do not have.
                working.backgroundFirstColor = {preset.firstColor.r, preset.firstColor.g, preset.firstColor.b};
                working.backgroundSecondColor = {preset.secondColor.r, preset.secondColor.g, preset.secondColor.b};
                working.backgroundType = preset.type;
            }
        }
        ImGui::EndPopup();
    }
    colorButton("##firstColor", working.backgroundFirstColor);
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    // Tested after the popup, so a preset picked on this frame already decides whether the second
    // colour appears.
    if (working.backgroundType != 0) {
        colorButton("##secondColor", working.backgroundSecondColor);
        ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
        if (ImGui::Button(fmt::format("{:s}##BGStyleSwapButton", "\uf07e").c_str(), ImVec2(frame, 0.0f)))
            std::swap(working.backgroundFirstColor, working.backgroundSecondColor);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Swap colors");
    } else {
        // Takes the width of the missing second swatch and swap button, two frames and one gap, so
        // the row stays equally wide for every background type.
        ImGui::Dummy(ImVec2(2.0f * frame + style.ItemInnerSpacing.x, frame));
    }
    verticalSpacing();
    ImGui::Unindent();

    drawText("Periodic Structures:");
    ImGui::Indent();
    checkRow("Create Box (Unit Cell)", "##createBox", working.createUnitCellBox, labelX);
    checkRow("Create Vectors (Unit Cell)", "##createVectors", working.createUnitCellVectors, labelX);
    checkRow("Create Labels (Unit Cell)", "##createLabels", working.createUnitCellLabels, labelX);
    ImGui::Unindent();
    verticalSpacing();
}
