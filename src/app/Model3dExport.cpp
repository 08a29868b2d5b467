// Sending a structure's 3D model to a file or the clipboard.
#include "app/Model3dExport.h"

#include <QClipboard>       // QClipboard::setMimeData
#include <QDir>             // the clipboard file's folder
#include <QGuiApplication>  // QGuiApplication::clipboard
#include <QMimeData>        // the clipboard's formats
#include <QUrl>             // the file's address

#include "app/DrawnModel3dScene.h"  // writeDrawnModel3d
#include "base/AtomicFile.h"     // writeFileAtomically, logWriteFailure
#include "base/Notifications.h"  // addNotification
#include "scene/Structure.h"         // Structure

namespace {

void reportTooLarge()
{
    Toast toast;
    toast.type = ToastType::Error;
    toast.text = "3D model too large.";
    toast.durationMs = 5000;
    addNotification(std::move(toast));
}

// Shared by the file and clipboard paths, so the size toast comes from one place. The locked
// pointer keeps the structure alive until the model is written, even if its last other owner lets
// go meanwhile. A structure that is already gone gives NoStructure without a toast.
Model3dStatus writeOf(const std::weak_ptr<Structure>& weak, Model3dFormat format, std::vector<char>& bytes)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return Model3dStatus::NoStructure;
    const Model3dStatus status = writeDrawnModel3d(structure, format, bytes);
    if (status == Model3dStatus::TooLarge)
        reportTooLarge();
    return status;
}

} // namespace

SaveFileDialogRequest model3dSaveRequest(const std::weak_ptr<Structure>& structure)
{
    SaveFileDialogRequest request;
    request.title = "Export 3D Model...";
    request.nameFilters = {kGlbNameFilter, kUsdaNameFilter};
    request.notify = true;
    request.suffixFromFilter = true;
    // Captures the weak pointer, so an open dialog does not keep the structure alive. Every status
    // but Ok becomes false here; the toast for TooLarge has been added by then.
    request.makeBytes = [structure](const std::string& path, const std::string& nameFilter, std::vector<char>& bytes) {
        return writeOf(structure, model3dFormatFor(path, nameFilter), bytes) == Model3dStatus::Ok;
    };
    return request;
}

// QByteArray copies the bytes, so the vector may go once this returns. The object has no parent:
// the caller must delete it or hand it to something that takes ownership.
QMimeData* model3dMimeData(const std::vector<char>& bytes, Model3dFormat format, const std::string& file)
{
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(format == Model3dFormat::Usda ? kUsdaMimeType : kGlbMimeType),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!file.empty())
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    return data;
}

Model3dStatus copyModel3dToClipboard(const std::weak_ptr<Structure>& structure, Model3dFormat format,
                                     const std::string& cacheDirectory)
{
    std::vector<char> bytes;
    const Model3dStatus status = writeOf(structure, format, bytes);
    if (status != Model3dStatus::Ok)
        return status;
    // The file beside the bytes: programs that paste files (file managers, Blender's import
    // through a path) take the uri-list. Without a writable cache only the bytes go.
    std::string file;
    if (!cacheDirectory.empty()) {
        const QDir folder(QDir(QString::fromStdString(cacheDirectory)).filePath(QStringLiteral("Clipboard")));
        // The name is fixed for each format, so a new copy replaces the previous file instead of
        // filling the cache. With "/c" as the cache directory, the path is "/c/Clipboard/Model"
        // plus the format's extension.
        const std::string path =
            folder.filePath(QStringLiteral("Model") + QString::fromLatin1(model3dExtension(format))).toStdString();
        FileWriteOptions options;
        options.createFolders = true;
        const FileWriteResult written = writeFileAtomically(path, std::string_view(bytes.data(), bytes.size()), options);
        if (written)
            file = path;
        else
            logWriteFailure(written);   // the bytes still go to the clipboard
    }
    // The cast gives null when there is no application object or only a QCoreApplication, and the
    // clipboard needs a GUI application. The returned status then still speaks of the writing
    // alone.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                         : nullptr;
    // QClipboard takes ownership of the mime data, so it is built only where a clipboard exists to
    // receive it.
    if (clipboard != nullptr)
        clipboard->setMimeData(model3dMimeData(bytes, format, file));
    return status;
}

void export3dModel(const std::weak_ptr<Structure>& structure, Model3dDestination destination,
                   const std::function<void(SaveFileDialogRequest)>& postSave, const std::string& cacheDirectory)
{
    // Keeps a save dialog from opening for a structure that is already gone. It may still expire
    // while the dialog is open, which is why writeOf locks it again.
    if (structure.expired())
        return;
    switch (destination) {
    case Model3dDestination::File:
        if (postSave)
            postSave(model3dSaveRequest(structure));
        return;
    case Model3dDestination::ClipboardGlb:
        (void)copyModel3dToClipboard(structure, Model3dFormat::Glb, cacheDirectory);
        return;
    case Model3dDestination::ClipboardUsda:
        (void)copyModel3dToClipboard(structure, Model3dFormat::Usda, cacheDirectory);
        return;
    }
}
