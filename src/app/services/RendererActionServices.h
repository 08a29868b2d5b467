// The listeners' services served by the scene renderer (render views, their tasks and refresh
// flags) and by the shell (message boxes, the large-file question, the progress popups' counts).
// The viewport windows and the other windows are the main window's (MainWindowServices, in front
// of these): here they answer that no such window exists.
#pragma once

#include <atomic>    // the quit flag
#include <cstdint>   // the quit flag

#include "actions/ActionServices.h"  // ActionServices

namespace Tolmerand::Vulkan { class SceneViewList; class SceneRenderer; }
namespace Tolmerand::UI { class ImGuiLayerStack; }

class RendererActionServices : public ActionServices {
public:
    // `renderer` (may be null) forgets the side tables of released views. `quitFlag` is the running
    // pass's quit flag (null: none runs), which declines the large-file question once set.
    RendererActionServices(Tolmerand::Vulkan::SceneViewList& views, Tolmerand::Vulkan::SceneRenderer* renderer,
                           const std::atomic<std::int32_t>* quitFlag = nullptr);

    void restartFrameTasks(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids) override;
    void restartAllFrameTasks(std::span<const std::uint16_t> ids) override;
    // Once per structure: a structure that already has an entry (active or pending) keeps it.
    void openSceneView(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure) override;
    bool releaseRenderView(const std::weak_ptr<Structure>& structure) override;
    bool hasRenderView(const std::weak_ptr<Structure>& structure) override;
    void refreshViewData(const std::weak_ptr<Structure>& structure) override;
    void resetTimeMarks() override;
    void pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera) override;

    // No viewport window here: false, and nothing changes.
    bool setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                            double expirySeconds) override;
    bool requestViewportOpen(const std::weak_ptr<Structure>& structure) override;
    bool requestViewportClose(const std::weak_ptr<Structure>& structure) override;
    // The count of the progress popup of that kind in `popupWindows`.
    void changePendingJobs(WindowKind popupKind, int delta) override;
    // Nothing: the main window's services make every window the listeners ask for.
    void addWindow(WindowRequest request) override;
    void postFatalError(const std::string& text) override;
    void postWarning(const std::string& text) override;
    bool confirmLargeFile(const std::string& path) override;
    // Polls the renderer's state; on the GUI thread, which makes the renderer, it answers at once.
    bool waitForRenderer() override;

    // The window list whose progress popups count the file jobs (null: none counts them).
    Tolmerand::UI::ImGuiLayerStack* popupWindows = nullptr;

private:
    Tolmerand::Vulkan::SceneViewList& views_;
    Tolmerand::Vulkan::SceneRenderer* renderer_;
    const std::atomic<std::int32_t>* quitFlag_;
};
