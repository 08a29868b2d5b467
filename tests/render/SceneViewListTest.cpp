// The scene-view list without a GPU: a view opened between frames (on the worker that loaded a
// file) hands its window to the window list only once its entry names the window, and its entry
// keeps the frames coming until a frame's end activates it.
#include "render/SceneViewList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/RenderViewList.h"
#include "vulkan/VulkanContext.h"

using namespace Tolmerand::Vulkan;
using Tolmerand::UI::ImGuiLayerSceneViewport;

namespace {

// A stand-in window: the list only keeps it and compares its address, the window type belongs
// to the main window's layer.
std::shared_ptr<ImGuiLayerSceneViewport> standInWindow()
{
    const auto owner = std::make_shared<int>(0);
    return std::shared_ptr<ImGuiLayerSceneViewport>(owner, reinterpret_cast<ImGuiLayerSceneViewport*>(owner.get()));
}

} // namespace

TEST(SceneViewList, AWindowIsQueuedOnlyOnceItsWaitingEntryNamesIt)
{
    VulkanContext context;
    RenderViewList renderViews(&context);
    SceneViewList scenes(&renderViews);
    std::vector<std::shared_ptr<ImGuiLayerSceneViewport>> made;
    scenes.createViewport = [&made](const SceneViewEntry&) {
        made.push_back(standInWindow());
        return made.back();
    };
    // The GUI thread may draw a queued window at once, before any frame ends: what that draw can
    // find is recorded at the moment of queuing.
    std::vector<bool> findableWhenQueued;
    scenes.queueViewport = [&](const std::shared_ptr<ImGuiLayerSceneViewport>& window) {
        findableWhenQueued.push_back(viewportEntryPending(scenes, window.get()));
    };

    EXPECT_FALSE(shownViewWantsDrawing(scenes));
    openSceneView(scenes, {}, {});
    openSceneView(scenes, {}, {});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(findableWhenQueued, (std::vector<bool>{true, true}));
    EXPECT_TRUE(shownViewWantsDrawing(scenes)) << "a waiting entry asks for the frame that activates it";

    activatePendingEntries(scenes);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_FALSE(viewportEntryPending(scenes, made[i].get()));
        const std::shared_ptr<SceneViewEntry> entry = findRenderViewByViewport(scenes, made[i].get());
        ASSERT_TRUE(entry) << i;
        EXPECT_EQ(entry->viewportNumber, static_cast<std::int32_t>(i));
    }
    // Active and not shown yet: nothing more asks for frames.
    EXPECT_FALSE(shownViewWantsDrawing(scenes));
    EXPECT_FALSE(viewportEntryPending(scenes, nullptr));
}
