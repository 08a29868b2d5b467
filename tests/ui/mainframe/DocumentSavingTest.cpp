// Saving a document: into its own program file atomically, through the save dialog for a new
// one or on "Save File As…", and a failed write keeps the document modified.
#include "ui/mainframe/DocumentSaving.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "MainFrameFixture.h"
#include "actions/events/FileEvents.h"
#include "base/Notifications.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "common/FullFileSystem.h"
#include "common/DocumentFile.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "settings/RendererSettings.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace Tolmerand::UI;
using mainframe_test::Frame;

namespace {

// Keeps the last save-dialog request, as the dialog gets it.
struct KeepRequest {
    SaveFileDialogRequest last;
    void on(ShowSaveFileDialogEvent& event) { last = event.request; }
};

} // namespace

TEST(DocumentSaving, OwnFileNewDocumentSaveAsAndFailedWrite)
{
    Frame f;
    f.recorder.bind<ShowSaveFileDialogEvent>(f.dispatcher);
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / "document-saving";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    (void)addNewStructure(*document);

    // A new document asks for its file; nothing is written, it stays modified.
    document->modified = true;
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::AskedForFile);
    f.deliver();
    EXPECT_EQ(f.recorder.count<ShowSaveFileDialogEvent>(), 1);
    EXPECT_TRUE(document->modified);

    // Its own ".jqvn" file: written in place, no longer modified.
    document->path = dir / "quartz.jqvn";
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::Saved);
    EXPECT_TRUE(fs::file_size(document->path) > 0);
    EXPECT_FALSE(document->isModified());

    // "Save File As…" asks again although the document has a file.
    EXPECT_EQ(saveDocumentAs(f.context, document), SaveStatus::AskedForFile);
    f.deliver();
    EXPECT_EQ(f.recorder.count<ShowSaveFileDialogEvent>(), 2);

    // A folder that cannot be made (a file stands in its place): the write fails and the
    // document keeps its changes.
    std::ofstream(dir / "plain") << "x";
    document->modified = true;
    document->path = dir / "plain" / "quartz.qvn";
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::WriteFailed);
    EXPECT_TRUE(document->modified);
    EXPECT_FALSE(fs::exists(document->path));

    const std::weak_ptr<Document> gone;
    EXPECT_EQ(saveDocumentAs(f.context, gone), SaveStatus::NoDocument);
}

// A document saved through the dialog takes the chosen file over: its tab name is the file's,
// it is no longer modified, and the next save writes there without asking again.
TEST(DocumentSaving, TheDialogsFileBecomesTheDocumentsOwn)
{
    Frame f;
    KeepRequest keep;
    f.dispatcher.sink<ShowSaveFileDialogEvent>().connect<&KeepRequest::on>(keep);
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / "document-saving-dialog";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    (void)addNewStructure(*document);
    document->modified = true;
    ASSERT_EQ(saveDocument(f.context, document), SaveStatus::AskedForFile);
    f.deliver();
    ASSERT_TRUE(keep.last.onSaved) << "the request says what follows the write";

    // The dialog wrote the bytes to the chosen file and reports it.
    const fs::path chosen = dir / "quartz.qvn";
    std::ofstream(chosen, std::ios::binary).write(keep.last.bytes.data(), static_cast<std::streamsize>(keep.last.bytes.size()));
    keep.last.onSaved(chosen.string());
    EXPECT_EQ(document->path, chosen);
    EXPECT_EQ(document->fileName, "quartz.qvn");
    EXPECT_FALSE(document->isModified());
    // A saved document is a recent file, as an opened one is.
    const auto recentFirst = [] {
        RecentFileList& recent = rendererSettings().recentFiles;
        std::lock_guard hold(recent.mutex);
        return recent.paths.empty() ? std::string() : recent.paths.front();
    };
    EXPECT_EQ(recentFirst(), fs::absolute(chosen).string());

    document->modified = true;
    keep.last = {};
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::Saved);
    f.deliver();
    EXPECT_FALSE(keep.last.onSaved) << "no second question";
    EXPECT_FALSE(document->isModified());
}

// Save File As offers both document forms and writes the one the chosen name asks for: ".jqvn"
// JSON text, ".qvn" UBJSON (before, every name got UBJSON, and a ".jqvn" could not be opened
// again). Both files reopen with the document's atoms; the document then belongs to the file.
TEST(DocumentSaving, SaveAsWritesTheFormatTheNameAsksFor)
{
    Frame f;
    KeepRequest keep;
    f.dispatcher.sink<ShowSaveFileDialogEvent>().connect<&KeepRequest::on>(keep);
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / "document-saving-as";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    const std::shared_ptr<Structure> structure = addNewStructure(*document).lock();
    ASSERT_TRUE(structure);
    structure->atomManager.createAtom(8, {0.0, 0.0, 0.0}, "O1", AtomKind::SceneAtom);
    structure->atomManager.createAtom(1, {0.96, 0.0, 0.0}, "H1", AtomKind::SceneAtom);
    sortPoolsIfRequested(*structure);   // the lists the writer reads, as a frame leaves them

    ASSERT_EQ(saveDocumentAs(f.context, document), SaveStatus::AskedForFile);
    f.deliver();
    EXPECT_EQ(keep.last.nameFilters, (std::vector<std::string>{"Quorvin Files (*.qvn)", "Quorvin JSON Files (*.jqvn)"}));
    EXPECT_TRUE(keep.last.suffixFromFilter);
    ASSERT_TRUE(keep.last.makeBytes);

    struct Case {
        const char* name;
        const char* filter;   // the selected one: it decides only for a name without either extension
        bool jsonText;
    };
    for (const Case& c : {Case{"water.jqvn", "Quorvin Files (*.qvn)", true}, Case{"water.qvn", "Quorvin JSON Files (*.jqvn)", false},
                          Case{"WATER.JQVN", "Quorvin Files (*.qvn)", true}, Case{"water.doc", "Quorvin JSON Files (*.jqvn)", true}}) {
        const fs::path file = dir / c.name;
        std::vector<char> bytes;
        ASSERT_TRUE(keep.last.makeBytes(file.string(), c.filter, bytes)) << c.name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(nlohmann::json::accept(bytes.begin(), bytes.end()), c.jsonText) << c.name;
        EXPECT_EQ(test_support::atomsInDocumentFile(file, c.jsonText), 2) << c.name;
    }

    document->modified = true;
    keep.last.onSaved((dir / "water.jqvn").string());
    EXPECT_EQ(document->fileName, "water.jqvn");
    EXPECT_EQ(document->format, kFormatJqvn);
    EXPECT_FALSE(document->isModified());
    // The next plain save writes the same form to that file without asking.
    keep.last = {};
    document->modified = true;
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::Saved);
    f.deliver();
    EXPECT_FALSE(keep.last.makeBytes) << "no second question";
    EXPECT_EQ(test_support::atomsInDocumentFile(dir / "water.jqvn", true), 2);
}

// A plain save that finds the disk full keeps the old file and the document's changes, and tells
// the user with the path and the reason (before, it said nothing at all).
TEST(DocumentSaving, APlainSaveOnAFullDiskKeepsTheFileAndSaysWhy)
{
    Frame f;
    clearNotifications();
    test_support::FullFileSystem disk(fs::path(std::getenv("TMPDIR")) / "document-saving-full");
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    (void)addNewStructure(*document);
    disk.place("quartz.qvn", "old document");
    disk.fill();
    document->path = disk.folder() / "quartz.qvn";
    document->modified = true;
    EXPECT_EQ(saveDocument(f.context, document), SaveStatus::WriteFailed);
    disk.unfill();
    EXPECT_TRUE(document->modified);
    std::ifstream in(document->path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old document");
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].type, ToastType::Error);
    EXPECT_EQ(toasts[0].text, "File could not be saved.\n" + document->path.string() + ": "
                                  + std::strerror(disk.expectedError()));
    clearNotifications();
}
