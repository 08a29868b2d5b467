// The image-export dialogs hand their path on, or nothing when cancelled or when the window that
// asked is not there.
#include "app/AppTestSupport.h"
#include "app/dialogs/ExportImageDialogs.h"
#include "ui/settings/ImGuiLayerRenderImage.h"
#include "ui/settings/RenderImageSequenceDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImageWriter>

#include <vector>

namespace {

using Tolmerand::UI::ImGuiLayerRenderImage;
using Tolmerand::UI::ImGuiLayerStack;
using Tolmerand::UI::RenderImageSequenceDialog;

// Handling one event can post another that only a later pass delivers, so the queue is run several
// times. The fixed count of five keeps a test from hanging on a queue that refills.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Records what reaches the listener of the queued event.
struct RenderImageListener
{
    // Holds copies, because the reference given to on() is to an event that the dispatcher drops
    // once update() has delivered it.
    std::vector<RenderImageEvent> events;
    void on(RenderImageEvent& e) { events.push_back(e); }
};

TEST(ExportImageDialogs, ExportOffersPngOnlyForTransparencyAndEnqueuesOnAcceptOnly)
{
    app_test::ensureQtApplication();
    const std::filesystem::path dir = app_test::scratchDirectory("export-image");
    QObject context;
    std::recursive_mutex mutex;
    entt::dispatcher dispatcher;
    RenderImageListener listener;
    dispatcher.sink<RenderImageEvent>().connect<&RenderImageListener::on>(listener);
    const RenderImageQueue queue{&mutex, &dispatcher};
    // The list for an image without the PNG restriction comes from the same function and formats
    // the dialog is expected to use, so the test holds whichever image plugins are installed. With
    // a single writable format the PNG-only case could not be told from the others, hence the
    // assertion.
    const QStringList every = imageNameFilters(QImageWriter::supportedImageFormats(), false);
    ASSERT_GT(every.size(), 1);

    // Only mode 2, which comes back below as backgroundMode, narrows the filters to PNG.
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        SaveImageDialog* dialog = showExportImageDialog(&context, {{}, "", mode, 0}, queue);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Image..."));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(),
                  mode == 2 ? QStringList{QStringLiteral("Portable Network Graphics File (*.png *.PNG)")} : every)
            << mode;
        dialog->reject();
        settle();
    }
    // Cancelling must leave the queue empty. Without this update() an event wrongly queued by one
    // of the four rejected dialogs would stay unseen, and the check would pass for nothing.
    dispatcher.update();
    EXPECT_TRUE(listener.events.empty());

    const std::string path = (dir / "view.png").string();
    // Mode 2 and axes value 1 differ on purpose: swapped on the way to the event, they would fail
    // the checks of backgroundMode and axesMode.
    SaveImageDialog* dialog = showExportImageDialog(&context, {{}, path, 2, 1}, queue);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString(path)});   // the suggestion
    static_cast<QDialog*>(dialog)->accept();   // QFileDialog's accept is protected, QDialog's public
    settle();
    EXPECT_TRUE(listener.events.empty());   // queued, not triggered
    dispatcher.update();
    ASSERT_EQ(listener.events.size(), 1u);
    const RenderImageEvent& e = listener.events[0];
    EXPECT_EQ(e.path, path);
    EXPECT_EQ(e.backgroundMode, 2);
    EXPECT_EQ(e.axesMode, 1);
    // The request carries no depth, size or closing flags, so these fields must arrive as zero.
    EXPECT_EQ(e.colorDepth, 0);
    EXPECT_EQ(e.width, 0u);
    EXPECT_EQ(e.height, 0u);
    EXPECT_EQ(e.aspect, 0);
    EXPECT_EQ(e.closeDocument, 0);
    EXPECT_EQ(e.closeWindow, 0);

    // The empty file list goes straight to the accept handler. The count stays at the one event
    // from the dialog above, even after another update().
    acceptExportImage({}, {{}, "", 1, 0}, queue);   // no file chosen
    dispatcher.update();
    EXPECT_EQ(listener.events.size(), 1u);
}

TEST(ExportImageDialogs, PathsGoToTheFirstWindowOfTheirKind)
{
    app_test::ensureQtApplication();
    const std::filesystem::path dir = app_test::scratchDirectory("export-folder");
    QObject context;
    ImGuiLayerStack windows;
    auto image = std::make_unique<ImGuiLayerRenderImage>(&windows, std::weak_ptr<Structure>{}, std::string{}, 4096, 4096,
                                                        Tolmerand::UI::RenderImageServices{});
    // Taken before the move, since the unique_ptr is empty afterwards. The stack owns the window
    // from then on, and the pointer is used only while `windows` lives.
    ImGuiLayerRenderImage* imageWindow = image.get();
    windows.addPendingLayer(std::move(image));

    // No image-sequence window: the chosen folder changes nothing, through the dialog as well.
    OutputFolderDialog* folder = showOutputFolderDialog(&context, windows, {dir.string()});
    EXPECT_EQ(folder->windowTitle(), QStringLiteral("Open Output Folder..."));
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
    folder->selectFile(QString::fromStdString(dir.string()));
    static_cast<QDialog*>(folder)->accept();
    settle();
    // The image window is the only one in the list, so a folder handed to the wrong kind of window
    // would show up here.
    EXPECT_TRUE(imageWindow->exportSettings.filePath.empty());

    // A sequence window that is not in this list does not count either.
    ImGuiLayerStack otherList;
    // Built on the other stack, so it must stay untouched when the handler is given `windows`.
    RenderImageSequenceDialog elsewhere(&otherList, {}, RenderImageSequenceSettings{}, false, {});
    acceptOutputFolder(windows, {QStringLiteral("/tmp/frames")});
    EXPECT_TRUE(elsewhere.sequenceSettings.outputFolder.empty());

    auto sequence = Tolmerand::UI::makeRenderImageSequenceDialog(&windows, {}, {});
    RenderImageSequenceDialog* sequenceWindow = sequence.get();
    windows.addPendingLayer(std::move(sequence));
    // The image window was added first and the sequence window second, so the folder reaches the
    // right one only if the search goes by kind and not by position.
    folder = showOutputFolderDialog(&context, windows, {dir.string()});
    folder->selectFile(QString::fromStdString(dir.string()));
    static_cast<QDialog*>(folder)->accept();
    settle();
    EXPECT_EQ(std::filesystem::path(sequenceWindow->sequenceSettings.outputFolder), dir);
    EXPECT_TRUE(imageWindow->exportSettings.filePath.empty());

    const std::string path = (dir / "render.png").string();
    SaveImageDialog* save = showSaveRenderedImageDialog(&context, windows, {path, 1});
    EXPECT_EQ(save->nameFilters().size(), 1);
    save->reject();
    settle();
    EXPECT_TRUE(imageWindow->exportSettings.filePath.empty());
    // No file is selected by hand this time: the path that arrives is the one suggested in the
    // request.
    save = showSaveRenderedImageDialog(&context, windows, {path, 0});
    static_cast<QDialog*>(save)->accept();
    settle();
    EXPECT_EQ(imageWindow->exportSettings.filePath, path);
}

} // namespace
