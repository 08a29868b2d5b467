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
#include "app/documents/Document.h"
#include "app/documents/DocumentList.h"
#include "settings/RendererSettings.h"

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
