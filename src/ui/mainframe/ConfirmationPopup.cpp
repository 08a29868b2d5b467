#include "ui/mainframe/ConfirmationPopup.h"

#include <fmt/format.h>      // the log lines
#include <imgui_internal.h>  // the popup window's Hidden, ActiveIdWindow, ClearActiveID

#include "base/Logging.h"                   // logInfo
#include "imgui_ext/InputQueue.h"           // OldestInputEventSourceOfFrame
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/viewport/InputController.h"    // queued and routed counts

namespace Tolmerand::UI {

ConfirmationButtons confirmationButtons()
{
    ConfirmationButtons buttons;
    buttons.width = 10.0f * ImGui::CalcTextSize("m").x;
    buttons.gap = 0.1f * buttons.width;
    return buttons;
}

// ---------------------------------------------------------------------------------------------
// QuestionInputGuard

void QuestionInputGuard::restart()
{
    *this = QuestionInputGuard();
}

bool QuestionInputGuard::beginFrame(const InputController* input)
{
    bool shownNow = false;
    if (!stamped_ && shownFrame_ >= 0 && ImGui::GetFrameCount() > shownFrame_) {
        // A frame starts only once the one before it has been presented: the input received by
        // now is all that can have been made before the question was seen.
        inputBefore_ = input != nullptr ? input->queuedCount() : 0;
        stamped_ = true;
        shownNow = true;
    }
    // The queue is in order: once everything up to inputBefore_ has been routed and this frame
    // applies none of it (nor is any of it still waiting, which this frame would apply first),
    // all of it reached the interface in earlier frames.
    answersCount_ = stamped_
                    && (input == nullptr
                        || (input->routedCount() >= inputBefore_
                            && ImGuiExt::OldestInputEventSourceOfFrame() > inputBefore_));
    return shownNow;
}

void QuestionInputGuard::endWindow()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // An auto-resized popup is measured, hidden, in the frame it opens and drawn from the next.
    if (shownFrame_ < 0 && !window->Hidden)
        shownFrame_ = ImGui::GetFrameCount();
    // A press from before would otherwise click the button at its release, made later.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!answersCount_ && g.ActiveId != 0 && g.ActiveIdWindow == window)
        ImGui::ClearActiveID();
}

void QuestionInputGuard::endFrame()
{
    const ImGuiIO& io = ImGui::GetIO();
    for (std::size_t key = 0; key < keysHeldBefore_.size(); ++key) {
        if (!io.KeysDown[key])
            keysHeldBefore_.reset(key);
        else if (!answersCount_)
            keysHeldBefore_.set(key);
    }
}

bool QuestionInputGuard::keyReleased(int key) const
{
    return answersCount_ && key >= 0 && static_cast<std::size_t>(key) < keysHeldBefore_.size()
           && !keysHeldBefore_.test(static_cast<std::size_t>(key)) && ImGui::IsKeyReleased(key);
}

// ---------------------------------------------------------------------------------------------
// ConfirmationPopup

ConfirmationPopup::ConfirmationPopup(ImGuiLayerStack* owner, MainFrameContext& context, std::uint32_t kind,
                                     int drawOrder, const char* popupId, const char* logName)
    : ImGuiLayer(owner, kind, drawOrder), context_(context), popupId_(popupId), logName_(logName)
{
    visible = true;
}

void ConfirmationPopup::takeOpenRequest()
{
    if (openRequested && !ImGui::IsPopupOpen(popupId_)) {
        openRequested = false;
        firstDraw = true;
    }
}

void ConfirmationPopup::drawPopup(const std::function<void()>& body)
{
    takeOpenRequest();
    if (firstDraw) {
        // Opened at the level of another question, it would push that one aside, which would
        // then push this one aside in turn: it waits until the other has been answered.
        if (ImGui::GetTopMostPopupModal() != nullptr) {
            openRequested = true;   // the window list clears firstDraw after this draw
            return;
        }
        firstDraw = false;
        ImGui::OpenPopup(popupId_);
        guard_.restart();
    }
    if (guard_.beginFrame(context_.input))
        logInfo(LogCategory::Ui, fmt::format("{:s} shown", logName_));
    answer_ = nullptr;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 12));
    if (ImGui::BeginPopupModal(popupId_, nullptr,
                               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize
                                   | ImGuiWindowFlags_NoSavedSettings)) {
        body();
        guard_.endWindow();
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(2);
    guard_.endFrame();
    if (ImGui::IsPopupOpen(popupId_))
        return;
    if (answer_ == nullptr) {
        // Another popup opened at the same level (a menu or a question opened in the same frame)
        // closed this one: ask again rather than drop the request.
        logInfo(LogCategory::Ui, fmt::format("{:s} closed by another popup: asking again", logName_));
        openRequested = true;
        return;
    }
    logInfo(LogCategory::Ui, fmt::format("{:s} answered: {:s}", logName_, answer_));
    closeRequested = true;
}

void ConfirmationPopup::answer(const char* name)
{
    answer_ = name;
    ImGui::CloseCurrentPopup();
}

void ConfirmationPopup::drawMessage(const char* text)
{
    ImGui::TextUnformatted(text);
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 6));
}

bool ConfirmationPopup::button(const char* label, ImVec2 size)
{
    const bool pressed = ImGui::Button(label, size);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    bool listed = false;
    for (auto& [name, place] : buttonCentres_)
        if (name == label) {
            place = centre;
            listed = true;
        }
    if (!listed)
        buttonCentres_.emplace_back(label, centre);
    return pressed && guard_.answersCount();
}

std::optional<ImVec2> ConfirmationPopup::buttonCentre(std::string_view label) const
{
    for (const auto& [name, place] : buttonCentres_)
        if (name == label)
            return place;
    return std::nullopt;
}

bool ConfirmationPopup::released(int key) const
{
    return guard_.keyReleased(key);
}

} // namespace Tolmerand::UI
