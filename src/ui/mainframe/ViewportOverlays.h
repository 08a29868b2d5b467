// Overlays of the scene viewport: the measurement read-out of the Measure tool's atoms, the
// hidden-objects and fixed-aspect markers, and the fading status message.
#pragma once

#include <array>        // positions
#include <cstddef>      // tool counts
#include <cstdint>      // visibility bits
#include <string>       // lines
#include <string_view>  // the message
#include <vector>       // lines

#include <imgui.h>      // ImVec2

namespace Tolmerand::UI {

using Position3 = std::array<double, 3>;
using Vector3d = std::array<double, 3>;

// a × b, each component one product minus another with a fused multiply-subtract.
Vector3d cross3d(const Vector3d& a, const Vector3d& b);

// The UTF-8 text of one code point (the icon glyphs of the mouse-tool table).
std::string iconUtf8(char32_t codePoint);
// How many rows of the mouse-tool table a structure is offered: all ten with a valid periodic
// cell, else the first eight (Expand Atoms and Delete Objects need the cell).
std::size_t offeredMouseTools(bool periodic);
// The widest and tallest icon of the mouse-tool table plus twice the frame padding, in the
// current font: the size of one tool button (the viewport bar's buttons are 1.5 × as wide).
ImVec2 mouseToolButtonSize();

// The read-out lines for two to four atom positions: distances of consecutive pairs, angles at
// the middle atom of consecutive triples, and the dihedral of four. Fewer than two: none.
std::vector<std::string> measurementReadoutLines(const std::vector<Position3>& atoms);

// The lines of the hidden-objects tooltip for a visibility mask (a set bit is shown); empty
// when every one of the twelve switches is on.
std::string hiddenObjectsText(std::uint32_t visibility);

// A viewport message fades out over its last quarter second.
inline constexpr double kMessageFadeSeconds = 0.25;

// Fade factor and vertical anchor (fraction of the window height) of the status message with
// `remaining` seconds left.

struct MessageFade {
    float alpha = 1;
    float anchor = 0.85f;
};
MessageFade messageFade(double remaining);

// Draws the status message centred at the anchor of the current window; the caller checked
// that it is shown and not expired.
void drawViewportMessage(std::string_view text, double remaining, float scale);
// The markers at the image area's top right: the lock for a fixed aspect ratio, then the
// hidden-objects marker.
void drawViewportInfo(ImVec2 areaTopLeft, bool fixedAspect, std::uint32_t visibility);
// The read-out lines above the bottom bar, white on a dark background, black on a light one.
void drawMeasurementReadout(const std::vector<std::string>& lines, float backgroundLuminance);

} // namespace Tolmerand::UI
