// The frame-data task graph of a render view: 24 task nodes (opaque and transparent for each
// ObjectKind) that turn the structure's registry into instance records on the frame-data pool
// (base/PoolJobs.h), and the operations with which the GUI thread starts them, waits for them and hands them
// their structure. Nodes have no dependencies on each other: each reads the registry for itself
// and writes only the CPU vector of the view's buffer slot with its own id.
#pragma once

#include <condition_variable>  // std::condition_variable
#include <cstdint>        // uint8_t, uint16_t, int32_t
#include <functional>     // std::function
#include <memory>         // std::shared_ptr, std::weak_ptr
#include <mutex>          // std::mutex, std::recursive_mutex
#include <unordered_map>  // nodesById
#include <vector>         // std::vector

#include "render/gather/BondGathering.h"   // PendingBondPlane
#include "render/gather/InstanceRecord.h"  // InstanceRecord
#include "scene/ObjectKind.h"       // ObjectKind, BufferSlotId
#include "render/gather/ParallelGather.h"  // GatherLayout

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class BufferSlotMap;
class RenderView;

enum class TaskState : std::int32_t { Idle = 0, Queued = 1, Running = 2, Failed = 4, Done = 5 };

// Selects a node's input from the structure, built in the vector passed in (the previous input,
// so that a large selection reuses its pages).
using InputFunction = std::function<std::vector<std::uint32_t>(const std::weak_ptr<Structure>&, std::vector<std::uint32_t>)>;

// One node, owned by its graph: the pool's job only runs it.
class TaskNode {
public:
    TaskNode(VulkanContext* context, BufferSlotId id, bool opaque, std::vector<InstanceRecord>* output);
    TaskNode(const TaskNode&) = delete;
    TaskNode& operator=(const TaskNode&) = delete;
    // Runs the input function (when set) on a copy of `structure`, then the body; ends in
    // state 5 (done) or 4 (failed). Returns at once when the node is already running.
    virtual void run();
    virtual ~TaskNode();

    struct OutputSize {
        std::size_t bytes = 0;
        std::vector<InstanceRecord>* vector = nullptr;
    };
    virtual OutputSize outputSize();
    virtual void setInputFunction(InputFunction function);
    // State is 0, 1, 4 or 5 (anything but running).
    virtual bool isRunnable();
    // The kind's gathering: sets outputWritten, replaces the output, false when the structure
    // is gone. Writes nothing outside the output and never touches the GPU.
    virtual bool body() = 0;

    std::mutex mutex; // guards `state`, `structure`, `reading` and `restartPending`
    std::condition_variable stateChanged; // notified after a run ends; waited on with `mutex`
    TaskState state = TaskState::Idle;
    // Set while the GUI thread uploads the output: a start meanwhile is deferred to the end of
    // the upload instead of writing the vector being read.
    bool reading = false;
    bool restartPending = false;
    bool uploadCounted = false; // its gathered output is counted in TaskGraph::pendingWork
    VulkanContext* context;
    InputFunction inputFunction;
    std::vector<std::uint32_t> input;
    std::weak_ptr<Structure> structure;
    BufferSlotId id;
    std::uint8_t outputWritten = 1;
    std::uint8_t opaque;
    std::vector<InstanceRecord>* output;
    // The chunk layout of a split run's output, kept between runs so that a large structure
    // gathered every frame writes its records in place.
    GatherLayout layout;
    bool memoryRefused = false; // the last run found no memory for its records (told once)
};

// From this many input entities on, a run first asks whether its frame data fit.
inline constexpr std::size_t kFrameDataCheckRecords = 16384;
// What the frame data leave free for the rest of the program.
inline constexpr double kFrameDataFloorBytes = 64.0 * 1024 * 1024;

// Whether the records of the node's input, with their GPU copy, fit in the memory the process may
// still take. When not, the node's output is emptied (the view is drawn without that kind) and,
// the first time, the user is told which kind is missing; the run then ends as done.
[[nodiscard]] bool frameDataFits(TaskNode& node);

// The FrameDataTask classes: one per ObjectKind, differing in their pair of input functions
// and their body.
template<ObjectKind Kind>
class FrameDataTask final : public TaskNode {
public:
    using TaskNode::TaskNode;
    bool body() override;
};

// Bonds keep the planes of multiple bonds they computed: a pool thread must not write the
// registry, so the GUI thread stores them after the node is quiet (TaskGraph::applyBondPlanes).
template<>
class FrameDataTask<ObjectKind::Bonds> final : public TaskNode {
public:
    using TaskNode::TaskNode;
    bool body() override;
    std::vector<PendingBondPlane> planes; // the last run's planes; guarded by `mutex`
};

// The two input functions of a kind (opaque, transparent).
InputFunction frameDataInputFunction(ObjectKind kind, bool opaque);

// The body of a kind drawn as unit shapes, box edges to vector heads (atoms, ellipsoids and
// bonds have bodies of their own): replaces `out` by the records of `input`; false for those
// three kinds and when the structure is gone.
bool gatherShapeKind(ObjectKind kind, const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                     std::vector<InstanceRecord>& out, bool opaque);
// What a view draws of such a kind, on the calling thread: both nodes' input and body, the
// opaque records first. The kind's visibility switch is the caller's. False when the structure
// is gone.
bool gatherDrawnShapes(ObjectKind kind, const std::weak_ptr<Structure>& structure, std::vector<InstanceRecord>& out);

// The node list shared by task graphs.
class TaskNodeList {
public:
    explicit TaskNodeList(VulkanContext* context) : context(context) {}
    virtual ~TaskNodeList();
    TaskNodeList(const TaskNodeList&) = delete;
    TaskNodeList& operator=(const TaskNodeList&) = delete;

    // Appends the node under nodesMutex; null appends nothing and yields an empty reference.
    std::weak_ptr<TaskNode> addNode(std::unique_ptr<TaskNode> node);

    VulkanContext* context;
    std::vector<std::shared_ptr<TaskNode>> nodes; // creation order
    std::recursive_mutex nodesMutex;
};

// The frame-data graph of one render view.
//
// Threads: start may be called from any thread; the other operations run on the GUI thread.
// A node never takes nodesMutex, so waiting under it cannot block a running node.
class TaskGraph : public TaskNodeList {
public:
    TaskGraph(RenderView* view, BufferSlotMap* slots, VulkanContext* context);
    // Takes queued nodes back from the pool and waits for running ones, so that the pool never
    // runs a node of a destroyed graph.
    ~TaskGraph() override;

    // Queues the node with this id on the frame-data pool when it is idle, failed or done, with
    // the graph's input as its structure. Unknown ids and queued or running nodes are left
    // alone; a node whose output is being uploaded is started when the upload ends; a node the
    // pool refuses (no thread for it) stays as it was. Takes no graph lock.
    void start(BufferSlotId id);
    // Starts every node.
    void startAll();
    // Waits until no node is queued or running.
    void waitAll();
    // waitAll, then every node's structure and the graph's input become `structure`.
    void setInput(const std::weak_ptr<Structure>& structure);
    // For each node: wait, then destroy the GPU buffer of its slot; then destroy the GPU
    // buffers of every counter, command and visible-list slot. CPU vectors stay, and every
    // node's output counts as written again, so the next syncBuffers uploads them anew; a node
    // whose vector was let go after its upload is started again instead.
    void waitAllAndReset();
    // Stores the bond planes the bond nodes computed, under the exclusive structure lock (GUI
    // thread; the caller holds no structure lock). Empties the nodes' lists.
    void applyBondPlanes();
    // Marks a quiet node as being read; false (and nothing marked) while the node is queued or
    // running. The matching endReading runs a start that arrived meanwhile.
    [[nodiscard]] bool tryBeginReading(TaskNode& node);
    void endReading(TaskNode& node);
    // The node with this id, or null.
    std::shared_ptr<TaskNode> node(BufferSlotId id) const;
    // After the node's output went to its GPU buffer: it no longer counts as waiting.
    static void markUploaded(TaskNode& node);
    // Nodes of every graph that are queued or running, plus gathered outputs not yet uploaded:
    // while this is above 0 frames must go on. One counter, so that asking costs nothing.
    static std::int64_t pendingWork();

    // (frame-data part)
    RenderView* view;
    BufferSlotMap* slots;
    std::weak_ptr<Structure> input; // read by start on any thread: guarded by inputMutex
    std::mutex inputMutex;          // innermost, held only to copy `input`
    std::unordered_map<BufferSlotId, std::weak_ptr<TaskNode>> nodesById;
};

// Called once by RenderView::create: allocation requests of the 96 slots, the 24 nodes with
// their input functions, and four zeroed records in every counter and command slot. Always true.
bool buildFrameTaskGraph(TaskGraph& graph);

} // namespace Tolmerand::Vulkan
