// Index: clipboard · GUI thread and main window · dialogs · desktop and shell · renderer requests
// · image export · render views · GUI windows.
#include "app/services/ApplicationPlatformServices.h"

#include "app/AppContext.h"                    // AppContext::programDirectory
#include "app/Application.h"                   // Application, gRestartRequested, gRestartGeometry
#include "base/AtomicFile.h"               // writeFileAtomically, reportWriteFailure
#include "base/DesktopEntry.h"             // createDesktopEntry
#include "base/DesktopOpener.h"            // openWithDesktop
#include "app/dialogs/ExportImageDialogs.h"    // the three export dialogs
#include "app/dialogs/FileDialogs.h"           // showLoadFileDialog, showSaveFileDialog
#include "app/dialogs/OpenImportFrontEnd.h"    // the structure file dialogs
#include "app/dialogs/RestartPrompt.h"         // showRestartPrompt
#include "io/import/PngReader.h"               // withEmbeddedDocument
#include "render/HighlightUniforms.h"          // syncHighlightBlock
#include "render/ImageExport.h"                // exportImage
#include "render/RenderView.h"                 // RenderView
#include "render/SceneViewList.h"              // findRenderViewEntry, findRenderViewByViewport
#include "settings/SettingsSaving.h"           // noteSettingsChanged
#include "settings/SettingsStore.h"            // settings().settingsFile()
#include "ui/inspector/ImGuiLayerInspector.h"  // ImGuiLayerInspector
#include "ui/settings/ImGuiLayerExportImageSequence.h"  // ImGuiLayerExportImageSequence
#include "ui/settings/ImGuiLayerRenderImage.h"          // ImGuiLayerRenderImage
#include "ui/settings/ImageExportSettings.h"            // imageExportRequest
#include "ui/tools/ImGuiLayerBVS.h"             // ImGuiLayerBVS
#include "ui/tools/ImGuiLayerCShM.h"            // ImGuiLayerCShM, kNoAtomSelectedText
#include "ui/tools/ImGuiLayerVSA.h"             // ImGuiLayerVSA
#include "vulkan/FrameRequests.h"              // requestRedraw, requestQuit, …

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QSettings>
#include <QString>
#include <QThread>

#include <imgui.h>

#include <mutex>
#include <utility>

namespace Vk = Tolmerand::Vulkan;
namespace UI = Tolmerand::UI;

// ---------------------------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------------------------

bool QtClipboardAccess::available()
{
    return QGuiApplication::clipboard() != nullptr;
}

// The length counts the UTF-16 units of the QString, not the bytes of the UTF-8 string returned:
// "é" counts as 1 unit but takes 2 bytes, and a character outside the basic plane counts as 2
// units and takes 4 bytes. Without a clipboard the text is empty and the length 0.
std::string QtClipboardAccess::text(std::size_t* utf16Length)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard != nullptr ? clipboard->text(QClipboard::Clipboard) : QString();
    if (utf16Length != nullptr)
        *utf16Length = static_cast<std::size_t>(text.size());
    return text.toStdString();
}

void QtClipboardAccess::setText(const std::string& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

// ---------------------------------------------------------------------------------------------
// GUI thread and main window
// ---------------------------------------------------------------------------------------------

void ApplicationPlatformServices::runOnGuiThread(std::function<void()> work)
{
    QCoreApplication* gui = QCoreApplication::instance();
    // From another thread the work is only queued, and the caller goes on before it has run. It
    // must therefore own what it captures and cannot hand back a result through the caller's
    // locals.
    if (gui != nullptr && QThread::currentThread() != gui->thread()) {
        QMetaObject::invokeMethod(gui, std::move(work), Qt::QueuedConnection);
        return;
    }
    // Reached on the GUI thread, or when no Qt application exists: the work has finished by the
    // time this returns.
    work();
}

namespace {

Qt::WindowState qtState(MainWindowState state)
{
    switch (state) {
    case MainWindowState::Minimized: return Qt::WindowMinimized;
    case MainWindowState::Maximized: return Qt::WindowMaximized;
    case MainWindowState::FullScreen: return Qt::WindowFullScreen;
    case MainWindowState::Normal: break;
    }
    return Qt::WindowNoState;
}

} // namespace

bool ApplicationPlatformServices::mainWindowIs(MainWindowState state)
{
    const Qt::WindowStates states = app_.window.windowStates();
    // Qt's window states are flags that can be combined: a window minimized from the maximized
    // state can answer true for both Minimized and Maximized. Normal is the absence of flags, so
    // it is compared as a whole instead of being tested as a flag.
    return state == MainWindowState::Normal ? states == Qt::WindowNoState : states.testFlag(qtState(state));
}

void ApplicationPlatformServices::showMainWindow(MainWindowState state)
{
    switch (state) {
    case MainWindowState::Normal: app_.window.showNormal(); break;
    case MainWindowState::Minimized: app_.window.showMinimized(); break;
    case MainWindowState::Maximized: app_.window.showMaximized(); break;
    case MainWindowState::FullScreen: app_.window.showFullScreen(); break;
    }
}

void ApplicationPlatformServices::setCursorShape(std::uint32_t shape, bool fromUi)
{
    // Shapes beyond Qt's last one are not cursors.
    if (shape > static_cast<std::uint32_t>(Qt::LastCursor))
        return;
    // The cast relies on the check above. The shape is unsigned, so a negative number converted by
    // a caller arrives as a very large one and is turned away there too, leaving the present
    // cursor in place.
    app_.window.setWindowCursor(static_cast<Qt::CursorShape>(shape), fromUi);
}

void ApplicationPlatformServices::resetCursor()
{
    app_.window.setWindowCursor(Qt::ArrowCursor, false);
}

void ApplicationPlatformServices::applyUiScale(float scale)
{
    // Stored even while no Vulkan device exists; only the notification below is skipped then.
    app_.window.uiScale = scale;
    // An unchanged ratio leaves the backend as it is.
    if (app_.vulkan.device != VK_NULL_HANDLE)
        app_.window.pixelRatioTracker.onDevicePixelRatioChanged();
}

void ApplicationPlatformServices::rememberUiScale(float requested)
{
    // Only the settings change here. The scale in use is set separately, by applyUiScale.
    QSettings& file = settings().settingsFile();
    file.setValue("Quorvin/UIScale", static_cast<double>(requested));
    noteSettingsChanged();
}

// ---------------------------------------------------------------------------------------------
// Dialogs, each queued on the main window: listeners run inside a frame.
// ---------------------------------------------------------------------------------------------

void ApplicationPlatformServices::showLoadFileDialog(LoadFileDialogRequest request)
{
    // The closure holds the application pointer, not this object. It is mutable because the
    // request is moved out of it, so it is good for a single run. The leading :: picks the free
    // function, which the member of the same name would otherwise hide.
    Application* app = &app_;
    app->runOnGuiThread([app, request = std::move(request)]() mutable { ::showLoadFileDialog(*app, std::move(request)); });
}

void ApplicationPlatformServices::showSaveFileDialog(SaveFileDialogRequest request)
{
    Application* app = &app_;
    app->runOnGuiThread([app, request = std::move(request)]() mutable { ::showSaveFileDialog(*app, std::move(request)); });
}

void ApplicationPlatformServices::showOpenStructureDialog()
{
    Application* app = &app_;
    // fileEventTarget is called when the closure runs, so the dialog gets the gate the application
    // holds at that moment.
    app->runOnGuiThread([app] { showOpenStructureFileDialog(app->mainWindow(), fileEventTarget(*app)); });
}

void ApplicationPlatformServices::showImportStructureDialog(std::weak_ptr<Document> document)
{
    // The document stays weak all the way: through this closure, the dialog's accept handler and
    // the ImportStructureFileEvent made for each file. Neither an open dialog nor a waiting read
    // keeps a closed document alive, so whoever uses the pointer has to lock it and expect null.
    Application* app = &app_;
    app->runOnGuiThread([app, document = std::move(document)] {
        showImportStructureFileDialog(app->mainWindow(), fileEventTarget(*app), document);
    });
}

void ApplicationPlatformServices::showImportVolumetricDataDialog(std::weak_ptr<Structure> structure)
{
    Application* app = &app_;
    app->runOnGuiThread([app, structure = std::move(structure)] {
        showImportVolumetricDataFileDialog(app->mainWindow(), fileEventTarget(*app), structure);
    });
}

void ApplicationPlatformServices::showExportImageDialog(ShowExportImageDialogEvent request)
{
    Application* app = &app_;
    // The main window and the render queue are looked up when the closure runs, not when the
    // dialog is asked for.
    app->runOnGuiThread([app, request = std::move(request)] {
        ::showExportImageDialog(app->mainWindow(), request, renderImageQueue(*app));
    });
}

void ApplicationPlatformServices::showSaveRenderedImageDialog(ShowSaveRenderedImageDialogEvent request)
{
    Application* app = &app_;
    app->runOnGuiThread([app, request = std::move(request)] {
        ::showSaveRenderedImageDialog(app->mainWindow(), app->userInterface.layers, request);
    });
}

void ApplicationPlatformServices::showOutputFolderDialog(ShowOutputFolderDialogEvent request)
{
    Application* app = &app_;
    app->runOnGuiThread([app, request = std::move(request)] {
        ::showOutputFolderDialog(app->mainWindow(), app->userInterface.layers, request);
    });
}

void ApplicationPlatformServices::showRestartPrompt()
{
    Application* app = &app_;
    // The prompt blocks in a nested event loop until it is answered. Posting it keeps that loop
    // out of the frame whose listener asked for it.
    app->runOnGuiThread([app] { ::showRestartPrompt(*app); });
}

void ApplicationPlatformServices::showDesktopEntryPrompt(bool welcome, std::function<void()> onAccept)
{
    app_.runOnGuiThread([welcome, onAccept = std::move(onAccept)] { ::showDesktopEntryPrompt(welcome, onAccept); });
}

// ---------------------------------------------------------------------------------------------
// Desktop and shell
// ---------------------------------------------------------------------------------------------

void ApplicationPlatformServices::openWithDesktop(const std::string& target)
{
    ::openWithDesktop(target);
}

void ApplicationPlatformServices::requestRestart()
{
    // Nothing is ended here: the flag and the geometry are only left in globals for the code that
    // carries out the restart. The geometry has to be taken while the main window still exists.
    gRestartRequested = 1;
    gRestartGeometry = app_.mainWindow()->geometry();
}

void ApplicationPlatformServices::requestQuit()
{
    Vk::requestQuit(app_.vulkan);
}

void ApplicationPlatformServices::checkForUpdates()
{
    app_.updateChecker.checkNow();
}

void ApplicationPlatformServices::createDesktopEntry()
{
    ::createDesktopEntry(context_.programDirectory);
}

// ---------------------------------------------------------------------------------------------
// Renderer requests
// ---------------------------------------------------------------------------------------------

void ApplicationPlatformServices::requestRedraw()
{
    Vk::requestRedraw(app_.vulkan);
}

void ApplicationPlatformServices::requestSwapchainRecreation()
{
    Vk::requestSwapchainRecreation(app_.vulkan);
}

void ApplicationPlatformServices::requestPresentMode(std::int32_t mode)
{
    // The number is passed on as it is, so it must already be a VkPresentModeKHR value, such as 2
    // for FIFO.
    Vk::requestPresentMode(app_.vulkan, static_cast<VkPresentModeKHR>(mode));
}

void ApplicationPlatformServices::requestRendererRecreation()
{
    Vk::requestRendererRecreation(app_.vulkan);
}

void ApplicationPlatformServices::setMsaaSamples(std::uint32_t samples)
{
    app_.sceneRenderer.setMsaaSamples(samples);
}

namespace {
// Before the GUI context or its textures change: the UI worker and the device are idle.
void quiesceGui(Application& app)
{
    // The worker is waited for first, so that whatever it has given the device by then is covered
    // by the device wait. Without a device there is only the worker to wait for, as the idle call
    // needs a valid handle.
    UI::waitForUiWorker(app.userInterface);
    if (app.vulkan.device != VK_NULL_HANDLE)
        Vk::deviceWaitIdle(app.vulkan);
}
} // namespace

bool ApplicationPlatformServices::recreateUiBackend()
{
    UI::UserInterface& ui = app_.userInterface;
    // The order matters: the old backend may be shut down only once neither the UI worker nor the
    // device is using it.
    quiesceGui(app_);
    ui.shutdown();
    // On failure the old backend is already gone, so false means that there is no initialized user
    // interface, not that the former one was kept.
    if (!ui.initialize(app_.vulkan))
        return false;
    // Comes after a successful initialize, as the descriptors have to be made against the new
    // backend.
    ui.recreateImageDescriptors();
    return true;
}

void ApplicationPlatformServices::reloadUiFonts()
{
    // The first wait keeps the fonts from being replaced while a frame still uses them. The
    // second, after the reload, means that anything the reload submitted to the device has
    // finished when this returns.
    quiesceGui(app_);
    app_.userInterface.reloadFonts();
    if (app_.vulkan.device != VK_NULL_HANDLE)
        Vk::deviceWaitIdle(app_.vulkan);
}

bool ApplicationPlatformServices::updateHighlightBlock()
{
    return Vk::syncHighlightBlock(app_.sceneRenderer.highlightBlock);
}

// ---------------------------------------------------------------------------------------------
// Image export
// ---------------------------------------------------------------------------------------------

namespace {

// Shared by the clipboard and the file export, so that both turn a request into exporter settings
// in the same way.
Vk::ExportImageResult render(Vk::ImageExporter& exporter, const ImageRenderRequest& r)
{
    return Vk::exportImage(exporter, imageExportRequest(r));
}

ImageExportStatus statusOf(Vk::ExportImageStatus status)
{
    // Failed leaves the switch and shares the final return with any value outside the enumeration.
    // NotWritten and WriteFailed are not among the answers: the callers give those for what goes
    // wrong after a successful render.
    switch (status) {
    case Vk::ExportImageStatus::Success: return ImageExportStatus::Success;
    case Vk::ExportImageStatus::NoView: return ImageExportStatus::NoView;
    case Vk::ExportImageStatus::InvalidSize: return ImageExportStatus::InvalidSize;
    case Vk::ExportImageStatus::TransparencyStoreFailed: return ImageExportStatus::TransparencyStoreFailed;
    case Vk::ExportImageStatus::Failed: break;
    }
    return ImageExportStatus::Failed;
}

} // namespace

ImageExportStatus ApplicationPlatformServices::copyImageToClipboard(const ImageRenderRequest& request)
{
    const Vk::ExportImageResult result = render(app_.sceneRenderer.exporter, request);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The render's status is checked before the clipboard, so a failed render is reported as such
    // even when there is no clipboard either.
    if (result.status != Vk::ExportImageStatus::Success)
        return statusOf(result.status);
    if (clipboard == nullptr)
        return ImageExportStatus::NotWritten;
    // The clipboard receives the QImage itself. The encoding and the embedding of the document
    // belong to writeImageFile and do not take place here.
    clipboard->setImage(result.image);
    return ImageExportStatus::Success;
}

ImageExportStatus ApplicationPlatformServices::writeImageFile(const ImageRenderRequest& request, const std::string& path)
{
    return ::writeImageFile(app_.sceneRenderer.exporter, request, path);
}

ImageExportStatus writeImageFile(Vk::ImageExporter& exporter, const ImageRenderRequest& request, const std::string& path)
{
    const Vk::ExportImageResult result = render(exporter, request);
    if (result.status != Vk::ExportImageStatus::Success)
        return statusOf(result.status);
    // Encoded in memory (a PNG with the document chunk before its end), then written beside the
    // target and renamed into place: a failed write leaves no half file, keeps an earlier image of
    // that name and is reported with its reason. An image that cannot carry the document is not
    // written, rather than written without it.
    const QByteArray format = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    // The suffix chooses the encoder: "shot.final.PNG" gives "png", while a path without a suffix
    // ends in NotWritten. The conditions are tested in order, so save runs only with a format and
    // an open buffer, and it returns false for a suffix that Qt has no writer for.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (format.isEmpty() || !buffer.open(QIODevice::WriteOnly) || !result.image.save(&buffer, format.constData()))
        return ImageExportStatus::NotWritten;
    // The size is passed because image data contains zero bytes. A PNG has one right after its
    // 8-byte signature, so a string built from the pointer alone would end there.
    std::string bytes(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    // Only the suffix "png" takes this step; with "jpg" the bytes go on as encoded, whatever
    // embeddedDocument holds. An empty result means that the document could not be embedded, and
    // it is caught before the write so that an existing file is not replaced by an empty one.
    if (format == "png" && !request.embeddedDocument.empty()) {
        bytes = withEmbeddedDocument(bytes, request.embeddedDocument);
        if (bytes.empty())
            return ImageExportStatus::NotWritten;
    }
    const FileWriteResult written = writeFileAtomically(path, bytes);
    if (!written) {
        // The one failure this function reports itself. The earlier ones are told by the returned
        // status alone, so a caller that shows a message for WriteFailed would show a second one.
        reportWriteFailure(written, "The image file could not be written.", true, 0);
        return ImageExportStatus::WriteFailed;
    }
    return ImageExportStatus::Success;
}

// ---------------------------------------------------------------------------------------------
// Render views
// ---------------------------------------------------------------------------------------------

std::shared_ptr<Vk::RenderView> ApplicationPlatformServices::viewOrCurrent(const std::weak_ptr<Vk::RenderView>& weak)
{
    // A view the caller names is returned untouched if it is still alive; redrawUntil is written
    // only for the fallback below.
    if (std::shared_ptr<Vk::RenderView> view = weak.lock())
        return view;
    // The view of the scene viewport window that has the focus, its redraw forced.
    Vk::SceneViewList* list = app_.renderViews.sceneViews;
    if (list == nullptr)
        return {};
    const std::shared_ptr<Vk::SceneViewEntry> entry = findRenderViewByViewport(*list, list->activeViewport);
    // The entry refers to its view weakly, so the result can be null even when an entry matches
    // the active viewport. Callers have to check it, as selectionTarget and refreshSurfaces do
    // with the view they are given.
    std::shared_ptr<Vk::RenderView> view = entry ? entry->view.lock() : std::shared_ptr<Vk::RenderView>{};
    if (view)
        view->redrawUntil = 0.0;
    return view;
}

bool ApplicationPlatformServices::selectionTarget(const std::shared_ptr<Vk::RenderView>& view,
                                                  ViewSelectionTarget& target)
{
    Vk::SceneViewList* list = app_.renderViews.sceneViews;
    if (!view || list == nullptr)
        return false;
    const std::shared_ptr<Vk::SceneViewEntry> entry = findRenderViewEntry(*list, view.get());
    if (!entry)
        return false;
    // The target is first written here, after all checks, so on false it still holds what the
    // caller put in.
    target.structure = entry->structure;
    // The extent packs both sides into 64 bits, the width in the low half and the height in the
    // high half: 1920 × 1080 is 0x0000043800000780, where 0x780 is 1920 and 0x438 is 1080.
    target.width = static_cast<std::uint32_t>(view->extent & 0xffffffffu);
    target.height = static_cast<std::uint32_t>(view->extent >> 32);
    // Entity 0 is a valid camera, so a negative number stands for none: -1 gives entt::null and 0
    // gives entity 0. The sign has to be tested before the cast to unsigned, which would lose it.
    target.camera = entry->camera < 0 ? entt::entity{entt::null} : entt::entity{static_cast<std::uint32_t>(entry->camera)};
    return true;
}

void ApplicationPlatformServices::refreshSurfaces(const std::shared_ptr<Vk::RenderView>& view)
{
    // Only marks the surfaces as out of date; nothing is rebuilt in this call. A null view, which
    // viewOrCurrent can return, is ignored.
    if (view)
        view->surfacesDirty = 1;
}

bool ApplicationPlatformServices::shiftHeld()
{
    // The context is tested first because GetIO needs a current one; without it Shift counts as
    // not held.
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().KeyShift;
}

// ---------------------------------------------------------------------------------------------
// GUI windows. GUI thread: the list is walked without its mutex.
// ---------------------------------------------------------------------------------------------

namespace {

// An InspectTarget's entity as the windows' atom: the index for kind 0, else none.
entt::entity targetAtom(const InspectTarget& target)
{
    return target.kind == InspectKind::Entity ? entt::entity{target.index} : entt::entity{entt::null};
}

void retargetInspector(UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    // Only a window that is already in the list is pointed at the new target; none is opened for
    // it.
    if (auto* inspector = UI::ImGuiLayerInspector::firstIn(windows))
        inspector->retarget(target);
}

// Works for any window type with a static firstIn and a retarget that takes a structure and an
// atom. The inspector has its own function because its retarget takes the whole target, including
// kinds that targetAtom reduces to no atom.
template <class Window>
void retargetAnalysis(UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    if (auto* window = Window::firstIn(windows))
        window->retarget(target.structure, targetAtom(target));
}

} // namespace

void ApplicationPlatformServices::retargetWindow(InspectionWindow window, const InspectTarget& target)
{
    UI::ImGuiLayerStack& windows = app_.userInterface.layers;
    switch (window) {
    case InspectionWindow::Inspector: retargetInspector(windows, target); break;
    case InspectionWindow::BondValenceSum: retargetAnalysis<UI::ImGuiLayerBVS>(windows, target); break;
    case InspectionWindow::ShapeMeasure: retargetAnalysis<UI::ImGuiLayerCShM>(windows, target); break;
    case InspectionWindow::VisibleSolidAngle: retargetAnalysis<UI::ImGuiLayerVSA>(windows, target); break;
    }
}

void closeRenderImageWindow(UI::ImGuiLayerStack& windows, const std::string& path)
{
    UI::ImGuiLayerRenderImage* window = UI::ImGuiLayerRenderImage::firstIn(windows);
    if (window == nullptr)
        return;
    // The lock covers both the comparison and the request, so the path cannot be changed between
    // them by code that holds the same mutex.
    std::lock_guard hold(window->mutex);
    // A window whose path has changed in the meantime stays open: a call for "a.png" does nothing
    // to a window now set to "b.png". The flag only asks for the close; the window is not removed
    // from the list here.
    if (window->exportSettings.filePath == path)
        window->closeRequested = true;
}

void ApplicationPlatformServices::closeRenderImageWindow(const std::string& path)
{
    ::closeRenderImageWindow(app_.userInterface.layers, path);
}

void ApplicationPlatformServices::abortImageSequence()
{
    auto* window = UI::ImGuiLayerExportImageSequence::firstIn(app_.userInterface.layers);
    // A window that has already ended its sequence put the view back then; the user's view
    // since stays.
    if (window != nullptr && !window->closeRequested) {
        // The view is put back before the close is requested. As closeRequested also marks a
        // sequence that has ended, a second abort finds it set and does not restore the view
        // again.
        window->restoreViewAfterExport();
        window->closeRequested = true;
    }
}
