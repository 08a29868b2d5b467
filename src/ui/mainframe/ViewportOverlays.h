// Overlays of the scene viewport: the measurement read-out of the Measure tool's atoms, the
// hidden-objects and fixed-aspect markers, and the fading status message.
#pragma once

#include <array>        // positions
#include <cstdint>      // visibility bits
#include <string>       // lines
#include <string_view>  // the message
#include <vector>       // lines

#include <imgui.h>      // ImVec2

namespace Tolmerand::UI {

using Position3 = std::array<double, 3>;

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
