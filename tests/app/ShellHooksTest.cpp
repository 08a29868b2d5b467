// What the Application binds for the renderer and the window, driven the way the frame driver
// and the window drive it: the end of a frame computes the bond-angle lists the Bond Angles
// window shows (a large one off the GUI thread, which then wakes the frames), the renderer
// bring-up marks every view's render data, and a window-state change resets the views' time
// marks.
#include "actions/ActionsFixture.h"

#include "actions/events/DocumentEvents.h"        // ResetRenderViewTimeMarksEvent
#include "actions/listeners/TaskEventHandler.h"   // kAtomTasks, kBondTasks, kLineTasks
#include "chemistry/BondManager.h"                // createBond
#include "scene/PoolResortCommands.h"             // sortPoolsIfRequested
#include "scene/atoms/AtomManager.h"              // createAtom

#include <atomic>
#include <thread>

namespace {

struct TimeMarkResets {
    int count = 0;
    void on(ResetRenderViewTimeMarksEvent&) { ++count; }
};

std::size_t bondCount(Structure& s)
{
    std::shared_lock hold(s.lock);
    return s.entityLists.allBonds.size();
}

} // namespace

using ShellHooksTest = ActionsFixture;

TEST_F(ShellHooksTest, TheEndOfAFrameListsTheBondAnglesOfAnOpenedFileAndOfEveryEdit)
{
    // Opened as the command line and a drop open it.
    app->vulkan.hooks.openFile(std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/caffeine.cif");
    const std::vector<DocumentStructureRef> opened = context->documents.allStructures();
    ASSERT_EQ(opened.size(), 1u);
    const std::shared_ptr<Structure> structure = opened.front().structure.lock();
    ASSERT_TRUE(structure);
    const std::size_t bonds = bondCount(*structure);
    ASSERT_GT(bonds, 20u);
    EXPECT_TRUE(structure->bondAngleJob.rows.empty()) << "nothing but the frame computes the list";

    app->sceneRenderer.finishFrame();
    std::size_t listed = 0;
    {
        std::lock_guard hold(structure->bondAngleJob.mutex);
        listed = structure->bondAngleJob.rows.size();
        // The ring atoms and methyl carbons have three or four bonds each: more angles than bonds.
        EXPECT_GT(listed, bonds);
        for (const BondAngleRow& row : structure->bondAngleJob.rows) {
            EXPECT_GT(row.angle, 0.0) << row.label;
            EXPECT_LE(row.angle, 180.0) << row.label;
            EXPECT_NE(row.label.find("\u2013"), std::string::npos) << row.label;
        }
    }
    EXPECT_FALSE(structure->bondAngleJob.isDirty());

    // A new bond between two atoms that share no bond gives new angles at the next frame.
    std::vector<entt::entity> atoms = structure->entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_GE(atoms.size(), 2u);
    (void)structure->bondManager->createBond(atoms.front(), atoms.back(), 1, BondCreationMode::Create);
    (void)sortPoolsIfRequested(*structure);
    EXPECT_TRUE(structure->bondAngleJob.isDirty());
    app->sceneRenderer.finishFrame();
    std::lock_guard hold(structure->bondAngleJob.mutex);
    EXPECT_GT(structure->bondAngleJob.rows.size(), listed);
}

TEST_F(ShellHooksTest, ALargeListIsComputedOffTheGuiThreadWhichItThenWakes)
{
    const std::shared_ptr<Structure> structure = addStructure();
    // A zigzag chain of 2501 atoms: 2500 bonds, 2499 angles, each 120°.
    constexpr int kAtoms = 2501;
    std::vector<entt::entity> chain;
    for (int i = 0; i < kAtoms; ++i)
        chain.push_back(structure->atomManager
                            .createAtom(6, {1.5 * 0.8660254037844386 * i, (i % 2) * 0.75, 0.0}, "C", AtomKind::SceneAtom)
                            .entity);
    for (int i = 1; i < kAtoms; ++i)
        (void)structure->bondManager->createBond(chain[i - 1], chain[i], 1, BondCreationMode::Create);
    (void)sortPoolsIfRequested(*structure);
    ASSERT_GT(bondCount(*structure), kBondAngleBondsOnGuiThread);

    std::atomic<int> wakes{0};
    std::thread::id wokenFrom;
    app->bondAngleUpdates.wake = [&] {
        wokenFrom = std::this_thread::get_id();
        ++wakes;
    };
    app->sceneRenderer.finishFrame();
    app->bondAngleUpdates.waitAll();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_NE(wokenFrom, std::this_thread::get_id()) << "computed on the GUI thread";
    {
        std::lock_guard hold(structure->bondAngleJob.mutex);
        ASSERT_EQ(structure->bondAngleJob.rows.size(), static_cast<std::size_t>(kAtoms - 2));
        for (const BondAngleRow& row : structure->bondAngleJob.rows)
            EXPECT_NEAR(row.angle, 120.0, 1e-6);
    }
    // Up to date: the next frame starts nothing.
    app->sceneRenderer.finishFrame();
    app->bondAngleUpdates.waitAll();
    EXPECT_EQ(wakes.load(), 1);
}

TEST_F(ShellHooksTest, BringUpMarksEveryViewAndAWindowStateChangeResetsTheTimeMarks)
{
    const std::shared_ptr<Structure> structure = addStructure();
    ASSERT_TRUE(app->vulkan.hooks.allRenderDataChanged);
    app->vulkan.hooks.allRenderDataChanged();
    // At once, not queued: atoms, then bonds, then lines.
    std::vector<std::uint16_t> expected(kAtomTasks.begin(), kAtomTasks.end());
    expected.insert(expected.end(), kBondTasks.begin(), kBondTasks.end());
    expected.insert(expected.end(), kLineTasks.begin(), kLineTasks.end());
    EXPECT_EQ(services.viewOf(structure).restartedTasks, expected);

    TimeMarkResets resets;
    app->dispatcher.sink<ResetRenderViewTimeMarksEvent>().connect<&TimeMarkResets::on>(resets);
    ASSERT_TRUE(app->vulkan.hooks.resetDocuments);
    app->vulkan.hooks.resetDocuments();
    EXPECT_EQ(resets.count, 0) << "queued for the end of the frame";
    app->sceneRenderer.finishFrame();
    EXPECT_EQ(resets.count, 1);
    app->dispatcher.disconnect(&resets);
}
