// The scene viewport window drawn headless: it closes itself once its scene view is gone, shows
// "No active scene!" while its structure is gone, hides behind another document's tab, and takes
// the status messages and open and close requests the listeners send.
#include "ui/mainframe/ImGuiLayerSceneViewport.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "MainFrameFixture.h"
#include "actions/StandInActionServices.h"
#include "app/documents/Document.h"
#include "render/RenderView.h"
#include "settings/RendererSettings.h"
#include "ui/imgui_ext/DockLayout.h"
#include "ui/mainframe/MainWindowServices.h"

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
    const auto view = std::make_shared<Tolmerand::Vulkan::RenderView>(nullptr, 1);   // no GPU side
    v.entry->view = view;
    v.window->measuredAtoms = {123456u, 654321u};
    dockLayout().addRoot(1, ImVec2(1280, 800));   // one central node over the whole display
    dockLayout().layout(ImVec2(0, 0), ImVec2(1280, 800));
    gui.frame(f.layers);
    gui.frame(f.layers);
    EXPECT_TRUE(v.window->measuredAtoms.empty());
    EXPECT_EQ(v.entry->shown, 1);   // drawn without a texture: an empty item of the image's size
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
