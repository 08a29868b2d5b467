// The one window class behind every small tool dialog: a floating window with a title, a
// body drawn by a callback and a bottom row of up to three buttons (a third one, OK and
// Cancel), each bound to a callback. Dialogs are configured by their openers, not
// subclassed for behaviour; subclasses only carry their working values.
#pragma once

#include "ui/core/ImGuiLayer.h"

#include <imgui.h>

#include <functional>
#include <string>

namespace Tolmerand::UI {

class ToolDialog : public ImGuiLayer
{
public:
    ToolDialog(ImGuiLayerStack* owner, std::uint32_t kind);

    void draw() override;
    // Stores both and rebuilds `windowName` as their plain concatenation (`id` carries "###").
    void setTitle(std::string title, std::string id);

    std::function<void()> onContent = [] {};
    std::function<void()> onOk = [] {};
    std::function<void()> onCancel = [] {};
    std::function<void()> onThird = [] {};
    std::function<void()> onInit = [] {};
    std::function<void()> onClose = [] {};
    std::string title = "Dialog";
    std::string windowId = "###DialogId";
    std::string windowName = "Dialog###DialogId";
    std::string okText = "\xEF\x81\x98 OK";          // check-circle icon
    std::string cancelText = "\xEF\x81\x97 Cancel";  // times-circle icon
    std::string thirdText = "\xEF\x83\xA2 Reset";    // undo icon
    std::string okTooltip;
    ImVec2 size{575.0f, 350.0f};
    ImVec2 minSize{575.0f, 350.0f};
    ImVec2 maxSize{575.0f, 350.0f};
    ImVec2 contentSize{0.0f, 0.0f};
    // This Dear ImGui has no docking, so "no docking" needs no flag of its own.
    ImGuiWindowFlags windowFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    std::int32_t skipFrames = 0;
    bool done = false;
    bool centerOnAppear = true;
    bool constrainSize = true;
    bool okEnabled = true;
    bool triggerOk = false;
    bool triggerCancel = false;
    bool triggerThird = false;
    bool keepFocus = false;
    bool runInit = true;
    bool showThird = false;
    bool showCancel = true;
};

// The size an opener gives a dialog: rows of font height (scaled by the interface scale
// with `scaleRows`) plus the title and button rows; `rows` may be fractional.
ImVec2 toolDialogSize(bool scaleRows, float width, float rows);
// The height of the bottom button row (frame of font height, separator, spacing), which the
// dialog keeps free below its content.
float toolDialogButtonRowHeight();

} // namespace Tolmerand::UI
