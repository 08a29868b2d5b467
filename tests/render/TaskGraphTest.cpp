// The frame-data task graph on the CPU side: building, starting, waiting, inputs, gathering a
// structure through the pool, and the chunked gathering of large kinds.
#include "render/TaskGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QThreadPool>

#include "RenderFixture.h"
#include "chemistry/BondManager.h"
#include "render/AtomGathering.h"
#include "render/BufferSlotMap.h"
#include "render/ParallelGather.h"
#include "scene/AtomEntity.h"
#include "scene/BondComponents.h"

using namespace Tolmerand::Vulkan;

namespace {

struct Graph {
    BufferSlotMap slots{nullptr};
    TaskGraph graph{nullptr, &slots, nullptr};
    Graph() { buildFrameTaskGraph(graph); }
};

// A node whose body counts its runs and, while `hold` is set, blocks.
class CountingNode : public TaskNode {
public:
    CountingNode(BufferSlotId id, std::vector<InstanceRecord>* out) : TaskNode(nullptr, id, true, out) {}
    bool body() override
    {
        ++runs;
        running = true;
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running = false;
        return true;
    }
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> running{false};
};

} // namespace

TEST(TaskGraph, BuildsTwentyFourNodesAndZeroedCounters)
{
    Graph g;
    ASSERT_EQ(g.graph.nodes.size(), 24u);
    for (int k = 0; k < kObjectKindCount; ++k) {
        for (int half = 0; half < 2; ++half) {
            const auto node = g.graph.node(static_cast<BufferSlotId>(8 * k + half));
            ASSERT_TRUE(node) << k;
            EXPECT_EQ(node->opaque, half == 0 ? 1 : 0);
            EXPECT_EQ(node->output, &g.slots.instances(node->id)->data);
        }
        EXPECT_EQ(g.slots.cpuByteSize(static_cast<BufferSlotId>(8 * k + 2)), 48u);
        EXPECT_EQ(g.slots.cpuByteSize(static_cast<BufferSlotId>(8 * k + 5)), 80u);
        EXPECT_EQ(g.slots.find(static_cast<BufferSlotId>(8 * k + 7))->allocationCreateInfo.usage, VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE);
    }
    EXPECT_FALSE(g.graph.node(2));
    EXPECT_FALSE(g.slots.find(96));
    EXPECT_EQ(BufferSlotMap::recordSize(96), 0u);
    g.graph.start(2); // not a node: nothing happens
    const auto begin = std::chrono::steady_clock::now();
    g.graph.waitAll(); // a fresh graph is quiet
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(50));
}

TEST(TaskGraph, StartingTwiceRunsOnceAndSetInputWaits)
{
    Graph g;
    std::vector<InstanceRecord> out;
    auto* counting = new CountingNode(200, &out);
    const std::weak_ptr<TaskNode> weak = g.graph.addNode(std::unique_ptr<TaskNode>(counting));
    g.graph.nodesById[200] = weak;
    EXPECT_TRUE(g.graph.addNode(nullptr).expired());

    counting->hold = true;
    g.graph.start(200);
    g.graph.start(200); // queued or running: left alone
    while (!counting->running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g.graph.start(200);
    rendertest::Fixture f;
    std::atomic<bool> returned{false};
    std::thread setter([&] {
        g.graph.setInput(f.structure);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned); // waits for the running node
    counting->hold = false;
    setter.join();
    EXPECT_EQ(counting->runs, 1);
    EXPECT_EQ(counting->currentState(), TaskState::Done);
    EXPECT_EQ(counting->structure.lock(), f.structure);
    g.graph.start(200); // done: queued again
    g.graph.waitAll();
    EXPECT_EQ(counting->runs, 2);

    // While the GUI thread reads the output, a start waits for the end of the read.
    g.graph.beginReading(*counting);
    g.graph.start(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counting->runs, 2);
    g.graph.endReading(*counting);
    g.graph.waitAll();
    EXPECT_EQ(counting->runs, 3);
}

TEST(TaskGraph, GathersAStructureAndStoresBondPlanesLater)
{
    Graph g;
    rendertest::Fixture f;
    const AtomEntity a = f.structure->atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::SceneAtom);
    const AtomEntity b = f.structure->atomManager.createAtom(6, {0, 0, 1.3}, "", AtomKind::SceneAtom);
    const BondEntity bond = f.structure->bondManager.createBond(a.entity, b.entity, 2, 0);
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::BondTypeComponent>(bond.entity).type = 2; });
    f.structure->boxManager.createBox();
    requestPoolResort(*f.structure);

    g.graph.setInput(f.structure);
    g.graph.startAll();
    g.graph.waitAll();
    const auto count = [&](BufferSlotId id) { return g.slots.instances(id)->data.size(); };
    EXPECT_EQ(count(0), 2u);  // atoms
    EXPECT_EQ(count(16), 2u); // the double bond's two lines
    EXPECT_EQ(count(24), 12u);
    EXPECT_EQ(count(32), 8u);
    EXPECT_EQ(count(1), 0u); // no transparency store: transparent nodes gather nothing
    for (const auto& node : g.graph.nodes)
        EXPECT_EQ(node->currentState(), TaskState::Done) << node->id;
    {
        std::shared_lock hold(f.structure->lock);
        EXPECT_FALSE(f.structure->registry.all_of<Scene::BondPlaneComponent>(bond.entity));
    }
    g.graph.applyBondPlanes(); // the GUI thread's step
    {
        std::shared_lock hold(f.structure->lock);
        EXPECT_TRUE(f.structure->registry.all_of<Scene::BondPlaneComponent>(bond.entity));
    }

    // Restarted after the structure was closed: failure and an empty output.
    const std::weak_ptr<Structure> weak = f.structure;
    g.graph.setInput(std::shared_ptr<Structure>());
    g.graph.start(0);
    g.graph.waitAll();
    EXPECT_EQ(g.graph.node(0)->currentState(), TaskState::Failed);
    EXPECT_TRUE(g.slots.instances(0)->data.empty());
    EXPECT_TRUE(g.graph.node(0)->outputWritten);
}

TEST(ParallelGather, ChunksKeepTheInputOrder)
{
    rendertest::Fixture f;
    const std::size_t count = 2 * kParallelChunkSize + 100;
    for (std::size_t i = 0; i < count; ++i)
        f.structure->atomManager.createAtom(i % 3 ? 6 : 8, {0.1 * static_cast<double>(i), 0, 0}, "", AtomKind::SceneAtom);
    requestPoolResort(*f.structure);
    const auto input = selectAtoms(f.structure, true);
    ASSERT_EQ(input.size(), count);
    std::vector<InstanceRecord> serial, parallel;
    ASSERT_TRUE(gatherAtoms(f.structure, input, serial));
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    ASSERT_TRUE(gatherInParallel(input.size(), parallel, [&](std::size_t, std::size_t b, std::size_t e, std::vector<InstanceRecord>& o) {
        return gatherAtoms(f.structure, input, o, b, e);
    }));
    ASSERT_EQ(parallel.size(), serial.size());
    EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(InstanceRecord)), 0);
    // Kept chunk vectors and an output of the old size give the same records run after run,
    // also when the input shrinks (a stale tail must not survive).
    std::vector<std::vector<InstanceRecord>> scratch;
    for (const std::size_t used : {input.size(), input.size(), kParallelChunkSize + 7}) {
        ASSERT_TRUE(gatherInParallel(used, parallel, [&](std::size_t, std::size_t b, std::size_t e, std::vector<InstanceRecord>& o) {
            return gatherAtoms(f.structure, input, o, b, e);
        }, &scratch));
        ASSERT_EQ(parallel.size(), used);
        EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), used * sizeof(InstanceRecord)), 0);
    }
    // One failing chunk fails the run and leaves nothing.
    EXPECT_FALSE(gatherInParallel(input.size(), parallel, [&](std::size_t chunk, std::size_t b, std::size_t e, std::vector<InstanceRecord>& o) {
        return chunk != 1 && gatherAtoms(f.structure, input, o, b, e);
    }));
    EXPECT_TRUE(parallel.empty());
}
