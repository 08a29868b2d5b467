// The About window: the program's icon beside its title, version, web site and credit lines, at a
// fixed size computed from its line count, centred when it appears; closed by its close box, its
// Close button, Escape or Enter.
#pragma once

#include <string>   // the texts
#include <vector>   // the line lists

#include "ui/core/ImGuiLayer.h"   // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

struct AboutSize {
    float width = 0.0f;
    float height = 0.0f;
};
// 600 × s wide; (upper + lower + 9) lines of (font size + item spacing y) plus twice the window
// padding y, plus 5 × s − 3 high.
[[nodiscard]] AboutSize aboutWindowSize(std::size_t upperLines, std::size_t lowerLines, float fontSize,
                                        float itemSpacingY, float windowPaddingY, float scale);

// Opens the About window unless one is listed or pending; answers it. GUI thread.
ImGuiLayer* openAboutWindow(MainFrameContext& context);

class ImGuiLayerAbout final : public ImGuiLayer {
public:
    ImGuiLayerAbout(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

    MainFrameContext& context;
    std::vector<std::string> lowerLines;
    std::string title;
    std::string secondLine;
    std::string thirdLine;
    std::string link;               // shown as its own address; a click opens it
    std::vector<std::string> upperLines;
    std::string version;            // not drawn
    std::string compiler;           // not drawn
};

} // namespace Tolmerand::UI
