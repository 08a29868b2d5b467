// The shell's file dialogs. Index:
//   dialog classes     common set-up of every dialog
//   load and save      openers and accept handlers of the generic dialogs
//   save image         name filters by writable format
//   command-line files the runnables of the command line's files
#include "app/dialogs/FileDialogs.h"

#include "actions/ShowingOrder.h"  // ShowingOrder

#include "app/Application.h"         // Application
#include "app/dialogs/NameOnlyFileIconProvider.h"  // nameOnlyFileIconProvider
#include "base/AppDirectories.h" // isStoredRegularFile
#include "base/AtomicFile.h"     // writeFileAtomically
#include "base/Logging.h"        // logCategoryApp
#include "base/Notifications.h"  // addNotification
#include "base/PoolJobs.h"       // startFileJob

#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>

// ---------------------------------------------------------------------------------------------
// dialog classes

namespace {

void setUpDialog(QFileDialog& dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    // Qt's dialog types its entries by reading those whose name says nothing (a /proc file can
    // block it for ever); this provider never opens one.
    dialog.setIconProvider(&nameOnlyFileIconProvider());
}

QStringList toQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// Tests the caller's flag, so handlers need no branch per outcome. With the flag off the toast is
// neither listed nor logged.
void notify(bool on, ToastType type, const char* text)
{
    if (!on)
        return;
    Toast toast;
    toast.text = text;
    toast.type = type;
    toast.durationMs = 5000;
    addNotification(std::move(toast));
}

} // namespace

LoadFileDialog::LoadFileDialog(const QString& title) : QFileDialog(nullptr, title, QString(), QString())
{
    setUpDialog(*this);
}

SaveFileDialog::SaveFileDialog(const QString& title) : QFileDialog(nullptr, title, QString(), QString())
{
    setUpDialog(*this);
}

// Applies the current filter once by hand, because filterSelected reports only later choices. The
// name filters must therefore be set before this is called.
void SaveFileDialog::followFilterSuffix()
{
    const auto follow = [this](const QString& filter) { setDefaultSuffix(nameFilterSuffix(filter)); };
    follow(selectedNameFilter());
    connect(this, &QFileDialog::filterSelected, this, follow);
}

// Scans from the first "*." to the first character that is not a letter or digit. In "JPEG File
// (*.jpg *.jpeg)" the pattern starts at index 11, the scan runs from 13 to 16, and mid(13, 3)
// gives "jpg". A pattern "*.tar.gz" gives "tar", and "*.*" or a plain "*" gives an empty text.
QString nameFilterSuffix(const QString& filter)
{
    const qsizetype open = filter.indexOf(QLatin1String("*."));
    if (open < 0)
        return {};
    qsizetype end = open + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber())
        ++end;
    return filter.mid(open + 2, end - open - 2);
}

SaveImageDialog::SaveImageDialog(const QString& title) : QFileDialog(nullptr, title, QString(), QString())
{
    setUpDialog(*this);
}

OutputFolderDialog::OutputFolderDialog(const QString& title) : QFileDialog(nullptr, title, QString(), QString())
{
    setUpDialog(*this);
}

StructureFileDialog::StructureFileDialog(const QString& title, bool volumetric)
    : QFileDialog(nullptr, title, QString(), QString())
{
    setUpDialog(*this);
    createFileImporter(importer, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The lists filters and formats run in parallel: entry i of one belongs to entry i of the
    // other, and selectedFormat relies on it. Both have to come from the same side, volumetric or
    // structure.
    filters = splitNameFilters(volumetric ? importer.volumetricFilter : importer.structureFilter);
    formats = volumetric ? importer.volumetricFilterFormats : importer.structureFilterFormats;
    setNameFilters(filters);
}

FormatId StructureFileDialog::selectedFormat() const
{
    // Looks the filter up by its text, so of two identical entries the first one wins. The size
    // test covers a format list that is shorter than the filter list.
    const qsizetype index = filters.indexOf(selectedNameFilter());
    if (index < 0 || static_cast<std::size_t>(index) >= formats.size())
        return 0;
    return formats[static_cast<std::size_t>(index)];
}

QStringList splitNameFilters(const std::string& filterText)
{
    // Dropping empty parts would shift later entries against their formats: "A||B" stays three
    // entries, so B keeps index 2. An empty text gives one empty entry, not an empty list.
    return QString::fromStdString(filterText).split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// ---------------------------------------------------------------------------------------------
// load and save

void acceptLoadFile(const QStringList& selected, const LoadFileDialogRequest& request)
{
    if (selected.isEmpty())
        return;  // nothing chosen, nothing read
    const QString path = selected.first();
    // The callback sees the path before the file is touched and can refuse it by returning false.
    // Without a callback every path goes on.
    if (request.onChosen && !request.onChosen(path.toStdString())) {
        notify(request.notify, ToastType::Error, "File could not be loaded.");
        return;
    }
    // Read here on the GUI thread: a pipe, a device or a kernel file could block it for ever.
    if (!isStoredRegularFile(path.toStdString())) {
        qCWarning(logCategoryApp()).noquote() << "Not opened, because it is not a regular file:" << path;
        notify(request.notify, ToastType::Error, "File could not be loaded.");
        return;
    }
    QFile file(path);
    // Kept apart from bytes, since an empty file is a successful read with no bytes.
    bool read = false;
    std::vector<char> bytes;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        // readAll answers empty on a read error too; only an empty file may be empty.
        if (file.error() == QFileDevice::NoError) {
            bytes.assign(all.begin(), all.end());
            read = true;
        }
        file.close();
    }
    if (!read) {
        qCWarning(logCategoryApp()).noquote() << "Failed to open file for reading:" << path;
        notify(request.notify, ToastType::Error, "File could not be loaded.");
        return;
    }
    // An import that rejects the content is a failure, not a load.
    if (request.onLoaded && !request.onLoaded(std::move(bytes))) {
        notify(request.notify, ToastType::Error, "File could not be loaded.");
        return;
    }
    notify(request.notify, ToastType::Success, "File successfully loaded.");
}

void acceptSaveFile(const QStringList& selected, const std::vector<char>& bytes, bool notifyUser,
                    const std::function<void(const std::string& path)>& onSaved)
{
    if (selected.isEmpty()) {
        notify(notifyUser, ToastType::Error, "File could not be saved.");
        return;
    }
    const std::string path = selected.first().toStdString();
    // Only a file that is completely on disk replaces the old one; a failure leaves that as it was.
    const FileWriteResult written = writeFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
    if (!written) {
        reportSaveFailure(written, notifyUser);
        return;
    }
    // Called only after the write succeeded, and before the success toast is added.
    if (onSaved)
        onSaved(path);
    notify(notifyUser, ToastType::Success, "File successfully saved.");
}

void showLoadFileDialog(Application& app, LoadFileDialogRequest request)
{
    const QString title =
        request.title.empty() ? QStringLiteral("Load File...") : QString::fromStdString(request.title);
    auto* dialog = new LoadFileDialog(title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.nameFilters.empty())
        dialog->setNameFilters(toQStringList(request.nameFilters));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The title and filters are read above because this capture moves request into the handler.
    // With the main window as context, the connection ends when that window is destroyed.
    QObject::connect(dialog, &QDialog::accepted, app.mainWindow(),
                     [dialog, request = std::move(request)] { acceptLoadFile(dialog->selectedFiles(), request); });
    dialog->open();
}

void showSaveFileDialog(Application& app, SaveFileDialogRequest request)
{
    const QString title =
        request.title.empty() ? QStringLiteral("Save File...") : QString::fromStdString(request.title);
    auto* dialog = new SaveFileDialog(title);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The bytes live in the dialog, not in the handler's capture: the handler is a non-mutable
    // lambda, and makeBytes needs to write to them.
    dialog->bytes = std::move(request.bytes);
    if (!request.nameFilters.empty())
        dialog->setNameFilters(toQStringList(request.nameFilters));
    if (request.suffixFromFilter)
        dialog->followFilterSuffix();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool notifyUser = request.notify;
    QObject::connect(dialog, &QDialog::accepted, app.mainWindow(),
                     [dialog, notifyUser, onSaved = std::move(request.onSaved), makeBytes = std::move(request.makeBytes)] {
        const QStringList selected = dialog->selectedFiles();
        // At this point makeBytes knows the chosen path and filter and can fill the bytes; if it
        // returns false, nothing is written. With an empty selection it is skipped and
        // acceptSaveFile handles the case.
        if (makeBytes && !selected.isEmpty() &&
            !makeBytes(selected.first().toStdString(), dialog->selectedNameFilter().toStdString(), dialog->bytes))
            return;
        acceptSaveFile(selected, dialog->bytes, notifyUser, onSaved);
    });
    dialog->open();
}

// ---------------------------------------------------------------------------------------------
// save image

QStringList imageNameFilters(const QList<QByteArray>& formats, bool pngOnly)
{
    // The order is fixed here and does not follow that of formats. For bmp, jpeg and png with
    // pngOnly off, the result is PNG, JPEG, Bitmap; jpg and jpeg together still give one entry.
    QStringList filters;
    if (formats.contains("png"))
        filters << QStringLiteral("Portable Network Graphics File (*.png *.PNG)");
    if (pngOnly)
        return filters;
    if (formats.contains("jpg") || formats.contains("jpeg"))
        filters << QStringLiteral("JPEG File (*.jpg *.jpeg *.JPG *.JPEG)");
    if (formats.contains("bmp"))
        filters << QStringLiteral("Bitmap File (*.bmp *.BMP)");
    if (formats.contains("pbm"))
        filters << QStringLiteral("Portable Bitmap File (*.pbm *.PBM)");
    if (formats.contains("pgm"))
        filters << QStringLiteral("Portable Graymap File (*.pgm *.PGM)");
    if (formats.contains("ppm"))
        filters << QStringLiteral("Portable Pixmap File (*.ppm *.PPM)");
    return filters;
}

SaveImageDialog* showSaveImageDialog(bool pngOnly)
{
    // Returned without a parent, unopened and without delete-on-close, so the caller owns it until
    // it sets that attribute and opens it.
    auto* dialog = new SaveImageDialog(QStringLiteral("Save Image..."));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(imageNameFilters(QImageWriter::supportedImageFormats(), pngOnly));
    return dialog;
}

// ---------------------------------------------------------------------------------------------
// command-line files

void openFileOnWorker(Application& app, const std::shared_ptr<OpenFileGate>& gate, const OpenFileEvent& event)
{
    // A shared lock lets several workers load at once, while closing the gate exclusively has to
    // wait for them.
    std::shared_lock lock(gate->mutex);
    // The gate has to be tested first: once it is closed the Application may be gone, so app may
    // be touched only after the gate was found open under this lock.
    if (!gate->open || app.vulkan.quitRequested.load()) {
        if (event.order)
            event.order->markDone(event.place);
        return;
    }
    // Held while the listener loads the file: the Application waits for it.
    OpenFileEvent copy = event;
    // The listeners run at once on this worker thread, so the lock is held until they return.
    app.dispatcher.trigger(std::move(copy));
}

void startOpenFileRunnables(Application& app, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Read at the same time, shown in the order given.
    const auto order = std::make_shared<ShowingOrder>(static_cast<std::size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        OpenFileEvent event{paths[i].toStdString(), 0, order, static_cast<std::size_t>(i)};
        // Copied because the capture below moves event, while the path is needed as an argument of
        // the same call.
        const std::string path = event.path;
        // The job shares ownership of the gate, so the gate outlives the Application, which is
        // held only by reference. If the job for the second of three files cannot start, place 1
        // is marked done here and the third does not wait for it.
        if (!startFileJob(path, [&app, gate = app.openFileGate, event = std::move(event)] {
                openFileOnWorker(app, gate, event);
            }))
            order->markDone(static_cast<std::size_t>(i));   // the files after it are still shown
    }
}
