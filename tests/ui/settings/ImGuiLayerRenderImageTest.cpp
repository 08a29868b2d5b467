// The Render Image to File window run headless: what it opens with, when it closes, the delayed
// render request, and the record a structure keeps for the next opening; and on lavapipe the
// real image file its request writes.
#include "ui/settings/ImGuiLayerRenderImage.h"

#include "ExportGpuHost.h"
#include "SettingsPagesFixture.h"

#include "app/services/ApplicationPlatformServices.h"  // writeImageFile, closeRenderImageWindow

#include "actions/commands/ImageExportCommands.h"  // imageFileRequest
#include "io/document/DocumentReaders.h"  // registerDocumentReaders
#include "io/import/PngReader.h"          // PngReader
#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/Structure.h"      // createStructure
#include "scene/StructureList.h"  // StructureList
#include "scene/contexts/StructureContexts.h"  // getSceneRotation
#include "scene/atoms/AtomEntity.h"       // getElement

#include <gtest/gtest.h>

#include "base/Notifications.h"  // notifications
#include "common/FullFileSystem.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

using namespace settings_pages_test;
using Tolmerand::UI::ImGuiLayerRenderImage;
using Tolmerand::UI::RenderImageServices;

namespace {

// Plays the application around the window: the window's services read and write these fields. A
// test sets start and alive to steer the window, and reads renders and kept to see what it asked
// for. The services point back to this object, so it must not move and must outlive its windows.
struct Harness
{
    StructureList list;
    // The structure is created from the list's record, so the list has to be declared before it,
    // as members are initialised in that order.
    std::shared_ptr<Structure> structure{createStructure(list.creationRecord, "", StructureCreationFlags::NoDefaults)};
    std::vector<RenderImageEvent> renders;
    std::vector<ImageExportSettings> kept;
    ImageExportSettings start;
    bool alive = true;

    // The two numbers are the largest width and height the window accepts, different so that a
    // mix-up of the two shows in the range texts.
    std::unique_ptr<ImGuiLayerRenderImage> window(std::string initialName = {})
    {
        RenderImageServices s;
        s.initialSettings = [this](ImageExportSettings& out) {
            out = start;
            return true;
        };
        // The flag is read at each call, so a test can make the view disappear while the window is
        // open.
        s.viewAlive = [this] { return alive; };
        s.keepSettings = [this](const ImageExportSettings& e) { kept.push_back(e); };
        s.render = [this](const RenderImageEvent& e) { renders.push_back(e); };
        return std::make_unique<ImGuiLayerRenderImage>(nullptr, structure, std::move(initialName), 4096, 2048,
                                                       std::move(s));
    }
};

// The services of a window that opens with `start` and keeps its render requests in `renders`.
RenderImageServices recordingServices(const ImageExportSettings& start, std::vector<RenderImageEvent>& renders)
{
    RenderImageServices services;
    services.initialSettings = [start](ImageExportSettings& s) {
        s = start;
        return true;
    };
    services.render = [&renders](const RenderImageEvent& e) { renders.push_back(e); };
    return services;
}

class RenderImageWindowTest : public SettingsGuiTest
{
};

// Without a given name the window takes the kept record as it is. With one, the path is replaced
// and the embed choice goes from the kept 1 back to 0, while the window stays open.
TEST_F(RenderImageWindowTest, OpensWithTheStructuresRecordAndTheGivenFileName)
{
    Harness h;
    h.start.width = 1920;
    h.start.height = 1080;
    h.start.embedChoice = 1;
    h.start.filePath = "/kept/a.png";
    const auto plain = h.window();
    frame([&] { plain->draw(); }, false);
    EXPECT_EQ(plain->exportSettings.filePath, "/kept/a.png");
    EXPECT_EQ(plain->exportSettings.width, 1920);
    EXPECT_EQ(plain->exportSettings.embedChoice, 1);
    EXPECT_EQ(plain->widthRangeText, "Valid width range: 64–4096 px");
    EXPECT_EQ(plain->heightRangeText, "Valid height range: 64–2048 px");

    // A given name wins over the kept path and turns embedding back on.
    const auto named = h.window("/given/b.png");
    frame([&] { named->draw(); }, false);
    EXPECT_EQ(named->exportSettings.filePath, "/given/b.png");
    EXPECT_EQ(named->exportSettings.embedChoice, 0);
    EXPECT_FALSE(named->closeRequested);
}

// A continuously turning view stands still once the window opens: the rotation record is back at
// its defaults.
TEST_F(RenderImageWindowTest, OpeningStopsATurningView)
{
    Harness h;
    // The harness makes its structure without a view, so it is replaced here, before the window is
    // given the structure.
    h.structure.reset(createStructure(h.list.creationRecord, "", StructureCreationFlags::None));   // with its view
    {
        // All three values are moved off their defaults, which are a speed of 0, enabled and axes
        // 0, so that a reset shows. The lock ends with the block, since this thread takes it again
        // below.
        std::unique_lock hold(h.structure->lock);
        Scene::SceneRotationComponent& rotation = getSceneRotation(*h.structure);
        rotation.speed[0] = 45.0f;
        rotation.enabled[1] = false;
        rotation.axes = 1;
    }
    const auto window = h.window();
    frame([&] { window->draw(); }, false);
    std::shared_lock hold(h.structure->lock);
    const Scene::SceneRotationComponent& rotation = getSceneRotation(*h.structure);
    EXPECT_EQ(rotation.speed[0], 0.0f);
    EXPECT_TRUE(rotation.enabled[1]);
    EXPECT_EQ(rotation.axes, 0);
}

// The window is first drawn with everything present, so the close that follows can only come from
// the loss. Its settings must not be kept then, as they would belong to something that no longer
// exists.
TEST_F(RenderImageWindowTest, ClosesWithoutKeepingWhenTheStructureOrViewIsGone)
{
    struct Case { const char* name; bool dropStructure; bool dropView; };
    for (const Case c : {Case{"structure", true, false}, Case{"view", false, true}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        const auto window = h.window();
        frame([&] { window->draw(); }, false);
        ASSERT_FALSE(window->closeRequested);
        // This drops the harness's reference. The window must not keep the structure alive itself,
        // or it could not notice that it is gone.
        if (c.dropStructure)
            h.structure.reset();
        h.alive = !c.dropView;
        frame([&] { window->draw(); }, false);
        EXPECT_TRUE(window->closeRequested);
        EXPECT_TRUE(h.kept.empty());
    }
}

// Setting renderPending starts a countdown of five drawn frames. The first four post nothing and
// the fifth posts the request, clears the flag and sets the delay back to 5 for the next press.
TEST_F(RenderImageWindowTest, PostsOneRenderFiveFramesAfterThePress)
{
    Harness h;
    h.start.filePath = "/out/c.png";
    h.start.width = 800;
    h.start.height = 600;
    h.start.backgroundMode = 4;   // no such item: sent as the current background
    h.start.cropChoice = 0;
    const auto window = h.window();
    frame([&] { window->draw(); }, false);
    window->exportSettings.renderPending = true;   // what the button sets
    for (int i = 0; i < 4; ++i) {
        frame([&] { window->draw(); }, false);
        EXPECT_TRUE(h.renders.empty()) << "frame " << i;
    }
    frame([&] { window->draw(); }, false);
    ASSERT_EQ(h.renders.size(), 1u);
    const RenderImageEvent& e = h.renders.front();
    EXPECT_EQ(e.path, "/out/c.png");
    EXPECT_EQ(e.width, 800u);
    EXPECT_EQ(e.height, 600u);
    EXPECT_EQ(e.backgroundMode, 0);
    EXPECT_EQ(e.closeWindow, 1);
    EXPECT_FALSE(window->exportSettings.renderPending);
    EXPECT_EQ(window->exportSettings.renderDelay, 5);
    // Six draws are one more than the delay, so a request that was still pending would be posted a
    // second time here.
    for (int i = 0; i < 6; ++i)
        frame([&] { window->draw(); }, false);
    EXPECT_EQ(h.renders.size(), 1u);
}

// The record is stored with the structure and not in the window, so no window is needed to save or
// load it.
TEST_F(RenderImageWindowTest, StructureKeepsTheLastClosedRecord)
{
    Harness h;
    ImageExportSettings record;
    record.filePath = "/kept/d.png";
    record.width = 640;
    record.height = 480;
    record.fixAspect = false;
    Tolmerand::UI::keepExportSettings(h.structure, record);
    record.width = 1280;   // a second Close replaces the first record
    Tolmerand::UI::keepExportSettings(h.structure, record);
    // The record is loaded into a fresh object, so the values checked below must come from the
    // structure.
    ImageExportSettings loaded;
    ASSERT_TRUE(Tolmerand::UI::loadExportSettings(h.structure, loaded));
    EXPECT_EQ(loaded.filePath, "/kept/d.png");
    EXPECT_EQ(loaded.width, 1280);
    EXPECT_FALSE(loaded.fixAspect);

    std::weak_ptr<Structure> gone;
    // A structure that no longer exists gives false and not an empty record.
    EXPECT_FALSE(Tolmerand::UI::loadExportSettings(gone, loaded));
}

// The window's request rendered by the scene renderer and written as the listener writes it: a
// PNG of the chosen size, after which the window holding that path closes.
TEST(RenderImageWindowGpuTest, WritesAPngOfTheChosenSizeAndClosesOnSuccess)
{
    ExportGpuHost host;
    ASSERT_TRUE(host.open());
    const std::filesystem::path path = std::filesystem::path(std::getenv("TMPDIR")) / "render-image" / "view.png";
    std::filesystem::create_directories(path.parent_path());

    std::vector<RenderImageEvent> renders;
    ImageExportSettings start;
    start.filePath = path.string();
    start.width = 320;
    start.height = 200;
    RenderImageServices services = recordingServices(start, renders);
    auto owned = std::make_unique<ImGuiLayerRenderImage>(&host.windows, host.scene.structure, std::string(), 4096,
                                                        4096, std::move(services));
    ImGuiLayerRenderImage* window = owned.get();
    // The window has to be in the host's list, because it is later found there by its path and
    // closed.
    host.windows.addPendingLayer(std::move(owned));
    host.frame([&] { window->draw(); });
    window->exportSettings.renderPending = true;   // what "Render Image" sets
    // Five draws are the whole delay, and the loop stops early once the request has arrived.
    for (int i = 0; i < 5 && renders.empty(); ++i)
        host.frame([&] { window->draw(); });
    ASSERT_EQ(renders.size(), 1u);

    const RenderImageEvent& e = renders.front();
    // The request is filled from the posted event and not from the start record, so the image
    // shows what the window really asked for.
    ImageRenderRequest request;
    request.structure = e.structure;
    request.width = e.width;
    request.height = e.height;
    request.colourMode = e.colorDepth;
    request.backgroundMode = e.backgroundMode;
    request.axesMode = e.axesMode;
    request.rememberSettings = true;
    ASSERT_EQ(writeImageFile(host.scene.renderer().exporter, request, e.path), ImageExportStatus::Success);
    EXPECT_EQ(e.closeWindow, 1);
    // The listener's last step after a successful write, for an event that asks for the window to
    // be closed.
    closeRenderImageWindow(host.windows, e.path);
    EXPECT_TRUE(window->closeRequested);
    expectPicture(path, 320, 200);
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()), 1);

    // On a full disk the earlier image stays and the user is told the path and the reason, once.
    test_support::FullFileSystem disk(path.parent_path() / "disk");
    // The earlier image must be in place before the disk is filled, as there is no room for it
    // afterwards. The disk's folder lies inside the image folder, so it is made only after the
    // files there have been counted.
    disk.place("view.png", "an earlier image");
    disk.fill();
    // Earlier toasts are removed so that the one counted below is that of the failed write.
    clearNotifications();
    const std::string full = (disk.folder() / "view.png").string();
    EXPECT_EQ(writeImageFile(host.scene.renderer().exporter, request, full), ImageExportStatus::WriteFailed);
    disk.unfill();
    std::ifstream kept(full, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier image");
    const std::vector<Toast> toasts = notifications();
    ASSERT_EQ(toasts.size(), 1u);
    // The reason is the system's own text for the error that a full disk gives here.
    EXPECT_EQ(toasts[0].text, "The image file could not be written.\n" + full + ": " + std::strerror(disk.expectedError()));
    clearNotifications();
}

// Written as the listener writes it with the window's default "Embed Structural Data: Yes (PNG
// only)": the PNG carries the document and the PNG reader opens it as those structures; with
// "No" the same image carries none.
TEST(RenderImageWindowGpuTest, APngWithItsDocumentOpensAsThatDocument)
{
    ExportGpuHost host;
    ASSERT_TRUE(host.open());
    registerDocumentReaders();
    const std::filesystem::path dir = std::filesystem::path(std::getenv("TMPDIR")) / "render-image-embedded";
    std::filesystem::create_directories(dir);
    // Choice 0 embeds the document and choice 1 leaves it out, with the scene and size otherwise
    // the same.
    for (const std::int32_t embedChoice : {0, 1}) {
        // The capital extension shows that embedding does not depend on the case of the file name.
        const std::filesystem::path path = dir / (embedChoice == 0 ? "with.PNG" : "without.png");
        std::vector<RenderImageEvent> renders;
        ImageExportSettings start;
        start.filePath = path.string();
        start.width = 160;
        start.height = 120;
        start.embedChoice = embedChoice;
        RenderImageServices services = recordingServices(start, renders);
        // Nothing closes this window by its path, so it can be a local object. It is declared
        // after the request vector and is therefore destroyed before it.
        ImGuiLayerRenderImage window(&host.windows, host.scene.structure, std::string(), 4096, 4096, std::move(services));
        host.frame([&] { window.draw(); });
        window.exportSettings.renderPending = true;
        for (int i = 0; i < 5 && renders.empty(); ++i)
            host.frame([&] { window.draw(); });
        ASSERT_EQ(renders.size(), 1u);
        const RenderImageEvent& e = renders.front();
        // The list of open structures is passed along because it is the document to embed.
        ASSERT_EQ(writeImageFile(host.scene.renderer().exporter, imageFileRequest(e, e.width, e.height, &host.scene.document.list),
                                 e.path),
                  ImageExportStatus::Success);
        expectPicture(path, 160, 120);

        std::ifstream file(path, std::ios::binary);
        // The file is read into memory first, as the reader takes a stream of bytes and gets the
        // path separately.
        std::istringstream bytes(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        StructureList opened;
        PngReader reader;
        const ImportResult result = reader.read(bytes, opened, path, {});
        // An image without a document gives no result and the reader's own error for this case.
        // There are no structures to compare, so the pass ends here.
        if (embedChoice != 0) {
            EXPECT_FALSE(result.present());
            ASSERT_FALSE(reader.errors().empty());
            EXPECT_EQ(reader.errors().front(), kPngNoDocumentError);
            continue;
        }
        ASSERT_TRUE(result.present()) << (reader.errors().empty() ? std::string() : reader.errors().front());
        ASSERT_EQ(result.structures().size(), 1u);
        Structure& copy = *result.structures().front();
        // The elements are compared in order, so a pending sort of the pools is carried out first.
        sortPoolsIfRequested(copy);
        const auto elements = [](Structure& s) {
            std::vector<int> out;
            for (const entt::entity atom : s.entityLists.copyOf(&EntityLists::allAtoms))
                out.push_back(AtomEntity(&s, atom).getElement());
            return out;
        };
        EXPECT_EQ(elements(copy), elements(*host.scene.structure));
        // The fixed list holds the three atoms the host adds, in that order. Without it, two
        // equally empty or wrong lists would pass the comparison above.
        EXPECT_EQ(elements(copy), (std::vector<int>{8, 26, 1}));
    }
}

} // namespace
