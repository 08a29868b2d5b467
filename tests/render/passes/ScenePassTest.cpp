// The scene passes on lavapipe with the real renderer: transparent fragments stored and
// composed over opaque ones, the opaque fallback without a store, the view block as the
// shaders read it, a scene of every kind drawn validation-clean under every combination of
// 64-bit atomics and half floats, and the store's usage taken only from frames that drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <QImage>

#include "../SceneRendererHost.h"
#include "render/passes/AlphaBuffer.h"
#include "render/ImageExport.h"
#include "render/passes/ObjectDraws.h"
#include "render/RendererClock.h"
#include "render/passes/ScenePass.h"
#include "render/passes/ViewPassInfo.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/polyhedra/ConvexHull.h"
#include "scene/labels/LabelEntity.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/surfaces/SurfaceEntity.h"
#include "scene/EntityLists.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

namespace Vk = Tolmerand::Vulkan;
using rendertest::SceneRendererHost;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

Vk::ExportImageResult exportView(SceneRendererHost& f, int background = 0)
{
    Vk::ImageExportRequest r;
    r.width = 256;
    r.height = 256;
    r.backgroundMode = background;
    r.colourMode = 0;
    r.structure = f.structure;
    return Vk::exportImage(f.renderer().exporter, r);
}

// A red atom in front of (nearer the viewer than) a blue one, or behind it when `redZ` is
// negative; the red one with the given alpha.
void redBeforeBlue(SceneRendererHost& f, float redAlpha, double redZ = 3.0)
{
    const entt::entity blue = f.addAtom(8, {0.0, 0.0, 0.0});
    const entt::entity red = f.addAtom(8, {0.0, 0.0, redZ});
    {
        std::unique_lock hold(f.structure->lock);
        AtomEntity(f.structure.get(), blue).setColor({0.0f, 0.0f, 1.0f, 1.0f});
        AtomEntity(f.structure.get(), red).setColor({1.0f, 0.0f, 0.0f, redAlpha});
    }
    sortPoolsIfRequested(*f.structure);
}

} // namespace

// Each background type drawn as its name says, at known points of a wide picture (so that
// "spherical" shows it is round in pixels).
TEST(ScenePass, BackgroundIsDrawnAsItsTypeSays)
{
    constexpr int w = 256, h = 160;
    const ColorRgba first{0.9f, 0.2f, 0.1f, 1.0f}, second{0.1f, 0.3f, 0.8f, 1.0f};
    // Where each point lies between the first colour (0) and the second (1).
    struct Point { const char* name; int x, y; };
    const Point points[] = {{"top left", 0, 0},          {"top middle", w / 2, 0},   {"bottom right", w - 1, h - 1},
                            {"middle left", 0, h / 2},    {"centre", w / 2, h / 2},   {"quarter", w / 4, h / 4}};
    const double diagonal = std::hypot(w / 2.0, h / 2.0);
    struct Case { int type; const char* name; double t[6]; };
    const Case cases[] = {
        {0, "single colour", {0, 0, 0, 0, 0, 0}},
        {1, "vertical", {0, 0, 1, 0.5, 0.5, 0.25}},
        {2, "horizontal", {0, 0.5, 1, 0, 0.5, 0.25}},
        {3, "vertical centred", {1, 1, 1, 0, 0, 0.5}},
        {4, "horizontal centred", {1, 0, 1, 1, 0, 0.5}},
        {5, "spherical", {1, (h / 2.0) / diagonal, 1, (w / 2.0) / diagonal, 0, 0.5}},
        {9, "unknown type", {0, 0, 0, 0, 0, 0}},
    };
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    ASSERT_TRUE(f.open(w, h));
    for (const Case& c : cases) {
        {
            std::unique_lock hold(f.structure->lock);
            Scene::SceneContext& scene = getSceneContext(*f.structure);
            scene.backgroundType = static_cast<std::uint8_t>(c.type);
            scene.backgroundFirstColor = first;
            scene.backgroundSecondColor = second;
        }
        Vk::ImageExportRequest r;
        r.width = w;
        r.height = h;
        r.structure = f.structure;
        const Vk::ExportImageResult picture = Vk::exportImage(f.renderer().exporter, r);
        ASSERT_EQ(picture.status, Vk::ExportImageStatus::Success) << c.name;
        for (int i = 0; i < 6; ++i) {
            const Point& at = points[i];
            const double t = c.t[i];
            const QRgb seen = picture.image.pixel(at.x, at.y);
            const auto expected = [t](float a, float b) { return static_cast<int>(std::lround(255.0 * (a + (b - a) * t))); };
            EXPECT_NEAR(qRed(seen), expected(first.r, second.r), 3) << c.name << ", " << at.name;
            EXPECT_NEAR(qGreen(seen), expected(first.g, second.g), 3) << c.name << ", " << at.name;
            EXPECT_NEAR(qBlue(seen), expected(first.b, second.b), 3) << c.name << ", " << at.name;
            EXPECT_EQ(qAlpha(seen), 255) << c.name << ", " << at.name;
        }
    }
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(ScenePass, ViewBlockCarriesTheTailAtItsOffsets)
{
    Scene::CameraData c;
    rendertest::frameCamera(c, 2.0f, 320, 200);
    c.projectionType = 1;
    c.fieldOfView = 60.0f;
    std::uint8_t block[752];
    Vk::packViewBlock(c, block);
    auto word = [&](std::size_t offset) {
        std::uint32_t w;
        std::memcpy(&w, block + offset, 4);
        return w;
    };
    auto real = [&](std::size_t offset) {
        float v;
        std::memcpy(&v, block + offset, 4);
        return v;
    };
    EXPECT_EQ(std::memcmp(block + 192, c.modelViewProjection, 64), 0);
    EXPECT_EQ(word(676), 1u);
    EXPECT_EQ(word(680), 320u);
    EXPECT_EQ(word(684), 200u);
    EXPECT_FLOAT_EQ(real(688), c.nearPlane);
    EXPECT_FLOAT_EQ(real(692), c.farPlane);
    EXPECT_FLOAT_EQ(real(696), 60.0f);
    EXPECT_FLOAT_EQ(real(708), 4.0f);
    // Perspective: the height over twice the tangent of half the field of view.
    EXPECT_NEAR(Vk::pixelsPerUnit(c), 200.0f / (2.0f * std::tan(0.5236f)), 0.05f);
    c.projectionType = 0;
    EXPECT_FLOAT_EQ(Vk::pixelsPerUnit(c), std::max(200.0f / 4.0f, 320.0f / (2.0f * c.halfWidth)));
}

TEST(ScenePass, LevelMeshesAndPairSlots)
{
    EXPECT_EQ(Vk::levelMesh(0, 0), 7u);   // atoms: the finest sphere first
    EXPECT_EQ(Vk::levelMesh(33, 3), 4u);  // box corners
    EXPECT_EQ(Vk::levelMesh(16, 0), 11u); // bonds: cylinders
    EXPECT_EQ(Vk::levelMesh(9, 1), 14u);  // ellipsoids
    EXPECT_EQ(Vk::levelMesh(89, 0), 19u); // vector heads: cones
    const Vk::KindSlotSet transparentBonds = Vk::kindSlotSet(5);
    EXPECT_EQ(transparentBonds.instances, 17);
    EXPECT_EQ(transparentBonds.counters, 19);
    EXPECT_EQ(transparentBonds.commands, 21);
    EXPECT_EQ(transparentBonds.visibleList, 23);
}

TEST(ScenePass, HalfTransparentAtomBlendsOverAnOpaqueOne)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    redBeforeBlue(f, 0.5f);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.frames(2));
    ASSERT_NE(f.renderer().alphaBuffer, nullptr);

    const Vk::ExportImageResult out = exportView(f);
    ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
    const Rgb background = pixel(out.image, 0, 0);
    const Rgb centre = pixel(out.image, 128, 128);
    EXPECT_GT(centre.r, background.r + 40) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_GT(centre.b, background.b + 40) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_LT(centre.r, 250);
    EXPECT_LT(centre.b, 250);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// The visible list names instances by their place in the instance array: with the first of
// three atoms hidden (the culling pass leaves it out), the other two are drawn in their own
// colours at their own places, and nothing is drawn where the hidden one is.
TEST(ScenePass, VisibleListDrawsTheInstancesItNames)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    entt::entity atoms[3];
    for (int i = 0; i < 3; ++i)
        atoms[i] = f.addAtom(8, {2.5 * (i - 1), 0.0, 0.0});
    {
        std::unique_lock hold(f.structure->lock);
        for (int i = 0; i < 3; ++i)
            AtomEntity(f.structure.get(), atoms[i]).setColor({colours[i][0], colours[i][1], colours[i][2], 1.0f});
        f.structure->registry.remove<Scene::VisibleComponent>(atoms[0]);
    }
    sortPoolsIfRequested(*f.structure);
    ASSERT_TRUE(f.open(256, 256, 4.0f));
    ASSERT_TRUE(f.frames(2));
    const Vk::ExportImageResult out = exportView(f);
    ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
    const Rgb background = pixel(out.image, 0, 0);
    const Rgb hidden = pixel(out.image, 48, 128);
    const Rgb green = pixel(out.image, 128, 128);
    const Rgb blue = pixel(out.image, 208, 128);
    EXPECT_EQ(hidden.r, background.r);
    EXPECT_EQ(hidden.g, background.g);
    EXPECT_EQ(hidden.b, background.b);
    EXPECT_GT(green.g, 2 * std::max(green.r, green.b)) << green.r << " " << green.g << " " << green.b;
    EXPECT_GT(blue.b, 2 * std::max(blue.r, blue.g)) << blue.r << " " << blue.g << " " << blue.b;
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// A transparent atom hidden behind an opaque one stores no fragment: the depth test comes
// before the store, so nothing of it is blended over the opaque atom.
TEST(ScenePass, HiddenTransparentAtomLeavesTheOpaqueOneAlone)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    redBeforeBlue(f, 0.5f, -3.0);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.frames(2));
    const Vk::ExportImageResult out = exportView(f);
    ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
    const Rgb centre = pixel(out.image, 128, 128);
    EXPECT_GT(centre.b, 2 * std::max(centre.r, centre.g)) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

// A view that drew no transparent object is composed by the pipeline without the layer code;
// one that drew a transparent object nothing shows of (hidden behind the opaque one) by the full
// one. With the hidden atom opaque instead, the two images are the same pixel for pixel.
TEST(ScenePass, CompositeWithoutLayersMatchesTheFullOneWhenNothingIsStored)
{
    QImage images[2];
    for (const float hiddenAlpha : {0.5f, 1.0f}) {
        SCOPED_TRACE(hiddenAlpha);
        SceneRendererHost f;
        ASSERT_TRUE(f.bringUp());
        redBeforeBlue(f, hiddenAlpha, -3.0);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.frames(2));
        const Vk::ExportImageResult out = exportView(f);
        ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
        images[hiddenAlpha < 1.0f ? 0 : 1] = out.image;
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    ASSERT_EQ(images[0].size(), images[1].size());
    const Rgb centre = pixel(images[1], 128, 128);
    EXPECT_GT(centre.b, 2 * std::max(centre.r, centre.g)) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_TRUE(images[0] == images[1]);
}

TEST(ScenePass, WithoutAStoreTheAtomIsDrawnOpaque)
{
    (void)rendererSettings(); // defines the "Vulkan.*" variables when this test runs alone
    ASSERT_EQ(settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{0})), CVarResult::Ok);
    {
        SceneRendererHost f;
        ASSERT_TRUE(f.bringUp());
        EXPECT_FALSE(rendererSettings().hasFeature(RendererFeature::AlphaBuffer));
        redBeforeBlue(f, 0.5f);
        ASSERT_TRUE(f.open());
        const Vk::ExportImageResult out = exportView(f);
        ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
        const Rgb centre = pixel(out.image, 128, 128);
        EXPECT_GT(centre.r, 2 * std::max(centre.g, centre.b)) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    (void)settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{1024}));
}

// A hull of the six corners of an octahedron of half-diagonal `size` around `centre`.
void addPolyhedron(SceneRendererHost& f, std::array<float, 3> centre, float size, float alpha)
{
    const PolyhedronEntity made = f.structure->polyhedronManager.createPolyhedron();
    std::unique_lock hold(f.structure->lock);
    PolyhedronEntity polyhedron(f.structure.get(), made.entity);
    polyhedron.setPosition(centre);
    polyhedron.setColor({0.3f, 0.6f, 0.9f, alpha});
    std::vector<std::array<float, 3>> corners;
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            std::array<float, 3> p = centre;
            p[axis] += sign * size;
            corners.push_back(p);
        }
    buildPolyhedronHull(polyhedron, corners);
}

// A 10 × 10 × 10 grid of the distance from its centre, cut at 3.
entt::entity addSurface(SceneRendererHost& f)
{
    const SurfaceEntity made = f.structure->surfaceManager.createSurface();
    {
        std::unique_lock hold(f.structure->lock);
        SurfaceEntity surface(f.structure.get(), made.entity);
        surface.setGridSize(10, 10, 10);
        std::vector<double>& data = surface.getData();
        data.clear();
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                for (int k = 0; k < 10; ++k)
                    data.push_back(std::sqrt((i - 4.5) * (i - 4.5) + (j - 4.5) * (j - 4.5) + (k - 4.5) * (k - 4.5)));
        surface.updateModelMatrix();
        SurfaceEntity::setIsoValue(f.structure->registry, made.entity, 3.0f);
    }
    requestPoolResort(*f.structure);
    return made.entity;
}

// The scene's label, drawn in the structure.
void addLabel(SceneRendererHost& f)
{
    const LabelEntity made = f.structure->labelManager.createLabel(1);
    std::unique_lock hold(f.structure->lock);
    LabelEntity label(f.structure.get(), made.entity);
    label.setText("All kinds");
    label.setPosition(0.0f, -1.5f, 0.0f);
}

// A white atom drawn as its displacement ellipsoid, turned out of the cell axes, with semi-axes
// of 0.23, 0.46 and 0.69 Å (rms amplitudes 0.15, 0.3, 0.45 at the probability 0.5), alone or
// with its principal ellipses as red lines 0.08 Å wide, on the black background.
QImage exportEllipsoid(AtomStyle style)
{
    SceneRendererHost f;
    if (!f.bringUp())
        return {};
    const entt::entity atom = f.addAtom(6, {0.0, 0.0, 0.0});
    {
        std::unique_lock hold(f.structure->lock);
        Scene::AtomDisplacementComponent d;
        const double c1 = std::cos(0.5), s1 = std::sin(0.5), c2 = std::cos(0.7), s2 = std::sin(0.7);
        // R = Rx(0.7)·Rz(0.5), row-major; its column k is principal axis k.
        const double r[9] = {c1, -s1, 0.0, c2 * s1, c2 * c1, -s2, s2 * s1, s2 * c1, c2};
        std::copy(r, r + 9, d.principalAxes);
        d.rmsAmplitudes[0] = 0.15;
        d.rmsAmplitudes[1] = 0.3;
        d.rmsAmplitudes[2] = 0.45;
        f.structure->registry.emplace_or_replace<Scene::AtomDisplacementComponent>(atom, d);
        f.structure->registry.emplace_or_replace<Scene::LineWidthComponent>(atom, 0.08f);
        f.structure->registry.emplace_or_replace<Scene::LineColorComponent>(atom, ColorRgba{1.0f, 0.0f, 0.0f, 1.0f});
        AtomEntity handle(f.structure.get(), atom);
        handle.setColor({1.0f, 1.0f, 1.0f, 1.0f});
        handle.setStyle(style);
    }
    sortPoolsIfRequested(*f.structure);
    if (!f.open() || !f.frames(2))
        return {};
    const Vk::ExportImageResult out = exportView(f);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    return out.status == Vk::ExportImageStatus::Success ? out.image : QImage{};
}

// The lines of a displacement ellipsoid lie on its surface: every pixel they colour is a pixel
// of the ellipsoid drawn alone (give or take the band's rim), they show on it, and the
// ellipsoid stays visible between them. Read as a plain transform, the record's semi-axis
// lengths made the bands projective: cones out to infinity that hid the ellipsoid.
TEST(ScenePass, EllipsoidLinesStayOnTheEllipsoid)
{
    const QImage plain = exportEllipsoid(AtomStyle::Ellipsoid);
    const QImage lined = exportEllipsoid(AtomStyle::EllipsoidWithLines);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(plain.size(), lined.size());
    auto lit = [](Rgb c) { return c.r + c.g + c.b > 60; };
    auto nearEllipsoid = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < plain.width() && v < plain.height() && lit(pixel(plain, u, v)))
                    return true;
            }
        return false;
    };
    int ellipsoidPixels = 0, keptPixels = 0, linePixels = 0, strayPixels = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const Rgb a = pixel(plain, x, y), b = pixel(lined, x, y);
            if (lit(a)) {
                ++ellipsoidPixels;
                keptPixels += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30 ? 1 : 0;
            }
            if (!lit(b))
                continue;
            if (!nearEllipsoid(x, y))
                ++strayPixels;
            else if (b.r > 2 * (b.g + 20) && b.r > 2 * (b.b + 20))
                ++linePixels;
        }
    // Seen along the view the ellipsoid covers at most π · 0.46 · 0.69 · 64² ≈ 4100 pixels.
    EXPECT_GT(ellipsoidPixels, 1000);
    EXPECT_LT(ellipsoidPixels, 4500);
    EXPECT_EQ(strayPixels, 0);
    EXPECT_GT(linePixels, 100);
    EXPECT_GT(keptPixels, ellipsoidPixels / 2);
}

// Every kind of object: atoms (one transparent, one an ellipsoid with lines), single, double and
// dashed bonds, a box, a line, polyhedra with opaque and transparent faces, a vector, reference
// axes, a label and a surface from a 10 × 10 × 10 grid. 100 recorded frames plus an export under
// each combination of "Vulkan.EnableAtomic64" and "Vulkan.EnableFloat16" give no validation message.
TEST(ScenePass, AllKindsSceneIsValidationCleanUnderEveryDeviceOption)
{
    (void)rendererSettings(); // defines the "Vulkan.*" variables when this test runs alone
    for (const bool atomics : {true, false})
        for (const bool half : {true, false}) {
            SCOPED_TRACE(testing::Message() << "atomics " << atomics << " float16 " << half);
            ASSERT_EQ(settings().setCVar("Vulkan.EnableAtomic64", CVarValue(atomics)), CVarResult::Ok);
            ASSERT_EQ(settings().setCVar("Vulkan.EnableFloat16", CVarValue(half)), CVarResult::Ok);
            Vk::VulkanSettings options;
            options.enableAtomic64 = getEnableAtomic64();
            options.enableFloat16 = getEnableFloat16();
            SceneRendererHost f(options);
            ASSERT_TRUE(f.bringUp());
            EXPECT_FALSE(!atomics && Vk::hasDeviceCapability(f.host.context, Vk::DeviceCapability::ShaderInt64Atomics));
            EXPECT_FALSE(!half && Vk::hasDeviceCapability(f.host.context, Vk::DeviceCapability::ShaderFloat16));

            redBeforeBlue(f, 0.4f);
            const entt::entity third = f.addAtom(6, {1.2, 0.0, 0.0});
            const entt::entity fourth = f.addAtom(6, {-1.2, 0.0, 0.0});
            {
                std::unique_lock hold(f.structure->lock);
                AtomEntity(f.structure.get(), third).setStyle(AtomStyle::EllipsoidWithLines);
            }
            const auto atoms = f.structure->entityLists.copyOf(&EntityLists::allAtoms);
            ASSERT_GE(atoms.size(), 4u);
            f.structure->bondManager->createBond(atoms[0], atoms[1], 1, BondCreationMode::Create);
            f.structure->bondManager->createBond(atoms[0], atoms[2], 2, BondCreationMode::Create);
            const BondEntity dashed = f.structure->bondManager->createBond(atoms[0], fourth, 1,
                                                                           BondCreationMode::Create);
            {
                std::unique_lock hold(f.structure->lock);
                BondEntity(f.structure.get(), dashed.entity).setFragments(4);
            }
            f.structure->boxManager.createBox();
            f.structure->lineManager.createLine({-1.0, -1.0, 0.0}, {1.0, 1.0, 0.0}, {0.2f, 0.8f, 0.2f, 1.0f}, 0.05f);
            addPolyhedron(f, {0.0f, 1.2f, 0.0f}, 0.6f, 1.0f);
            addPolyhedron(f, {0.0f, -1.2f, 1.0f}, 0.6f, 0.5f);
            f.structure->vectorManager.createVector({0.0, 0.0, 0.0}, {0.0, 1.5, 0.0});
            f.structure->axesManager.createReferenceAxes();
            addLabel(f);
            const entt::entity surface = addSurface(f);
            sortPoolsIfRequested(*f.structure);
            ASSERT_TRUE(f.open());

            // Every frame records the view: render on demand off, the viewport active.
            setRendererFeature(RendererFeature::RenderOnDemand, false);
            f.views.viewportWindowActive = [](const Vk::SceneViewEntry&) { return true; };
            const auto view = f.view();
            ASSERT_TRUE(view);
            const std::uint64_t before = f.renderer().recordCounts.empty() ? 0 : f.renderer().recordCounts[0].second;
            const std::uint64_t target = f.renderer().finishedFrames + 100;
            ASSERT_TRUE(QuorvinTest::processUntil([&] { return f.renderer().finishedFrames >= target; }, 300000));
            setRendererFeature(RendererFeature::RenderOnDemand, true);
            ASSERT_EQ(f.renderer().recordCounts.size(), 1u);
            EXPECT_GE(f.renderer().recordCounts[0].second - before, 99u);

            // The kinds reached the GPU. Bond pieces: one record for the two-coloured single bond
            // and one per line of the double one (2); the dashed bond is four dashes.
            EXPECT_EQ(view->slotElementCount(16) + view->slotElementCount(17), 1u + 2u + 4u);
            EXPECT_EQ(view->polyhedronFaces.records.size(), 2u);
            const auto& surfaces = f.renderer().viewStores[view->id].surfaces;
            const auto record = surfaces.find(static_cast<std::uint32_t>(surface));
            ASSERT_NE(record, surfaces.end());
            EXPECT_GT(record->second->vertexCount, 0u);
            EXPECT_EQ(exportView(f, 3).status, Vk::ExportImageStatus::Success);
            EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
        }
    (void)settings().setCVar("Vulkan.EnableAtomic64", CVarValue(true));
    (void)settings().setCVar("Vulkan.EnableFloat16", CVarValue(true));
}

// Frames that draw no view store no fragment: only a frame that drew the transparent view
// says how full the store is, so quiet frames leave the usage and the adaptive statistics alone.
TEST(ScenePass, StoreUsageComesOnlyFromFramesThatDrewAView)
{
    SceneRendererHost f;
    ASSERT_TRUE(f.bringUp());
    setRendererFeature(RendererFeature::RenderOnDemand, true);
    redBeforeBlue(f, 0.5f);
    ASSERT_TRUE(f.open());
    const auto view = f.view();
    ASSERT_TRUE(view);
    const Vk::AlphaBuffer* store = f.renderer().alphaBuffer.get();
    ASSERT_NE(store, nullptr);
    const auto recorded = [&] {
        for (const auto& [id, count] : f.renderer().recordCounts)
            if (id == view->id)
                return count;
        return std::uint64_t{0};
    };
    f.entry()->redrawRequested = 1;
    const std::uint64_t drawn = recorded() + 1;
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return recorded() >= drawn; }));
    ASSERT_TRUE(f.frames(1)); // the frame that drew it has been read back
    ASSERT_GT(store->usedFragments, 0u);
    const std::uint32_t used = store->usedFragments;

    // Quiet frames: nothing asks for the view, and its next due redraw is far away.
    view->redrawUntil = Vk::rendererSeconds() + 3600.0;
    const std::uint64_t count = recorded();
    ASSERT_TRUE(f.frames(4));
    ASSERT_EQ(recorded(), count) << "the quiet frames drew the view: nothing to check";
    EXPECT_EQ(store->usedFragments, used);
    EXPECT_GT(store->minUsage, 0.0f);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(ObjectDraws, SurfaceRepetitionsAndVisibilitySwitches)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float grid[9] = {9, 0, 0, 0, 4, 0, 0, 0, 2};  // model steps × (n − 1)
    const float model[16] = {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, 5, 6, 7, 1};
    const float cell[9] = {10, 0, 0, 0, 5, 0, 0, 0, 3}; // steps × n
    float m[16];
    Vk::surfaceRepetitionTransform(m, identity, grid, model, cell, 0, 0, 0);
    EXPECT_FLOAT_EQ(m[0], 9.0f);
    EXPECT_FLOAT_EQ(m[5], 4.0f);
    EXPECT_FLOAT_EQ(m[12], 5.0f);
    EXPECT_FLOAT_EQ(m[14], 7.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    Vk::surfaceRepetitionTransform(m, identity, grid, model, cell, 1, -1, 2);
    EXPECT_FLOAT_EQ(m[12], 15.0f);
    EXPECT_FLOAT_EQ(m[13], 1.0f);
    EXPECT_FLOAT_EQ(m[14], 13.0f);

    Vk::ViewPassInfo info;
    info.showFlags = 0x01;  // atoms only
    info.showFlags2 = 0x02; // vectors, no surfaces
    EXPECT_TRUE(Vk::slotShown(info, 0));
    EXPECT_TRUE(Vk::slotShown(info, 9));
    EXPECT_FALSE(Vk::slotShown(info, 32)) << "box corners need the box switch";
    EXPECT_FALSE(Vk::slotShown(info, 16));
    EXPECT_FALSE(Vk::slotShown(info, 72)) << "surface boxes follow the surface switch";
    EXPECT_TRUE(Vk::slotShown(info, 80));
    EXPECT_TRUE(Vk::slotShown(info, 89));
    EXPECT_EQ(Vk::kindDrawRecord(11, true).meshId, 19u);
    EXPECT_EQ(Vk::kindDrawRecord(5, false).commands, 12);
}
