// The scene passes on lavapipe with the real renderer: transparent fragments stored and
// composed over opaque ones, the opaque fallback without a store, the view block as the
// shaders read it, and a mixed scene drawn validation-clean under every combination of
// 64-bit atomics and half floats.
#include <gtest/gtest.h>

#include <cstring>
#include <QImage>

#include "SceneRendererHost.h"
#include "render/AlphaBuffer.h"
#include "render/ImageExport.h"
#include "render/ObjectDraws.h"
#include "render/ScenePass.h"
#include "render/ViewPassInfo.h"
#include "chemistry/BondManager.h"
#include "scene/AtomEntity.h"
#include "scene/EntityLists.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

namespace Vk = Tolmerand::Vulkan;
using rendertest::SceneRendererHost;

namespace {

// Holds channels as ints, so a sum such as background.r + 40 can pass 255 without wrapping.
struct Rgb {
    int r, g, b;
};
// Drops alpha: the tests compare only the colour left after composition.
Rgb pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// The export is square like the default view that open() sets up, so the origin the camera looks
// at lands at pixel (128, 128), where the tests sample the atoms.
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

// A red atom in front of (nearer the viewer than) a blue one; the red one with the given alpha.
void redBeforeBlue(SceneRendererHost& f, float redAlpha)
{
    // Both atoms use the same element, so the colours set below are what tells them apart. The
    // camera sits at z = 25, which puts the blue atom 25 units away and the red one 22.
    const entt::entity blue = f.addAtom(8, {0.0, 0.0, 0.0});
    const entt::entity red = f.addAtom(8, {0.0, 0.0, 3.0});
    {
        // Colours are written under the structure's exclusive lock; the inner scope releases it
        // before the pools are sorted.
        std::unique_lock hold(f.structure->lock);
        AtomEntity(f.structure.get(), blue).setColor({0.0f, 0.0f, 1.0f, 1.0f});
        AtomEntity(f.structure.get(), red).setColor({1.0f, 0.0f, 0.0f, redAlpha});
    }
    sortPoolsIfRequested(*f.structure);
}

} // namespace

TEST(ScenePass, ViewBlockCarriesTheTailAtItsOffsets)
{
    Scene::CameraData c;
    // A half height of 2 at 320 × 200 gives an aspect of 1.6 and a half width of 3.2. Only the
    // type and angle change to perspective afterwards; the matrices stay orthographic, which does
    // no harm because the block is checked only for carrying them unchanged.
    rendertest::frameCamera(c, 2.0f, 320, 200);
    c.projectionType = 1;
    c.fieldOfView = 60.0f;
    std::uint8_t block[752];
    Vk::packViewBlock(c, block);
    // Copies the four bytes out instead of casting the pointer, since the byte array holds no
    // uint32_t or float objects to refer to.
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
    // The 64 bytes are the sixteen floats of the matrix, compared bit for bit.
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
    // Both candidates agree for this camera: 200 / 4 = 50 and 320 / (2 × 3.2) = 50 pixels per
    // unit.
    EXPECT_FLOAT_EQ(Vk::pixelsPerUnit(c), std::max(200.0f / 4.0f, 320.0f / (2.0f * c.halfWidth)));
}

TEST(ScenePass, LevelMeshesAndPairSlots)
{
    // The first argument is a buffer slot, the second a level of detail.
    EXPECT_EQ(Vk::levelMesh(0, 0), 7u);   // atoms: the finest sphere first
    EXPECT_EQ(Vk::levelMesh(33, 3), 4u);  // box corners
    EXPECT_EQ(Vk::levelMesh(16, 0), 11u); // bonds: cylinders
    EXPECT_EQ(Vk::levelMesh(9, 1), 14u);  // ellipsoids
    EXPECT_EQ(Vk::levelMesh(89, 0), 19u); // vector heads: cones
    // The four slots lie two apart, the same spacing as the atoms' 0, 2, 4 and 6. The set starts
    // at 17, right after slot 16, whose mesh is checked above.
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
    // Checked before the colours: without a store the red atom would be drawn opaque, and the blue
    // check below would fail for that reason instead.
    ASSERT_NE(f.renderer().alphaBuffer, nullptr);

    const Vk::ExportImageResult out = exportView(f);
    ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
    // The corner serves as the background sample, so the atoms must not reach it.
    const Rgb background = pixel(out.image, 0, 0);
    const Rgb centre = pixel(out.image, 128, 128);
    // Red above the background shows the front atom, blue shows the one behind it through it.
    // Unlit, half red over blue would give about 128 in each. With the upper limits below, this
    // can only pass on a background under 209 in red and blue.
    EXPECT_GT(centre.r, background.r + 40) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_GT(centre.b, background.b + 40) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_LT(centre.r, 250);
    EXPECT_LT(centre.b, 250);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(ScenePass, WithoutAStoreTheAtomIsDrawnOpaque)
{
    (void)rendererSettings(); // defines the "Vulkan.*" variables when this test runs alone
    ASSERT_EQ(settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{0})), CVarResult::Ok);
    {
        // The size is set before the host is built, and the scope destroys the host before the
        // size changes again.
        SceneRendererHost f;
        ASSERT_TRUE(f.bringUp());
        EXPECT_FALSE(rendererSettings().hasFeature(RendererFeature::AlphaBuffer));
        redBeforeBlue(f, 0.5f);
        ASSERT_TRUE(f.open());
        const Vk::ExportImageResult out = exportView(f);
        ASSERT_EQ(out.status, Vk::ExportImageStatus::Success);
        const Rgb centre = pixel(out.image, 128, 128);
        // An even blend has about as much blue as red, say 128 and 128, and fails this; only a red
        // that hides the blue atom passes. The factor of two leaves room for lighting that adds
        // some green and blue.
        EXPECT_GT(centre.r, 2 * std::max(centre.g, centre.b)) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    (void)settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{1024}));
}

// Atoms (one transparent, one drawn as an ellipsoid with lines), single and double bonds, a box, a line, a vector and
// reference axes, with frames plus
// an export under each combination of the two device options.
TEST(ScenePass, MixedSceneIsValidationCleanUnderEveryDeviceOption)
{
    for (const bool atomics : {true, false})
        for (const bool half : {true, false}) {
            SCOPED_TRACE(testing::Message() << "atomics " << atomics << " float16 " << half);
            Vk::VulkanSettings options;
            options.enableAtomic64 = atomics;
            options.enableFloat16 = half;
            // Each combination gets a host of its own, because the options are handed over at
            // construction, before bringUp().
            SceneRendererHost f(options);
            ASSERT_TRUE(f.bringUp());
            // Tests one direction only: with atomics switched off the capability must be absent.
            // With them on the check passes either way, so a device lacking them does not fail
            // here.
            EXPECT_EQ(Vk::hasDeviceCapability(f.host.context, Vk::DeviceCapability::ShaderInt64Atomics) && !atomics, false);
            redBeforeBlue(f, 0.4f);
            const entt::entity third = f.addAtom(6, {1.2, 0.0, 0.0});
            {
                std::unique_lock hold(f.structure->lock);
                AtomEntity(f.structure.get(), third).setStyle(static_cast<int>(AtomStyle::EllipsoidWithLines));
            }
            const auto atoms = f.structure->entityLists.copyOf(&EntityLists::allAtoms);
            // Guards the indexing below. Which atom comes first does not matter, as the bonds only
            // need three distinct ones.
            ASSERT_GE(atoms.size(), 3u);
            f.structure->bondManager.createBond(atoms[0], atoms[1], 1, 0);
            f.structure->bondManager.createBond(atoms[0], atoms[2], 2, 0);
            f.structure->boxManager.createBox();
            f.structure->lineManager.createLine({-1.0, -1.0, 0.0}, {1.0, 1.0, 0.0}, {0.2f, 0.8f, 0.2f, 1.0f}, 0.05f);
            f.structure->vectorManager.createVector({0.0, 0.0, 0.0}, {0.0, 1.5, 0.0});
            f.structure->axesManager.createReferenceAxes();
            // addAtom() sorted the pools for the atoms; this covers the style change and the
            // objects created since.
            sortPoolsIfRequested(*f.structure);
            ASSERT_TRUE(f.open());
            ASSERT_TRUE(f.frames(20));
            // Only success is asked for here; the picture itself is not compared.
            EXPECT_EQ(exportView(f, 3).status, Vk::ExportImageStatus::Success);
            EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
        }
}

TEST(ObjectDraws, SurfaceRepetitionsAndVisibilitySwitches)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Grid and cell differ by one step on each axis, for example 9 and 10 for ten samples along x.
    const float grid[9] = {9, 0, 0, 0, 4, 0, 0, 0, 2};  // model steps × (n − 1)
    const float model[16] = {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, 5, 6, 7, 1};
    const float cell[9] = {10, 0, 0, 0, 5, 0, 0, 0, 3}; // steps × n
    float m[16];
    // The scale comes from the grid alone: m[5] is 4, not 2, so the model's 0.5 is not applied a
    // second time. The model supplies the translation.
    Vk::surfaceRepetitionTransform(m, identity, grid, model, cell, 0, 0, 0);
    EXPECT_FLOAT_EQ(m[0], 9.0f);
    EXPECT_FLOAT_EQ(m[5], 4.0f);
    EXPECT_FLOAT_EQ(m[12], 5.0f);
    EXPECT_FLOAT_EQ(m[14], 7.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    // Each repetition moves by whole cells: 5 + 1 × 10 = 15, 6 − 1 × 5 = 1 and 7 + 2 × 3 = 13.
    // Moving by the grid's 9 instead would give 14 along x.
    Vk::surfaceRepetitionTransform(m, identity, grid, model, cell, 1, -1, 2);
    EXPECT_FLOAT_EQ(m[12], 15.0f);
    EXPECT_FLOAT_EQ(m[13], 1.0f);
    EXPECT_FLOAT_EQ(m[14], 13.0f);

    Vk::ViewPassInfo info;
    info.showFlags = 0x01;  // atoms only
    info.showFlags2 = 0x02; // vectors, no surfaces
    EXPECT_TRUE(Vk::slotShown(info, 0));
    // Slot 9 holds ellipsoids, which follow the atom switch as the spheres of slot 0 do.
    EXPECT_TRUE(Vk::slotShown(info, 9));
    EXPECT_FALSE(Vk::slotShown(info, 32)) << "box corners need the box switch";
    EXPECT_FALSE(Vk::slotShown(info, 16));
    EXPECT_FALSE(Vk::slotShown(info, 72)) << "surface boxes follow the surface switch";
    EXPECT_TRUE(Vk::slotShown(info, 80));
    EXPECT_TRUE(Vk::slotShown(info, 89));
    // The same cone mesh that levelMesh() gives for the vector heads in slot 89.
    EXPECT_EQ(Vk::kindDrawRecord(11, true).meshId, 19u);
    EXPECT_EQ(Vk::kindDrawRecord(5, false).commands, 12);
}
