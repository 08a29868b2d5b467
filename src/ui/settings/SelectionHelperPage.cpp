/*
 * Lets the user edit the highlight settings on a working copy and moves them to and from the
 * settings store. reload fills the saved and working copies from the store, draw changes just the
 * working copy through its widgets, and apply writes the working copy back and makes it the saved
 * one. The reset methods also touch only the working copy, so a reset is an edit like any other,
 * kept by apply or dropped by revert. The comparison of the two copies decides whether reload and
 * apply do anything.
 */
#include "ui/settings/SelectionHelperPage.h"

#include "settings/SettingsStore.h"       // settings
#include "settings/ViewDefaults.h"        // saveHighlightSettings
#include "ui/core/Widgets.h"                   // hoverTooltip, verticalSpacing
#include "imgui_ext/TextHeadings.h"    // drawText, drawDisabledText
#include "ui/settings/SettingsWidgets.h"  // settingsRowLabel

#include <imgui.h>  // ImGui

using Tolmerand::UI::drawText;
using Tolmerand::UI::hoverTooltip;

namespace {

// A read that does not succeed yields the fallback, so the caller gets a usable colour without
// handling the error itself.
ColorRgba rgbaOr(const char* name, ColorRgba fallback)
{
    const auto got = settings().getCVarRgba(name);
    return got.ok() ? got.value : fallback;
}

bool boolOr(const char* name, bool fallback)
{
    const auto got = settings().getCVarBool(name);
    return got.ok() ? got.value : fallback;
}

void colorRow(const char* label, const char* id, ColorRgba& color, float labelX)
{
    settingsRowLabel(label, labelX);
    // ImGui edits a plain float array, so the colour is unpacked first and packed again only when
    // the widget reports a change. An untouched colour is never rewritten.
    float rgba[4] = {color.r, color.g, color.b, color.a};
    if (ImGui::ColorEdit4(id, rgba, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview))
        color = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A switch row with its Reset button; true when Reset was pressed.
bool switchRow(const char* label, const char* id, bool& value, const char* resetId, float labelX)
{
    settingsRowLabel(label, labelX);
    ImGui::Checkbox(id, &value);
    ImGui::SameLine();
    // The press is kept in a variable because the tooltip call has to come between the button and
    // the return.
    const bool reset = ImGui::Button(resetId);
    hoverTooltip("Resets to the defaults.");
    return reset;
}

} // namespace

// Takes its values from a default-constructed record, so the member initialisers of
// HighlightSettings are the single place where defaults are set.
void SelectionHelperPage::resetSelections()
{
    const HighlightSettings defaults;
    working.showSelections = defaults.showSelections;
    working.selectionFirstColor = defaults.selectionFirstColor;
    working.selectionSecondColor = defaults.selectionSecondColor;
}

// Leaves inspectionColor alone, although draw shows it under the same heading.
void SelectionHelperPage::resetHover()
{
    const HighlightSettings defaults;
    working.showHoverEffect = defaults.showHoverEffect;
    working.hoverEffectColor = defaults.hoverEffectColor;
}

void SelectionHelperPage::resetCrosshair()
{
    const HighlightSettings defaults;
    working.showCrosshair = defaults.showCrosshair;
    working.crosshairColor = defaults.crosshairColor;
}

void SelectionHelperPage::reload()
{
    // Reading the store now would overwrite edits that have not been applied.
    if (isModified())
        return;
    // Each variable falls back on its own: if one colour cannot be read, it gets its default while
    // the others keep their stored values.
    const HighlightSettings fallback;
    saved.selectionFirstColor = rgbaOr("Selections.FirstColor", fallback.selectionFirstColor);
    saved.selectionSecondColor = rgbaOr("Selections.SecondColor", fallback.selectionSecondColor);
    saved.hoverEffectColor = rgbaOr("Renderer.HoverEffectColor", fallback.hoverEffectColor);
    saved.inspectionColor = rgbaOr("Renderer.InspectionColor", fallback.inspectionColor);
    saved.crosshairColor = rgbaOr("Renderer.CrosshairColor", fallback.crosshairColor);
    saved.showSelections = boolOr("Selections.Show", fallback.showSelections);
    saved.showHoverEffect = boolOr("Renderer.ShowHoverEffect", fallback.showHoverEffect);
    saved.showCrosshair = boolOr("Renderer.ShowCrosshair", fallback.showCrosshair);
    // Equal copies make isModified false, so a fresh reload leaves nothing to apply.
    working = saved;
}

void SelectionHelperPage::apply()
{
    if (!isModified())
        return;
    SettingsStore& store = settings();
    (void)store.setCVar("Selections.FirstColor", working.selectionFirstColor);
    (void)store.setCVar("Selections.SecondColor", working.selectionSecondColor);
    (void)store.setCVar("Selections.Show", working.showSelections);
    (void)store.setCVar("Renderer.HoverEffectColor", working.hoverEffectColor);
    (void)store.setCVar("Renderer.InspectionColor", working.inspectionColor);
    (void)store.setCVar("Renderer.ShowHoverEffect", working.showHoverEffect);
    (void)store.setCVar("Renderer.CrosshairColor", working.crosshairColor);
    (void)store.setCVar("Renderer.ShowCrosshair", working.showCrosshair);
    // This call takes no values, so the variables have to be set in the store before it.
    saveHighlightSettings();
    saved = working;
}

void SelectionHelperPage::draw()
{
    Tolmerand::UI::drawDisabledText("These settings apply to every structure and your interactions.");
    ImGui::Spacing();
    drawText("Selection Colors");
    ImGui::Indent();
    // Measured after the indent and reused by all three sections, which are indented alike, so
    // their controls share one column. An available width of 400 gives 200.
    const float labelX = 0.5f * ImGui::GetContentRegionAvail().x;
    // The reset runs before the colour rows below are drawn, so they show the defaults in the same
    // frame.
    if (switchRow("Show Selections", "##showSelections", working.showSelections, "Reset##resetSelections", labelX))
        resetSelections();
    colorRow("Primary Selection Color", "##firstColor", working.selectionFirstColor, labelX);
    colorRow("Secondary Selection Color", "##secondColor", working.selectionSecondColor, labelX);
    ImGui::Unindent();
    Tolmerand::UI::verticalSpacing();

    drawText("Hover Effect and Inspection");
    ImGui::Indent();
    if (switchRow("Show Hover Effect", "##showHoverEffect", working.showHoverEffect, "Reset##resetHover", labelX))
        resetHover();
    colorRow("Hover Effect Color", "##hoverColor", working.hoverEffectColor, labelX);
    colorRow("Inspection Color", "##inspectionColor", working.inspectionColor, labelX);
    ImGui::Unindent();
    Tolmerand::UI::verticalSpacing();

    drawText("Crosshair");
    ImGui::Indent();
    if (switchRow("Show Crosshair", "##showCrosshair", working.showCrosshair, "Reset##resetCrosshair", labelX))
        resetCrosshair();
    colorRow("Crosshair Color", "##crosshairColor", working.crosshairColor, labelX);
    ImGui::Unindent();
    Tolmerand::UI::verticalSpacing();
}
