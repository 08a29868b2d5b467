// The widgets every window shares so that they look alike: text measurement, the bold dimmed
// label, the monospace font, tooltips after the hover delay, the icon buttons with the widths
// callers reserve for them, the 3-vector fields with their axis markers, text shortened to a
// width and right-aligned table headers. GUI thread, inside a window; no state between frames.
#pragma once
#include <cstdint>      // uint8_t
#include <functional>   // std::function
#include <imgui.h>      // ImFont, ImGuiInputTextFlags
#include <string>       // std::string
#include <string_view>  // std::string_view

#include "ui/core/WidgetText.h"  // parseFloat, formatRatio (the text helpers of the same family)

namespace Tolmerand::UI {

// The callback of a button: no arguments, no result; callers always pass one.
using ButtonCallback = std::function<void()>;

// How the widgets find a UI font by its id (0 regular, 1 monospace, 2 bold, 3 icons); the user
// interface installs its font look-up. Without one, or for an absent id, the current font stands in.
using UiFontLookup = ImFont* (*)(std::uint8_t id);
void setUiFontLookup(UiFontLookup lookup);

struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
};
// In the current font, without wrapping and without cutting at "##"; "" is (0, font size).
TextSize measureText(std::string_view text);
// Pushes the monospace UI font; the caller pops it with ImGui::PopFont.
void pushMonospaceFont();
// Pushes the bold UI font; the caller pops it with ImGui::PopFont.
void pushBoldFont();
// 2 px of extra vertical space.
void verticalSpacing();
// The text in the bold UI font and the style's TextDisabled colour.
void boldLabel(std::string_view text);
// A tooltip with the text, once the last item has been hovered for the normal delay (0.40 s),
// disabled items included; nothing for an empty text.
void hoverTooltip(std::string_view text);

// Icon buttons. An empty identifier labels the button by its glyph alone; otherwise
// "glyph###identifier" keeps its identity when the glyph changes. Toggles look pressed while
// their state is true; disabled buttons never run their callback but still show the tooltip.
void checkToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state, std::string_view tooltip);
void sunToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state, std::string_view tooltip);
void visibilityToggleButton(const ButtonCallback& onClick, std::string_view identifier, bool state,
                            std::string_view tooltip);
void focusButton(const ButtonCallback& onClick, std::string_view identifier, std::string_view tooltip);
void iconButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip);
void deleteButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip);
void copyButton(const ButtonCallback& onClick, std::string_view identifier, bool enabled, std::string_view tooltip);
void settingsButton(const ButtonCallback& onClick, std::string_view identifier, std::string_view tooltip);
// Always disabled, as wide as the reset button, so that rows with and without one line up.
void readOnlyMarker(std::string_view identifier, std::string_view tooltip);

// What a button takes on a row: glyph width + 2 × frame padding x + item spacing x.
float visibilityButtonWidth();
float iconButtonWidth();
float readOnlyMarkerWidth();
float deleteButtonWidth();
float settingsButtonWidth();
float copyButtonWidth();

// A 3 px bar in the axis colour (0 X red, 1 Y green, 2 Z blue), touching the field after it.
void axisMarker(int axis);
// The width of each of the three fields for a total width `total` (the available width when
// 0 or less): (total − 9 − 2 × item spacing x) / 3, at least 5.
float vectorFieldWidth(float total);
// Three numeric fields with axis markers and per-axis tooltips; true when any changed. Step
// buttons (0.01, fast 0.1) only when a field is wider than twice "-12.345".
bool inputVector3f(std::string_view identifier, float values[3], const char* format, float width,
                   std::string_view tooltipX, std::string_view tooltipY, std::string_view tooltipZ);
bool inputVector3d(std::string_view identifier, double values[3], const char* format, ImGuiInputTextFlags flags,
                   float width, std::string_view tooltipX, std::string_view tooltipY, std::string_view tooltipZ);

// The byte count of `text` that fitTextToWidth keeps before its "…": 0 when the text fits
// (drawn whole), −1 when nothing is drawn. The cut counts bytes of average width.
int fittedTextBytes(std::string_view text, float width);
// The text, or its first bytes and "…" no wider than `width`; empty when not even that fits.
std::string fittedText(std::string_view text, float width);
// Draws the text, or its first bytes and "…" when it is wider than `width`.
void fitTextToWidth(std::string_view text, float width);
// The header row of the current table: the columns whose bits are set in `leftAlignedColumns`
// (column 0 by default) left-aligned, the others right-aligned with `rightPadding` pixels to the
// cell's right edge (names measured up to any "##").
void rightAlignedTableHeaders(int columnCount, float rightPadding, std::uint32_t leftAlignedColumns = 1u);

} // namespace Tolmerand::UI
