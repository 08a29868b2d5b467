// The host cost of a camera-only change against a full frame-data re-gather of the same
// 1,000,000-atom structure, measured in the same run: a camera change (one drag step of the rotate
// tool: a turn and the camera update, then the copy of the record that the renderer takes per
// frame) must not re-gather, and costs well under 1 % of the gathering it avoids.
// "camera_us" and "gather_us" are per iteration; "percent" is their ratio.
#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <chrono>
#include <memory>
#include <thread>

#include "BondedGrid.h"
#include "render/BufferSlotMap.h"
#include "render/gather/TaskGraph.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/CameraManager.h"

using namespace Tolmerand::Vulkan;

namespace {

double microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_CameraChangeAgainstRegather(benchmark::State& state)
{
    StructureList list;
    const std::shared_ptr<Structure> structure = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    fillBondedGrid(*structure, state.range(0));
    const CameraEntity camera = structure->viewManager.createView();
    camera.refresh();

    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    BufferSlotMap slots(nullptr);
    TaskGraph graph(nullptr, &slots, nullptr);
    buildFrameTaskGraph(graph);
    graph.setInput(structure);
    graph.startAll();
    graph.waitAll();

    double cameraTotal = 0.0, gatherTotal = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        camera.rotate({0.0f, -1.0f, 0.0f}, 0.36f);
        Scene::CameraData copy;
        camera.withLockedData([&](Scene::CameraData& record) { copy = record; });
        benchmark::DoNotOptimize(copy.modelViewProjection);
        const auto t1 = std::chrono::steady_clock::now();
        graph.startAll();
        graph.waitAll();
        const auto t2 = std::chrono::steady_clock::now();
        cameraTotal += microseconds(t1 - t0);
        gatherTotal += microseconds(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["camera_us"] = cameraTotal / n;
    state.counters["gather_us"] = gatherTotal / n;
    state.counters["percent"] = gatherTotal > 0.0 ? 100.0 * cameraTotal / gatherTotal : 0.0;
}

}  // namespace

BENCHMARK(BM_CameraChangeAgainstRegather)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);
