// The scene viewport window drawn headless: it closes itself once its scene view is gone, shows
// "No active scene!" while its structure is gone, hides behind another document's tab, and takes
// the status messages and open and close requests the listeners send.
#include "ui/mainframe/ImGuiLayerSceneViewport.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "MainFrameFixture.h"
#include "actions/StandInActionServices.h"
#include "documents/Document.h"
#include "render/RenderView.h"
#include "settings/RendererSettings.h"
#include "ui/core/TimedRedraw.h"
#include "imgui_ext/DockLayout.h"
#include "ui/mainframe/MainWindowServices.h"
#include "ui/viewport/InputController.h"
#include "ui/viewport/MouseButtonBinding.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

#include <chrono>
#include <shared_mutex>

using namespace Tolmerand::UI;
using mainframe_test::Frame;
using mainframe_test::Gui;

namespace {

struct Viewport {
    std::shared_ptr<ImGuiLayerSceneViewport> window;
    std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> entry;
};

Viewport addViewport(Frame& f, const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure,
                     std::uint64_t serial = 1)
{
    Viewport v;
    v.window = std::make_shared<ImGuiLayerSceneViewport>(&f.layers, f.context, serial);
    v.entry = std::make_shared<Tolmerand::Vulkan::SceneViewEntry>();
    v.entry->viewport = v.window;
    v.entry->document = document;
    v.entry->structure = structure;
    f.sceneViews.entries.push_back(v.entry);
    f.layers.addPendingLayer(std::make_unique<SceneViewportSlot>(&f.layers, v.window));
    return v;
}

// A fresh dock layer and one viewport of the current document's only structure.
Viewport currentViewport(Frame& f)
{
    dockLayout().clear();
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    const std::weak_ptr<Structure> structure = addNewStructure(*document);
    (void)f.documents.setCurrent(document, structure);
    return addViewport(f, document, structure);
}

// A render view without a GPU side for the viewport (with a stand-in texture handle: the
// headless frame never samples it), and one central node over the whole display.
std::shared_ptr<Tolmerand::Vulkan::RenderView> showView(Viewport& v, bool texture)
{
    auto view = std::make_shared<Tolmerand::Vulkan::RenderView>(nullptr, 1);
    view->viewTexture = texture ? 1 : 0;
    v.entry->view = view;
    dockLayout().addRoot(1, ImVec2(1280, 800));
    dockLayout().layout(ImVec2(0, 0), ImVec2(1280, 800));
    return view;
}

} // namespace

TEST(ImGuiLayerSceneViewport, ClosesItselfWhenItsSceneViewIsGone)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_EQ(v.window->windowName, "Structure 1###SceneViewport1");
    EXPECT_FALSE(v.window->closeRequested);
    f.sceneViews.entries.clear();
    gui.frame(f.layers);
    EXPECT_TRUE(v.window->closeRequested);
    gui.frame(f.layers);
    EXPECT_EQ(f.layers.size(), 0u);
}

// A view opened on the worker that loaded a file after the last frame's end: its entry waits
// for the end of the next frame, whose window pass may already draw the window. The window waits
// for it, open, and asks for the frame after, which draws it.
TEST(ImGuiLayerSceneViewport, WaitsForItsEntryOpenedSinceTheLastFrame)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    f.sceneViews.entries.clear();
    f.sceneViews.pending.push_back(v.entry);
    (void)takeDueRedraw(RedrawClock::now() + std::chrono::hours(1));
    gui.frame(f.layers);
    EXPECT_FALSE(v.window->closeRequested);
    EXPECT_TRUE(v.window->windowName.empty()) << "drawn before its entry exists";
    EXPECT_TRUE(takeDueRedraw(RedrawClock::now()));
    Tolmerand::Vulkan::activatePendingEntries(f.sceneViews);
    gui.frame(f.layers);
    EXPECT_FALSE(v.window->closeRequested);
    EXPECT_EQ(v.window->windowName, "Structure 1###SceneViewport1");
    EXPECT_NE(ImGui::FindWindowByName(v.window->windowName.c_str()), nullptr);
}

TEST(ImGuiLayerSceneViewport, OnlyTheCurrentDocumentsViewportsAreDrawn)
{
    Gui gui;
    Frame f;
    dockLayout().clear();
    rendererSettings().setFeature(RendererFeature::ShowAllStructures, false);
    const std::shared_ptr<Document> first = f.documents.addDocument().lock();
    const std::shared_ptr<Document> second = f.documents.addDocument().lock();
    const std::weak_ptr<Structure> a = addNewStructure(*first);
    const std::weak_ptr<Structure> b = addNewStructure(*second);
    (void)f.documents.setCurrent(second, b);
    Viewport va = addViewport(f, first, a);
    Viewport vb = addViewport(f, second, b, 2);
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_EQ(ImGui::FindWindowByName(va.window->windowName.c_str()), nullptr);
    EXPECT_NE(ImGui::FindWindowByName(vb.window->windowName.c_str()), nullptr);
    EXPECT_EQ(va.entry->shown, 0);
    dockLayout().clear();
}

TEST(ImGuiLayerSceneViewport, AMeasuredEntityThatIsNoAtomClearsTheReadout)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    const auto view = showView(v, false);
    v.window->measuredAtoms = {123456u, 654321u};
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_TRUE(v.window->measuredAtoms.empty());
    EXPECT_EQ(v.entry->shown, 1);   // drawn without a texture: an empty item of the image's size
    dockLayout().clear();
}

// The cursor over the image is the view's pick pixel and the read-back its hovered entity; off
// the image, during a left-button drag of a tool or with the pen tool the view picks nothing,
// and leaving the image forgets the last read-back.
TEST(ImGuiLayerSceneViewport, PicksUnderTheCursorAndPublishesTheHoveredEntity)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    const auto view = showView(v, true);
    const std::shared_ptr<Structure> structure = v.entry->structure.lock();
    const entt::entity atom = structure->atomManager.createAtom(20, {0, 0, 0}, "Ca1", AtomKind::SceneAtom).entity;
    InputController input;
    MouseButtonBinding tools;
    f.context.input = &input;
    f.context.toolBinding = &tools;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(-100, -100);
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_EQ(view->viewSwitches.cursorX, -1);
    EXPECT_EQ(view->viewSwitches.cursorY, -1);
    EXPECT_EQ(view->pickedValue, 0xFFFFFFFFu);

    view->pickedValue = static_cast<std::uint32_t>(atom);   // what the next read-back finds
    io.MousePos = ImVec2(300.6f, 200.4f);
    gui.frame(f.layers);
    gui.frame(f.layers);
    ASSERT_EQ(v.entry->hovered, 1);
    const ImGuiWindow* window = ImGui::FindWindowByName(v.window->windowName.c_str());
    ASSERT_NE(window, nullptr);
    const ImVec2 image = window->ContentRegionRect.Min;   // no padding: the image's top-left corner
    EXPECT_EQ(view->viewSwitches.cursorX, static_cast<std::int32_t>(300.6f - image.x));   // truncated
    EXPECT_EQ(view->viewSwitches.cursorY, static_cast<std::int32_t>(200.4f - image.y));
    EXPECT_EQ(f.context.sceneViews.hoveredViewport, v.window.get());
    {
        std::shared_lock hold(structure->lock);
        EXPECT_EQ(getSceneContext(*structure).hoveredEntity, atom);
    }

    struct Case {
        const char* what;
        std::uint32_t tool;
        bool leftDrag;
    };
    for (const Case& c : {Case{"pen tool", 11, false}, Case{"left-button drag", 2, true}}) {
        tools.currentTool = c.tool;
        if (c.leftDrag)
            input.pressedButtons.insert(static_cast<std::uint8_t>(MouseButtonIndex::Left));
        gui.frame(f.layers);
        EXPECT_EQ(view->viewSwitches.cursorX, -1) << c.what;
        EXPECT_EQ(view->viewSwitches.cursorY, -1) << c.what;
        EXPECT_EQ(view->pickedValue, 0xFFFFFFFFu) << c.what;
        input.pressedButtons.clear();
        tools.currentTool = 0;
        view->pickedValue = static_cast<std::uint32_t>(atom);
        gui.frame(f.layers);
        EXPECT_GE(view->viewSwitches.cursorX, 0) << c.what;
    }

    // A held button keeps the last hovered entity.
    view->pickedValue = 0xFFFFFFFFu;
    io.MouseDown[1] = true;
    gui.frame(f.layers);
    io.MouseDown[1] = false;
    {
        std::shared_lock hold(structure->lock);
        EXPECT_EQ(getSceneContext(*structure).hoveredEntity, atom);
    }
    io.MousePos = ImVec2(-100, -100);
    gui.frame(f.layers);
    EXPECT_EQ(view->viewSwitches.cursorX, -1);
    f.context.input = nullptr;
    f.context.toolBinding = nullptr;
    dockLayout().clear();
}

// Without a cell, Expand Atoms and Delete Objects give way to Rotate Camera while the image is
// hovered.
TEST(ImGuiLayerSceneViewport, ToolsThatNeedACellGiveWayOverAStructureWithoutOne)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    const auto view = showView(v, true);
    MouseButtonBinding tools;
    f.context.toolBinding = &tools;
    ImGui::GetIO().MousePos = ImVec2(400, 300);
    for (const std::uint32_t tool : {13u, 14u}) {
        tools.currentTool = tool;
        gui.frame(f.layers);
        gui.frame(f.layers);
        EXPECT_EQ(tools.currentTool, 2u) << tool;
    }
    tools.currentTool = 10;   // Move Objects needs no cell
    gui.frame(f.layers);
    EXPECT_EQ(tools.currentTool, 10u);
    f.context.toolBinding = nullptr;
    dockLayout().clear();
}

TEST(ImGuiLayerSceneViewport, ListenersReachTheViewportThroughTheMainWindowServices)
{
    Frame f;
    StandInActionServices standIn;
    MainWindowServices services(f.context, standIn);
    const std::shared_ptr<Document> document = f.documents.addDocument().lock();
    const std::weak_ptr<Structure> structure = addNewStructure(*document);
    const std::weak_ptr<Structure> other = addNewStructure(*document);
    Viewport v = addViewport(f, document, structure);
    ASSERT_TRUE(services.setViewportMessage(structure, "Reset Zoom", 12.5));
    EXPECT_EQ(v.window->messageText, "Reset Zoom");
    EXPECT_EQ(v.window->messageShown, 1);
    EXPECT_DOUBLE_EQ(v.window->messageExpiry, 12.5);
    ASSERT_TRUE(services.requestViewportOpen(structure));
    EXPECT_TRUE(v.window->openRequested);
    ASSERT_TRUE(services.requestViewportClose(structure));
    EXPECT_TRUE(v.window->closeRequested);
    // A structure without a viewport goes on to the services below.
    EXPECT_FALSE(services.setViewportMessage(other, "x", 1.0));
}

// The pen: a stroke begun over the image follows the pointer in normalised image coordinates,
// its release ends it with (-1, -1), and a press begun elsewhere draws nothing.
TEST(ImGuiLayerSceneViewport, ThePenTracesStrokesInImageCoordinatesAndSeparatesThem)
{
    Gui gui;
    Frame f;
    Viewport v = currentViewport(f);
    const auto view = showView(v, true);   // the entry only refers to it
    const std::shared_ptr<Structure> structure = v.entry->structure.lock();
    InputController input;
    MouseButtonBinding tools;
    tools.currentTool = static_cast<std::uint32_t>(MouseToolId::DrawOnScreen);
    f.context.input = &input;
    f.context.toolBinding = &tools;
    const entt::entity camera = getActiveCamera(*structure);
    const auto strokes = [&] {
        std::shared_lock hold(structure->lock);
        return structure->registry.get<Scene::CameraOSDDrawingComponent>(camera).strokes;
    };
    ASSERT_TRUE(strokes().empty());
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(1000, 500);
    gui.frame(f.layers);
    gui.frame(f.layers);
    ASSERT_EQ(v.entry->hovered, 1);
    const ImVec2 before = v.window->mousePosition;
    io.MouseDown[0] = true;
    for (const float x : {1000.0f, 1050.0f, 1100.0f}) {
        io.MousePos = ImVec2(x, 500);
        gui.frame(f.layers);
    }
    io.MouseDown[0] = false;
    gui.frame(f.layers);
    std::vector<Scene::CameraOSDPoint> points = strokes();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, before.x);
    EXPECT_LT(points[0].x, points[2].x);
    EXPECT_GT(points[2].x, 0.0f);
    EXPECT_LT(points[2].x, 1.0f);
    EXPECT_FLOAT_EQ(points[3].x, -1.0f) << "the release separates the stroke";
    EXPECT_FLOAT_EQ(points[3].y, -1.0f);
    EXPECT_FLOAT_EQ(points[1].t, 4.0f) << "the pen's width goes with each point";

    // A press that begins outside the image, then moves over it, draws nothing.
    io.MousePos = ImVec2(-50, -50);
    gui.frame(f.layers);
    io.MouseDown[0] = true;
    gui.frame(f.layers);
    io.MousePos = ImVec2(1000, 500);
    gui.frame(f.layers);
    io.MouseDown[0] = false;
    gui.frame(f.layers);
    EXPECT_EQ(strokes().size(), 4u);
    f.context.input = nullptr;
    f.context.toolBinding = nullptr;
    dockLayout().clear();
}
