// Bond determination, design rules, density and surfaces, hybridization and the test surface.
#include "actions/ActionsFixture.h"

#include "crystal/PeriodicFixture.h"

#include "actions/commands/AnalysisCommands.h"
#include "scene/Components.h"
#include "history/UndoHistory.h"
#include "scene/surfaces/SurfaceEntity.h"

#include <chrono>
#include <thread>

namespace {

// Drives the analysis commands by triggering their events on the dispatcher and reading what they
// leave behind: the viewport message, the undo steps, the entity lists and the redraw flag. Each
// test starts from one fresh structure and adds its own atoms or cell. Most listeners have
// finished when trigger returns, but an accepted surface calculation goes on in a background job,
// so its results are read after finishJobs. Components are read and written under the structure's
// lock.
class AnalysisCommandsTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        s = addStructure();
    }

    entt::entity atom(std::uint8_t z, double x)
    {
        const entt::entity e = s->atomManager.createAtom(z, {x, 0, 0}, "X", AtomKind::SceneAtom).entity;
        s->entityLists.sortPools();
        return e;
    }
    std::string message() { return services.viewOf(s).message; }
    // The surface is computed by a background job: waits for it, then delivers its end.
    void finishJobs()
    {
        // Gives up after 30000 sleeps of at least 1 ms each, so a stuck job ends in failed
        // expectations rather than a hanging test.
        for (int i = 0; i < 30000 && app->actionContext.jobs.running() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The job's end is handled in a frame on this thread; without it the message and the undo
        // step would not be there yet.
        frame();
    }
    std::size_t bonds() { return s->entityLists.copyOf(&EntityLists::allBonds).size(); }

    std::shared_ptr<Structure> s;
};

} // namespace

TEST_F(AnalysisCommandsTest, DetermineBondsNamesNewBondsAndIsSilentForOneAtom)
{
    // One atom has no partner: the command must leave neither a message nor an empty undo step.
    atom(6, 0.0);
    app->dispatcher.trigger(DetermineBondsEvent{s, {}, 1, 1});
    EXPECT_TRUE(message().empty());
    EXPECT_TRUE(s->undoHistory->steps.empty());

    // The neighbours are 1.54 and 1.43 apart and bond; the outer atoms are 2.97 apart and do not,
    // which leaves two bonds.
    atom(6, 1.54);
    atom(8, 2.97);
    app->dispatcher.trigger(DetermineBondsEvent{s, {}, 1, 1});
    EXPECT_EQ(message(), "Bond Determination");
    ASSERT_EQ(bonds(), 2u);
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);
    for (entt::entity b : s->entityLists.copyOf(&EntityLists::allBonds))
        EXPECT_FALSE(EntityHandle(s.get(), b).getTag().empty());
}

TEST_F(AnalysisCommandsTest, AtomDesignRulesRecolourTheSelectionOnly)
{
    const entt::entity a = atom(8, 0.0);
    const entt::entity b = atom(8, 3.0);
    {
        // The block releases the exclusive lock before the selection changes and the event runs on
        // this same thread.
        std::unique_lock hold(s->lock);
        // Both atoms start black, so any colour the rules assign is visible and the unselected
        // atom's black proves it was left alone.
        s->registry.emplace_or_replace<Scene::ColorComponent>(a, Scene::ColorComponent{ColorRgba{0, 0, 0, 1}});
        s->registry.emplace_or_replace<Scene::ColorComponent>(b, Scene::ColorComponent{ColorRgba{0, 0, 0, 1}});
    }
    s->selection.setSelected(a, true);
    s->entityLists.sortPools();
    app->dispatcher.trigger(ApplyAtomDesignRulesEvent{s});
    EXPECT_EQ(message(), "Applied Atom Design Rules");
    std::shared_lock hold(s->lock);
    const ColorRgba recoloured = s->registry.get<Scene::ColorComponent>(a).color;
    const ColorRgba kept = s->registry.get<Scene::ColorComponent>(b).color;
    EXPECT_FALSE(recoloured.r == 0 && recoloured.g == 0 && recoloured.b == 0);
    EXPECT_EQ(kept.r, 0.0f);
    EXPECT_EQ(kept.g, 0.0f);
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);
}

TEST_F(AnalysisCommandsTest, DensityNeedsAPeriodicCellAndAGrid)
{
    atom(6, 0.0);
    // The structure has an atom but no cell, so both commands report an empty surface and record
    // no step.
    app->dispatcher.trigger(CalculateElectronDensityEvent{s, 0, 0.2f, 3.0f, {0, 0, 0}});
    EXPECT_EQ(message(), "Calculate Electron Density: Surface is Empty");
    app->dispatcher.trigger(CalculateSurfaceEvent{s, 0, 0.2f, 1.2f, {0, 0, 0}, 0});
    EXPECT_EQ(message(), "Calculate Surface: Surface is Empty");
    EXPECT_TRUE(s->undoHistory->steps.empty());
}

TEST_F(AnalysisCommandsTest, DensityAndSurfaceGridsReportAndRecordOnlyWhatTheyAdd)
{
    periodictest::setCell(*s, 100, 6, 6, 6);
    periodictest::addAtom(*s, 6, {0.5, 0.5, 0.5}, AtomKind::UnitCellAtom);
    s->entityLists.sortPools();
    const auto surfaces = [&] { return s->entityLists.copyOf(&EntityLists::allSurfaces).size(); };
    const auto redraw = [&] {
        std::shared_lock hold(s->lock);
        return getSceneContext(*s).redrawRequested;
    };

    // The density is calculated inside the trigger, so its results can be checked without
    // finishJobs.
    app->dispatcher.trigger(CalculateElectronDensityEvent{s, 0, 0.5f, 3.0f, {0, 0, 0}});
    EXPECT_EQ(message(), "Electron Density Calculated");
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(redraw(), 1);
    {
        std::unique_lock hold(s->lock);
        // Clears the flag the density left set; otherwise the check after the surface would pass
        // even if the surface requested no redraw.
        getSceneContext(*s).redrawRequested = 0;
    }
    app->dispatcher.trigger(CalculateSurfaceEvent{s, 2, 0.5f, 1.2f, {0, 0, 0}, 0});
    finishJobs();
    EXPECT_EQ(message(), "Surface Calculated");
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
    EXPECT_EQ(redraw(), 1);
    s->entityLists.sortPools();
    EXPECT_EQ(surfaces(), 2u);

    struct Refusal {
        CalculateElectronDensityEvent density;
        CalculateSurfaceEvent surface;
        const char* densityText;
        const char* surfaceText;
    };
    // Each row pairs a refused density with a refused surface. In the second, a cell edge of 6 at
    // a spacing of 1e-4 needs about 60000 points per axis, far beyond the maximum of 134217728 =
    // 512³ in total.
    Refusal refusals[] = {
        {{s, 1, 0.5f, 3.0f, {0, 0, 0}}, {s, 0, 0.5f, 1.2f, {0, 0, 0}, 1},
         "Calculate Electron Density: Surface is Empty", "Calculate Surface: Surface is Empty"},   // nothing selected
        {{s, 0, 1e-4f, 3.0f, {0, 0, 0}}, {s, 1, 1e-4f, 1.2f, {0, 0, 0}, 0},
         "Calculate Electron Density: grid too large (max. 134217728 points)",
         "Calculate Surface: grid too large (max. 134217728 points)"},
        {{s, 0, 0.5f, 1e7f, {0, 0, 0}}, {s, 2, 0.5f, 1e6f, {0, 0, 0}, 0},
         "Calculate Electron Density: cutoff radius too large", "Calculate Surface: probe radius too large"},
    };
    // Refusals are reported before a job starts, so the message is read straight after the
    // trigger, for the surface too.
    for (Refusal& r : refusals) {
        app->dispatcher.trigger(r.density);
        EXPECT_EQ(message(), r.densityText);
        app->dispatcher.trigger(r.surface);
        EXPECT_EQ(message(), r.surfaceText);
    }
    // Still the two steps and two surfaces of the successful runs: a refusal adds nothing.
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
    s->entityLists.sortPools();
    EXPECT_EQ(surfaces(), 2u);
}

// The surface's grid is computed while frames go on: the listener returns at once with the
// calculation popup counted up; Cancel stops the job, which then adds nothing, records nothing and
// counts the popup down.
TEST_F(AnalysisCommandsTest, SurfaceRunsOffTheFrameAndStopsWhenCancelled)
{
    // An edge of 20 at the spacing of 0.1 used below has 200 intervals and so 201 points, both
    // ends included.
    periodictest::setCell(*s, 1, 20, 20, 20);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k)
                periodictest::addAtom(*s, 6, {i / 8.0, j / 8.0, k / 8.0}, AtomKind::UnitCellAtom);
    s->entityLists.sortPools();
    // 201³ points against 512 atoms: far longer than this test waits.
    const auto start = std::chrono::steady_clock::now();
    app->dispatcher.trigger(CalculateSurfaceEvent{s, 1, 0.1f, 1.2f, {0, 0, 0}, 0});
    frame();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0)
        << "the event's listener returned only after the calculation";
    EXPECT_EQ(services.pendingJobs(WindowKind::CalculatingPopup), 1);
    EXPECT_EQ(app->actionContext.jobs.running(), 1u);

    // The job may still be running when this returns; finishJobs then waits for it to stop and
    // runs the frame that reports the cancellation.
    app->actionContext.jobs.cancelAll();
    finishJobs();
    EXPECT_EQ(app->actionContext.jobs.running(), 0u);
    EXPECT_EQ(services.pendingJobs(WindowKind::CalculatingPopup), 0);
    EXPECT_EQ(message(), "Calculate Surface: Cancelled");
    s->entityLists.sortPools();
    EXPECT_TRUE(s->entityLists.copyOf(&EntityLists::allSurfaces).empty());
    EXPECT_TRUE(s->undoHistory->steps.empty());
}

TEST_F(AnalysisCommandsTest, TestSurfaceIsADzSquaredShapeAndIsInspected)
{
    std::vector<std::uint32_t> inspected;
    // A local struct cannot capture the test's variables, so it holds a pointer to the vector it
    // fills.
    struct Probe {
        std::vector<std::uint32_t>* seen;
        void on(InspectEntityEvent& e) { seen->push_back(e.target.index); }
    } probe{&inspected};
    app->dispatcher.sink<InspectEntityEvent>().connect<&Probe::on>(probe);
    app->dispatcher.trigger(CreateTestSurfaceEvent{s});
    // The dispatcher outlives the probe and keeps its address, so the probe must be disconnected
    // before the test body ends. Doing it ahead of the first ASSERT means an early return cannot
    // skip it.
    app->dispatcher.sink<InspectEntityEvent>().disconnect(&probe);
    s->entityLists.sortPools();

    const EntityLists::List surfaces = s->entityLists.copyOf(&EntityLists::allSurfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_EQ(inspected, (std::vector<std::uint32_t>{entt::to_integral(surfaces[0])}));
    std::shared_lock hold(s->lock);
    const SurfaceEntity surface(s.get(), surfaces[0]);
    ASSERT_TRUE(surface.hasConsistentGrid());
    const std::vector<double>& data = surface.getData();
    // The grid has 40 points per axis with k running fastest: a step in i skips 40 · 40 = 1600
    // values, a step in j 40.
    const auto at = [&](int i, int j, int k) { return data[static_cast<std::size_t>(i * 1600 + j * 40 + k)]; };
    // Index 20 on each axis is the centre of the shape, where the value is exactly 0; the lobes
    // along z are positive and the ring around them negative.
    EXPECT_EQ(at(20, 20, 20), 0.0);
    EXPECT_GT(at(20, 20, 25), 0.0);   // along z
    EXPECT_LT(at(25, 20, 20), 0.0);   // in the xy plane
    EXPECT_EQ(at(20, 21, 20), at(21, 20, 20));   // symmetric about z
    EXPECT_TRUE(message().empty());
    // Unlike the calculations above, the test surface gives no message and no undo step.
    EXPECT_TRUE(s->undoHistory->steps.empty());
}
