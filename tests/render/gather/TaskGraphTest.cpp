// The frame-data task graph on the CPU side: building, starting, waiting, inputs, gathering a
// structure through the pool, and the chunked gathering of large kinds (the same records on
// one thread and on many).
#include "render/gather/TaskGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <QThreadPool>

#include "../RenderFixture.h"
#include "base/Notifications.h"
#include "common/AddressSpaceLimit.h"
#include "chemistry/BondManager.h"
#include "render/gather/AtomGathering.h"
#include "render/BufferSlotMap.h"
#include "render/gather/ParallelGather.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/bonds/BondComponents.h"
#include "scene/KindComponents.h"
#include "scene/lines/LineEntity.h"
#include "settings/RendererSettings.h"

using namespace Tolmerand::Vulkan;

namespace {

// A node's state, read under its mutex.
TaskState stateOf(TaskNode& node)
{
    std::lock_guard lock(node.mutex);
    return node.state;
}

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
    EXPECT_EQ(stateOf(*counting), TaskState::Done);
    EXPECT_EQ(counting->structure.lock(), f.structure);
    g.graph.start(200); // done: queued again
    g.graph.waitAll();
    EXPECT_EQ(counting->runs, 2);

    // While the GUI thread reads the output, a start waits for the end of the read.
    ASSERT_TRUE(g.graph.tryBeginReading(*counting)); // quiet after waitAll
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
    const BondEntity bond = f.structure->bondManager->createBond(a.entity, b.entity, 2, BondCreationMode::Create);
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
        EXPECT_EQ(stateOf(*node), TaskState::Done) << node->id;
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
    EXPECT_EQ(stateOf(*g.graph.node(0)), TaskState::Failed);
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
    // Built in an earlier selection's storage, longer or shorter, it is the same selection.
    for (const int threads : {1, 4}) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        for (const std::size_t stale : {count + 50, std::size_t{3}})
            EXPECT_EQ(selectAtoms(f.structure, true, std::vector<std::uint32_t>(stale, 7u)), input) << threads;
    }
    std::vector<InstanceRecord> serial, parallel;
    ASSERT_TRUE(gatherAtoms(f.structure, input, serial));
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    ASSERT_TRUE(gatherInParallel(input.size(), parallel, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
        return gatherAtoms(f.structure, input, o, b, e);
    }));
    ASSERT_EQ(parallel.size(), serial.size());
    EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(InstanceRecord)), 0);
    // Kept chunk vectors and an output of the old size give the same records run after run,
    // also when the input shrinks (a stale tail must not survive).
    GatherLayout scratch;
    for (const std::size_t used : {input.size(), input.size(), kParallelChunkSize + 7}) {
        ASSERT_TRUE(gatherInParallel(used, parallel, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
            return gatherAtoms(f.structure, input, o, b, e);
        }, &scratch));
        ASSERT_EQ(parallel.size(), used);
        EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), used * sizeof(InstanceRecord)), 0);
    }
    // One failing chunk fails the run and leaves nothing.
    EXPECT_FALSE(gatherInParallel(input.size(), parallel, [&](std::size_t chunk, std::size_t b, std::size_t e, RecordSink& o) {
        return chunk != 1 && gatherAtoms(f.structure, input, o, b, e);
    }));
    EXPECT_TRUE(parallel.empty());
}

// A first run writes its chunks in place at one record per entity; chunks that give another
// count, and those after them, must still land in input order, on a first run and on the runs
// after it that follow the kept layout.
TEST(ParallelGather, RecordCountsOtherThanOnePerEntityKeepTheOrder)
{
    const std::size_t count = 4 * kParallelChunkSize + 123;
    using PerEntity = std::function<std::size_t(std::size_t)>;
    const std::size_t c = kParallelChunkSize;
    const struct {
        const char* name;
        PerEntity records;
    } cases[] = {
        {"one each", [](std::size_t) { return std::size_t{1}; }},
        {"two each", [](std::size_t) { return std::size_t{2}; }},
        {"first chunk two each", [c](std::size_t i) { return i < c ? std::size_t{2} : std::size_t{1}; }},
        {"a middle chunk none", [c](std::size_t i) { return i / c == 2 ? std::size_t{0} : std::size_t{1}; }},
        {"none at all", [](std::size_t) { return std::size_t{0}; }},
        {"last chunk short", [c](std::size_t i) { return i / c == 4 && i % 2 ? std::size_t{0} : std::size_t{1}; }},
        {"every third entity three", [](std::size_t i) { return i % 3 ? std::size_t{1} : std::size_t{3}; }},
    };
    const auto expected = [&](const PerEntity& records) {
        std::vector<InstanceRecord> out;
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t k = 0; k < records(i); ++k) {
                InstanceRecord& r = out.emplace_back();
                r.entity = static_cast<std::uint32_t>(i);
                r.color = static_cast<std::uint32_t>(k);
            }
        return out;
    };
    const auto run = [&](const PerEntity& records, std::vector<InstanceRecord>& output, GatherLayout* layout) {
        return gatherInParallel(count, output, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
            o.clear();
            for (std::size_t i = b; i < e; ++i)
                for (std::size_t k = 0; k < records(i); ++k) {
                    InstanceRecord& r = o.emplace_back();
                    r.entity = static_cast<std::uint32_t>(i);
                    r.color = static_cast<std::uint32_t>(k);
                }
            return true;
        }, layout);
    };
    const auto same = [](const std::vector<InstanceRecord>& a, const std::vector<InstanceRecord>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(InstanceRecord)) == 0);
    };
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    for (const auto& first : cases) {
        std::vector<InstanceRecord> plain;
        ASSERT_TRUE(run(first.records, plain, nullptr));
        EXPECT_TRUE(same(plain, expected(first.records))) << first.name;
        // With a kept layout: the first run, then every case after it.
        for (const auto& next : cases) {
            std::vector<InstanceRecord> output;
            GatherLayout layout;
            ASSERT_TRUE(run(first.records, output, &layout));
            EXPECT_TRUE(same(output, expected(first.records))) << first.name;
            ASSERT_TRUE(run(next.records, output, &layout));
            EXPECT_TRUE(same(output, expected(next.records))) << first.name << " then " << next.name;
        }
    }
}

namespace {

// A structure with objects of every kind, its atoms and bonds spread over several chunks: a row
// of bonded atoms of two elements (split bond colours), some transparent, a few double and
// dashed bonds, ellipsoid atoms, a box, a dashed line, a polyhedron, a surface and a vector.
struct EveryKind {
    rendertest::Fixture f;
    std::vector<AtomEntity> atoms;
    std::vector<BondEntity> bonds;
    std::size_t doubleBonds = 0; // each one's plane is computed by a run

    EveryKind()
    {
        // Three chunks of atoms: the opaque bonds (one record each, five in seven) fill more than two.
        const std::size_t count = 3 * kParallelChunkSize + 300;
        for (std::size_t i = 0; i < count; ++i)
            atoms.push_back(f.structure->atomManager.createAtom(i % 2 ? 8 : 6, {0, 0, 1.5 * static_cast<double>(i)}, "", AtomKind::SceneAtom));
        for (std::size_t i = 0; i + 1 < count; ++i)
            bonds.push_back(f.structure->bondManager->createBond(atoms[i].entity, atoms[i + 1].entity, 1,
                                                                 BondCreationMode::Create));
        f.edit([&](entt::registry& r, Scene::SceneContext&) {
            for (std::size_t i = 0; i < count; i += 7)
                atoms[i].setColor({0.2f, 0.4f, 0.6f, 0.5f});
            for (std::size_t i = 3; i < count; i += 5000) {
                atoms[i].setStyle(AtomStyle::EllipsoidWithLines);
                Scene::AtomDisplacementComponent d;
                d.rmsAmplitudes[0] = 0.1;
                d.rmsAmplitudes[1] = 0.2;
                d.rmsAmplitudes[2] = 0.3;
                r.emplace_or_replace<Scene::AtomDisplacementComponent>(atoms[i].entity, d);
            }
            for (std::size_t i = 10; i < bonds.size(); i += 9000, ++doubleBonds)
                r.get<Scene::BondTypeComponent>(bonds[i].entity).type = 2;
            for (std::size_t i = 20; i < bonds.size(); i += 3001)
                r.get<Scene::BondTypeComponent>(bonds[i].entity).fragments = 3;
        });
        const BoxEntity box = f.structure->boxManager.createBox();
        f.edit([&](entt::registry& r, Scene::SceneContext&) { r.emplace_or_replace<Scene::ColorComponent>(box.entity, ColorRgba{1, 0, 0, 0.5f}); });
        const LineEntity line = f.structure->lineManager.createLine({0, 0, 0}, {0, 0, 5}, {0, 1, 0, 1}, 0.1f);
        f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::LineDataComponent>(line.entity).fragments = 3; });
        const PolyhedronEntity polyhedron = f.structure->polyhedronManager.createPolyhedron();
        f.edit([&](entt::registry& r, Scene::SceneContext&) {
            Scene::PolyhedronHullComponent hull;
            hull.vertices = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
            hull.edges = {0, 1, 1, 2, 2, 0, 0, 3};
            hull.status = Scene::HullStatus::Built;
            r.emplace_or_replace<Scene::PolyhedronHullComponent>(polyhedron.entity, std::move(hull));
            r.emplace_or_replace<Scene::LineWidthComponent>(polyhedron.entity, 0.05f);
        });
        f.make<Scene::SurfaceComponent>([](entt::registry& r, entt::entity e) {
            r.emplace<Scene::OriginComponent>(e, 1.0, 2.0, 3.0);
            Scene::SurfaceGridSizeComponent size;
            size.n[0] = size.n[1] = size.n[2] = 4;
            r.emplace<Scene::SurfaceGridSizeComponent>(e, size);
            Scene::SurfaceGridVectorsComponent vectors;
            vectors.m[0] = vectors.m[4] = vectors.m[8] = 0.5;
            r.emplace<Scene::SurfaceGridVectorsComponent>(e, vectors);
            r.emplace<Scene::LineWidthComponent>(e, 0.02f);
        });
        f.make<Scene::VectorComponent>([](entt::registry& r, entt::entity e) {
            r.emplace<Scene::CoordinateComponent>(e);
            r.emplace<Scene::NormalizedDirectionComponent>(e, 0.0f, 0.0f, 1.0f);
            r.emplace<Scene::LengthComponent>(e, 2.0f);
            r.emplace<Scene::RotationMatrixComponent>(e);
            r.emplace<Scene::WidthComponent>(e, 0.1f);
            r.emplace<Scene::LengthScaleComponent>(e, 1.0f);
            r.emplace<Scene::HeadLengthScaleComponent>(e, 2.0f);
            r.emplace<Scene::HeadWidthScaleComponent>(e, 1.5f);
        });
        sortPoolsIfRequested(*f.structure);
    }
};

// Every node's records, by slot id, after one run of the whole graph on a pool of `threads`.
std::map<BufferSlotId, std::vector<InstanceRecord>> gatherAll(Graph& g, int threads)
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    g.graph.startAll();
    g.graph.waitAll();
    std::map<BufferSlotId, std::vector<InstanceRecord>> records;
    for (const auto& node : g.graph.nodes) {
        EXPECT_EQ(stateOf(*node), TaskState::Done) << node->id;
        records[node->id] = *node->output;
    }
    return records;
}

void expectSameRecords(const std::map<BufferSlotId, std::vector<InstanceRecord>>& expected,
                       const std::map<BufferSlotId, std::vector<InstanceRecord>>& actual, const char* step)
{
    for (const auto& [id, records] : expected) {
        const std::vector<InstanceRecord>& other = actual.at(id);
        ASSERT_EQ(other.size(), records.size()) << step << ", slot " << id;
        EXPECT_TRUE(records.empty() || std::memcmp(other.data(), records.data(), records.size() * sizeof(InstanceRecord)) == 0)
            << step << ", slot " << id;
    }
}

} // namespace

TEST(TaskGraph, EveryKindGathersTheSameRecordsOnOneAndEightThreads)
{
    rendererSettings().setFeature(RendererFeature::AlphaBuffer, true); // both passes hold records
    EveryKind s;
    Graph serial, parallel;
    serial.graph.setInput(s.f.structure);
    parallel.graph.setInput(s.f.structure);
    const auto bondPlanes = [](Graph& g) { // both bond nodes, opaque first
        std::vector<entt::entity> bonds;
        for (const BufferSlotId id : {16, 17})
            for (const PendingBondPlane& plane : static_cast<FrameDataTask<ObjectKind::Bonds>&>(*g.graph.node(id)).planes)
                bonds.push_back(plane.bond);
        return bonds;
    };

    const auto expected = gatherAll(serial, 1);
    // The fixture reaches every kind (its box is transparent).
    for (const BufferSlotId id : {0, 1, 8, 16, 17, 25, 33, 40, 48, 56, 64, 72, 80, 88})
        EXPECT_FALSE(expected.at(id).empty()) << id;
    EXPECT_GT(expected.at(16).size(), 2 * kParallelChunkSize);
    // A fresh run, then a run over the output the first one laid out.
    expectSameRecords(expected, gatherAll(parallel, 8), "first run");
    expectSameRecords(expected, gatherAll(parallel, 8), "second run");
    EXPECT_EQ(bondPlanes(parallel), bondPlanes(serial));
    EXPECT_EQ(bondPlanes(serial).size(), s.doubleBonds);
    EXPECT_GT(s.doubleBonds, 1u);

    // Counts that change inside the first chunk move the later chunks left, then right again; a
    // change in the last chunk alone leaves the others in place.
    const std::vector<std::function<void(entt::registry&)>> edits = {
        [&](entt::registry&) { s.atoms[5].setRadius(0.0f); },
        [&](entt::registry& r) { r.get<Scene::BondTypeComponent>(s.bonds[6].entity).fragments = 4; },
        [&](entt::registry& r) { r.get<Scene::BondTypeComponent>(s.bonds.back().entity).fragments = 2; },
        [&](entt::registry&) { s.atoms[5].setRadius(0.7f); },
    };
    for (std::size_t step = 0; step < edits.size(); ++step) {
        s.f.edit([&](entt::registry& r, Scene::SceneContext&) { edits[step](r); });
        const auto changed = gatherAll(serial, 1);
        expectSameRecords(changed, gatherAll(parallel, 8), ("edit " + std::to_string(step)).c_str());
    }
    rendererSettings().setFeature(RendererFeature::AlphaBuffer, false);
}

// A run whose records would not fit leaves its kind out of the view, says so once, and draws it
// again once the memory is there.
TEST(TaskGraph, FrameDataThatDoNotFitLeaveTheirKindOutWithOneMessage)
{
    std::vector<InstanceRecord> output(100);
    FrameDataTask<ObjectKind::Bonds> node(nullptr, slotId(ObjectKind::Bonds, SlotRole::OpaqueInstances), true, &output);
    node.input.assign(kFrameDataCheckRecords, 0);
    EXPECT_TRUE(frameDataFits(node));
    clearNotifications();
    {
        // Less room than the floor the frame data leave to the rest of the program.
        const test_support::AddressSpaceLimit limit(std::uint64_t{32} << 20);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(frameDataFits(node));
        EXPECT_FALSE(frameDataFits(node));
    }
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(output.capacity(), 0u) << "the records were given back";
    EXPECT_EQ(node.outputWritten, 1) << "the empty output is uploaded";
    std::vector<Toast> told = notifications();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "There is not enough memory for the frame data of this view: its bonds are not drawn.");
    EXPECT_TRUE(frameDataFits(node));
    EXPECT_FALSE(node.memoryRefused);
    clearNotifications();
}
