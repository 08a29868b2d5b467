// Saving a document: into its own program file atomically, through the save dialog for a new
// one or on "Save File As…", and a failed write keeps the document modified.
#include "ui/mainframe/DocumentSaving.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "MainFrameFixture.h"
#include "actions/events/FileEvents.h"
#include "app/documents/Document.h"
#include "app/documents/DocumentList.h"

namespace fs = std::filesystem;
using namespace Tolmerand::UI;
using mainframe_test::Frame;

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
