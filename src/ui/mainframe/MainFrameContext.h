// What the windows of the main frame work with: the actions' context (dispatcher, documents),
// the window list, the scene views, the renderer's state the menus show, and the document
// operations other layers provide. The Application fills it once; the windows keep a reference.
// Layering: ui/mainframe/ may use ui/viewport/, ui/, render/ and what they use.
#pragma once

#include <cstdint>     // sample counts
#include <functional>  // the document operations
#include <memory>      // std::weak_ptr
#include <string>      // the COD identifier
#include <utility>     // std::forward

#include "actions/ActionContext.h"  // ActionContext
#include "io/document/model3d/Model3dFormat.h"  // Model3dDestination
#include "ui/core/ImGuiLayerKind.h"       // ImGuiLayerKind

class Structure;
struct Document;

namespace Tolmerand::Vulkan {
class SceneViewList;
struct SceneViewEntry;
struct VulkanContext;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

class ImGuiLayer;
class ImGuiLayerStack;
class ImGuiLayerSceneViewport;
class InputController;
class MouseButtonBinding;
class NotificationCenter;
struct UserInterface;

struct MainFrameContext {
    MainFrameContext(ActionContext& actions, ImGuiLayerStack& layers, Vulkan::SceneViewList& sceneViews)
        : actions(actions), layers(layers), sceneViews(sceneViews)
    {
    }
    MainFrameContext(const MainFrameContext&) = delete;
    MainFrameContext& operator=(const MainFrameContext&) = delete;

    template <class E, class... Args>
    void enqueue(Args&&... args)
    {
        actions.enqueue<E>(std::forward<Args>(args)...);
    }

    ActionContext& actions;
    ImGuiLayerStack& layers;
    Vulkan::SceneViewList& sceneViews;
    // Layout the frame windows write every frame before the later windows read it; only the
    // main frame's windows share it, so it lives here rather than in the window list.
    float sidebarSize[2] = {0, 0};   // width, height (main frame)
    float toolBarSize[2] = {0, 0};   // width, height (file tab bar)
    std::uint32_t dockSpaceId = 0;   // (dock space)
    // The interface's notification centre, whose switches the sidebar shows and saves; null:
    // none (the sidebar's notification items then do nothing).
    NotificationCenter* notifications = nullptr;

    // The device's capabilities (multi-sampling, Wayland); null: none offered.
    Vulkan::VulkanContext* vulkan = nullptr;
    // The scene renderer's multi-sample count; null: 1.
    const std::int32_t* msaaSamples = nullptr;
    // The mouse tools of the input routing: its dragging and drag-ended buttons, and binding 0
    // with its current tool. Null: no tools; the viewports then pick and hover without them.
    InputController* input = nullptr;
    MouseButtonBinding* toolBinding = nullptr;
    // The entry of the viewport that had the focus last; guarded by sceneViews.lookupMutex.
    std::weak_ptr<Vulkan::SceneViewEntry> activeRenderView;

    // Writes the document to its file (asking for one when it has none); false when it was not
    // saved. Empty: nothing is saved.
    std::function<bool(const std::weak_ptr<Document>&)> saveDocument;
    std::function<void(const std::weak_ptr<Document>&)> importStructureFromCod;
    // Retrieves the database entry of a seven-digit identifier and imports it into the document
    // (the Import Structure from COD dialog's OK); empty: the dialog's OK does nothing.
    std::function<void(const std::string& id, const std::weak_ptr<Document>&)> retrieveCodEntry;
    // Writes the structure's 3D model to a file the user chooses, or puts it on the clipboard as
    // GLB or USD; an expired structure does nothing. Empty: the model items are disabled.
    std::function<void(const std::weak_ptr<Structure>&, Model3dDestination)> export3dModel;
    // Builds the Settings window, whose layer lies above this one. Empty: no window is made.
    std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerStack&)> makeSettingsWindow;
    // Builds the Render Image to File window for a structure, likewise. Empty: no window is made.
    std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerStack&, const std::weak_ptr<Structure>&)> makeRenderImageWindow;
    // Builds the analysis window of a kind (BVS, CHN, CShM, VSA, Powder Pattern), likewise.
    std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerStack&, ImGuiLayerKind)> makeAnalysisWindow;
    // Builds the Render Image Sequence dialog for a structure, likewise.
    std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerStack&, const std::weak_ptr<Structure>&)>
        makeRenderImageSequenceDialog;

    // The interface's pictures (the About window's icon); null: none.
    UserInterface* userInterface = nullptr;
    // The tool windows of the layers above this one that the Window menu opens when none of their
    // kind is listed. Empty: the item opens nothing (it still focuses a listed window).
    using WindowMaker = std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerStack&)>;
    WindowMaker makeNavigatorWindow;
    WindowMaker makeInspectorWindow;
    WindowMaker makeMetadataWindow;
    WindowMaker makeAtomListWindow;
    WindowMaker makeBondListWindow;
    WindowMaker makeBondAngleListWindow;
    WindowMaker makeDistancesWindow;
};

} // namespace Tolmerand::UI
