// Stand-in for the viewport's input routing: the InputAction list with its mutex, the open
// input routes, the pressed mouse buttons and the per-frame flag set. No actions exist yet.
// Layering: ui/viewport/ may use ui/, render/ and what they use.
#pragma once
#include <cstdint>        // uint8_t
#include <map>            // std::map
#include <memory>         // std::shared_ptr
#include <mutex>          // std::mutex
#include <set>            // std::set
#include <vector>         // std::vector

#include "vulkan/WindowInput.h"  // WindowInput, what the window hands its input to

class QEvent;

namespace Tolmerand::UI {

enum class InputEventClass : uint8_t {
    None = 0, SceneKey = 1, SceneKeyRepeat = 2, SceneMouse = 3, SceneWheel = 4, UiKey = 5, UiMouse = 6, Tick = 7,
};

enum class InputRoute : uint8_t { SceneKeys = 0, UiKeys = 1, SceneMouse = 2, UiMouse = 3 };

struct InputAction {
    virtual ~InputAction() = default;
    // True when the action took the event; null for timer ticks.
    virtual bool handleEvent(QEvent* event) = 0;
    InputEventClass eventClass = InputEventClass::None;
    bool enabled = true;
};

struct ViewportController final : Vulkan::WindowInput {
    std::mutex actionMutex;                            // guards actions
    std::vector<std::shared_ptr<InputAction>> actions; // ascending priority
    std::set<uint8_t> openRoutes;                      // InputRoute values
    std::map<int, bool> pressedButtons;                // 0 left … 4 back
    std::mutex frameFlagMutex;
    std::set<uint8_t> frameFlags;                      // emptied after every ImGui::Render

    bool& pressedButtonFlag(int index) { return pressedButtons.try_emplace(index, false).first->second; }
    bool routeOpen(InputRoute route) const { return openRoutes.count(static_cast<uint8_t>(route)) != 0; }
    void clearFrameFlags() override
    {
        std::lock_guard lock(frameFlagMutex);
        frameFlags.clear();
    }
    // The window's input routing: nothing when neither route of the event's kind is open; else
    // dispatch, then (mouse and wheel) the five pressed buttons from the event's button mask.
    bool routeInput(QEvent* event, bool keyboard) override;
    // Offers `event` to the enabled actions whose class is open; the first taker ends the walk.
    bool dispatch(QEvent* event, bool keyboard);
    // Offers a timer tick to the enabled class-7 actions.
    void tick() override;
};

} // namespace Tolmerand::UI
