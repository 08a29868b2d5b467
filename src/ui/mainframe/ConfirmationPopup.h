// The frame the three confirmation popups share: centred on the main viewport, padding 12 × 12,
// no border, opened on the first draw, and the window removed once its popup has been answered.
// Only input made after the question appeared on screen answers it, and a question that another
// popup pushed aside before it was answered is asked again: a request is never dropped unanswered.
#pragma once

#include <bitset>       // keys held from before
#include <cstdint>      // kinds, input numbers
#include <functional>   // the body
#include <optional>     // button places
#include <string>       // button labels
#include <string_view>  // lookups
#include <utility>      // std::pair
#include <vector>       // button places

#include <imgui.h>  // ImVec2

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

class InputController;
struct MainFrameContext;

// The button width (10 × the width of "m") and gap (0.1 × width) of the exit and save popups.
struct ConfirmationButtons {
    float width = 0;
    float gap = 0;
};
ConfirmationButtons confirmationButtons();

// Which frames' input may answer a question. With frames that lag the input (a slow frame of a
// large structure), keys and clicks made before the question was on screen reach the interface
// after it opened; they must neither press its buttons nor dismiss it. The window's input events
// are numbered in the order they were made (InputController::queuedCount), and what the GUI
// applies in a frame carries those numbers (ImGuiExt::OldestInputEventSourceOfFrame): the
// question notes the number reached once the frame that first showed it has been presented, and
// a frame answers only when all input up to that number was taken in by earlier frames. A press
// or a held key from before does not become an answer by its release later.
class QuestionInputGuard {
public:
    // The question is (again) being opened: nothing answers until it has been on screen.
    void restart();
    // At the start of each draw: decides whether this frame's input answers. True once, in the
    // draw after the one whose frame first showed the question (it is on screen now).
    bool beginFrame(const InputController* input);
    // Inside the question's window, after its items: notes whether the window is drawn this
    // frame, and drops a press that input from before began on one of its items.
    void endWindow();
    // After the draw: forgets the keys let go.
    void endFrame();

    bool answersCount() const { return answersCount_; }
    // Whether the key index was released this frame by input that answers.
    bool keyReleased(int key) const;

private:
    int shownFrame_ = -1;              // the GUI frame in which the window was first drawn, -1 before
    bool stamped_ = false;             // inputBefore_ is known
    std::uint64_t inputBefore_ = 0;    // input numbered up to this was made before the question showed
    bool answersCount_ = false;
    std::bitset<512> keysHeldBefore_;  // keys held while earlier input still came in (io.KeysDown)
};

class ConfirmationPopup : public ImGuiLayer {
public:
    // Where a button of the popup was drawn last (screen centre), for driving it by the mouse.
    std::optional<ImVec2> buttonCentre(std::string_view label) const;

protected:
    // `logName` names the question in the log ("Exit question": "Exit question shown", "… answered: No").
    ConfirmationPopup(ImGuiLayerStack* owner, MainFrameContext& context, std::uint32_t kind, int drawOrder,
                      const char* popupId, const char* logName);
    // Opens the popup on the first draw (and after an open request while it is not open), draws
    // `body` while it is open, and asks to be removed once `answer` has closed it. A popup that
    // closed unanswered (another opened at its level) is opened again at the next draw; while
    // another modal question is open, the opening waits for it to be answered.
    void drawPopup(const std::function<void()>& body);
    // An open request while the popup is not open makes this draw a first one (drawPopup calls
    // it; a popup that looks at firstDraw before drawPopup calls it first).
    void takeOpenRequest();
    // Closes the popup from its body as answered by `name` (for the log).
    void answer(const char* name);
    // The message, then 10 px, a separator and 6 px.
    static void drawMessage(const char* text);
    // Whether Escape (or another key index) was released this frame by input that answers.
    bool released(int key) const;
    // ImGui::Button that remembers where it was drawn; true when pressed by input that answers.
    bool button(const char* label, ImVec2 size);

    MainFrameContext& context_;
    const char* popupId_;
    std::vector<std::pair<std::string, ImVec2>> buttonCentres_;

private:
    const char* logName_;
    const char* answer_ = nullptr;  // the answer given in this draw
    QuestionInputGuard guard_;
};

} // namespace Tolmerand::UI
