// The listeners' platform services served by the Application: its main window, Qt's dialogs,
// message boxes and clipboard, the desktop opener, the frame driver's request flags, the scene
// renderer's image export and render views, and the GUI's windows.
#pragma once

#include <string>  // paths

#include "actions/ClipboardAccess.h"   // ClipboardAccess
#include "actions/PlatformServices.h"  // PlatformServices

struct AppContext;
class Application;
namespace Tolmerand::UI { class ImGuiLayerStack; }
namespace Tolmerand::Vulkan { struct ImageExporter; }

// Qt's clipboard in its plain mode.
class QtClipboardAccess final : public ClipboardAccess {
public:
    bool available() override;
    std::string text(std::size_t* utf16Length) override;
    void setText(const std::string& text) override;
};

class ApplicationPlatformServices final : public PlatformServices {
public:
    // Both outlive the services: the Application holds them, the process holds the context.
    ApplicationPlatformServices(Application& app, AppContext& context) : app_(app), context_(context) {}

    void runOnGuiThread(std::function<void()> work) override;

    bool mainWindowIs(MainWindowState state) override;
    void showMainWindow(MainWindowState state) override;
    void setCursorShape(std::uint32_t shape, bool fromUi) override;
    void resetCursor() override;
    void applyUiScale(float scale) override;
    void rememberUiScale(float requested) override;

    void showLoadFileDialog(LoadFileDialogRequest request) override;
    void showSaveFileDialog(SaveFileDialogRequest request) override;
    void showOpenStructureDialog() override;
    void showImportStructureDialog(std::weak_ptr<Document> document) override;
    void showImportVolumetricDataDialog(std::weak_ptr<Structure> structure) override;
    void showExportImageDialog(ShowExportImageDialogEvent request) override;
    void showSaveRenderedImageDialog(ShowSaveRenderedImageDialogEvent request) override;
    void showOutputFolderDialog(ShowOutputFolderDialogEvent request) override;
    void showRestartPrompt() override;
    void showDesktopEntryPrompt(bool welcome, std::function<void()> onAccept) override;

    ClipboardAccess& clipboard() override { return clipboard_; }
    void openWithDesktop(const std::string& target) override;

    void requestRestart() override;
    void requestQuit() override;
    // A failed check tells the user itself (the checker's toast).
    void checkForUpdates() override;
    void createDesktopEntry() override;

    void requestRedraw() override;
    void requestSwapchainRecreation() override;
    void requestPresentMode(std::int32_t mode) override;
    void requestRendererRecreation() override;
    void setMsaaSamples(std::uint32_t samples) override;
    [[nodiscard]] bool recreateUiBackend() override;
    void reloadUiFonts() override;
    [[nodiscard]] bool updateHighlightBlock() override;
    [[nodiscard]] ImageExportStatus copyImageToClipboard(const ImageRenderRequest& request) override;
    [[nodiscard]] ImageExportStatus writeImageFile(const ImageRenderRequest& request, const std::string& path) override;

    std::shared_ptr<Tolmerand::Vulkan::RenderView> viewOrCurrent(
        const std::weak_ptr<Tolmerand::Vulkan::RenderView>& view) override;
    bool selectionTarget(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view,
                         ViewSelectionTarget& target) override;
    void refreshSurfaces(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view) override;
    bool shiftHeld() override;

    void retargetWindow(InspectionWindow window, const InspectTarget& target) override;
    void closeRenderImageWindow(const std::string& path) override;
    void abortImageSequence() override;

private:
    Application& app_;
    AppContext& context_;
    QtClipboardAccess clipboard_;
};

// After a written image: the first Render Image to File window (kind 49) of `windows` asks to
// close when the path it holds is the written one; nothing when there is no such window. GUI
// thread.
void closeRenderImageWindow(Tolmerand::UI::ImGuiLayerStack& windows, const std::string& path);
// Renders the request with the exporter and writes the image to `path` (the format from the
// extension) with writeFileAtomically: a failed write leaves no half file, is reported to the
// user with its reason and answers WriteFailed.
[[nodiscard]] ImageExportStatus writeImageFile(Tolmerand::Vulkan::ImageExporter& exporter,
                                               const ImageRenderRequest& request, const std::string& path);
