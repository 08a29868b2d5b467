// The arithmetic of image export: clipboard sizes, sequence angles and frame file names; the
// windows that an export closes, and the failure step of a sequence frame.
#include <gtest/gtest.h>

#include "actions/ActionsFixture.h"

#include "actions/commands/ImageExportCommands.h"
#include "app/services/ApplicationPlatformServices.h"  // closeRenderImageWindow
#include "scene/contexts/StructureContexts.h"
#include "ui/settings/ImGuiLayerExportImageSequence.h"
#include "ui/settings/ImGuiLayerRenderImage.h"

TEST(ImageExportCommandsTest, ClipboardPictureKeepsItsAspectWithinTheLimit)
{
    struct Case {
        std::uint32_t w, h, ew, eh;
    };
    const Case cases[] = {
        {1920, 1080, 1024, 576}, {1000, 2000, 512, 1024}, {800, 600, 800, 600},
        {1024, 1024, 1024, 1024}, {1025, 1025, 1024, 1024}, {3000, 1001, 1024, 342}, {1001, 5000, 205, 1024},
    };
    for (const Case& c : cases) {
        const ImageSize size = clipboardImageSize(c.w, c.h);
        EXPECT_EQ(size.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.eh) << c.w << "x" << c.h;
    }
}

TEST(ImageExportCommandsTest, SequenceAnglesOfEachAnimationType)
{
    RenderImageSequenceSettings s;
    // Continuous rotation at 20°/s and 60 fps: ceil(60 · 18) = 1080 frames of 1/3°.
    s.animationType = 0;
    s.currentFrame = 3;
    EXPECT_NEAR(*sequenceFrameAngle(s), 1.0, 1e-12);
    s.animationType = 1;
    EXPECT_NEAR(*sequenceFrameAngle(s), -1.0, 1e-12);
    // A total length of 6 s: 360 frames of 1°.
    s.animationType = 0;
    s.speedMode = 1;
    EXPECT_NEAR(*sequenceFrameAngle(s), 3.0, 1e-12);

    // Scissoring between −15° and 15°: from the edge it starts at −15°, from the centre at 0°.
    s.currentFrame = 0;
    s.frameCount = 100;
    s.animationType = 3;
    EXPECT_NEAR(*sequenceFrameAngle(s), -15.0, 1e-12);
    s.animationType = 2;
    EXPECT_NEAR(*sequenceFrameAngle(s), 0.0, 1e-12);
    s.currentFrame = 25;
    EXPECT_NEAR(*sequenceFrameAngle(s), 15.0, 1e-12);

    s.animationType = 5;
    EXPECT_EQ(*sequenceFrameAngle(s), 0.0);
}

TEST(ImageExportCommandsTest, SequenceParametersWithoutFramesFail)
{
    struct Case {
        const char* name;
        std::int32_t type, cycles, fps, frameCount;
        float speed;
    };
    const Case cases[] = {
        {"zero cycles", 0, 0, 60, 10, 20.0f}, {"zero speed", 0, 1, 60, 10, 0.0f},
        {"zero frame rate", 1, 1, 0, 10, 20.0f}, {"scissoring without frames", 2, 1, 60, 0, 20.0f},
        {"negative type", -1, 1, 60, 10, 20.0f}, {"type 7", 7, 1, 60, 10, 20.0f},
    };
    for (const Case& c : cases) {
        RenderImageSequenceSettings s;
        s.animationType = c.type;
        s.cycles = c.cycles;
        s.fps = c.fps;
        s.frameCount = c.frameCount;
        s.degreesPerSecond = c.speed;
        EXPECT_FALSE(sequenceFrameAngle(s).has_value()) << c.name;
    }
}

TEST(ImageExportCommandsTest, FrameFileNames)
{
    RenderImageSequenceSettings s;
    s.outputFolder = "/tmp/out";
    s.startIndex = 5;
    s.currentFrame = 3;
    s.imageFormat = 1;
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/Sequence__00008.jpg");
    s.imageFormat = 2;
    s.filePrefix = "turn";
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/turn_00008.bmp");
    s.imageFormat = 9;
    s.startIndex = 99999;
    s.currentFrame = 1080;
    EXPECT_EQ(sequenceFileName(s), "/tmp/out/turn_101079.png");   // at least five digits
}

using Tolmerand::UI::ImGuiLayerExportImageSequence;
using Tolmerand::UI::ImGuiLayerRenderImage;
using Tolmerand::UI::ImGuiLayerStack;

TEST(ImageExportCommandsTest, RenderImageWindowClosesOnlyForItsOwnPath)
{
    ImGuiLayerStack list;
    closeRenderImageWindow(list, "/tmp/a.png");   // no window: nothing to close

    auto owned = std::make_unique<ImGuiLayerRenderImage>(&list, std::weak_ptr<Structure>{}, std::string{}, 4096, 4096,
                                                        Tolmerand::UI::RenderImageServices{});
    ImGuiLayerRenderImage* window = owned.get();
    window->exportSettings.filePath = "/tmp/a.png";
    list.addPendingLayer(std::move(owned));
    // Another file was written (the user chose a new path meanwhile): the window stays.
    closeRenderImageWindow(list, "/tmp/b.png");
    EXPECT_FALSE(window->closeRequested);
    closeRenderImageWindow(list, "/tmp/a.png");
    EXPECT_TRUE(window->closeRequested);
}

namespace {

class ImageSequenceListenerTest : public ActionsFixture
{
protected:
    // A structure with its render view and an active view.
    void SetUp() override
    {
        ActionsFixture::SetUp();
        structure = addStructure();
        camera = structure->viewManager.createView().entity;
        structure->cameraManager.activateCamera(camera);
        start();
    }

    // A sequence window that recorded the view it started from (camera at z = 25, the
    // structure's background); the sequence then moves the camera to z = 99 and changes the
    // background type.
    void start()
    {
        setCameraZ(25.0f);
        {
            std::unique_lock hold(structure->lock);
            savedBackground = getSceneContext(*structure).backgroundType;
        }
        if (window == nullptr) {
            auto owned = std::make_unique<ImGuiLayerExportImageSequence>(
                &app->userInterface.layers, structure, RenderImageSequenceSettings{}, SequenceMode::Render,
                Tolmerand::UI::ImageSequenceServices{});
            window = owned.get();
            app->userInterface.layers.addPendingLayer(std::move(owned));
        }
        window->closeRequested = false;
        window->sequenceSettings.savedBackgroundType = savedBackground;
        Tolmerand::UI::recordSequenceStart(*structure, window->sequenceSettings);
        setCameraZ(99.0f);
        {
            std::unique_lock hold(structure->lock);
            getSceneContext(*structure).backgroundType = savedBackground + 1;
        }
        clearNotifications();
    }

    void setCameraZ(float z)
    {
        (void)CameraEntity(structure.get(), camera).withLockedData([z](Scene::CameraData& r) { r.position[2] = z; });
    }

    float cameraZ()
    {
        float z = 0.0f;
        (void)CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& r) { z = r.position[2]; });
        return z;
    }

    std::shared_ptr<Structure> structure;
    entt::entity camera = entt::null;
    ImGuiLayerExportImageSequence* window = nullptr;
    std::uint8_t savedBackground = 0;
};

} // namespace

TEST_F(ImageSequenceListenerTest, AFailedFrameRestoresTheViewClosesTheWindowAndSays)
{
    struct Case {
        const char* name;
        void (*change)(RenderImageSequenceEvent&);
    };
    const Case cases[] = {
        {"animation type outside 0 … 6", [](RenderImageSequenceEvent& e) { e.settings.animationType = 7; }},
        {"no frames (speed 0)", [](RenderImageSequenceEvent& e) { e.settings.degreesPerSecond = 0.0f; }},
        // Without a device the renderer refuses the frame.
        {"export refused", [](RenderImageSequenceEvent&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();

        RenderImageSequenceEvent event{structure, {}};
        event.settings.outputFolder = "/nonexistent";
        c.change(event);
        app->dispatcher.trigger(event);

        EXPECT_TRUE(window->closeRequested);
        EXPECT_EQ(getSceneContext(*structure).backgroundType, savedBackground) << "the background is put back";
        EXPECT_EQ(cameraZ(), 25.0f) << "the camera is put back";
        const std::vector<Toast> toasts = notifications();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].type, ToastType::Error);
        EXPECT_EQ(toasts[0].title, "Export Image Sequence");
        EXPECT_EQ(toasts[0].text, "The image file could not be written.");
        EXPECT_NE(toasts[0].flags & 1u, 0u) << "an error toast stays until closed";
    }
}

TEST_F(ImageSequenceListenerTest, RestoringPutsBackTheSavedCameraOnce)
{
    EXPECT_EQ(cameraZ(), 99.0f);
    RenderImageSequenceEvent event{structure, {}};
    event.settings.animationType = 7;
    app->dispatcher.trigger(event);
    EXPECT_EQ(cameraZ(), 25.0f);
    // A second failure finds the window ended already: the view the user has now stays.
    setCameraZ(40.0f);
    app->dispatcher.trigger(event);
    EXPECT_EQ(cameraZ(), 40.0f);
    // Both failures are told: the second as a repeat of the first, which is still open.
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].repeats, 1u);
}

TEST_F(ImageSequenceListenerTest, SimulatedFramesMoveTheCameraWithoutFilesOrToasts)
{
    RenderImageSequenceEvent event{structure, {}};
    event.settings.outputFolder = "/nonexistent";   // would fail, were it written
    event.settings.animationType = 4;              // translate along +x, 10 Å over 2 frames
    event.settings.translateAxis = 0;
    event.settings.frameCount = 2;
    event.sequenceMode = SequenceMode::Simulate;
    float x = 0.0f;
    app->dispatcher.trigger(event);
    (void)CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& r) { x = r.position[0]; });
    EXPECT_NEAR(x, 5.0f, 1e-5f);
    EXPECT_TRUE(notifications().empty());
    EXPECT_FALSE(window->closeRequested);
}
