// The scene renderer on lavapipe: image export of a real structure, picking, render on demand,
// the light block and the highlight block.
#include <gtest/gtest.h>

#include <cstring>
#include <QDir>
#include <QImage>

#include "SceneRendererHost.h"
#include "render/passes/FrameRecording.h"
#include "render/FrameUpdate.h"
#include "render/HighlightUniforms.h"
#include "render/ImageExport.h"
#include "render/RendererClock.h"
#include "render/gather/TaskGraph.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/polyhedra/ConvexHull.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

namespace Vk = Tolmerand::Vulkan;
using rendertest::SceneRendererHost;

namespace {

struct Rgb {
    int r, g, b, a;
};
Rgb pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
}

Vk::ImageExportRequest request(const std::shared_ptr<Structure>& structure, std::uint32_t w, std::uint32_t h,
                               int background, int colour)
{
    Vk::ImageExportRequest r;
    r.width = w;
    r.height = h;
    r.backgroundMode = background;
    r.colourMode = colour;
    r.structure = structure;
    return r;
}

struct HighlightSwitches {
    bool selections, hover, crosshair;
    bool operator==(const HighlightSwitches&) const = default;
};
HighlightSwitches highlightSwitches()
{
    return {getRequiredBool("Selections.Show"), getRequiredBool("Renderer.ShowHoverEffect"),
            getRequiredBool("Renderer.ShowCrosshair")};
}

} // namespace

// One opaque red atom at the origin, framed by the camera.
TEST(ImageExport, RedAtomToPng)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    ASSERT_TRUE(f.open());
    ASSERT_EQ(f.view()->slotElementCount(0), 1u); // the atom reached the view's opaque atom slot
    setShowCrosshair(true); // an unusual value that must survive the export
    const HighlightSwitches before = highlightSwitches();

    Vk::ExportImageResult white = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, 3, 0));
    ASSERT_EQ(white.status, Vk::ExportImageStatus::Success);
    ASSERT_EQ(white.image.width(), 256);
    ASSERT_EQ(white.image.height(), 256);
    const QString path = QDir::temp().filePath("quorvin-red-atom.png");
    ASSERT_TRUE(white.image.save(path, "PNG"));
    std::printf("exported picture: %s\n", path.toLocal8Bit().constData());
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
        const Rgb corner = pixel(white.image, x, y);
        EXPECT_EQ(corner.r, 255) << x << "," << y;
        EXPECT_EQ(corner.g, 255) << x << "," << y;
        EXPECT_EQ(corner.b, 255) << x << "," << y;
    }
    const Rgb centre = pixel(white.image, 128, 128);
    EXPECT_GT(centre.r, 2 * std::max(centre.g, centre.b)) << centre.r << " " << centre.g << " " << centre.b;

    // An odd width: rows of the read-back image may be longer than the picture's.
    const Vk::ExportImageResult narrow = Vk::exportImage(f.renderer().exporter, request(f.structure, 101, 67, 3, 0));
    ASSERT_EQ(narrow.status, Vk::ExportImageStatus::Success);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {0, 66}, {100, 66}})
        EXPECT_EQ(pixel(narrow.image, x, y).g, 255) << x << "," << y;
    const Rgb narrowCentre = pixel(narrow.image, 50, 33);
    EXPECT_GT(narrowCentre.r, 2 * std::max(narrowCentre.g, narrowCentre.b));

    // The camera's colour filter acts on the picture: "Negative Colors" turns the white background
    // black and the red atom cyan; gamma 2 lifts a dark channel.
    const CameraEntity camera(f.structure.get(), getActiveCamera(*f.structure));
    camera.setColorFilter(16);
    const Vk::ExportImageResult negative = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, 3, 0));
    ASSERT_EQ(negative.status, Vk::ExportImageStatus::Success);
    EXPECT_LT(pixel(negative.image, 0, 0).r, 5);
    const Rgb inverted = pixel(negative.image, 128, 128);
    EXPECT_GT(std::min(inverted.g, inverted.b), 2 * inverted.r) << inverted.r << " " << inverted.g << " " << inverted.b;
    camera.setColorFilter(0);
    camera.setGamma(2.0f);
    const Vk::ExportImageResult lifted = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, 3, 0));
    ASSERT_EQ(lifted.status, Vk::ExportImageStatus::Success);
    EXPECT_GT(pixel(lifted.image, 128, 128).g, centre.g + 20);
    camera.setGamma(1.0f);

    const Vk::ExportImageResult clear = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, 2, 1));
    ASSERT_EQ(clear.status, Vk::ExportImageStatus::Success);
    EXPECT_EQ(clear.image.format(), QImage::Format_RGBA64);
    EXPECT_EQ(pixel(clear.image, 0, 0).a, 0);

    EXPECT_EQ(highlightSwitches(), before);
    setShowCrosshair(false);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// A picture with a transparent background, read back from its PNG: the atom's smoothed edge
// keeps its coverage as alpha and its own colour (over black it is the picture drawn on black,
// and divided by its alpha not darker than that), and a half transparent atom is half
// transparent in its own colour, not blended with the black behind the clear background.
TEST(ImageExport, TransparentBackgroundKeepsEdgeCoverageAsAlpha)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    const auto setAlpha = [&](float alpha) {
        {
            std::unique_lock hold(f.structure->lock);
            AtomEntity(f.structure.get(), f.atom).setColor({0.3f, 0.7f, 1.0f, alpha});
        }
        f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        sortPoolsIfRequested(*f.structure);
    };
    setAlpha(1.0f);
    ASSERT_TRUE(f.open());
    const auto exported = [&](int background) {
        f.entry()->redrawRequested = 1;
        EXPECT_TRUE(f.frames(3));
        const Vk::ExportImageResult result = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, background, 0));
        EXPECT_EQ(result.status, Vk::ExportImageStatus::Success);
        return result.image;
    };
    const QString path = QDir::temp().filePath("quorvin-transparent-atom.png");
    ASSERT_TRUE(exported(2).save(path, "PNG"));
    const QImage clear = QImage(path).convertToFormat(QImage::Format_ARGB32);
    const QImage black = exported(1);
    ASSERT_EQ(clear.size(), QSize(256, 256));

    int edge = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgb c = pixel(clear, x, y);
            const Rgb b = pixel(black, x, y);
            // Straight colour times alpha is the colour the same edge gets over black.
            for (auto [straight, onBlack] : {std::pair{c.r, b.r}, {c.g, b.g}, {c.b, b.b}})
                ASSERT_NEAR(straight * c.a / 255.0, onBlack, 3.0) << x << "," << y << " alpha " << c.a << " " << path.toStdString();
            if (c.a < 40 || c.a > 215)
                continue;
            ++edge;
            // Its own colour: blue over green over red as the atom's, and brighter than on black.
            EXPECT_GT(c.b, c.g) << x << "," << y;
            EXPECT_GT(c.g, c.r) << x << "," << y;
            EXPECT_GT(c.b, b.b + 15) << x << "," << y << " alpha " << c.a;
        }
    EXPECT_GT(edge, 20) << "no edge pixel of intermediate alpha in " << path.toStdString();
    EXPECT_EQ(pixel(clear, 0, 0).a, 0);
    const Rgb opaqueCentre = pixel(clear, 128, 128);
    EXPECT_EQ(opaqueCentre.a, 255);

    setAlpha(0.5f);
    const QImage half = exported(2);
    // Its back and its front are both drawn: 1 − (1 − 0.5)² of the light behind is covered.
    const Rgb centre = pixel(half, 128, 128);
    EXPECT_NEAR(centre.a, 191, 3);
    for (auto [seen, opaque] : {std::pair{centre.r, opaqueCentre.r}, {centre.g, opaqueCentre.g}, {centre.b, opaqueCentre.b}})
        EXPECT_NEAR(seen, opaque, 12) << "the half transparent atom's colour " << centre.r << " " << centre.g << " "
                                       << centre.b << " against " << opaqueCentre.r << " " << opaqueCentre.g << " "
                                       << opaqueCentre.b;
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(ImageExport, StatusesOfRefusedRequests)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    ASSERT_TRUE(f.open());
    Vk::ImageExporter& exporter = f.renderer().exporter;
    const Vk::ExportSize limit = Vk::maxExportSize(exporter);
    EXPECT_LE(limit.width, 10000u);
    EXPECT_LE(limit.height, 10000u);
    struct Case {
        std::uint32_t w, h;
        Vk::ExportImageStatus status;
    };
    for (const Case& c : {Case{63, 100, Vk::ExportImageStatus::InvalidSize},
                          Case{100, 63, Vk::ExportImageStatus::InvalidSize},
                          Case{limit.width + 1, 64, Vk::ExportImageStatus::InvalidSize},
                          Case{64, limit.height + 1, Vk::ExportImageStatus::InvalidSize},
                          Case{64, 64, Vk::ExportImageStatus::Success}})
        EXPECT_EQ(Vk::exportImage(exporter, request(f.structure, c.w, c.h, 0, 0)).status, c.status) << c.w << "x" << c.h;

    const std::shared_ptr<Structure> unopened = f.document.list.addNewStructure(StructureCreationFlags::None).lock();
    EXPECT_EQ(Vk::exportImage(exporter, request(unopened, 64, 64, 0, 0)).status, Vk::ExportImageStatus::NoView);

    const Vk::ExportImageResult odd = Vk::exportImage(exporter, request(f.structure, 64, 64, 0, 7));
    EXPECT_EQ(odd.status, Vk::ExportImageStatus::Failed);
    EXPECT_GT(odd.renderTimeMs, 0.0f);
    EXPECT_TRUE(odd.image.isNull());
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// The cursor over the atom picks it; over the background it picks nothing. The statistics of
// the drawn frame reach the scene context.
TEST(Picking, CursorPixelNamesTheEntity)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    ASSERT_TRUE(f.open());
    const auto view = f.view();
    ASSERT_TRUE(view);
    const auto width = static_cast<std::uint32_t>(view->extent & 0xFFFFFFFFu);
    const auto height = static_cast<std::uint32_t>(view->extent >> 32);
    struct Case {
        std::int32_t x, y;
        std::uint32_t picked;
    };
    for (const Case& c : {Case{static_cast<std::int32_t>(width / 2), static_cast<std::int32_t>(height / 2),
                               static_cast<std::uint32_t>(f.atom)},
                          Case{0, 0, 0xFFFFFFFFu}}) {
        view->viewSwitches.cursorX = c.x;
        view->viewSwitches.cursorY = c.y;
        f.entry()->redrawRequested = 1;
        ASSERT_TRUE(f.frames(2));
        f.entry()->redrawRequested = 1;
        ASSERT_TRUE(f.frames(2));
        EXPECT_EQ(view->pickedValue, c.picked) << c.x << "," << c.y;
    }
    std::shared_lock hold(f.structure->lock);
    const Scene::SceneContext& scene = getSceneContext(*f.structure);
    EXPECT_EQ(scene.gpuFeedback[0], width);
    EXPECT_EQ(scene.gpuFeedback[1], height);
}

// An octahedron seen along one of its axes shows a face in each quadrant around its centre,
// opaque and half transparent, and a face carries the polyhedron's id into the picking image:
// the face record's entity word and its render flags are read from their own places. The
// polyhedron gets an id whose low byte, misread as flags, would mark it selected and hidden.
TEST(Picking, PolyhedronFacesAreDrawnWholeAndPickTheirPolyhedron)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    PolyhedronEntity polyhedron = f.structure->polyhedronManager.createPolyhedron();
    while ((static_cast<std::uint32_t>(polyhedron.entity) & 0x7u) != 0x2u)
        polyhedron = f.structure->polyhedronManager.createPolyhedron();
    {
        std::unique_lock hold(f.structure->lock);
        polyhedron.setPosition({0.0f, 0.0f, 0.0f});
        buildPolyhedronHull(polyhedron, {{1.2f, 0, 0}, {-1.2f, 0, 0}, {0, 1.2f, 0}, {0, -1.2f, 0}, {0, 0, 1.2f}, {0, 0, -1.2f}});
        polyhedron.setColor({0.2f, 0.4f, 0.9f, 1.0f});
    }
    f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    sortPoolsIfRequested(*f.structure);
    ASSERT_TRUE(f.open());
    const auto view = f.view();
    ASSERT_TRUE(view);
    const auto width = static_cast<std::int32_t>(view->extent & 0xFFFFFFFFu);
    const auto height = static_cast<std::int32_t>(view->extent >> 32);
    // Inside a face, a little off the vertex that points at the viewer.
    view->viewSwitches.cursorX = width / 2 + 12;
    view->viewSwitches.cursorY = height / 2 + 12;
    for (int round = 0; round < 2; ++round) {
        f.entry()->redrawRequested = 1;
        ASSERT_TRUE(f.frames(2));
    }
    EXPECT_EQ(view->pickedValue, static_cast<std::uint32_t>(polyhedron.entity));

    for (const float alpha : {1.0f, 0.5f}) {
        {
            std::unique_lock hold(f.structure->lock);
            polyhedron.setColor({0.2f, 0.4f, 0.9f, alpha});
            f.structure->registry.emplace_or_replace<Scene::UpdateRequestComponent>(polyhedron.entity);
        }
        f.structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        sortPoolsIfRequested(*f.structure);
        f.entry()->redrawRequested = 1;
        ASSERT_TRUE(f.frames(3));
        const Vk::ExportImageResult picture = Vk::exportImage(f.renderer().exporter, request(f.structure, 256, 256, 3, 0));
        ASSERT_EQ(picture.status, Vk::ExportImageStatus::Success);
        const QString path = QDir::temp().filePath(alpha < 1.0f ? "quorvin-octahedron-half.png" : "quorvin-octahedron.png");
        picture.image.save(path, "PNG");
        for (auto [dx, dy] : {std::pair{-24, -24}, {24, -24}, {-24, 24}, {24, 24}}) {
            const Rgb face = pixel(picture.image, 128 + dx, 128 + dy);
            EXPECT_GT(face.b, face.r + 40) << "no face at " << dx << "," << dy << " with alpha " << alpha << " ("
                                           << path.toStdString() << ")";
        }
    }
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// Render on demand: a quiet shown view is not drawn again, a change of what is hovered or
// inspected draws it once, a hidden one never (its request waits until it is shown).
TEST(FrameRecording, RenderOnDemand)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    setRendererFeature(RendererFeature::RenderOnDemand, true);
    ASSERT_TRUE(f.open());
    const auto view = f.view();
    ASSERT_TRUE(view);
    const auto recorded = [&] {
        for (const auto& [id, count] : f.renderer().recordCounts)
            if (id == view->id)
                return count;
        return std::uint64_t{0};
    };
    f.views.viewportWindowActive = [](const Vk::SceneViewEntry&) { return true; };

    // Once its frame data is in and its preview drawn, an unchanged view is not drawn again,
    // however many frames the interface runs (a menu click must not pay for the whole scene).
    const double settleStart = Vk::rendererSeconds();
    QuorvinTest::processUntil([&] {
        return Vk::rendererSeconds() - settleStart >= 2.5 && Vk::TaskGraph::pendingWork() == 0 && !view->refreshDue;
    }, 10000);
    ASSERT_FALSE(view->refreshDue);
    std::uint64_t start = recorded();
    const double quietStart = Vk::rendererSeconds();
    QuorvinTest::processUntil([&] { return Vk::rendererSeconds() - quietStart >= 3.5; }, 10000);
    EXPECT_EQ(recorded() - start, 0u) << "an unchanged view was drawn again";
    view->redrawUntil = 0.0;   // a data change or a resize forces the draw
    ASSERT_TRUE(f.frames(2));
    EXPECT_GE(recorded() - start, 1u);

    // A new hovered or inspected object is drawn once, highlighted; a pointer resting on it, or
    // typing meanwhile, draws nothing more.
    const auto hover = [&](entt::entity hovered, entt::entity inspected) {
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).hoveredEntity = hovered;
        getSceneContext(*f.structure).currentEntity = inspected;
    };
    for (const auto& [hovered, inspected] : {std::pair{f.atom, entt::entity(entt::null)}, std::pair{f.atom, f.atom},
                                            std::pair{entt::entity(entt::null), f.atom},
                                            std::pair{entt::entity(entt::null), entt::entity(entt::null)}}) {
        hover(hovered, inspected);
        start = recorded();
        ASSERT_TRUE(f.frames(3));
        EXPECT_GE(recorded() - start, 1u) << "the changed highlight was not drawn";
        // The preview that draw may have left out is owed once, within a second.
        const double changed = Vk::rendererSeconds();
        QuorvinTest::processUntil([&] { return Vk::rendererSeconds() - changed >= 1.5; }, 10000);
        EXPECT_LE(recorded() - start, 2u) << "an unchanged highlight was drawn again";
        start = recorded();
        ASSERT_TRUE(f.frames(10));
        EXPECT_EQ(recorded() - start, 0u) << "an unchanged highlight was drawn again";
    }

    f.entry()->shown = 0;
    ASSERT_TRUE(f.frames(2));
    start = recorded();
    view->redrawUntil = 0.0; // due, but hidden
    ASSERT_TRUE(f.frames(5));
    EXPECT_EQ(recorded(), start);
    f.entry()->redrawRequested = 1;
    ASSERT_TRUE(f.frames(3));
    EXPECT_EQ(recorded(), start) << "a hidden view is not drawn even on request";
    EXPECT_EQ(f.entry()->redrawRequested, 1) << "the request waits for the view to be shown";
    f.entry()->shown = 1;
    ASSERT_TRUE(f.frames(3));
    EXPECT_GE(recorded(), start + 1);
    EXPECT_EQ(f.entry()->redrawRequested, 0);
}

TEST(FrameRecording, PreviewSizeFollowsTheFixedAspect)
{
    struct Case {
        bool fixed;
        float aspect, w, h;
    };
    for (const Case& c : {Case{false, 2.0f, 256, 256}, Case{true, 2.0f, 256, 128}, Case{true, 0.5f, 128, 256},
                          Case{true, 3.0f, 256, 85}, Case{true, 0.0f, 256, 256}}) {
        float size[2];
        Vk::previewSize(c.fixed, c.aspect, size);
        EXPECT_EQ(size[0], c.w) << c.aspect;
        EXPECT_EQ(size[1], c.h) << c.aspect;
    }
}

// 40 lights: the block holds the first 32, its count says 32 and its sum adds their first words.
TEST(FrameUpdate, LightBlockTakesTheFirst32Lights)
{
    scenetest::Document document;
    Structure& structure = document.add();
    for (int i = 0; i < 40; ++i)
        structure.lightManager.createLight();
    sortPoolsIfRequested(structure);
    {
        std::unique_lock hold(structure.lock);
        int i = 0;
        for (const entt::entity e : structure.entityLists.allLights)
            structure.registry.get<Scene::LightDataComponent>(e).enabled = ++i <= 32 ? 1 : 100;
    }
    Vk::VulkanContext context; // no device: the block is rebuilt, its sync fails harmlessly
    Vk::RenderView view(&context, 1);
    Vk::updateLightBlock(view, structure, true);
    std::uint32_t count = 0, sum = 0;
    std::memcpy(&count, view.lights.block.data(), 4);
    std::memcpy(&sum, view.lights.block.data() + 4, 4);
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(sum, 32u);
    EXPECT_FALSE(Vk::updateLightBlock(view, structure, false)); // no request, no rebuild
}


// A command restarts the frame-data tasks at once, before the end of the frame re-sorts the
// lists and purges what it deleted: a deleted atom is no longer drawn, a created one is drawn.
TEST(FrameUpdate, ChangesOfTheListsReachTheDrawnAtoms)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    f.renderer().forEachStructure = [&f](const std::function<void(const std::shared_ptr<Structure>&)>& visit) {
        visit(f.structure);
    };
    f.atom = f.addAtom(8, {0.0, 0.0, 0.0});
    ASSERT_TRUE(f.open());
    const auto view = f.view();
    ASSERT_TRUE(view);
    const auto drawnAtoms = [&] { return view->slotElementCount(Vk::slotId(Vk::ObjectKind::Atoms, Vk::SlotRole::OpaqueInstances)); };
    const auto restartAsTheListenersDo = [&] {
        for (const Vk::BufferSlotId id : Vk::kStructureRenderDataNodes)
            view->taskGraph.start(id);
    };
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return drawnAtoms() == 1; }));

    // Delete Selection: marked, restarted, purged at the end of the frame.
    (void)f.structure->deletion.deleteEntitiesLocked({f.atom});
    restartAsTheListenersDo();
    EXPECT_TRUE(QuorvinTest::processUntil([&] { return drawnAtoms() == 0; }, 5000)) << drawnAtoms();

    // Paste: created (the lists wait for the end of the frame), restarted.
    (void)f.structure->atomManager.createAtom(9, {0.5, 0.0, 0.0}, "", AtomKind::SceneAtom);
    restartAsTheListenersDo();
    EXPECT_TRUE(QuorvinTest::processUntil([&] { return drawnAtoms() == 1; }, 5000)) << drawnAtoms();
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}
TEST(HighlightUniforms, SnapshotFollowsTheSettings)
{
    rendererSettings(); // defines the highlight variables
    Vk::VulkanContext context;
    Vk::HighlightUniformBuffer block(&context);
    const auto switchesOf = [&] {
        std::uint32_t word = 0;
        std::memcpy(&word, block.block.data() + 84, 4);
        return word;
    };
    setSelectionsShow(true);
    setShowHoverEffect(true);
    setShowCrosshair(false);
    ASSERT_EQ(settings().setCVar("Renderer.HoverEffectColor", ColorRgba{0.25f, 0.5f, 0.75f, 1.0f}), CVarResult::Ok);
    block.dirty = false;
    const float t0 = Vk::snapshotHighlightSettings(block, true);
    EXPECT_TRUE(block.dirty);
    EXPECT_EQ(switchesOf(), Vk::kHighlightSelections | Vk::kHighlightHover);
    float hover[4];
    std::memcpy(hover, block.block.data() + 32, 16);
    EXPECT_EQ(hover[1], 0.5f);
    EXPECT_EQ(hover[3], 1.0f);
    float first[4];
    std::memcpy(first, block.block.data(), 16);
    EXPECT_EQ(first[1], 1.0f); // default first selection colour 0, 1, 0, 0.5
    EXPECT_EQ(first[3], 0.5f);

    setSelectionsShow(false);
    setShowCrosshair(true);
    block.dirty = false;
    Vk::snapshotHighlightSettings(block, false);
    EXPECT_FALSE(block.dirty);
    EXPECT_EQ(switchesOf(), Vk::kHighlightHover | Vk::kHighlightCrosshair);
    const double wallStart = Vk::rendererSeconds();
    while (Vk::rendererSeconds() - wallStart < 0.25) {
    }
    const float t1 = Vk::snapshotHighlightSettings(block, false);
    EXPECT_NEAR(t1 - t0, 4.0 * (Vk::rendererSeconds() - wallStart), 0.2);
    setSelectionsShow(true);
    setShowCrosshair(false);
}

// The store an export needs, from the last on-screen frame's statistics.
TEST(ImageExport, TransparencyStoreEstimate)
{
    struct Case {
        std::uint32_t stats[4];
        std::uint64_t pixels;
        std::uint32_t mib;
    };
    for (const Case& c : {
             Case{{0, 100, 1, 1000}, 1000000, 0},                 // no statistics yet
             Case{{1000, 1000, 1, 100000}, 4000000, 18},          // ratio 4, factor 2: 800000 × 24 B
             Case{{1000, 1000, 1, 300000}, 1000000, 20},          // dense: factor 3
             Case{{100, 100, 1, 1000}, 100000000, 686},           // ratio 10000, factor 3
             Case{{100, 100, 1, 7000}, 100000000, 4096},          // capped at 4096 MiB
         })
        EXPECT_EQ(Vk::exportAlphaBufferMiB(c.stats, c.pixels), c.mib) << c.stats[3] << " " << c.pixels;
}
