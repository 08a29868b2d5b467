// Render views on lavapipe: creation, the first frame's activation and buffer sync, empty
// outputs, visible lists, release, and the polyhedron face buffers.
#include "render/RenderView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>

#include "../vulkan/VulkanTestHost.h"
#include "RenderFixture.h"
#include "render/FrameDataHelpers.h"
#include "render/PolyhedronFaceMap.h"
#include "render/RenderViewList.h"
#include "render/SceneViewList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/polyhedra/PolyhedronEntity.h"

using namespace Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

std::vector<std::uint8_t> readBack(GpuBuffer& buffer)
{
    void* pointer = nullptr;
    EXPECT_EQ(vmaMapMemory(buffer.context->allocator, buffer.allocation, &pointer), VK_SUCCESS);
    buffer.invalidate();
    std::vector<std::uint8_t> bytes(buffer.createInfo.size);
    std::memcpy(bytes.data(), pointer, bytes.size());
    vmaUnmapMemory(buffer.context->allocator, buffer.allocation);
    return bytes;
}

struct ViewTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(host.bringUp()); }
    void TearDown() override { EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage; }

    // Opens the fixture's structure and runs the next frame's view update.
    std::shared_ptr<RenderView> open()
    {
        openSceneView(scenes, {}, fixture.structure);
        updateRenderViews(host.renderViews);
        activatePendingEntries(scenes);
        const auto entry = findRenderView(scenes, fixture.structure);
        return entry ? entry->view.lock() : nullptr;
    }

    // `count` carbon atoms 1.5 Å apart, then open(), with the first records gathered and uploaded.
    std::shared_ptr<RenderView> openWithAtoms(int count, std::vector<AtomEntity>& atoms)
    {
        for (int i = 0; i < count; ++i)
            atoms.push_back(fixture.structure->atomManager.createAtom(6, {1.5 * i, 0, 0}, "", AtomKind::SceneAtom));
        requestPoolResort(*fixture.structure);
        std::shared_ptr<RenderView> view = open();
        if (view) {
            view->taskGraph.waitAll();
            view->syncBuffers();
        }
        return view;
    }

    VulkanTestHost host;
    SceneViewList scenes{&host.renderViews};
    rendertest::Fixture fixture;
};

} // namespace

TEST_F(ViewTest, FirstFrameCreatesSyncsAndStartsTheNodes)
{
    for (int i = 0; i < 3; ++i)
        fixture.structure->atomManager.createAtom(6, {1.5 * i, 0, 0}, "", AtomKind::SceneAtom);
    requestPoolResort(*fixture.structure);
    const auto view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->id, 1);
    EXPECT_EQ(host.renderViews.views.size(), 1u);
    EXPECT_NE(view->outputImage(0), VK_NULL_HANDLE);
    EXPECT_NE(view->outputImage(1), VK_NULL_HANDLE);
    EXPECT_EQ(view->outputImage(2), VK_NULL_HANDLE);
    // The new structure's nodes were started; the next frame uploads their records.
    view->taskGraph.waitAll();
    view->syncBuffers();
    EXPECT_EQ(view->slotElementCount(0), 3u);
    const auto [inSync, slot] = view->bufferSlotState(0);
    ASSERT_TRUE(inSync);
    ASSERT_NE(slot->buffer, VK_NULL_HANDLE);
    const auto bytes = readBack(*slot);
    EXPECT_EQ(std::memcmp(bytes.data(), view->slots.instances(0)->data.data(), 3 * sizeof(InstanceRecord)), 0);
    // Counters and commands exist with their zeroed records; the visible list holds one index per
    // instance and level, on the GPU only: no CPU copy and no request for host access.
    EXPECT_NE(view->slots.find(2)->buffer, VK_NULL_HANDLE);
    EXPECT_EQ(view->slots.find(4)->createInfo.size, 80u);
    const GpuBuffer* visible = view->slots.find(6);
    EXPECT_NE(visible->buffer, VK_NULL_HANDLE);
    EXPECT_NE(visible->deviceAddress, 0u);
    EXPECT_EQ(visible->createInfo.size, 4 * 3 * sizeof(VisibleIndex));
    EXPECT_EQ(view->slots.cpuByteSize(6), 0u);
    EXPECT_EQ(visible->allocationCreateInfo.flags
                  & (VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_RANDOM_BIT),
              0u);
    EXPECT_TRUE(view->bufferSlotState(9).inSync); // never created, empty vector
    EXPECT_FALSE(view->bufferSlotState(96).inSync);
    EXPECT_EQ(view->slotElementCount(96), 0u);

    // A second view of another structure gets the next id; ids are never reused.
    rendertest::Fixture other;
    openSceneView(scenes, {}, other.structure);
    updateRenderViews(host.renderViews);
    EXPECT_EQ(host.renderViews.views.back()->id, 2);
}

TEST_F(ViewTest, EmptyOutputsAndShrinkingArraysKeepTheirBuffers)
{
    std::vector<AtomEntity> atoms;
    const auto view = openWithAtoms(4, atoms);
    ASSERT_TRUE(view);
    const VkBuffer before = view->slots.find(0)->buffer;
    const VkDeviceSize visibleSize = view->slots.find(6)->createInfo.size;
    ASSERT_EQ(visibleSize, 4 * 4 * sizeof(VisibleIndex));

    // Fewer atoms: the instance array is re-created smaller, the visible list keeps its size.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) { r.remove<Scene::VisibleComponent>(atoms[0].entity); });
    view->taskGraph.start(0);
    view->taskGraph.waitAll();
    view->syncBuffers();
    EXPECT_EQ(view->slots.find(0)->createInfo.size, 3 * sizeof(InstanceRecord));
    EXPECT_EQ(view->slots.find(6)->createInfo.size, visibleSize);

    // No atom at all: the empty output leaves the slot's GPU data untouched.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        for (const AtomEntity& a : atoms)
            r.remove<Scene::VisibleComponent>(a.entity);
    });
    view->taskGraph.start(0);
    view->taskGraph.waitAll();
    view->syncBuffers();
    EXPECT_EQ(view->slotElementCount(0), 0u);
    EXPECT_NE(view->slots.find(0)->buffer, VK_NULL_HANDLE);
    EXPECT_EQ(view->slots.find(0)->createInfo.size, 3 * sizeof(InstanceRecord));
    (void)before;

    // After a reset no slot has a GPU buffer; the next sync re-creates them from the kept vectors.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) { r.emplace<Scene::VisibleComponent>(atoms[0].entity); });
    view->taskGraph.start(0);
    view->taskGraph.waitAll();
    view->taskGraph.waitAllAndReset();
    for (BufferSlotId id = 0; id < kBufferSlotCount; ++id)
        EXPECT_EQ(view->slots.find(id)->buffer, VK_NULL_HANDLE) << id;
    view->syncBuffers();
    EXPECT_NE(view->slots.find(0)->buffer, VK_NULL_HANDLE);
    EXPECT_EQ(view->slots.find(0)->createInfo.size, sizeof(InstanceRecord));
    EXPECT_NE(view->slots.find(3)->buffer, VK_NULL_HANDLE);
}

// A gathering that has grown the CPU records (a Fill Unit Cell) before the next upload must not
// make a frame cull and draw the new count from the old, smaller buffer: the culling would write
// visible indices past the end of the visible list, into the driver's memory.
TEST_F(ViewTest, FramesCountTheRecordsTheBufferHoldsUntilTheNextUpload)
{
    std::vector<AtomEntity> atoms;
    const auto view = openWithAtoms(3, atoms);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->slotElementCount(0), 3u);
    for (int i = 3; i < 8; ++i)
        atoms.push_back(fixture.structure->atomManager.createAtom(6, {1.5 * i, 0, 0}, "", AtomKind::SceneAtom));
    requestPoolResort(*fixture.structure);
    view->taskGraph.start(0);
    view->taskGraph.waitAll();
    ASSERT_EQ(view->slots.instances(0)->data.size(), 8u); // gathered, not yet uploaded
    EXPECT_EQ(view->slotElementCount(0), 3u);
    EXPECT_EQ(view->slots.find(0)->createInfo.size, 3 * sizeof(InstanceRecord));
    view->syncBuffers();
    EXPECT_EQ(view->slotElementCount(0), 8u);
    EXPECT_EQ(view->slots.find(0)->createInfo.size, 8 * sizeof(InstanceRecord));
    EXPECT_GE(view->slots.find(6)->createInfo.size, 4 * 8 * sizeof(VisibleIndex));
}

// On host-visible memory (lavapipe's), an instance array at or above the limit drops its CPU
// vector after the upload: the draws still count its records, the buffer holds them, a new
// output replaces the count, and a reset counts none until it has gathered the array again
// instead of losing it.
TEST_F(ViewTest, LargeInstanceArraysDropTheirCpuCopyAndAreGatheredAgainAfterAReset)
{
    std::vector<AtomEntity> atoms;
    const auto view = openWithAtoms(4, atoms);
    ASSERT_TRUE(view);
    InstanceSlot& slot = *view->slots.instances(0);
    ASSERT_EQ(slot.data.size(), 4u); // below the default limit the vector stays
    ASSERT_TRUE(slot.hasProperty(BufferProperty::HostVisible));
    const std::vector<InstanceRecord> expected = slot.data;
    const auto inBuffer = [&] {
        const auto bytes = readBack(slot);
        return bytes.size() == expected.size() * sizeof(InstanceRecord)
            && std::memcmp(bytes.data(), expected.data(), bytes.size()) == 0;
    };

    view->slots.releaseHostCopyFrom = 3;
    const auto gather = [&] {
        view->taskGraph.start(0);
        view->taskGraph.waitAll();
        view->syncBuffers();
    };
    gather();
    EXPECT_TRUE(slot.data.empty());
    EXPECT_EQ(view->slotElementCount(0), 4u);
    EXPECT_TRUE(view->bufferSlotState(0).inSync);
    EXPECT_TRUE(inBuffer());

    // Two atoms hidden: two records, under the limit, so they keep their vector.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        r.remove<Scene::VisibleComponent>(atoms[0].entity);
        r.remove<Scene::VisibleComponent>(atoms[1].entity);
    });
    gather();
    EXPECT_EQ(slot.data.size(), 2u);
    EXPECT_EQ(view->slotElementCount(0), 2u);

    // None shown after a released array: nothing is drawn.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        r.emplace<Scene::VisibleComponent>(atoms[0].entity);
        r.emplace<Scene::VisibleComponent>(atoms[1].entity);
    });
    gather();
    ASSERT_TRUE(slot.data.empty());
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        for (const AtomEntity& a : atoms)
            r.remove<Scene::VisibleComponent>(a.entity);
    });
    gather();
    EXPECT_EQ(view->slotElementCount(0), 0u);

    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        for (const AtomEntity& a : atoms)
            r.emplace<Scene::VisibleComponent>(a.entity);
    });
    gather();
    ASSERT_TRUE(slot.data.empty());
    view->taskGraph.waitAllAndReset();
    EXPECT_EQ(slot.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(view->slotElementCount(0), 0u) << "no buffer holds records until the next upload";
    view->taskGraph.waitAll();
    view->syncBuffers();
    ASSERT_NE(slot.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(view->slotElementCount(0), 4u);
    EXPECT_TRUE(inBuffer());
}

TEST_F(ViewTest, LookupsAndRelease)
{
    EXPECT_FALSE(findRenderView(scenes, std::weak_ptr<Structure>()));
    EXPECT_FALSE(findRenderViewByViewport(scenes, nullptr));
    EXPECT_FALSE(findRenderViewEntry(scenes, nullptr));
    EXPECT_TRUE(addSceneViewEntry(scenes, nullptr).expired());
    const auto first = open();
    openSceneView(scenes, {}, fixture.structure); // opened twice: two entries, two views
    updateRenderViews(host.renderViews);
    activatePendingEntries(scenes);
    ASSERT_EQ(scenes.entries.size(), 2u);
    EXPECT_EQ(findRenderView(scenes, fixture.structure)->view.lock(), first);
    EXPECT_EQ(findRenderViewEntry(scenes, first.get()), scenes.entries[0]);

    releaseRenderView(scenes, *scenes.entries[0]);
    EXPECT_EQ(first->outputImage(0), VK_NULL_HANDLE);
    EXPECT_EQ(first->slots.find(2)->buffer, VK_NULL_HANDLE);
    EXPECT_EQ(first->pickingResult.buffer, VK_NULL_HANDLE);
}

TEST_F(ViewTest, PolyhedronFaceLists)
{
    PolyhedronEntity p = fixture.structure->polyhedronManager.createPolyhedron(); // flat shading
    PolyhedronEntity hidden = fixture.structure->polyhedronManager.createPolyhedron();
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) {
        Scene::PolyhedronHullComponent hull;
        hull.vertices = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Scene::HullFace face;
        face.indices = {0, 1, 2};
        face.normal[0] = face.normal[1] = face.normal[2] = 0.57735f;
        hull.faces = {face};
        hull.status = Scene::HullStatus::Built;
        r.emplace_or_replace<Scene::PolyhedronHullComponent>(p.entity, hull);
        r.emplace_or_replace<Scene::PolyhedronHullComponent>(hidden.entity, hull);
        r.get<Scene::ColorComponent>(p.entity).color.a = 0.5f;
        r.remove<Scene::VisibleComponent>(hidden.entity);
    });
    PolyhedronFaceMap map(&host.context);
    map.polyhedraDirty = 1;
    std::lock_guard lock(*map.faceMapMutex);
    ASSERT_TRUE(gatherPolyhedronFaces(map, *fixture.structure, {static_cast<std::uint32_t>(p.entity), static_cast<std::uint32_t>(hidden.entity)}));
    EXPECT_TRUE(map.opaqueSmooth.empty());
    EXPECT_TRUE(map.opaqueFlat.empty());
    EXPECT_TRUE(map.transparentSmooth.empty());
    EXPECT_EQ(map.transparentFlat, std::vector<std::uint32_t>{static_cast<std::uint32_t>(p.entity)});
    const PolyhedronFaceRecord& record = map.records.at(static_cast<std::uint32_t>(p.entity));
    EXPECT_TRUE(record.built);
    EXPECT_EQ(record.indexOffset, 56u);
    EXPECT_NE(record.faceBuffer->buffer, VK_NULL_HANDLE);
    EXPECT_FALSE(map.records.at(static_cast<std::uint32_t>(hidden.entity)).built);
    // Unchanged and not dirty: reused without a rebuild, listed again.
    map.polyhedraDirty = 0;
    ASSERT_TRUE(gatherPolyhedronFaces(map, *fixture.structure, {}));
    EXPECT_EQ(map.transparentFlat.size(), 1u);
    EXPECT_EQ(record.renderFlags & kRenderSelected, 0u);
    // A selection alone changes the flags the face bytes carry: they are built again.
    fixture.edit([&](entt::registry& r, Scene::SceneContext&) { r.emplace_or_replace<Scene::SelectedComponent>(p.entity); });
    ASSERT_TRUE(gatherPolyhedronFaces(map, *fixture.structure, {}));
    EXPECT_NE(record.renderFlags & kRenderSelected, 0u);
    EXPECT_EQ(map.transparentFlat.size(), 1u);
    map.release();
}

// What keeps the window's frames going: frame-data work of any view, and a shown view whose
// camera or structure asks for a redraw; a view without a window on screen counts for nothing.
TEST_F(ViewTest, WorkPendingFollowsTasksUploadsAndShownViewsOnly)
{
    fixture.structure->atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::SceneAtom);
    requestPoolResort(*fixture.structure);
    const std::shared_ptr<RenderView> view = open();
    ASSERT_TRUE(view);
    const auto entry = findRenderView(scenes, fixture.structure);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shown, 0) << "no viewport window: hidden";
    view->taskGraph.waitAll();
    view->syncBuffers();
    ASSERT_FALSE(host.renderViews.workPending()) << "the first frame's data are gathered and uploaded";

    {
        // The structure held exclusively keeps the started nodes from reading it: without the
        // hold, nodes that finish at once would end the state before it is looked at.
        std::unique_lock hold(fixture.structure->lock);
        view->taskGraph.startAll();
        EXPECT_TRUE(host.renderViews.workPending()) << "tasks queued or running";
    }
    view->taskGraph.waitAll();
    EXPECT_TRUE(host.renderViews.workPending()) << "the gathered atom waits for its upload";
    view->syncBuffers();
    view->taskGraph.waitAll();
    view->syncBuffers();
    EXPECT_FALSE(host.renderViews.workPending()) << "all gathered and uploaded";

    {
        std::unique_lock hold(fixture.structure->lock);
        getSceneContext(*fixture.structure).redrawRequested = 1;
    }
    EXPECT_FALSE(host.renderViews.workPending()) << "a hidden view's redraw waits for it to be shown";
    entry->shown = 1;
    EXPECT_TRUE(host.renderViews.workPending());
    {
        std::unique_lock hold(fixture.structure->lock);
        getSceneContext(*fixture.structure).redrawRequested = 0;
    }
    EXPECT_FALSE(host.renderViews.workPending());
    scenes.viewsWaiting = true;
    EXPECT_TRUE(host.renderViews.workPending()) << "views a frame's budget left out come in the next frames";
    scenes.viewsWaiting = false;
}

// One frame records as many views as fit the budget at the last frame's cost per view: all of
// them on a fast GPU, one at a time where each takes longer than the budget.
TEST(ViewsPerFrame, FitTheBudgetAtTheLastFramesCostAndNeverNone)
{
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    struct Case { double seconds; std::size_t views; std::size_t budget; };
    const Case cases[] = {
        {0.0, 0, kAll},          // nothing measured yet
        {0.05, 0, kAll},         // the last frame drew no view
        {1.0 / 64, 2, 12},       // 7.8 ms a view
        {0.1, 1, 1},             // exactly the budget
        {4.0, 20, 1},            // 0.2 s a view: one a frame
        {0.8, 4, 1},
        {0.0, 3, kAll},          // a zero length says nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewsPerFrame(c.seconds, c.views), c.budget) << c.seconds << " s, " << c.views << " views";
}
