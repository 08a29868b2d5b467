// The Qt file dialogs of the shell, opened on the GUI thread outside any frame as
// non-blocking window-modal dialogs that delete themselves when they close; and the
// runnables that open the command line's files once the renderer is up.
#pragma once

#include "actions/events/FileEvents.h"  // LoadFileDialogRequest, SaveFileDialogRequest
#include "io/import/driver/FileImporter.h"     // FileImporter, FormatId

#include <QFileDialog>
#include <QStringList>

#include <shared_mutex>
#include <string>
#include <vector>

class Application;

class LoadFileDialog : public QFileDialog
{
public:
    explicit LoadFileDialog(const QString& title);
};

class SaveFileDialog : public QFileDialog
{
public:
    explicit SaveFileDialog(const QString& title);
    // The default suffix follows the selected name filter from now on (nameFilterSuffix).
    void followFilterSuffix();
    std::vector<char> bytes;  // written by the accept handler
};

class SaveImageDialog : public QFileDialog
{
public:
    explicit SaveImageDialog(const QString& title);
    QStringList suggestions;  // for its opener
};

class OutputFolderDialog : public QFileDialog
{
public:
    explicit OutputFolderDialog(const QString& title);
    QString folder;
};

class StructureFileDialog : public QFileDialog
{
public:
    // Any number of existing files; the importer's filters become the name filters.
    explicit StructureFileDialog(const QString& title, bool volumetric = false);
    // The FormatId of the selected name filter; 0 when it is not one of the list.
    FormatId selectedFormat() const;

    FileImporter importer;
    QStringList filters;            // the importer's filter entries, in its order
    std::vector<FormatId> formats;  // the importer's FormatId of each entry
};

// The volumetric-data dialog: the same set-up on the volumetric formats.
class VolumetricFileDialog : public StructureFileDialog
{
public:
    explicit VolumetricFileDialog(const QString& title) : StructureFileDialog(title, true) {}
};

// Open the dialogs (GUI thread, from the event loop). The accept connections use the
// application's main window as their context.
void showLoadFileDialog(Application& app, LoadFileDialogRequest request);
void showSaveFileDialog(Application& app, SaveFileDialogRequest request);
// Sets up the save-image dialog; its opener selects a name, connects and opens it.
SaveImageDialog* showSaveImageDialog(bool pngOnly);

// The accept handlers, apart from the dialogs.
void acceptLoadFile(const QStringList& selected, const LoadFileDialogRequest& request);
void acceptSaveFile(const QStringList& selected, const std::vector<char>& bytes, bool notify,
                    const std::function<void(const std::string& path)>& onSaved = {});
// The save-image name filters for the formats Qt can write (lower-case names).
QStringList imageNameFilters(const QList<QByteArray>& writableFormats, bool pngOnly);
// The extension of a name filter's first "*.ext" pattern ("glb" of "glTF Binary (*.glb)"); empty
// when it has none.
QString nameFilterSuffix(const QString& filter);
// Splits a filter text at every "|" (empty parts kept).
QStringList splitNameFilters(const std::string& filterText);

// Closed by the Application before it dies: runnables waiting for the renderer give up,
// and one that is triggering an event finishes first.
struct OpenFileGate
{
    std::shared_mutex mutex;
    bool open = true;
};

// Starts one openFileOnWorker job per path on the file-job pool; the files are shown
// in the order of `paths`, however their reads end.
void startOpenFileRunnables(Application& app, const QStringList& paths);
// The runnable's body: triggers OpenFileEvent at once, also while the renderer is still being
// made (the listener reads the file and then waits for the renderer to show it). Nothing once
// the application quits or is gone, but the event's place in its order is given up.
void openFileOnWorker(Application& app, const std::shared_ptr<OpenFileGate>& gate, const OpenFileEvent& event);
