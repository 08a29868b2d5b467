// The listeners' renderer services over a scene-view list without a GPU: one view per structure,
// its release from both lists, the refresh flags, camera, time marks and task restarts of live
// views, and the file jobs counted by the window list's progress popups.
#include "documents/Document.h"
#include "app/services/RendererActionServices.h"
#include "render/RenderView.h"
#include "render/RenderViewList.h"
#include "render/SceneViewList.h"
#include "ui/core/ProgressPopup.h"
#include "scene/StructureList.h"
#include "vulkan/VulkanContext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace Vk = Tolmerand::Vulkan;

namespace {

struct ServicesFixture : ::testing::Test {
    Vk::VulkanContext context;
    Vk::RenderViewList renderViews{&context};
    Vk::SceneViewList views{&renderViews};
    RendererActionServices services{views, nullptr};
    std::atomic<std::int32_t> ids{1};
    std::shared_ptr<Document> document{createDocument(ids, {}, 0)};

    std::shared_ptr<Structure> newStructure()
    {
        return document->structures->addNewStructure(StructureCreationFlags::None).lock();
    }
};

TEST_F(ServicesFixture, OneViewPerStructureUntilReleased)
{
    const auto first = newStructure();
    const auto second = newStructure();
    ASSERT_TRUE(first && second);

    services.openSceneView(document, first);
    services.openSceneView(document, first);   // the same structure again keeps its view
    services.openSceneView(document, second);
    EXPECT_EQ(views.pending.size(), 2u);
    EXPECT_EQ(renderViews.pending.size(), 2u);
    EXPECT_TRUE(services.hasRenderView(first));
    // The viewport windows are the main window's: here none exists, so a listener that brings a
    // structure's viewport forward learns that it must show the structure again.
    EXPECT_FALSE(services.setViewportMessage(first, "Fill Unit Cell", 2.0));
    EXPECT_FALSE(services.requestViewportOpen(first));
    EXPECT_FALSE(services.requestViewportClose(first));

    Vk::activatePendingEntries(views);
    EXPECT_TRUE(services.hasRenderView(second));

    EXPECT_TRUE(services.releaseRenderView(first));
    EXPECT_FALSE(services.hasRenderView(first));
    EXPECT_FALSE(services.releaseRenderView(first));
    EXPECT_EQ(views.entries.size(), 1u);
    EXPECT_EQ(renderViews.pending.size(), 1u);   // the released view is gone from the list

    EXPECT_FALSE(services.hasRenderView(std::weak_ptr<Structure>{}));
    services.openSceneView(document, std::weak_ptr<Structure>{});   // expired: nothing
    EXPECT_EQ(views.entries.size() + views.pending.size(), 1u);
}

TEST_F(ServicesFixture, RefreshFlagsAndTimeMarksReachTheViews)
{
    const auto structure = newStructure();
    services.openSceneView(document, structure);
    Vk::activatePendingEntries(views);
    const auto entry = Vk::findRenderView(views, structure);
    ASSERT_TRUE(entry);
    const auto view = entry->view.lock();
    ASSERT_TRUE(view);
    view->labelsDirty = view->axesDirty = view->polyhedraDirty = view->surfacesDirty = 0;
    entry->redrawRequested = 0;

    services.refreshViewData(structure);
    EXPECT_EQ(view->labelsDirty, 1);
    EXPECT_EQ(view->axesDirty, 1);
    EXPECT_EQ(view->polyhedraDirty, 1);
    EXPECT_EQ(view->surfacesDirty, 1);
    EXPECT_EQ(entry->redrawRequested, 1);

    // Activating another view points the render view at its camera.
    entry->redrawRequested = 0;
    services.pointRenderViewAt(structure, 42u);
    EXPECT_EQ(entry->camera, 42);
    EXPECT_EQ(entry->redrawRequested, 1);

    // Time marks are reset on the active render views.
    {
        std::lock_guard lock(renderViews.pendingMutex);
        for (auto& pending : renderViews.pending)
            renderViews.views.push_back(std::move(pending));
        renderViews.pending.clear();
    }
    view->redrawUntil = 1.0e9;
    services.resetTimeMarks();
    EXPECT_EQ(view->redrawUntil, 0.0);

    // A view whose graph has no nodes yet ignores restarts; a structure without a view too.
    const std::uint16_t ids[] = {0, 1, 8};
    services.restartFrameTasks(structure, ids);
    services.restartFrameTasks(newStructure(), ids);
    services.restartAllFrameTasks(ids);
}

TEST_F(ServicesFixture, FileJobsAreCountedByThePopupsOfTheWindowList)
{
    services.changePendingJobs(WindowKind::LoadingPopup, 1);   // no window list yet: nothing
    Tolmerand::UI::ImGuiLayerStack layers;
    layers.addPendingLayer(Tolmerand::UI::makeProgressPopup(layers, Tolmerand::UI::ImGuiLayerKind::LoadingFiles));
    services.popupWindows = &layers;
    services.changePendingJobs(WindowKind::LoadingPopup, 1);
    services.changePendingJobs(WindowKind::ImportingPopup, 1);   // that popup is not listed
    Tolmerand::UI::ProgressPopup* loading = Tolmerand::UI::findProgressPopup(layers, 6);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->pending(), 1);
    services.changePendingJobs(WindowKind::LoadingPopup, -1);
    EXPECT_EQ(loading->pending(), 0);
}

// The listener of a file read ahead of the renderer waits on its worker until the renderer
// exists, and gives up when the program quits; the GUI thread, which makes the renderer, never
// waits for it.
TEST_F(ServicesFixture, WorkersWaitForTheRendererUntilItExistsOrTheProgramQuits)
{
    std::atomic<std::int32_t> quit{0};
    RendererActionServices waiting{views, nullptr, &quit};
    context.rendererState.store(Vk::RendererState::None);
    std::future<bool> answer = std::async(std::launch::async, [&] { return waiting.waitForRenderer(); });
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    context.rendererState.store(Vk::RendererState::Creating);
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout) << "still being made";
    context.rendererState.store(Vk::RendererState::Ready);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(answer.get());

    context.rendererState.store(Vk::RendererState::None);   // made again after a device loss
    answer = std::async(std::launch::async, [&] { return waiting.waitForRenderer(); });
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    quit.store(1);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(answer.get());

    quit.store(0);
    std::unique_ptr<QCoreApplication> own;
    int argc = 1;
    char name[] = "tests_app";
    char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        own = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    EXPECT_FALSE(waiting.waitForRenderer()) << "the GUI thread answers at once";
    context.rendererState.store(Vk::RendererState::Ready);
    EXPECT_TRUE(waiting.waitForRenderer());
}

} // namespace
