// The frame-data task graph.
//
// Index: node · kind bodies and input functions · node list · graph · building the graph.
#include "render/gather/TaskGraph.h"

#include <algorithm>  // std::max
#include <atomic>  // the pending-work counter

#include <fmt/format.h>  // the message

#include "base/Logging.h"                   // logWarning
#include "base/MemoryHeadroom.h"            // memoryFits
#include "base/PoolJobs.h"                  // frameDataPool
#include "threads/JobPool.h"                // JobPool
#include "base/Notifications.h"             // addStickyWarning
#include "render/gather/AtomGathering.h"    // atoms and displacement ellipsoids
#include "render/gather/BondGathering.h"    // bonds
#include "render/BufferSlotMap.h"    // BufferSlotMap
#include "render/gather/EdgeGathering.h"    // boxes, lines, polyhedra, surface boxes
#include "render/gather/ParallelGather.h"   // gatherInParallel
#include "render/gather/VectorGathering.h"  // vectors
#include "scene/Structure.h"         // Structure

namespace Tolmerand::Vulkan {

// ---- Node -----------------------------------------------------------------------------------

TaskNode::TaskNode(VulkanContext* owner, BufferSlotId nodeId, bool isOpaque, std::vector<InstanceRecord>* out)
    : context(owner), id(nodeId), opaque(isOpaque ? 1 : 0), output(out)
{
}

namespace {

std::atomic<std::int64_t> gPendingWork{0};

} // namespace

TaskNode::~TaskNode()
{
    if (uploadCounted)
        gPendingWork.fetch_sub(1);
}

namespace {

// What the kind is called in the message of a view drawn without it.
const char* kindWords(BufferSlotId id)
{
    switch (static_cast<ObjectKind>(id / 8)) {
    case ObjectKind::Atoms: return "its atoms";
    case ObjectKind::DisplacementEllipsoids: return "its displacement ellipsoids";
    case ObjectKind::Bonds: return "its bonds";
    case ObjectKind::BoxEdges:
    case ObjectKind::BoxCorners: return "its boxes";
    case ObjectKind::Lines: return "its lines";
    case ObjectKind::PolyhedronEdges:
    case ObjectKind::PolyhedronVertices: return "its polyhedra";
    case ObjectKind::SurfaceBoxEdges:
    case ObjectKind::SurfaceBoxCorners: return "its surface boxes";
    case ObjectKind::VectorShafts:
    case ObjectKind::VectorHeads: return "its vectors";
    }
    return "some of its objects";
}

} // namespace

bool frameDataFits(TaskNode& node)
{
    const std::size_t records = node.input.size();
    // Small runs cost too little to ask the system about (a read of /proc each time).
    if (records < kFrameDataCheckRecords || node.output == nullptr)
        return true;
    // The records on the CPU (a split run reserves two per entity), their GPU buffer and the
    // staging copy of the upload; what the output already holds is reused.
    const double record = sizeof(InstanceRecord);
    const double cpu = std::max(0.0, 2.0 * static_cast<double>(records) - static_cast<double>(node.output->capacity()));
    const double bytes = (cpu + 2.0 * static_cast<double>(records)) * record + kFrameDataFloorBytes;
    if (memoryFits(bytes)) {
        node.memoryRefused = false;
        return true;
    }
    // The view is drawn without this kind: better than a failed allocation, which would end
    // the program and every open document with it.
    std::vector<InstanceRecord>().swap(*node.output);
    node.layout = GatherLayout{};
    node.outputWritten = 1;
    if (!node.memoryRefused) {
        node.memoryRefused = true;
        logWarning(LogCategory::Vulkan, fmt::format("Frame data of {} records refused: there is not enough memory.", records));
        addStickyWarning(fmt::format("There is not enough memory for the frame data of this view: {} are not drawn.",
                                     kindWords(node.id)));
    }
    return false;
}

void TaskNode::run()
{
    if (!isRunnable())
        return;
    std::weak_ptr<Structure> target;
    bool wasQueued = false;
    {
        std::lock_guard lock(mutex);
        wasQueued = state == TaskState::Queued;
        state = TaskState::Running;
        target = structure;
    }
    if (inputFunction)
        input = inputFunction(target, std::move(input));
    const bool ok = frameDataFits(*this) ? body() : true;
    // Notified under the lock: a waiter that sees the node quiet may destroy it at once.
    std::lock_guard lock(mutex);
    state = ok ? TaskState::Done : TaskState::Failed;
    if (ok && outputWritten && output != nullptr && !output->empty() && !uploadCounted) {
        uploadCounted = true;
        gPendingWork.fetch_add(1);
    }
    if (wasQueued)
        gPendingWork.fetch_sub(1);
    stateChanged.notify_all();
}

TaskNode::OutputSize TaskNode::outputSize()
{
    return {output ? output->size() * sizeof(InstanceRecord) : 0, output};
}

void TaskNode::setInputFunction(InputFunction function)
{
    inputFunction = std::move(function);
}

bool TaskNode::isRunnable()
{
    std::lock_guard lock(mutex);
    return (static_cast<std::int32_t>(state) & ~5) == 0;
}

// ---- Kind bodies and input functions --------------------------------------------------------

namespace {

// The common start of every body; the gatherers empty the output themselves.
std::vector<InstanceRecord>& beginBody(TaskNode& node)
{
    node.outputWritten = 1;
    return *node.output;
}

} // namespace

bool gatherShapeKind(ObjectKind kind, const std::weak_ptr<Structure>& target, const std::vector<std::uint32_t>& input,
                     std::vector<InstanceRecord>& out, bool opaque)
{
    switch (kind) {
    case ObjectKind::BoxEdges: return gatherBoxEdges(target, input, out, opaque);
    case ObjectKind::BoxCorners: return gatherBoxCorners(target, input, out, opaque);
    case ObjectKind::Lines: return gatherLines(target, input, out);
    case ObjectKind::PolyhedronEdges: return gatherPolyhedronEdges(target, input, out);
    case ObjectKind::PolyhedronVertices: return gatherPolyhedronVertices(target, input, out);
    case ObjectKind::SurfaceBoxEdges: return gatherSurfaceBoxEdges(target, input, out);
    case ObjectKind::SurfaceBoxCorners: return gatherSurfaceBoxCorners(target, input, out);
    case ObjectKind::VectorShafts: return gatherVectorShafts(target, input, out);
    case ObjectKind::VectorHeads: return gatherVectorHeads(target, input, out);
    case ObjectKind::Atoms:
    case ObjectKind::DisplacementEllipsoids:
    case ObjectKind::Bonds: break;
    }
    out.clear();
    return false;
}

bool gatherDrawnShapes(ObjectKind kind, const std::weak_ptr<Structure>& structure, std::vector<InstanceRecord>& out)
{
    out.clear();
    std::vector<InstanceRecord> pass;
    for (const bool opaque : {true, false}) {
        const std::vector<std::uint32_t> input = frameDataInputFunction(kind, opaque)(structure, {});
        if (!gatherShapeKind(kind, structure, input, pass, opaque))
            return false;
        out.insert(out.end(), pass.begin(), pass.end());
    }
    return true;
}

template<ObjectKind Kind>
bool FrameDataTask<Kind>::body()
{
    std::vector<InstanceRecord>& out = beginBody(*this);
    const std::weak_ptr<Structure> target = [this] {
        std::lock_guard lock(mutex);
        return structure;
    }();
    switch (Kind) {
    case ObjectKind::Atoms: // the two kinds of large structures are split over the pool
        return gatherInParallel(input.size(), out, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
            return gatherAtoms(target, input, o, b, e);
        }, &layout);
    case ObjectKind::DisplacementEllipsoids:
        return gatherInParallel(input.size(), out, [&](std::size_t, std::size_t b, std::size_t e, RecordSink& o) {
            return gatherDisplacementEllipsoids(target, input, o, b, e);
        }, &layout);
    case ObjectKind::Bonds: return false;
    default: return gatherShapeKind(Kind, target, input, out, opaque != 0);
    }
}

bool FrameDataTask<ObjectKind::Bonds>::body()
{
    std::vector<InstanceRecord>& out = beginBody(*this);
    const std::weak_ptr<Structure> target = [this] {
        std::lock_guard lock(mutex);
        return structure;
    }();
    std::vector<std::vector<PendingBondPlane>> perChunk(chunkCount(input.size()));
    const bool ok = gatherInParallel(input.size(), out, [&](std::size_t chunk, std::size_t b, std::size_t e, RecordSink& o) {
        return gatherBonds(target, input, o, perChunk[chunk], b, e);
    }, &layout);
    std::vector<PendingBondPlane> computed;
    for (auto& part : perChunk)
        computed.insert(computed.end(), part.begin(), part.end());
    // Replaced, not appended: planes not stored yet are computed again by every run.
    std::lock_guard lock(mutex);
    planes.swap(computed);
    return ok;
}

InputFunction frameDataInputFunction(ObjectKind kind, bool opaque)
{
    using Select = std::vector<std::uint32_t> (*)(const std::weak_ptr<Structure>&, bool, std::vector<std::uint32_t>);
    Select select = nullptr;
    switch (kind) {
    case ObjectKind::Atoms: select = selectAtoms; break;
    case ObjectKind::DisplacementEllipsoids: select = selectDisplacementEllipsoids; break;
    case ObjectKind::Bonds: select = selectBonds; break;
    case ObjectKind::BoxEdges:
    case ObjectKind::BoxCorners: select = selectBoxes; break;
    case ObjectKind::Lines: select = selectLines; break;
    case ObjectKind::PolyhedronEdges:
    case ObjectKind::PolyhedronVertices: select = selectPolyhedra; break;
    case ObjectKind::SurfaceBoxEdges:
    case ObjectKind::SurfaceBoxCorners: select = selectSurfaceBoxes; break;
    case ObjectKind::VectorShafts: select = selectVectorShafts; break;
    case ObjectKind::VectorHeads: select = selectVectorHeads; break;
    }
    return [select, opaque](const std::weak_ptr<Structure>& structure, std::vector<std::uint32_t> storage) {
        return select(structure, opaque, std::move(storage));
    };
}

// ---- Node list ------------------------------------------------------------------------------

TaskNodeList::~TaskNodeList() = default;

std::weak_ptr<TaskNode> TaskNodeList::addNode(std::unique_ptr<TaskNode> node)
{
    if (!node)
        return {};
    std::shared_ptr<TaskNode> shared(std::move(node));
    std::lock_guard lock(nodesMutex);
    nodes.push_back(shared);
    return shared;
}

// ---- Graph ----------------------------------------------------------------------------------

namespace {

bool isQuiet(TaskState state)
{
    return state == TaskState::Idle || state == TaskState::Failed || state == TaskState::Done;
}

// Woken by the end of the node's run, the one place a queued or running node turns quiet on
// another thread (a node taken back from the queue turns idle on the waiting thread itself).
void waitForNode(TaskNode& node)
{
    std::unique_lock lock(node.mutex);
    node.stateChanged.wait(lock, [&] { return isQuiet(node.state); });
}

} // namespace

TaskGraph::TaskGraph(RenderView* owner, BufferSlotMap* slotMap, VulkanContext* owningContext)
    : TaskNodeList(owningContext), view(owner), slots(slotMap)
{
}

TaskGraph::~TaskGraph()
{
    std::lock_guard lock(nodesMutex);
    for (const auto& node : nodes) {
        // A node still in the pool's queue is taken back; it never ran, so it is idle again.
        if (frameDataPool().tryTake(node.get())) {
            std::lock_guard nodeLock(node->mutex);
            node->state = TaskState::Idle;
            gPendingWork.fetch_sub(1);
        }
        waitForNode(*node);
    }
}

void TaskGraph::start(BufferSlotId id)
{
    const auto found = nodesById.find(id);
    if (found == nodesById.end())
        return;
    const std::shared_ptr<TaskNode> node = found->second.lock();
    if (!node)
        return;
    std::weak_ptr<Structure> structure;
    {
        std::lock_guard lock(inputMutex);
        structure = input;
    }
    std::lock_guard lock(node->mutex);
    if (!isQuiet(node->state))
        return; // a change arriving while the node is queued or running does not restart it
    if (node->reading) {
        node->restartPending = true;
        return;
    }
    const TaskState before = node->state;
    node->structure = std::move(structure);
    node->state = TaskState::Queued;
    gPendingWork.fetch_add(1);
    // The graph's destructor takes a queued node back or waits for it, so the job may hold it bare.
    TaskNode* const queued = node.get();
    if (frameDataPool().start([queued] { queued->run(); }, queued))
        return;
    // The pool has no thread and could make none: the node stays as it was and the next change
    // tries again.
    node->state = before;
    gPendingWork.fetch_sub(1);
    logWarning(LogCategory::Vulkan, "Frame data not made: no thread could be made for it.");
}

void TaskGraph::startAll()
{
    std::vector<BufferSlotId> ids;
    {
        std::lock_guard lock(nodesMutex);
        for (const auto& node : nodes)
            ids.push_back(node->id);
    }
    for (const BufferSlotId id : ids)
        start(id);
}

void TaskGraph::waitAll()
{
    std::lock_guard lock(nodesMutex);
    for (const auto& node : nodes)
        waitForNode(*node);
}

void TaskGraph::setInput(const std::weak_ptr<Structure>& structure)
{
    waitAll();
    std::lock_guard lock(nodesMutex);
    for (const auto& node : nodes) {
        std::lock_guard nodeLock(node->mutex);
        node->structure = structure;
    }
    std::lock_guard inputLock(inputMutex);
    input = structure;
}

void TaskGraph::waitAllAndReset()
{
    std::lock_guard lock(nodesMutex);
    std::vector<BufferSlotId> gatherAgain;
    for (const auto& node : nodes) {
        waitForNode(*node);
        if (GpuBuffer* buffer = slots ? slots->find(node->id) : nullptr)
            buffer->destroy();
        if (InstanceSlot* records = slots ? slots->instances(node->id) : nullptr) {
            records->uploadedRecords = 0;   // the buffer that held them is gone
            // A vector let go after its upload left its records only in that buffer: they are
            // gathered again.
            if (records->releasedRecords != 0) {
                records->releasedRecords = 0;
                gatherAgain.push_back(node->id);
            }
        }
        // The kept CPU vector must reach the next buffer: without this a view brought back after
        // a renderer re-creation would draw nothing until its structure changed.
        node->outputWritten = 1;
        std::lock_guard nodeLock(node->mutex);
        if (!node->uploadCounted && node->outputSize().bytes != 0) {
            node->uploadCounted = true;
            gPendingWork.fetch_add(1);
        }
    }
    if (slots == nullptr)
        return;
    for (int k = 0; k < kObjectKindCount; ++k)
        for (int role = 2; role < 8; ++role)
            if (GpuBuffer* buffer = slots->find(static_cast<BufferSlotId>(8 * k + role)))
                buffer->destroy();
    for (const BufferSlotId id : gatherAgain)
        start(id);
}

void TaskGraph::applyBondPlanes()
{
    std::vector<PendingBondPlane> planes;
    for (const BufferSlotId id : {slotId(ObjectKind::Bonds, SlotRole::OpaqueInstances), slotId(ObjectKind::Bonds, SlotRole::TransparentInstances)}) {
        const std::shared_ptr<TaskNode> found = node(id);
        if (!found)
            continue;
        auto& bondNode = static_cast<FrameDataTask<ObjectKind::Bonds>&>(*found); // the id fixes the class
        std::lock_guard lock(bondNode.mutex);
        planes.insert(planes.end(), bondNode.planes.begin(), bondNode.planes.end());
        bondNode.planes.clear();
    }
    if (planes.empty())
        return;
    std::shared_ptr<Structure> structure;
    {
        std::lock_guard lock(inputMutex);
        structure = input.lock();
    }
    if (structure)
        Vulkan::applyBondPlanes(*structure, planes);
}

void TaskGraph::markUploaded(TaskNode& node)
{
    std::lock_guard lock(node.mutex);
    if (node.uploadCounted) {
        node.uploadCounted = false;
        gPendingWork.fetch_sub(1);
    }
}

std::int64_t TaskGraph::pendingWork()
{
    return gPendingWork.load();
}

bool TaskGraph::tryBeginReading(TaskNode& node)
{
    std::lock_guard lock(node.mutex);
    if (!isQuiet(node.state))
        return false;
    node.reading = true;
    return true;
}

void TaskGraph::endReading(TaskNode& node)
{
    bool restart = false;
    {
        std::lock_guard lock(node.mutex);
        node.reading = false;
        restart = node.restartPending;
        node.restartPending = false;
    }
    if (restart)
        start(node.id);
}

std::shared_ptr<TaskNode> TaskGraph::node(BufferSlotId id) const
{
    const auto found = nodesById.find(id);
    return found == nodesById.end() ? nullptr : found->second.lock();
}

// ---- Building the graph ---------------------------------------------------------------------

namespace {

template<ObjectKind Kind>
void addKindNodes(TaskGraph& graph)
{
    for (const bool isOpaque : {true, false}) {
        const BufferSlotId id = slotId(Kind, isOpaque ? SlotRole::OpaqueInstances : SlotRole::TransparentInstances);
        InstanceSlot* slot = graph.slots->instances(id);
        if (slot == nullptr)
            continue; // an allocation failure left the slot empty
        auto node = std::make_unique<FrameDataTask<Kind>>(graph.context, id, isOpaque, &slot->data);
        node->setInputFunction(frameDataInputFunction(Kind, isOpaque));
        graph.nodesById[id] = graph.addNode(std::move(node));
    }
}

} // namespace

bool buildFrameTaskGraph(TaskGraph& graph)
{
    std::lock_guard lock(graph.nodesMutex);
    if (graph.slots == nullptr)
        return true;
    for (BufferSlotId id = 0; id < kBufferSlotCount; ++id)
        if (GpuBuffer* buffer = graph.slots->find(id); buffer != nullptr && graph.slots->visibleList(id) == nullptr) {
            // (The visible lists keep their device-only request: the processor never writes them.)
            buffer->allocationCreateInfo.flags = VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT
                | VMA_ALLOCATION_CREATE_HOST_ACCESS_ALLOW_TRANSFER_INSTEAD_BIT;
            buffer->allocationCreateInfo.usage = VMA_MEMORY_USAGE_AUTO_PREFER_DEVICE;
            buffer->allocationCreateInfo.requiredFlags = 0;
            buffer->allocationCreateInfo.preferredFlags = 0;
        }
    addKindNodes<ObjectKind::Atoms>(graph);
    addKindNodes<ObjectKind::DisplacementEllipsoids>(graph);
    addKindNodes<ObjectKind::Bonds>(graph);
    addKindNodes<ObjectKind::BoxEdges>(graph);
    addKindNodes<ObjectKind::BoxCorners>(graph);
    addKindNodes<ObjectKind::Lines>(graph);
    addKindNodes<ObjectKind::PolyhedronEdges>(graph);
    addKindNodes<ObjectKind::PolyhedronVertices>(graph);
    addKindNodes<ObjectKind::SurfaceBoxEdges>(graph);
    addKindNodes<ObjectKind::SurfaceBoxCorners>(graph);
    addKindNodes<ObjectKind::VectorShafts>(graph);
    addKindNodes<ObjectKind::VectorHeads>(graph);
    for (int k = 0; k < kObjectKindCount; ++k)
        for (int half = 0; half < 2; ++half) {
            if (CounterSlot* counters = graph.slots->counters(static_cast<BufferSlotId>(8 * k + 2 + half)))
                counters->data.assign(4, CullingCounter{});
            if (CommandSlot* commands = graph.slots->commands(static_cast<BufferSlotId>(8 * k + 4 + half)))
                commands->data.assign(4, VkDrawIndexedIndirectCommand{});
        }
    return true;
}

} // namespace Tolmerand::Vulkan
