/*
 * Opens file dialogs without blocking and, once one is accepted, passes the first chosen path on.
 * An export path goes into a RenderImageEvent that is queued on a dispatcher; the other two paths
 * are written into the settings of an open window. Each show function connects its dialog to an
 * accept function that takes a plain list of paths. The target window is looked up at accept time,
 * because it may have closed while the dialog was open.
 */
#include "app/dialogs/ExportImageDialogs.h"

#include "app/Application.h"               // Application
#include "ui/settings/ImGuiLayerRenderImage.h"      // ImGuiLayerRenderImage
#include "ui/settings/RenderImageSequenceDialog.h"  // RenderImageSequenceDialog

#include <mutex>
#include <utility>

namespace {

// Preselects the name, connects the handler with `context`, deletes the dialog on close and
// opens it without waiting.
template <class Accept>
SaveImageDialog* openSaveImageDialog(QObject* context, bool pngOnly, const std::string& suggestedFileName,
                                     Accept accept)
{
    SaveImageDialog* dialog = showSaveImageDialog(pngOnly);
    if (!suggestedFileName.empty())
        dialog->selectFile(QString::fromStdString(suggestedFileName));
    // Deletion on close is deferred to the event loop, so the captured dialog is still valid while
    // accepted is emitted. If context is destroyed first, the connection goes with it and accept
    // never runs.
    QObject::connect(dialog, &QDialog::accepted, context, [dialog, accept] { accept(dialog->selectedFiles()); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace

RenderImageQueue renderImageQueue(Application& app)
{
    // Points into app, so the result must not be used after app is destroyed.
    return {&app.dispatcherMutex, &app.dispatcher};
}

void acceptExportImage(const QStringList& files, const ShowExportImageDialogEvent& request,
                       const RenderImageQueue& queue)
{
    // A default-constructed queue has null pointers; the request is then dropped.
    if (files.isEmpty() || queue.mutex == nullptr || queue.dispatcher == nullptr)
        return;
    RenderImageEvent event;
    event.structure = request.structure;
    event.path = files.first().toStdString();
    event.backgroundMode = request.backgroundMode;
    event.axesMode = request.axesMode;
    // The event is complete before the lock is taken, so the mutex covers only the enqueue.
    // Listeners run later, when the queue is delivered.
    std::lock_guard lock(*queue.mutex);
    queue.dispatcher->enqueue<RenderImageEvent>(std::move(event));
}

SaveImageDialog* showExportImageDialog(QObject* context, ShowExportImageDialogEvent request, RenderImageQueue queue)
{
    const bool pngOnly = request.backgroundMode == 2;
    // Copied because the capture below moves request; a reference to its name would see a
    // moved-from string.
    const std::string suggested = request.suggestedName;
    return openSaveImageDialog(context, pngOnly, suggested,
                               [request = std::move(request), queue](const QStringList& files) {
                                   acceptExportImage(files, request, queue);
                               });
}

void acceptRenderedImagePath(Tolmerand::UI::ImGuiLayerStack& windows, const QStringList& files)
{
    if (files.isEmpty())
        return;
    Tolmerand::UI::ImGuiLayerRenderImage* window = Tolmerand::UI::ImGuiLayerRenderImage::firstIn(windows);
    if (window == nullptr)
        return;
    std::lock_guard lock(window->mutex);
    window->exportSettings.filePath = files.first().toStdString();
}

SaveImageDialog* showSaveRenderedImageDialog(QObject* context, Tolmerand::UI::ImGuiLayerStack& windows,
                                             const ShowSaveRenderedImageDialogEvent& request)
{
    // The handler keeps this pointer, so the stack must live as long as the connection to context.
    Tolmerand::UI::ImGuiLayerStack* list = &windows;
    return openSaveImageDialog(context, request.pngOnly != 0, request.fileName,
                               [list](const QStringList& files) { acceptRenderedImagePath(*list, files); });
}

void acceptOutputFolder(Tolmerand::UI::ImGuiLayerStack& windows, const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    Tolmerand::UI::RenderImageSequenceDialog* window = Tolmerand::UI::RenderImageSequenceDialog::firstIn(windows);
    if (window == nullptr)
        return;
    std::lock_guard lock(window->mutex);
    window->sequenceSettings.outputFolder = folders.first().toStdString();
}

OutputFolderDialog* showOutputFolderDialog(QObject* context, Tolmerand::UI::ImGuiLayerStack& windows,
                                           const ShowOutputFolderDialogEvent& request)
{
    auto* dialog = new OutputFolderDialog(QStringLiteral("Open Output Folder..."));
    dialog->setDirectory(QString::fromStdString(request.folder));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Tolmerand::UI::ImGuiLayerStack* list = &windows;
    QObject::connect(dialog, &QDialog::accepted, context,
                     [dialog, list] { acceptOutputFolder(*list, dialog->selectedFiles()); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
