// Bond gathering on small fixtures: single, split, dashed and multiple bonds; deferred planes.
#include "render/gather/BondGathering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "../../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"

using namespace Tolmerand::Vulkan;

namespace {

// A structure with one bond, built and gathered the way the tests need it. bond() makes two atoms
// and joins them, gather() selects the bonds and turns them into records, and radius() gives the
// unit in which the offsets of multiple bonds are measured. Planes computed while gathering are
// only handed back; they reach the registry when a test passes them to applyBondPlanes().
struct BondFixture {
    // Declared before `structure`, which is initialised from it.
    scenetest::Document document;
    std::shared_ptr<Structure> structure;

    BondFixture() : structure(document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock()) {}

    // A bond from (0, 0, 0) to `end` between atoms of the two elements.
    BondEntity bond(std::uint8_t a, std::uint8_t b, std::array<double, 3> end, std::uint8_t type = 1, std::uint8_t fragments = 1)
    {
        const AtomEntity first = structure->atomManager.createAtom(a, {0, 0, 0}, "", AtomKind::SceneAtom);
        const AtomEntity second = structure->atomManager.createAtom(b, end, "", AtomKind::SceneAtom);
        BondEntity made = structure->bondManager->createBond(first.entity, second.entity, type,
                                                             BondCreationMode::Create);
        {
            std::unique_lock hold(structure->lock);
            // Type and fragment count are written straight into the component, so the test's
            // values hold whatever createBond() chose.
            auto& t = structure->registry.get<Scene::BondTypeComponent>(made.entity);
            t.type = type;
            t.fragments = fragments;
        }
        // Runs after the edits and outside the locked block, so that the selection that follows
        // sees sorted pools.
        sortPoolsIfRequested(*structure);
        return made;
    }

    // Hands back the pending planes if asked. They replace the caller's vector rather than being
    // added to it, so an empty result also clears planes from an earlier call.
    std::vector<InstanceRecord> gather(std::vector<PendingBondPlane>* planesOut = nullptr)
    {
        std::vector<InstanceRecord> out;
        std::vector<PendingBondPlane> planes;
        EXPECT_TRUE(gatherBonds(structure, selectBonds(structure, true), out, planes));
        if (planesOut)
            *planesOut = planes;
        return out;
    }
    // The stored radius times the structure's bond scale, read together under one shared lock.
    float radius(const BondEntity& b)
    {
        std::shared_lock hold(structure->lock);
        return structure->registry.get<Scene::RadiusComponent>(b.entity).radius * getSceneContext(*structure).bondScale;
    }
};

} // namespace

TEST(BondGathering, SingleBondCopiesItsModelMatrix)
{
    BondFixture f;
    const BondEntity b = f.bond(6, 6, {0, 0, 2});
    const auto out = f.gather();
    ASSERT_EQ(out.size(), 1u);
    std::shared_lock hold(f.structure->lock);
    const Scene::ModelMatrixComponent model = b.getModelMatrix();
    for (int i = 0; i < 16; ++i) {
        // Index 3 is skipped because that float holds the flag word.
        if (i != 3) {
            EXPECT_EQ(out[0].transform[i], model.m[i]) << i;
        }
    }
}

// A bond of two colours is one record per cylinder: the piece at the midpoint carries the
// second colour and the shaders split it there; the other dashes take their half's colour.
TEST(BondGathering, ColourSplitsAndDashes)
{
    enum Colour { First, Second, Split };
    struct Case { std::uint8_t fragments; std::vector<float> centres; std::vector<float> lengths; std::vector<Colour> colours; };
    // Dashes and gaps are equally long, so n fragments divide the bond into 2n − 1 pieces. For a
    // length of 2, three fragments give pieces of 2 / 5 = 0.4 with dashes centred at 0.2, 1.0 and
    // 1.8. With two fragments the midpoint falls into the gap, so no dash is split.
    const Case cases[] = {
        {1, {1.0f}, {2.0f}, {Split}},                                          // the whole bond, split in the middle
        {2, {1.0f / 3.0f, 5.0f / 3.0f}, {2.0f / 3.0f, 2.0f / 3.0f}, {First, Second}},  // dashes 0 and 2 of 3
        {3, {0.2f, 1.0f, 1.8f}, {0.4f, 0.4f, 0.4f}, {First, Split, Second}},   // the middle dash split
    };
    for (const Case& c : cases) {
        BondFixture f;
        // Oxygen and carbon give two different colours. The bond runs along z, so transform[14] is
        // the centre of a piece and transform[10] its length.
        const BondEntity b = f.bond(8, 6, {0, 0, 2}, 1, c.fragments);
        const auto out = f.gather();
        ASSERT_EQ(out.size(), c.centres.size()) << int(c.fragments);
        std::uint32_t k1, k2;
        {
            std::shared_lock hold(f.structure->lock);
            k1 = packRgba8(b.getFirstColor());
            k2 = packRgba8(b.getSecondColor());
        }
        // With equal colours the checks below could not tell the two halves apart.
        ASSERT_NE(k1, k2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].transform[14], c.centres[i], 1e-5f) << int(c.fragments) << " record " << i;
            EXPECT_NEAR(out[i].transform[10], c.lengths[i], 1e-5f) << int(c.fragments) << " record " << i;
            // A split record keeps the first colour as its main colour and carries the second one
            // separately.
            EXPECT_EQ(out[i].color, c.colours[i] == Second ? k2 : k1) << int(c.fragments) << " record " << i;
            EXPECT_EQ(out[i].hasSecondColour(), c.colours[i] == Split) << int(c.fragments) << " record " << i;
            if (c.colours[i] == Split) {
                EXPECT_EQ(out[i].secondColour(), k2) << int(c.fragments) << " record " << i;
            }
        }
    }
}

TEST(BondGathering, MultipleBondLinesAndDeferredPlane)
{
    for (std::uint8_t type : {2, 3}) {
        BondFixture f;
        const BondEntity b = f.bond(6, 6, {0, 2, 0}, type);
        const float r = f.radius(b);
        std::vector<PendingBondPlane> planes;
        const auto out = f.gather(&planes);
        // One record per line: two for a double bond, three for a triple.
        ASSERT_EQ(out.size(), type);
        // Along y the reference axis is x: the lines lie side by side along x.
        const float expected2[] = {-1.4f, 1.4f};
        // Neighbouring lines are 2.8 radii apart in both cases, centred on the bond axis: ±1.4 for
        // two lines, −2.8, 0 and 2.8 for three.
        const float expected3[] = {-2.8f, 0.0f, 2.8f};
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].transform[12], (type == 2 ? expected2[i] : expected3[i]) * r, 1e-5f);
            // The lines are shifted only sideways; along y each stays centred on the midpoint of
            // the bond of length 2.
            EXPECT_NEAR(out[i].transform[13], 1.0f, 1e-5f);
        }
        // The plane belongs to the bond, not to its lines, so there is one entry for either type.
        ASSERT_EQ(planes.size(), 1u);
        {
            std::shared_lock hold(f.structure->lock);
            EXPECT_FALSE(f.structure->registry.all_of<Scene::BondPlaneComponent>(b.entity)); // nothing written by the task
        }
        // Called with no lock held here; the shared lock above ended with its block.
        applyBondPlanes(*f.structure, planes);
        {
            std::shared_lock hold(f.structure->lock);
            ASSERT_TRUE(f.structure->registry.all_of<Scene::BondPlaneComponent>(b.entity));
        }
        f.gather(&planes);
        EXPECT_TRUE(planes.empty()); // the stored plane is used from now on

        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::MultipleBonds);
        // Released by hand, since the lock would otherwise last to the end of the loop body and
        // still be held during gather().
        hold.unlock();
        // With multiple bonds switched off, double and triple bonds alike shrink to a single
        // record.
        EXPECT_EQ(f.gather().size(), 1u);
    }
}

TEST(BondGathering, HiddenHydrogenRemovesItsBonds)
{
    BondFixture f;
    // One hydrogen end is enough: the carbon stays visible, yet the bond goes.
    f.bond(1, 6, {0, 0, 1});
    EXPECT_EQ(selectBonds(f.structure, true).size(), 1u);
    {
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms);
    }
    // The bond is already left out at selection, with no new sorting of the pools after the
    // switch.
    EXPECT_TRUE(selectBonds(f.structure, true).empty());
}
