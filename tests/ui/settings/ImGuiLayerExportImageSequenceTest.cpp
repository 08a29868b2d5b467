// The Export Image Sequence window run headless: one frame event per UI frame and frameCount of
// them, the statistics line, the ends of a sequence (finished, cancelled, clicked away,
// without frames) with the view put back, and the dialog each end reopens; and on lavapipe the
// numbered image files of a short sequence.
#include "ui/settings/ImGuiLayerExportImageSequence.h"

#include "ExportGpuHost.h"
#include "SettingsPagesFixture.h"

#include "actions/commands/ImageExportCommands.h"      // placeSequenceCamera, sequenceFrameRequest, sequenceFileName
#include "app/services/ApplicationPlatformServices.h"  // writeImageFile
#include "SequenceTestStructure.h"

#include "base/Notifications.h"                 // notifications
#include "ui/settings/RenderImageSequenceDialog.h"  // RenderImageSequenceDialog
#include "ui/settings/RenderImageSequenceSettings.h"  // prepareSequenceScene

#include <gtest/gtest.h>

using namespace settings_pages_test;
using Tolmerand::UI::ImGuiLayerExportImageSequence;
using Tolmerand::UI::RenderImageSequenceDialog;

namespace {

// Runs the window against a test structure whose services record the posted frames, dropped frames
// and alpha restores. A test starts a sequence, draws the window one UI frame at a time, and then
// reads those records, the toasts and the dialog left in the window list.
class ExportImageSequenceTest : public SettingsGuiTest
{
protected:
    void SetUp() override
    {
        SettingsGuiTest::SetUp();
        // Toasts are shared by the whole process, so those of an earlier test would spoil the
        // counts below.
        clearNotifications();
    }

    // A sequence of the given settings whose start view has the camera at z = 25, then moved
    // to z = 99 with a white background, as a running sequence leaves it.
    ImGuiLayerExportImageSequence* start(SequenceTestStructure& s, RenderImageSequenceSettings settings,
                                         SequenceMode mode)
    {
        // This has to come before the scene is prepared, as the settings take their start view
        // from the camera there. The later move to 99 then makes a return to 25 proof that the
        // view was put back.
        s.setCameraZ(25.0f);
        {
            // The structure is locked for writing while its scene is prepared, and the block ends
            // the lock before the window is built.
            std::unique_lock hold(s.structure->lock);
            prepareSequenceScene(getSceneContext(*s.structure), settings);
        }
        auto owned = std::make_unique<ImGuiLayerExportImageSequence>(&s.windows, s.structure, std::move(settings), mode,
                                                                     s.services());
        // The window list takes ownership on the next line, so the test keeps a plain pointer,
        // valid while the list holds the window.
        ImGuiLayerExportImageSequence* window = owned.get();
        s.windows.addPendingLayer(std::move(owned));
        s.setCameraZ(99.0f);
        return window;
    }

    // Draws the window directly and not through its list, so a test can still read the window
    // after it has asked to be closed.
    void draw(ImGuiLayerExportImageSequence* window) { frame([&] { window->draw(); }, false); }

    // Each check covers something that start or the settings changed: the camera was left at 99,
    // the background was replaced, and the axes were hidden.
    static void expectViewRestored(SequenceTestStructure& s)
    {
        EXPECT_EQ(s.cameraZ(), 25.0f);
        EXPECT_EQ(s.scene().backgroundFirstColor.r, s.originalBackground.r);
        EXPECT_TRUE(s.axesVisible());
    }
};

// The length is fixed at one second, so the frame rate is also the frame count: 3 gives a sequence
// that a test can run to its end, 60 one that is still running after two draws.
RenderImageSequenceSettings shortSequence(std::int32_t fps)
{
    RenderImageSequenceSettings settings;
    settings.outputFolder = "/frames";
    settings.filePrefix = "typed_";
    settings.animationType = 6;   // static: frames = fps × total length
    settings.totalSeconds = 1.0f;
    settings.fps = fps;
    // This and the axes mode make the prepared scene differ from the original view, without which
    // a missing restore would go unnoticed.
    settings.backgroundMode = 3;
    settings.axesMode = 1;
    return settings;
}

// Both modes post the same frames and put the view back, and differ only in how they end: a render
// reports success and leaves no dialog, a simulation reports nothing and reopens the dialog.
TEST_F(ExportImageSequenceTest, FinishedSequencesPostExactlyFrameCountFrames)
{
    struct Case { const char* name; SequenceMode mode; };
    for (const Case c : {Case{"render", SequenceMode::Render}, Case{"simulate", SequenceMode::Simulate}}) {
        SCOPED_TRACE(c.name);
        clearNotifications();
        SequenceTestStructure s("NaCl", "View 1");
        ImGuiLayerExportImageSequence* window = start(s, shortSequence(3), c.mode);
        EXPECT_EQ(window->sequenceSettings.frameCount, 3);
        EXPECT_FALSE(s.axesVisible());
        // Each draw posts one frame, numbered from 0. The window stays open even after the last
        // one is posted, so that this frame can still be handled.
        for (int i = 0; i < 3; ++i) {
            draw(window);
            ASSERT_EQ(s.frames.size(), static_cast<std::size_t>(i + 1));
            EXPECT_EQ(s.frames.back().settings.currentFrame, i);
            EXPECT_EQ(s.frames.back().sequenceMode, c.mode);
            EXPECT_FALSE(window->closeRequested);
        }
        // The fourth draw finds all three frames posted, so it adds none, restores the view and
        // asks to be closed.
        draw(window);
        EXPECT_EQ(s.frames.size(), 3u);
        EXPECT_TRUE(window->closeRequested);
        expectViewRestored(s);

        const std::vector<Toast> toasts = notifications();
        RenderImageSequenceDialog* reopened = RenderImageSequenceDialog::firstIn(s.windows);
        if (c.mode == SequenceMode::Render) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].type, ToastType::Success);
            EXPECT_EQ(toasts[0].title, "Export Image Sequence");
            EXPECT_EQ(toasts[0].text, "The export of the image sequence was successful.");
            EXPECT_EQ(reopened, nullptr);
        } else {
            EXPECT_TRUE(toasts.empty());
            ASSERT_NE(reopened, nullptr);
            EXPECT_FALSE(reopened->restoreOnOpen);
            // The dialog fills in its settings when it is first drawn. Without restoreOnOpen the
            // typed prefix is lost and a new one is built from the structure and view names, with
            // the space in "View 1" turned into an underscore.
            frame([&] { reopened->draw(); }, false);
            EXPECT_EQ(reopened->sequenceSettings.filePrefix, "NaCl_View_1_Seq_") << "rebuilt on opening";
        }
    }
}

TEST_F(ExportImageSequenceTest, StatisticsLineFromTheMeanTimePerImage)
{
    SequenceTestStructure s("NaCl", "View 1");
    RenderImageSequenceSettings settings;   // the defaults: 1080 frames
    // The start time is set to 0 so that the elapsed time is simply the test clock.
    settings.startTime = 0.0;
    ImGuiLayerExportImageSequence* window = start(s, settings, SequenceMode::Render);
    ASSERT_EQ(window->sequenceSettings.frameCount, 1080);
    draw(window);
    // The first draw posts a frame but counts none as done, so there is no mean time to show yet.
    EXPECT_EQ(window->statisticsLine(), "0/1080");
    for (int i = 1; i <= 10; ++i) {
        s.clock = 0.5 * i;
        draw(window);
    }
    // Ten images in 5.0 s give 0.5 s each, and the 1070 images left then need 535 s, which is 8
    // min 55 s.
    EXPECT_EQ(window->statisticsLine(), "10/1080, 0.500 s/image, 8 min 55 s");
}

// Cancelling drops the pending frame in both modes, but only a render restores the alpha setting
// and posts an error toast. The dialog comes back with restoreOnOpen set, unlike after a finished
// simulation, and so keeps the typed prefix.
TEST_F(ExportImageSequenceTest, CancelDropsThePendingFrameAndReopensWithThePrefix)
{
    struct Case { const char* name; SequenceMode mode; int alphaRestored; std::size_t toasts; };
    for (const Case c : {Case{"render", SequenceMode::Render, 1, 1}, Case{"simulate", SequenceMode::Simulate, 0, 0}}) {
        SCOPED_TRACE(c.name);
        clearNotifications();
        SequenceTestStructure s("NaCl", "View 1");
        ImGuiLayerExportImageSequence* window = start(s, shortSequence(60), c.mode);
        draw(window);
        draw(window);
        window->cancel();
        EXPECT_TRUE(window->closeRequested);
        EXPECT_EQ(s.dropped, 1);
        EXPECT_EQ(s.alphaRestored, c.alphaRestored);
        expectViewRestored(s);
        const std::vector<Toast> toasts = notifications();
        ASSERT_EQ(toasts.size(), c.toasts);
        if (c.toasts == 1) {
            EXPECT_EQ(toasts[0].type, ToastType::Error);
            EXPECT_EQ(toasts[0].text, "The export of the image sequence was aborted by the user.");
        }

        RenderImageSequenceDialog* reopened = RenderImageSequenceDialog::firstIn(s.windows);
        ASSERT_NE(reopened, nullptr);
        EXPECT_TRUE(reopened->restoreOnOpen);
        // Cancelling has already put the camera back at 25, so it is moved away again to show that
        // opening the dialog restores the start view by itself.
        s.setCameraZ(50.0f);
        frame([&] { reopened->draw(); }, false);
        EXPECT_EQ(reopened->sequenceSettings.filePrefix, "typed_");
        EXPECT_EQ(s.cameraZ(), 25.0f) << "reopening puts the start view back";
    }
}

TEST_F(ExportImageSequenceTest, ClickingOutsideTheSimulationCancelsIt)
{
    SequenceTestStructure s("NaCl", "View 1");
    ImGuiLayerExportImageSequence* window = start(s, shortSequence(60), SequenceMode::Simulate);
    draw(window);
    draw(window);
    ImGuiIO& io = ImGui::GetIO();
    // The point lies outside the popup, near the corner of the screen.
    io.MousePos = ImVec2(5.0f, 5.0f);
    io.MouseDown[0] = true;
    draw(window);   // the click closes the popup at the end of this frame
    io.MouseDown[0] = false;
    // The window does not know of the closed popup until its next draw, so no close is requested
    // yet. That next draw treats it like a cancel: the frame is dropped, the view restored and the
    // dialog reopened.
    EXPECT_FALSE(window->closeRequested);
    draw(window);
    EXPECT_TRUE(window->closeRequested);
    EXPECT_EQ(s.dropped, 1);
    expectViewRestored(s);
    EXPECT_NE(RenderImageSequenceDialog::firstIn(s.windows), nullptr);
}

TEST_F(ExportImageSequenceTest, ASequenceWithoutFramesRestoresTheViewAndCloses)
{
    SequenceTestStructure s("NaCl", "View 1");
    RenderImageSequenceSettings swing = shortSequence(60);
    swing.animationType = 2;
    // With equal start and end angles the swing covers no range, which gives a frame count of 0.
    swing.startAngle = 15.0f;
    swing.endAngle = 15.0f;
    ImGuiLayerExportImageSequence* window = start(s, swing, SequenceMode::Simulate);
    EXPECT_EQ(window->sequenceSettings.frameCount, 0);
    // The first draw already ends the sequence. No frame is posted, and no dialog reopens although
    // this is a simulation.
    draw(window);
    EXPECT_TRUE(window->closeRequested);
    EXPECT_TRUE(s.frames.empty());
    expectViewRestored(s);
    EXPECT_EQ(RenderImageSequenceDialog::firstIn(s.windows), nullptr);
}

// A three-frame turn rendered by the scene renderer, each frame placed and written as the
// sequence listener does it: three numbered PNGs at 0°, 120° and 240°, one per UI frame (no
// fourth at 360°, which would repeat the first in a loop), then the view put back.
TEST(ExportImageSequenceGpuTest, AThreeFrameTurnWritesThreeDistinctImages)
{
    clearNotifications();
    ExportGpuHost host;
    ASSERT_TRUE(host.open());
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "sequence";
    std::filesystem::create_directories(folder);

    RenderImageSequenceSettings settings;
    settings.outputFolder = folder.string();
    settings.filePrefix = "Seq_";
    settings.width = 160;
    settings.height = 120;
    settings.fps = 3;
    settings.degreesPerSecond = 360.0f;   // one turn in one second: 3 frames of 120°
    std::vector<RenderImageSequenceEvent> posted;
    Tolmerand::UI::ImageSequenceServices services;
    // The service only queues the frame. It is rendered after the GUI frame has ended, when the
    // renderer's own GUI context is current again.
    services.postFrame = [&](RenderImageSequenceEvent e) { posted.push_back(std::move(e)); };
    auto owned = std::make_unique<ImGuiLayerExportImageSequence>(&host.windows, host.scene.structure,
                                                                 std::move(settings), SequenceMode::Render,
                                                                 std::move(services));
    ImGuiLayerExportImageSequence* window = owned.get();
    host.windows.addPendingLayer(std::move(owned));
    ASSERT_EQ(window->sequenceSettings.frameCount, 3);
    // The settings were moved into the window, so the start view has to be read from there.
    const float startOrientation = window->sequenceSettings.startOrientation[0];
    std::vector<double> angles;

    // Four passes are enough, three that post a frame and one that closes the window. The limit of
    // 10 only keeps a window that never closes from hanging the test.
    for (int uiFrame = 0; uiFrame < 10 && !window->closeRequested; ++uiFrame) {
        host.frame([&] { window->draw(); });
        // The end of the UI frame: the posted frame is placed, rendered and written.
        for (const RenderImageSequenceEvent& e : posted) {
            // A frame without an angle is recorded as -1, which matches none of the expected
            // angles.
            angles.push_back(sequenceFrameAngle(e.settings).value_or(-1.0));
            Structure& structure = *host.scene.structure;
            // The camera has to be placed before the image is written, or every file would show
            // the same view.
            ASSERT_TRUE(placeSequenceCamera(structure, e.settings));
            ASSERT_EQ(writeImageFile(host.scene.renderer().exporter, sequenceFrameRequest(e.structure, e.settings),
                                     sequenceFileName(e.settings)),
                      ImageExportStatus::Success);
        }
        // Without this the next pass would place and write the earlier frames again.
        posted.clear();
    }
    EXPECT_TRUE(window->closeRequested);
    // The file name adds its own underscore and a five-digit number to the prefix, hence two
    // underscores after "Seq".
    for (const char* name : {"Seq__00000.png", "Seq__00001.png", "Seq__00002.png"})
        expectPicture(folder / name, 160, 120);
    // The folder is counted as well, because a fourth image would pass the checks by name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
    ASSERT_EQ(angles.size(), 3u);
    for (std::size_t k = 0; k < angles.size(); ++k)
        EXPECT_NEAR(angles[k], 120.0 * static_cast<double>(k), 1e-9) << "frame " << k;
    // Every turned frame differs from the first, the last too; the view is back at its start.
    const QImage first(QString::fromStdString((folder / "Seq__00000.png").string()));
    for (const char* name : {"Seq__00001.png", "Seq__00002.png"})
        EXPECT_NE(QImage(QString::fromStdString((folder / name).string())), first) << name;
    // The camera is read under its lock, and the first component of the view rotation stands for
    // the whole view.
    float orientation = 0.0f;
    (void)CameraEntity(host.scene.structure.get(), host.scene.camera).withLockedData([&](Scene::CameraData& r) {
        orientation = r.viewRotation[0];
    });
    EXPECT_EQ(orientation, startOrientation);
    // The host's interface adds its start-up toast; only the sequence's own are counted.
    int sequenceToasts = 0;
    for (const Toast& toast : notifications())
        if (toast.title == "Export Image Sequence") {
            ++sequenceToasts;
            EXPECT_EQ(toast.type, ToastType::Success);
        }
    EXPECT_EQ(sequenceToasts, 1);
}

} // namespace
