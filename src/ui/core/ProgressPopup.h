// The progress popups: windows of the window list that show a centred modal with an
// indeterminate progress bar while their count of file jobs in flight is positive. Import jobs
// drive kind 5, file-opening jobs kind 6, background calculations kind 101, whose popup has a
// Cancel button; the saving popup is listed but no job drives it.
// Layering: ui/ may use actions/, vulkan/ and what they use; never render/ or ui/viewport/.
#pragma once
#include <cstdint>  // uint32_t, int32_t
#include <memory>   // std::unique_ptr
#include <functional>  // the cancel action
#include <mutex>    // std::mutex
#include <string>   // std::string

#include "ui/core/ImGuiLayer.h"      // ImGuiLayer, ImGuiLayerStack
#include "ui/core/ImGuiLayerKind.h"  // ImGuiLayerKind

namespace Tolmerand::UI {

class ProgressPopup : public ImGuiLayer {
public:
    // Registers the popup for findProgressPopup under `owner`, its window list.
    ProgressPopup(ImGuiLayerStack* owner, std::uint32_t kind, int drawOrder, std::string popupId, std::string message);
    ~ProgressPopup() override;

    // Opens the modal in the first frame with a positive count, closes it in the first frame
    // that finds the count below 1; a count below 0 keeps it closed. GUI thread.
    void draw() override;
    // A job's start (+1) or end (−1); any thread. Waits at most for one draw of this popup.
    void changePendingCount(int delta);
    std::int32_t pending();
    bool isShown();

    std::mutex mutex;     // guards pendingCount, shown and the drawing
    std::string popupId;  // label###id
    std::string message;  // shown on the bar
    std::int32_t pendingCount = 0;
    bool shown = false;
    // When set, a Cancel button under the bar calls it (GUI thread, the popup's mutex not held).
    std::function<void()> cancel;
};

class ImportingFilesPopup final : public ProgressPopup {
public:
    explicit ImportingFilesPopup(ImGuiLayerStack* owner);
    ~ImportingFilesPopup() override;
};

class LoadingFilesPopup final : public ProgressPopup {
public:
    explicit LoadingFilesPopup(ImGuiLayerStack* owner);
    ~LoadingFilesPopup() override;
};

class SavingFilesPopup final : public ProgressPopup {
public:
    explicit SavingFilesPopup(ImGuiLayerStack* owner);
    ~SavingFilesPopup() override;
};

class CalculatingPopup final : public ProgressPopup {
public:
    explicit CalculatingPopup(ImGuiLayerStack* owner);
    ~CalculatingPopup() override;
};

// The live popup of `kind` (5, 6, 8 or 101) made for `stack`; null when there is none. Any thread;
// the window list itself is not walked.
ProgressPopup* findProgressPopup(ImGuiLayerStack& stack, std::uint32_t kind);
// The popup of `kind` (importing, loading or saving files, calculating) for `stack`, visible; null for any
// other kind.
std::unique_ptr<ProgressPopup> makeProgressPopup(ImGuiLayerStack& stack, ImGuiLayerKind kind);
// Adds `delta` to the count of the popup of `kind`; nothing without such a popup. Any thread.
void changePendingJobs(ImGuiLayerStack& stack, std::uint32_t kind, int delta);

} // namespace Tolmerand::UI
