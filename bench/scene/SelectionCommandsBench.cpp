// Speed of the selection commands on large structures: selecting one element of 100,000 atoms,
// and a region selection through the view's camera (the query and the selection) over 100,000
// and 1,000,000 atoms, which should scale linearly.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "actions/ActionContext.h"
#include "actions/commands/SelectionCommands.h"
#include "analysis/ActionRoutines.h"
#include "documents/DocumentList.h"
#include "scene/PoolResortCommands.h"
#include "ecs/Dispatcher.h"
#include "scene/camera/CameraEntity.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/camera/CameraMath.h"

namespace {

// A cubic grid of atoms 1.5 Å apart, every third one oxygen, the rest carbon; the camera looks at
// the grid from far enough to see all of it.
struct Grid {
    explicit Grid(std::size_t count)
    {
        structure = list.addNewStructure(StructureCreationFlags::None).lock();
        std::size_t side = 1;
        while (side * side * side < count)
            ++side;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = 1.5 * static_cast<double>(i % side), y = 1.5 * static_cast<double>((i / side) % side),
                         z = 1.5 * static_cast<double>(i / (side * side));
            structure->atomManager.createAtom(i % 3 == 0 ? 8 : 6, {x, y, z}, "A", AtomKind::SceneAtom);
        }
        sortPoolsIfRequested(*structure);
        camera = getActiveCamera(*structure);
        context.analysis = actionRoutines();
        const float centre = 0.75f * static_cast<float>(side);
        CameraEntity(structure.get(), camera).withLockedData([&](Scene::CameraData& c) {
            c.lookAt[0] = c.lookAt[1] = c.lookAt[2] = centre;
            c.position[0] = c.position[1] = centre;
            c.position[2] = centre + 8.0f * centre;
            updateViewVector(c);
            rebuildCameraMatrices(c);
        });
    }
    StructureList list;
    std::shared_ptr<Structure> structure;
    entt::entity camera = entt::null;
    entt::dispatcher dispatcher;   // no listeners: the result events go nowhere
    std::recursive_mutex dispatcherMutex;
    DocumentList documents;
    ActionContext context{dispatcher, dispatcherMutex, documents};   // with the analysis routines
};

void BM_SelectElementCommand(benchmark::State& state)
{
    Grid grid(static_cast<std::size_t>(state.range(0)));
    Structure& s = *grid.structure;
    for (auto _ : state) {
        state.PauseTiming();
        s.selection.clearSelection();
        s.entityLists.sortPools();
        state.ResumeTiming();
        selectElementCommand(grid.dispatcher, grid.structure, s, 8, true);
    }
}
BENCHMARK(BM_SelectElementCommand)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RegionSelection(benchmark::State& state)
{
    Grid grid(static_cast<std::size_t>(state.range(0)));
    Structure& s = *grid.structure;
    // The left half of a 1920 × 1080 view.
    const RectangleSelection rectangle{0, 0, 960, 1080, 1920, 1080, grid.camera, false};
    std::size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.selection.clearSelection();
        s.entityLists.sortPools();
        state.ResumeTiming();
        bool refresh = false;
        benchmark::DoNotOptimize(selectInRectangle(grid.context, grid.structure, s, rectangle, refresh));
        state.PauseTiming();
        s.entityLists.sortPools();
        selected = s.entityLists.copyOf(&EntityLists::selectedAtoms).size();
        state.ResumeTiming();
    }
    state.counters["selected"] = static_cast<double>(selected);
}
BENCHMARK(BM_RegionSelection)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
