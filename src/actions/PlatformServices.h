// What the listeners need of the layers above the actions: the GUI thread, the main window, Qt's
// dialogs, clipboard and desktop, the renderer's requests and image export, the GUI's windows and
// the shell's restart, quit, update check and desktop entry (app/services serves it).
#pragma once

#include <cstdint>     // modes, sizes, shapes
#include <functional>  // work handed to the GUI thread
#include <memory>      // std::weak_ptr, std::shared_ptr
#include <string>      // paths, targets

#include "actions/events/AppEvents.h"          // InspectTarget
#include "actions/events/FileEvents.h"         // LoadFileDialogRequest, SaveFileDialogRequest
#include "actions/events/ImageExportEvents.h"  // the export dialog requests
#include "ecs/Entity.h"                        // entt::entity

class ClipboardAccess;
struct Document;
class Structure;
namespace Tolmerand::Vulkan { class RenderView; }

// The main window's states the window events test and set (Qt's window states).
enum class MainWindowState : std::uint8_t { Normal = 0, Minimized = 1, Maximized = 2, FullScreen = 3 };

// The windows that follow an inspection target (the first window of each kind in the list).
enum class InspectionWindow : std::uint8_t { Inspector = 0, BondValenceSum = 1, ShapeMeasure = 2, VisibleSolidAngle = 3 };

// One offscreen rendering of a structure's view.
struct ImageRenderRequest {
    std::weak_ptr<Structure> structure;
    std::uint32_t width = 0;           // pixels
    std::uint32_t height = 0;
    std::int32_t colourMode = 0;       // 0 8 bits, 1 16 bits per channel
    std::int32_t backgroundMode = 0;   // 0 the structure's own, 1 black, 2 transparent, 3 white
    std::int32_t axesMode = 0;         // 0 the structure's own setting, 1 hide the reference axes
    std::int32_t imageIndex = 0;       // of an image sequence
    std::int32_t imageCount = 1;
    bool rememberSettings = false;     // the view keeps the export's settings
    std::int32_t embedChoice = 0;      // kept with those settings: 0 embeds the document, 1 not
    std::string embeddedDocument;      // ".qvn" bytes for a PNG file's document chunk; empty: none
};

enum class ImageExportStatus : std::uint8_t {
    Success = 0,
    NoView = 1,                   // the structure has no render view
    InvalidSize = 2,
    Failed = 3,                   // a Vulkan error
    TransparencyStoreFailed = 4,  // the alpha buffer could not be made
    NotWritten = 5,               // rendered, but the file or the clipboard did not take it
    WriteFailed = 6,              // rendered, but the file could not be written: already reported
                                  // to the user with its path and the system's reason
};

// What a rectangle selection in a render view works on.
struct ViewSelectionTarget {
    std::weak_ptr<Structure> structure;
    entt::entity camera = entt::null;  // the view's camera
    std::uint32_t width = 0;           // the view's size in pixels
    std::uint32_t height = 0;
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Runs `work` at once on the GUI thread (or while no GUI exists); from any other thread it is
    // handed to the GUI thread's event loop.
    virtual void runOnGuiThread(std::function<void()> work) = 0;

    // Main window.
    virtual bool mainWindowIs(MainWindowState state) = 0;
    virtual void showMainWindow(MainWindowState state) = 0;
    // Qt's cursor shape numbers; a number beyond Qt's last shape is ignored. `fromUi`: the GUI
    // asked for it (it wins over the viewport's cursor).
    virtual void setCursorShape(std::uint32_t shape, bool fromUi) = 0;
    virtual void resetCursor() = 0;
    // The GUI scale, 0 … 2 (0 follows the device pixel ratio); the second keeps the user's
    // requested value in the settings file ("Quorvin"/"UIScale").
    virtual void applyUiScale(float scale) = 0;
    virtual void rememberUiScale(float requested) = 0;

    // Dialogs: each opens later on the GUI thread, from its event loop (listeners run inside a
    // frame), and returns at once.
    virtual void showLoadFileDialog(LoadFileDialogRequest request) = 0;
    virtual void showSaveFileDialog(SaveFileDialogRequest request) = 0;
    virtual void showOpenStructureDialog() = 0;
    virtual void showImportStructureDialog(std::weak_ptr<Document> document) = 0;
    virtual void showImportVolumetricDataDialog(std::weak_ptr<Structure> structure) = 0;
    virtual void showExportImageDialog(ShowExportImageDialogEvent request) = 0;
    virtual void showSaveRenderedImageDialog(ShowSaveRenderedImageDialogEvent request) = 0;
    virtual void showOutputFolderDialog(ShowOutputFolderDialogEvent request) = 0;
    // The restart question; its yes posts RestartEvent.
    virtual void showRestartPrompt() = 0;
    // The desktop-entry question, in its welcome form when asked; `onAccept` runs on the GUI
    // thread when it is answered OK.
    virtual void showDesktopEntryPrompt(bool welcome, std::function<void()> onAccept) = 0;

    // Clipboard and desktop.
    virtual ClipboardAccess& clipboard() = 0;
    // A link, file or folder opened with the desktop's opener (never through a shell).
    virtual void openWithDesktop(const std::string& target) = 0;

    // The shell.
    // Keeps the main window's geometry for the next pass of the restart loop and asks for one.
    virtual void requestRestart() = 0;
    // The window ends the event loop after the current frame.
    virtual void requestQuit() = 0;
    // Posts the update request unless one is in flight.
    virtual void checkForUpdates() = 0;
    // Installs the desktop entry and adds the toast that tells how it went.
    virtual void createDesktopEntry() = 0;

    // Renderer and swapchain requests, served by the next frame.
    virtual void requestRedraw() = 0;
    virtual void requestSwapchainRecreation() = 0;
    // A Vulkan present mode: taken when the surface offers it; the swapchain is recreated anyway.
    virtual void requestPresentMode(std::int32_t mode) = 0;
    virtual void requestRendererRecreation() = 0;
    virtual void setMsaaSamples(std::uint32_t samples) = 0;
    // Waits for the GUI worker and the device, then builds the GUI backend again; false when the
    // new backend could not be made (the GUI is gone then).
    [[nodiscard]] virtual bool recreateUiBackend() = 0;
    // Waits for the GUI worker and the device, then builds the GUI fonts again (a new size or
    // scale). Without a GUI it does nothing.
    virtual void reloadUiFonts() {}
    // Writes the highlight settings into the renderer's highlight buffer (made when missing);
    // false when the buffer could not be made.
    [[nodiscard]] virtual bool updateHighlightBlock() = 0;

    // Image export: one offscreen rendering, put on the clipboard or written to `path` (the
    // format from the extension).
    [[nodiscard]] virtual ImageExportStatus copyImageToClipboard(const ImageRenderRequest& request) = 0;
    [[nodiscard]] virtual ImageExportStatus writeImageFile(const ImageRenderRequest& request,
                                                           const std::string& path) = 0;

    // Render views, for the selection rectangle. The view itself, else the view of the focused
    // scene viewport (whose redraw is then forced); null when neither exists.
    virtual std::shared_ptr<Tolmerand::Vulkan::RenderView> viewOrCurrent(
        const std::weak_ptr<Tolmerand::Vulkan::RenderView>& view) = 0;
    // The structure, camera and size of a listed view; false when the view is not listed.
    virtual bool selectionTarget(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view,
                                 ViewSelectionTarget& target) = 0;
    // The view's surface data are rebuilt in the next frame.
    virtual void refreshSurfaces(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view) = 0;
    // Whether Shift is held in the GUI's present input state.
    virtual bool shiftHeld() = 0;

    // The GUI's windows (GUI thread). The first window of the kind takes the target; nothing
    // when there is none.
    virtual void retargetWindow(InspectionWindow window, const InspectTarget& target) = 0;
    // The first Render Image to File window asks to close when it holds `path`.
    virtual void closeRenderImageWindow(const std::string& path) = 0;
    // The first Export Image Sequence window puts the view back and closes.
    virtual void abortImageSequence() = 0;
};
