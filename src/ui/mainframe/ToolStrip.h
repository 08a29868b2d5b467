// The mouse-tool strip over the top-left of a scene viewport's image: one icon button per
// offered tool of the first mouse-button binding, the roll and pen sub-strips beside their rows,
// shown while the mouse is active over the viewport and faded out 2 s to 2.5 s after. Its state
// lives in the viewport window's members. GUI thread.
#pragma once

#include <imgui.h>           // ImVec2
#include <imgui_internal.h>  // ImRect

class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;
class ImGuiLayerSceneViewport;

// The strip's opacity `idle` seconds after the last activity: 1 up to 2 s, then falling linearly
// to 0 at 2.5 s; not above 0: hidden.
[[nodiscard]] float toolStripAlpha(double idle);

// Draws the strip from the image area's top-left (window coordinates) + (10, 10), and asks for
// the frames of its fading. `now` is seconds since application start. Answers the screen
// rectangle the strip and its sub-strips cover (empty while it is hidden), which the viewport
// keeps out of its image's hover so that a click on a tool is no click into the scene.
ImRect drawToolStrip(MainFrameContext& context, ImGuiLayerSceneViewport& viewport, Structure& structure,
                   ImVec2 areaTopLeft, double now);

} // namespace Tolmerand::UI
