// The open and import front end. Index:
//   large-file question   checkImportFileSize and its box
//   runnables             the accept handlers' pool work
//   dialogs               the three dialog functors
//   messages              boxes posted to the GUI thread, queued activation
#include "app/dialogs/OpenImportFrontEnd.h"

#include "app/Application.h"      // Application
#include "actions/ShowingOrder.h"  // ShowingOrder
#include "base/FatalError.h"  // showFatalError, showWarning
#include "base/PoolJobs.h"    // startFileJob

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

// ---------------------------------------------------------------------------------------------
// large-file question

std::unique_ptr<QMessageBox> makeLargeFileQuestion()
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, QStringLiteral("Warning: Extremely Large File"),
        QStringLiteral("The selected file exceeds the recommended maximum file size of 1 GiB."),
        QMessageBox::Yes | QMessageBox::No);
    box->setInformativeText(QStringLiteral("Loading such large datasets may freeze the system or cause the program "
                                           "to crash. Proceeding is at your own risk.\n\nDo you still want to load "
                                           "this file?"));
    box->setDefaultButton(QMessageBox::No);
    return box;
}

namespace {

bool askLargeFileQuestion()
{
    return makeLargeFileQuestion()->exec() == QMessageBox::Yes;
}

bool quitting(const std::atomic<std::int32_t>* quitFlag)
{
    return quitFlag == nullptr || quitFlag->load() != 0;
}

// The answer of a question posted from a worker; shared, so that a worker that stops waiting
// leaves the box a place to write to.
struct PendingAnswer
{
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool yes = false;
    bool abandoned = false;   // the worker stopped waiting: no question any more
};

} // namespace

bool checkImportFileSize(const std::string& path, const std::atomic<std::int32_t>* quitFlag)
{
    const QFileInfo info(QString::fromStdString(path));
    if (info.size() <= kLargeImportFileBytes)
        return true;
    QCoreApplication* receiver = QCoreApplication::instance();
    if (receiver == nullptr || quitting(quitFlag))
        return false;
    if (QThread::currentThread() == receiver->thread())
        return askLargeFileQuestion();

    // Not a blocking queued call: shutdown waits for pool work after the event loop stopped,
    // and a worker blocked on a box that can no longer open would hold it up forever. The
    // worker waits in steps and gives up (No) as soon as the quit flag is set.
    auto pending = std::make_shared<PendingAnswer>();
    QMetaObject::invokeMethod(
        receiver,
        [pending] {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->abandoned)
                    return;
            }
            const bool yes = askLargeFileQuestion();
            std::lock_guard lock(pending->mutex);
            pending->answered = true;
            pending->yes = yes;
            pending->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    while (!pending->answered) {
        if (quitting(quitFlag)) {
            pending->abandoned = true;
            return false;
        }
        pending->done.wait_for(lock, std::chrono::milliseconds(50));
    }
    return pending->yes;
}

// ---------------------------------------------------------------------------------------------
// runnables

FileEventTarget fileEventTarget(Application& app)
{
    return {&app.dispatcher, app.openFileGate};
}

namespace {

// A file dropped unread still gives up its place, so that the ones after it are shown.
void giveUpPlace(const OpenFileEvent& event)
{
    if (event.order)
        event.order->markDone(event.place);
}
template <class Event>
void giveUpPlace(const Event&)
{
}

// One runnable per file, its event made here in the files' order; each holds copies of what it
// needs, so that none depends on the dialog.
// The gate is held shared while the listener runs: the Application waits for it before it dies.
template <class MakeEvent>
void startFileRunnables(const FileEventTarget& target, const QStringList& files, MakeEvent makeEvent)
{
    if (target.dispatcher == nullptr || !target.gate)
        return;
    for (const QString& file : files) {
        auto event = std::make_shared<decltype(makeEvent(std::string()))>(makeEvent(file.toStdString()));
        const bool started = startFileJob(event->path, [dispatcher = target.dispatcher, gate = target.gate, event] {
            std::shared_lock lock(gate->mutex);
            if (gate->open)
                dispatcher->trigger(std::move(*event));
            else
                giveUpPlace(*event);
        });
        if (!started)
            giveUpPlace(*event);   // the files after it are still shown
    }
}

} // namespace

void acceptOpenStructureFiles(const FileEventTarget& target, const QStringList& files, FormatId format)
{
    // Read at the same time, shown in the order selected.
    const auto order = std::make_shared<ShowingOrder>(static_cast<std::size_t>(files.size()));
    std::size_t place = 0;   // the events are made here, in the order of the files
    startFileRunnables(target, files, [format, order, &place](std::string path) {
        return OpenFileEvent{std::move(path), format, order, place++};
    });
}

void acceptImportStructureFiles(const FileEventTarget& target, const std::weak_ptr<Document>& document,
                                const QStringList& files, FormatId format)
{
    startFileRunnables(target, files, [document, format](std::string path) {
        return ImportStructureFileEvent{document, std::move(path), format};
    });
}

void acceptImportVolumetricFiles(const FileEventTarget& target, const std::weak_ptr<Structure>& structure,
                                 const QStringList& files, FormatId format)
{
    startFileRunnables(target, files, [structure, format](std::string path) {
        return ImportVolumetricDataEvent{structure, std::move(path), format};
    });
}

// ---------------------------------------------------------------------------------------------
// dialogs

namespace {

template <class Dialog, class Accept>
Dialog* openFileDialog(QObject* context, const QString& title, Accept accept)
{
    auto* dialog = new Dialog(title);
    QObject::connect(dialog, &QDialog::accepted, context,
                     [dialog, accept] { accept(dialog->selectedFiles(), dialog->selectedFormat()); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace

StructureFileDialog* showOpenStructureFileDialog(QObject* context, FileEventTarget target)
{
    return openFileDialog<StructureFileDialog>(
        context, QStringLiteral("Open Structure..."),
        [target](const QStringList& files, FormatId format) { acceptOpenStructureFiles(target, files, format); });
}

StructureFileDialog* showImportStructureFileDialog(QObject* context, FileEventTarget target,
                                                   std::weak_ptr<Document> document)
{
    return openFileDialog<StructureFileDialog>(
        context, QStringLiteral("Import Structure..."),
        [target, document = std::move(document)](const QStringList& files, FormatId format) {
            acceptImportStructureFiles(target, document, files, format);
        });
}

VolumetricFileDialog* showImportVolumetricDataFileDialog(QObject* context, FileEventTarget target,
                                                         std::weak_ptr<Structure> structure)
{
    return openFileDialog<VolumetricFileDialog>(
        context, QStringLiteral("Import Volumetric Data..."),
        [target, structure = std::move(structure)](const QStringList& files, FormatId format) {
            acceptImportVolumetricFiles(target, structure, files, format);
        });
}

// ---------------------------------------------------------------------------------------------
// messages

namespace {

template <class Show>
void postToGuiThread(Show show)
{
    QCoreApplication* receiver = QCoreApplication::instance();
    if (receiver != nullptr)
        QMetaObject::invokeMethod(receiver, std::move(show), Qt::QueuedConnection);
}

} // namespace

void postFatalErrorBox(std::string text)
{
    postToGuiThread([text = std::move(text)] { showFatalError(text); });
}

void postWarningBox(std::string text)
{
    postToGuiThread([text = std::move(text)] { showWarning(text); });
}

