/*
 * Shows a modal popup with a moving bar while jobs of one kind are pending. Callers change a
 * popup's job count through changePendingJobs, and the next draw opens or closes the popup to
 * match. The popup's own mutex guards the count and the shown flag, so the count may change on
 * another thread than the one that draws. The three popups stay listed all the time; an idle one
 * returns from draw at once.
 */
#include "ui/ProgressPopup.h"

#include <imgui.h>  // Dear ImGui

#include "ui/LayerKindRegistry.h"       // LayerKindRegistry
#include "ui/imgui_ext/ExtraWidgets.h"  // ImGuiExt::ProgressBar (indeterminate)

namespace Tolmerand::UI {

namespace {
constexpr std::uint32_t kImportingKind = 5;
constexpr std::uint32_t kLoadingKind = 6;
constexpr std::uint32_t kSavingKind = 8;
} // namespace

ProgressPopup::ProgressPopup(ImGuiLayerStack* owner, std::uint32_t kind, int drawOrder, std::string id, std::string text)
    : ImGuiLayer(owner, kind, drawOrder), popupId(std::move(id)), message(std::move(text))
{
}

// The sum is not clamped; draw treats zero and anything below it alike, as no work left.
void ProgressPopup::changePendingCount(int delta)
{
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
    std::lock_guard lock(mutex);
    // With the count at zero but the popup still shown, draw must go on: the popup can be closed
    // only from inside its own begin and end.
    if (pendingCount <= 0 && !shown)
        return;
    if (pendingCount > 0 && !shown) {
        ImGui::OpenPopup(popupId.c_str());
        shown = true;
    }
    const ImVec2 text = ImGui::CalcTextSize(message.c_str());
    const float s = uiScale().effective();
    // The margin grows with the interface scale: text measured at 60 by 14 gives 220 by 64 at
    // scale 1, and 380 by 114 at scale 2.
    const ImVec2 size(text.x + 160.0f * s, text.y + 50.0f * s);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Leaves before the style variable is pushed; a return after the push would unbalance ImGui's
    // style stack.
    if (viewport == nullptr)
        return;
    ImGui::SetNextWindowPos(ImVec2((viewport->WorkSize.x - size.x) * 0.5f, (viewport->WorkSize.y - size.y) * 0.5f),
                            ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
                                   | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
                                   | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::BeginPopupModal(popupId.c_str(), nullptr, flags)) {
        const float avail = ImGui::GetContentRegionAvail().x;
        ImGui::SetCursorPosY((size.y - text.y) * 0.5f);
        const float bar = 0.75f * avail;
        // Centres the bar, which takes three quarters of the content width: with 200 available in
        // a 220 wide window it is 150 wide and starts at 35.
        ImGui::SetCursorPosX((size.x - bar) * 0.5f);
        // A negative, changing value asks for the indeterminate bar, as a job count does not tell
        // how far the work has come.
        ImGuiExt::ProgressBar(-static_cast<float>(ImGui::GetTime()), ImVec2(bar, 0.0f), message.c_str());
        if (pendingCount < 1)
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // Read back from ImGui, so that a popup closed in some other way while jobs remain is opened
    // again by the next draw.
    shown = ImGui::IsPopupOpen(popupId.c_str());
    ImGui::PopStyleVar();
}

// ImGui shows the title up to the ### and builds the popup's identity from what follows, so the
// visible wording can change without making it a different popup.
ImportingFilesPopup::ImportingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kImportingKind, 997, "Importing\u2026###ImportingFiles", "Importing\u2026")
{
    LayerKindRegistry<ImportingFilesPopup>::add(this);
}
// Undoes the constructor's registration, so the registry keeps no pointer to a destroyed popup.
ImportingFilesPopup::~ImportingFilesPopup() { LayerKindRegistry<ImportingFilesPopup>::remove(this); }

LoadingFilesPopup::LoadingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kLoadingKind, 998, "Loading Files\u2026###LoadingFiles", "Loading\u2026")
{
    LayerKindRegistry<LoadingFilesPopup>::add(this);
}
LoadingFilesPopup::~LoadingFilesPopup() { LayerKindRegistry<LoadingFilesPopup>::remove(this); }

SavingFilesPopup::SavingFilesPopup(ImGuiLayerStack* owner)
    : ProgressPopup(owner, kSavingKind, 994, "Saving\u2026###SavingFiles", "Saving\u2026")
{
    LayerKindRegistry<SavingFilesPopup>::add(this);
}
SavingFilesPopup::~SavingFilesPopup() { LayerKindRegistry<SavingFilesPopup>::remove(this); }

ProgressPopup* findProgressPopup(ImGuiLayerStack& stack, std::uint32_t kind)
{
    switch (kind) {
    case kImportingKind: return LayerKindRegistry<ImportingFilesPopup>::firstIn(stack);
    case kLoadingKind: return LayerKindRegistry<LoadingFilesPopup>::firstIn(stack);
    case kSavingKind: return LayerKindRegistry<SavingFilesPopup>::firstIn(stack);
    default: return nullptr;
    }
}

void addProgressPopups(ImGuiLayerStack& stack)
{
    const auto add = [&](std::unique_ptr<ProgressPopup> popup) {
        // A layer starts invisible and drawLayers would skip it; here the job count decides what
        // appears.
        popup->visible = true;
        stack.addPending(std::move(popup));
    };
    add(std::make_unique<ImportingFilesPopup>(&stack));
    add(std::make_unique<LoadingFilesPopup>(&stack));
    add(std::make_unique<SavingFilesPopup>(&stack));
}

// When no popup of the kind is found, the change is dropped.
void changePendingJobs(ImGuiLayerStack& stack, std::uint32_t kind, int delta)
{
    if (ProgressPopup* popup = findProgressPopup(stack, kind))
        popup->changePendingCount(delta);
}

} // namespace Tolmerand::UI
