// Atom and displacement-ellipsoid gathering on a small fixture structure; record packing.
#include "render/gather/AtomGathering.h"

#include <gtest/gtest.h>

#include <mutex>

#include "../../scene/SceneFixture.h"
#include "render/FrameDataHelpers.h"
#include "render/gather/ParallelGather.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"

using namespace Tolmerand::Vulkan;

namespace {

// An empty structure in its own document, to which the tests add atoms along the x axis. A test
// first adds and edits its atoms, then calls refreshLists(), then selects the entity ids and hands
// them to the gathering function, which turns them into instance records. Edits made straight in
// the registry are done under the structure's lock.
struct AtomFixture {
    // Must stay above `structure`: members are initialised in this order, and the structure comes
    // from the document's list.
    scenetest::Document document;
    std::shared_ptr<Structure> structure;

    AtomFixture() : structure(document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock()) {}

    AtomEntity add(std::uint8_t element, double x)
    {
        return structure->atomManager.createAtom(element, {x, 0.0, 0.0}, "", AtomKind::SceneAtom);
    }
    void refreshLists() { sortPoolsIfRequested(*structure); }
};

} // namespace

TEST(InstanceRecord, PackingRules)
{
    // Channels are clamped to 0..1, scaled to 255 and rounded, with red in the lowest byte: 1.2
    // gives 255, −0.3 gives 0, and 0.5 gives 127.5, rounded to 128.
    EXPECT_EQ(packRgba8(1.2f, -0.3f, 0.5f, 1.0f), 255u | (0u << 8) | (128u << 16) | (255u << 24));
    // NaN needs its own check, since converting it to an integer is undefined in C++.
    EXPECT_EQ(packRgba8(std::nanf(""), 0.0f, 0.0f, 0.0f), 0u);
    InstanceRecord record;
    record.transform[3] = 0.0f;
    storeFlagWord(record, kRenderVisible | kRenderSelected | kRenderLit);
    // The render flags fill the upper 16 bits, and the lower half stays zero here.
    EXPECT_EQ(record.flagWord(), 0x00070000u);
    // The lower half carries a number as a 16-bit float: 1.0 is 0x3c00.
    EXPECT_EQ(makeFlagWord(1, 1.0f), 0x00013c00u);
}

TEST(AtomGathering, StylesRadiiAndFlags)
{
    AtomFixture f;
    const AtomEntity a = f.add(6, 0.0);
    const AtomEntity hidden = f.add(6, 1.0);
    const AtomEntity noRadius = f.add(8, 2.0);
    {
        std::unique_lock hold(f.structure->lock);
        // The atom is `const`, so the style is set through a copy of the handle; both name the
        // same entity.
        AtomEntity(hidden).setStyle(AtomStyle::Hidden);
        f.structure->registry.get<Scene::AtomRadiusComponent>(noRadius.entity).radius = 0.0;
    }
    EntityHandle(a).setSelected(true);
    f.refreshLists();

    const std::vector<std::uint32_t> input = selectAtoms(f.structure, true);
    ASSERT_EQ(input.size(), 2u); // the hidden style is never selected; radius 0 is
    std::vector<InstanceRecord> out;
    ASSERT_TRUE(gatherAtoms(f.structure, input, out));
    ASSERT_EQ(out.size(), 1u);   // radius 0 gives no record
    EXPECT_EQ(out[0].entity, static_cast<std::uint32_t>(a.entity));
    // The helper takes no lock itself, so the lambda holds a shared one just for the call.
    const std::uint32_t flags = [&] {
        std::shared_lock hold(f.structure->lock);
        return entityRenderFlagsNoLock(a);
    }();
    EXPECT_TRUE(flags & kRenderVisible);
    EXPECT_TRUE(flags & kRenderSelected);
    EXPECT_EQ(out[0].flagWord() >> 16, flags);
    {
        std::shared_lock hold(f.structure->lock);
        const auto& model = f.structure->registry.get<Scene::ModelMatrixComponent>(a.entity);
        for (int i = 0; i < 16; ++i) {
            // The fourth float of the transform holds the flag word, not a matrix value.
            if (i != 3) {
                EXPECT_EQ(out[0].transform[i], model.m[i]) << i;
            }
        }
        EXPECT_EQ(out[0].color, packRgba8(AtomEntity(a).getColor()));
    }
    // Plain atoms carry the identity in the 3 × 3 block: indices 0, 4 and 8 are one.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[0].block[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

TEST(AtomGathering, HydrogenSwitchAndClosedStructure)
{
    AtomFixture f;
    f.add(1, 0.0);
    f.add(6, 1.0);
    f.refreshLists();
    EXPECT_EQ(selectAtoms(f.structure, true).size(), 2u);
    {
        std::unique_lock hold(f.structure->lock);
        // The switch is read during selection, so the lists need no refresh after it changes.
        getSceneContext(*f.structure).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms);
    }
    EXPECT_EQ(selectAtoms(f.structure, true).size(), 1u);

    std::weak_ptr<Structure> gone;
    // Starts with three records to show that a failed gathering empties the output.
    std::vector<InstanceRecord> out(3);
    EXPECT_TRUE(selectAtoms(gone, true).empty());
    EXPECT_FALSE(gatherAtoms(gone, {1, 2}, out));
    EXPECT_TRUE(out.empty());
}

// An opaque atom drawn exactly over an earlier one (same matrix, colour and flags) is left out of
// the input: it would change no pixel, and thousands at one point made one frame take minutes on
// the software GPU. An atom that differs in any of them is kept; copies are found within each
// chunk of the parallel selection, so at most one per chunk stays.
TEST(AtomGathering, AtomsHiddenExactlyBehindAnEarlierOneAreNotDrawn)
{
    AtomFixture f;
    const AtomEntity first = f.add(6, 0.0);
    f.add(6, 0.0);
    f.add(6, 0.0);
    const AtomEntity elsewhere = f.add(6, 1.0);
    const AtomEntity selected = f.add(6, 0.0);
    const AtomEntity oxygen = f.add(8, 0.0);
    EntityHandle(selected).setSelected(true);
    f.refreshLists();
    const std::vector<std::uint32_t> kept = selectAtoms(f.structure, true);
    const auto id = [](const AtomEntity& a) { return static_cast<std::uint32_t>(a.entity); };
    // The two plain copies drop out. The others at the same point stay because one differs in its
    // flags and one in its colour, and the order of creation is kept.
    EXPECT_EQ(kept, (std::vector<std::uint32_t>{id(first), id(elsewhere), id(selected), id(oxygen)}));

    AtomFixture crowd;
    // Two full chunks and a third of 100 atoms, hence the upper bound of three below.
    const std::size_t count = 2 * kParallelChunkSize + 100;
    for (std::size_t i = 0; i < count; ++i)
        crowd.add(6, 0.0);
    crowd.refreshLists();
    const std::size_t drawn = selectAtoms(crowd.structure, true).size();
    EXPECT_GE(drawn, 1u);
    EXPECT_LE(drawn, 3u) << "one per chunk at most";
}

TEST(AtomGathering, DisplacementEllipsoids)
{
    EXPECT_NEAR(ellipsoidScale(0.5f), 1.538f, 2e-3f);
    // The probability is clamped to 0.01..0.999, so values outside give exactly the scale of the
    // nearer limit.
    EXPECT_EQ(ellipsoidScale(0.001f), ellipsoidScale(0.01f));
    EXPECT_EQ(ellipsoidScale(0.9999f), ellipsoidScale(0.999f));

    AtomFixture f;
    const AtomEntity withData = f.add(6, 0.0);
    const AtomEntity without = f.add(6, 1.0);
    {
        std::unique_lock hold(f.structure->lock);
        for (AtomEntity atom : {withData, without})
            atom.setStyle(AtomStyle::EllipsoidWithLines);
        Scene::AtomDisplacementComponent d;
        d.rmsAmplitudes[0] = 0.1;
        d.rmsAmplitudes[1] = 0.2;
        d.rmsAmplitudes[2] = 0.3;
        f.structure->registry.emplace_or_replace<Scene::AtomDisplacementComponent>(withData.entity, d);
        f.structure->registry.remove<Scene::AtomDisplacementComponent>(without.entity);
    }
    f.refreshLists();
    const std::vector<std::uint32_t> input = selectDisplacementEllipsoids(f.structure, true);
    // Selection goes by style alone; the atom without displacement data is dropped only during
    // gathering.
    ASSERT_EQ(input.size(), 2u);
    std::vector<InstanceRecord> out;
    ASSERT_TRUE(gatherDisplacementEllipsoids(f.structure, input, out));
    ASSERT_EQ(out.size(), 1u);
    const float s = ellipsoidScale(0.5f);
    // The three scaled amplitudes are spread over the record: the second and third go into the
    // transform, the first into the lower half of the flag word as a 16-bit float. With a scale of
    // about 1.538 they are 0.154, 0.308 and 0.461.
    EXPECT_FLOAT_EQ(out[0].transform[7], s * 0.2f);
    EXPECT_FLOAT_EQ(out[0].transform[11], s * 0.3f);
    EXPECT_FLOAT_EQ(out[0].transform[15], 0.02f);
    // The mask removes the render flags in the upper half, which makeFlagWord(0, ...) leaves at
    // zero.
    EXPECT_EQ(out[0].flagWord() & 0xffffu, makeFlagWord(0, s * 0.1f));

    {
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).ellipsoidLineWidth = 0.0f;
    }
    // A line width of zero is no failure: the call succeeds and replaces the earlier record with
    // an empty output.
    ASSERT_TRUE(gatherDisplacementEllipsoids(f.structure, input, out));
    EXPECT_TRUE(out.empty());
}
