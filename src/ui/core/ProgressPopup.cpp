/*
 * Shows a centred modal with an indeterminate bar while a count of running jobs is positive. Each
 * popup enters itself in a process-wide registry when constructed and leaves it when destroyed.
 * Jobs reach their popup through changePendingJobs, which looks it up there by window list and
 * kind and changes its count; the GUI thread reads that count in draw() and opens or closes the
 * modal to match. Where both mutexes are needed, the registry's is taken first and the popup's
 * second; code holding a popup's mutex must not ask for the registry's, or the two threads could
 * deadlock.
 */
#include "ui/core/ProgressPopup.h"

#include <imgui.h>  // Dear ImGui

#include <algorithm>  // std::find_if, std::erase
#include <memory>     // std::make_unique
#include <vector>     // std::vector
#include "imgui_ext/ExtraWidgets.h"  // ImGuiExt::ProgressBar (indeterminate)

namespace Tolmerand::UI {

namespace {

constexpr std::uint32_t kImportingKind = 5;
constexpr std::uint32_t kLoadingKind = 6;
constexpr std::uint32_t kSavingKind = 8;
constexpr std::uint32_t kCalculatingKind = 101;

// The live popups. Jobs on pool threads find theirs here rather than in the window list, which
// the GUI thread re-sorts while it draws.
struct PopupRegistry {
    std::mutex mutex;  // before a popup's own mutex
    std::vector<ProgressPopup*> popups;
};

// Built on first use, which C++ makes safe across threads, so it exists before the first popup
// registers.
PopupRegistry& registry()
{
    static PopupRegistry all;
    return all;
}

// The registry's mutex held.
ProgressPopup* findLocked(const ImGuiLayerStack& stack, std::uint32_t kind)
{
    const auto& popups = registry().popups;
    // The owner is compared by address, so a popup of the same kind in another window list does
    // not match. Of two matching popups the one registered first wins.
    const auto found = std::find_if(popups.begin(), popups.end(),
                                    [&](const ProgressPopup* p) { return p->owner == &stack && p->kind == kind; });
    return found == popups.end() ? nullptr : *found;
}

} // namespace

ProgressPopup::ProgressPopup(ImGuiLayerStack* owner, std::uint32_t kind, int drawOrder, std::string id, std::string text)
    : ImGuiLayer(owner, kind, drawOrder), popupId(std::move(id)), message(std::move(text))
{
    // The members are already initialised here, so a job thread that finds the popup straight away
    // can use its mutex and count.
    std::lock_guard lock(registry().mutex);
    registry().popups.push_back(this);
}

ProgressPopup::~ProgressPopup()
{
    // Waits for a changePendingJobs call in progress, which holds this mutex while it uses the
    // popup; after the erase no lookup returns it.
    std::lock_guard lock(registry().mutex);
    std::erase(registry().popups, this);
}

void ProgressPopup::changePendingCount(int delta)
{
    // The sum is not clamped: an end counted before its start gives -1, and the start then brings
    // it back to 0.
    std::lock_guard lock(mutex);
    pendingCount += delta;
}

std::int32_t ProgressPopup::pending()
{
    std::lock_guard lock(mutex);
    return pendingCount;
}

bool ProgressPopup::isShown()
{
    std::lock_guard lock(mutex);
    return shown;
}

void ProgressPopup::draw()
{
    // A unique_lock, because the mutex has to be released around the cancel action further down.
    std::unique_lock lock(mutex);
    // A popup still shown goes on with a count of 0, since it can only be closed from inside its
    // own Begin/End block.
    if (pendingCount <= 0 && !shown)
        return;
    if (pendingCount > 0 && !shown) {
        ImGui::OpenPopup(popupId.c_str());
        shown = true;
    }
    // At scale 1 a text of 80 by 16 gives a window of 240 by 66, plus one button row when `cancel`
    // is set.
    const ImVec2 text = ImGui::CalcTextSize(message.c_str());
    const float s = uiScale().effective();
    const float buttonRow = cancel ? ImGui::GetFrameHeightWithSpacing() : 0.0f;
    const ImVec2 size(text.x + 160.0f * s, text.y + 50.0f * s + buttonRow);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (viewport == nullptr)
        return;
    ImGui::SetNextWindowPos(ImVec2((viewport->WorkSize.x - size.x) * 0.5f, (viewport->WorkSize.y - size.y) * 0.5f),
                            ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // A modal takes its border from WindowBorderSize, read when the window begins. The push
    // happens whether or not the popup opens, so the matching pop stands after the block.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
                                   | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
                                   | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::BeginPopupModal(popupId.c_str(), nullptr, flags)) {
        const float avail = ImGui::GetContentRegionAvail().x;
        // Centres the bar in the height above the button row: 89 high with a row of 23 and a text
        // of 16 starts it at 25.
        ImGui::SetCursorPosY((size.y - buttonRow - text.y) * 0.5f);
        const float bar = 0.75f * avail;
        ImGui::SetCursorPosX((size.x - bar) * 0.5f);
        // The negative fraction selects the indeterminate bar, and the running clock moves it.
        ImGuiExt::ProgressBar(-static_cast<float>(ImGui::GetTime()), ImVec2(bar, 0.0f), message.c_str());
        bool cancelPressed = false;
        if (cancel) {
            const float width = ImGui::CalcTextSize("Cancel").x + 2.0f * ImGui::GetStyle().FramePadding.x;
            ImGui::SetCursorPosX((size.x - width) * 0.5f);
            // The press is only noted here; the action runs after EndPopup, outside the modal's
            // Begin/End pair.
            cancelPressed = ImGui::Button("Cancel");
        }
        if (pendingCount < 1)
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        if (cancelPressed) {
            // The jobs count the popup down as they end, which takes this mutex.
            const std::function<void()> action = cancel;
            // std::mutex is not recursive, so an action that changed the count on this thread
            // would otherwise deadlock.
            lock.unlock();
            action();
            lock.lock();
        }
    }
    // Asks ImGui instead of assuming: if the modal was closed in some other way while jobs still
    // run, `shown` turns false and the next draw opens it again.
    shown = ImGui::IsPopupOpen(popupId.c_str());
    ImGui::PopStyleVar();
}

// ImGui builds the id only from "###" onwards, so the wording before it can change without making
// it another popup.
ImportingFilesPopup::ImportingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kImportingKind, 997, "Importing\u2026###ImportingFiles", "Importing\u2026")
{
}
ImportingFilesPopup::~ImportingFilesPopup() = default;

LoadingFilesPopup::LoadingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kLoadingKind, 998, "Loading Files\u2026###LoadingFiles", "Loading\u2026")
{
}
LoadingFilesPopup::~LoadingFilesPopup() = default;

SavingFilesPopup::SavingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kSavingKind, 994, "Saving\u2026###SavingFiles", "Saving\u2026")
{
}
SavingFilesPopup::~SavingFilesPopup() = default;

CalculatingPopup::CalculatingPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kCalculatingKind, 995, "Calculating\u2026###Calculating", "Calculating\u2026")
{
}
CalculatingPopup::~CalculatingPopup() = default;

ProgressPopup* findProgressPopup(ImGuiLayerStack& stack, std::uint32_t kind)
{
    // The mutex is released on return, so the caller must make sure the popup outlives its use of
    // the pointer; changePendingJobs avoids this by keeping the mutex.
    std::lock_guard lock(registry().mutex);
    return findLocked(stack, kind);
}

std::unique_ptr<ProgressPopup> makeProgressPopup(ImGuiLayerStack& stack, ImGuiLayerKind kind)
{
    std::unique_ptr<ProgressPopup> popup;
    switch (kind) {
    case ImGuiLayerKind::ImportingFiles: popup = std::make_unique<ImportingFilesPopup>(&stack); break;
    case ImGuiLayerKind::LoadingFiles: popup = std::make_unique<LoadingFilesPopup>(&stack); break;
    case ImGuiLayerKind::SavingFiles: popup = std::make_unique<SavingFilesPopup>(&stack); break;
    case ImGuiLayerKind::Calculating: popup = std::make_unique<CalculatingPopup>(&stack); break;
    default: return nullptr;
    }
    popup->visible = true;
    return popup;
}

void changePendingJobs(ImGuiLayerStack& stack, std::uint32_t kind, int delta)
{
    // Held across the count change as well, so the popup cannot be destroyed between lookup and
    // use.
    std::lock_guard lock(registry().mutex);
    if (ProgressPopup* popup = findLocked(stack, kind))
        popup->changePendingCount(delta);
}

} // namespace Tolmerand::UI
