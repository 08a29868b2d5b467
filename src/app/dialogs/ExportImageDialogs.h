// The file dialogs of image export: "Save Image..." for the File menu's export of the view and
// for the Render Image window's file name, and "Open Output Folder..." for the image-sequence
// window. Opened on the GUI thread from the event loop by the listeners of the show-dialog events;
// each hands the chosen path on.
#pragma once

#include "actions/events/ImageExportEvents.h"  // ShowExportImageDialogEvent, RenderImageEvent, …
#include "app/dialogs/FileDialogs.h"           // SaveImageDialog, OutputFolderDialog
#include "ecs/Dispatcher.h"                    // entt::dispatcher

#include <QStringList>

#include <mutex>

class QObject;
class Application;

namespace Tolmerand::UI {
class ImGuiLayerStack;
}

// The queue an accepted export appends its RenderImageEvent to, and the mutex that guards it.
struct RenderImageQueue
{
    std::recursive_mutex* mutex = nullptr;
    entt::dispatcher* dispatcher = nullptr;
};
RenderImageQueue renderImageQueue(Application& app);

// "Save Image...", PNG only for the transparent background (mode 2), the suggested name selected.
// Accepted with a file: one RenderImageEvent {structure, first file, background mode, axes mode,
// every later field 0} is queued under the mutex. Cancelled: nothing.
SaveImageDialog* showExportImageDialog(QObject* context, ShowExportImageDialogEvent request, RenderImageQueue queue);
void acceptExportImage(const QStringList& files, const ShowExportImageDialogEvent& request,
                       const RenderImageQueue& queue);

// "Save Image..." for the Render Image window (kind 49), PNG only as the request says. Accepted
// with a file, the first such window of `windows` gets it as its file path, under the window's
// mutex; no window, no change.
SaveImageDialog* showSaveRenderedImageDialog(QObject* context, Tolmerand::UI::ImGuiLayerStack& windows,
                                             const ShowSaveRenderedImageDialogEvent& request);
void acceptRenderedImagePath(Tolmerand::UI::ImGuiLayerStack& windows, const QStringList& files);

// "Open Output Folder...", a folder chooser starting in the request's folder. Accepted with a
// folder, the first image-sequence window (kind 50) of `windows` gets it as its output folder,
// under the window's mutex; no window, no change.
OutputFolderDialog* showOutputFolderDialog(QObject* context, Tolmerand::UI::ImGuiLayerStack& windows,
                                           const ShowOutputFolderDialogEvent& request);
void acceptOutputFolder(Tolmerand::UI::ImGuiLayerStack& windows, const QStringList& folders);
