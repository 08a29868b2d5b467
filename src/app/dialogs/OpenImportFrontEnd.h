// The Qt side of opening and importing files: the "Open Structure...", "Import Structure..." and
// "Import Volumetric Data..." dialogs, their accept handlers, the pool runnables that trigger the
// open and import events on a worker, the large-file question, the message boxes that listeners
// post back to the GUI thread and the queued activation of a document.
#pragma once

#include "actions/ActionServices.h"      // kLargeImportFileBytes
#include "actions/events/FileEvents.h"   // OpenFileEvent, ImportStructureFileEvent, …
#include "app/dialogs/FileDialogs.h"     // StructureFileDialog, VolumetricFileDialog, OpenFileGate
#include "ecs/Dispatcher.h"              // entt::dispatcher
#include "io/import/FormatDescriptor.h"  // FormatId

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class QMessageBox;
class QObject;
class Application;
struct Document;
class Structure;

// Whether the listener may go on with the file at `path` (UTF-8): true at once for files of at
// most 1 GiB (a missing file counts as 0 bytes); for larger ones the question, asked on the GUI
// thread (directly when called there, else by posting it and waiting) and true only for "Yes".
// `quitFlag` is the running pass's quit flag: once it is set, or with no pass running (null),
// large files are declined without a question, because the GUI thread may already be waiting
// for this worker; a wait in progress gives up the same way.
bool checkImportFileSize(const std::string& path, const std::atomic<std::int32_t>* quitFlag);

// The question, set up but not shown: warning icon, Yes and No, No the default.
std::unique_ptr<QMessageBox> makeLargeFileQuestion();

// Where the runnables deliver their events: the dispatcher they trigger on, and the gate that the
// Application closes before it dies (a runnable finds it closed and does nothing).
struct FileEventTarget
{
    entt::dispatcher* dispatcher = nullptr;
    std::shared_ptr<OpenFileGate> gate;
};
FileEventTarget fileEventTarget(Application& app);

// Accept handlers (GUI thread): one job on the file-job pool per file, in the given order,
// each triggering its event on a worker with the path as UTF-8 and the format; opened files are
// shown in the order given, however their reads end. No files, nothing.
void acceptOpenStructureFiles(const FileEventTarget& target, const QStringList& files, FormatId format);
void acceptImportStructureFiles(const FileEventTarget& target, const std::weak_ptr<Document>& document,
                                const QStringList& files, FormatId format);
void acceptImportVolumetricFiles(const FileEventTarget& target, const std::weak_ptr<Structure>& structure,
                                 const QStringList& files, FormatId format);

// Dialog functors (GUI thread, from the event loop): each creates its dialog without a parent,
// connects its accept handler with `context` as the connection's context, deletes the dialog on
// close and opens it window-modally without waiting. Answers the dialog for its caller to watch.
StructureFileDialog* showOpenStructureFileDialog(QObject* context, FileEventTarget target);
StructureFileDialog* showImportStructureFileDialog(QObject* context, FileEventTarget target,
                                                   std::weak_ptr<Document> document);
VolumetricFileDialog* showImportVolumetricDataFileDialog(QObject* context, FileEventTarget target,
                                                         std::weak_ptr<Structure> structure);

// Message functors: posted to the GUI thread without waiting; each shows one box with its text
// ("Quorvin – Fatal Error!" or "Quorvin – Warning!"). Nothing is shown while no GUI exists.
void postFatalErrorBox(std::string text);
void postWarningBox(std::string text);

