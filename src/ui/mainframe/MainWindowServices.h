// What the listeners ask of the main window, served by its windows: the viewports' status
// messages, open and close requests, and the confirmation popups; everything else goes on to
// the services below (the renderer's).
#pragma once

#include <memory>   // std::weak_ptr
#include <utility>  // std::pair
#include <vector>   // the popups made

#include "actions/ActionServices.h"  // ActionServices, WindowRequest

namespace Tolmerand::UI {

class ImGuiLayer;
struct MainFrameContext;

class MainWindowServices final : public ActionServices {
public:
    MainWindowServices(MainFrameContext& context, ActionServices& next);

    void restartFrameTasks(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids) override;
    void restartAllFrameTasks(std::span<const std::uint16_t> ids) override;
    void openSceneView(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure) override;
    bool releaseRenderView(const std::weak_ptr<Structure>& structure) override;
    bool hasRenderView(const std::weak_ptr<Structure>& structure) override;
    void refreshViewData(const std::weak_ptr<Structure>& structure) override;
    void resetTimeMarks() override;
    void pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera) override;
    // GUI thread (the listener posts it there).
    bool setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                            double expirySeconds) override;
    bool requestViewportOpen(const std::weak_ptr<Structure>& structure) override;
    bool requestViewportClose(const std::weak_ptr<Structure>& structure) override;
    void changePendingJobs(WindowKind popupKind, int delta) override;
    // The exit popup and the About window (one each), the reset and save popups; a second reset
    // or save request for a structure or document whose popup is still listed is refused, since
    // two modal popups with one id would fight over the input. GUI thread.
    void addWindow(WindowRequest request) override;
    void postFatalError(const std::string& text) override;
    void postWarning(const std::string& text) override;
    bool confirmLargeFile(const std::string& path) override;
    bool waitForRenderer() override;

private:
    bool popupListedFor(std::uint32_t kind, const std::weak_ptr<void>& target);

    MainFrameContext& context_;
    ActionServices& next_;
    struct MadePopup {
        ImGuiLayer* window;
        std::uint32_t kind;
        std::weak_ptr<void> target;
    };
    std::vector<MadePopup> popups_;
};

} // namespace Tolmerand::UI
