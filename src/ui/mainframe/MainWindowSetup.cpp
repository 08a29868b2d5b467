/*
 * Makes the start-up windows by kind and connects the scene view list to the GUI. The hooks follow
 * a viewport's life: one creates it as a shared object, one queues a layer that refers to it, one
 * asks it to close and one reports whether it is active.
 */
#include "ui/mainframe/MainWindowSetup.h"

#include <atomic>  // the viewport serials
#include <memory>  // windows

#include "render/SceneViewList.h"                 // SceneViewList, SceneViewEntry
#include "ui/core/ImGuiLayer.h"                        // ImGuiLayerStack
#include "ui/mainframe/DocumentSaving.h"          // saveDocument
#include "ui/mainframe/ImGuiLayerDockspace.h"     // ImGuiLayerDockspace
#include "ui/mainframe/ImGuiLayerMainFrame.h"     // ImGuiLayerMainFrame
#include "ui/mainframe/ImGuiLayerMainMenu.h"      // ImGuiLayerMainMenu
#include "ui/mainframe/ImGuiLayerPreviews.h"      // ImGuiLayerPreviews
#include "ui/mainframe/ImGuiLayerSceneViewport.h" // ImGuiLayerSceneViewport, SceneViewportSlot
#include "ui/mainframe/ImGuiLayerStartupFocus.h"  // ImGuiLayerStartupFocus
#include "ui/mainframe/ImGuiLayerToolBar.h"       // ImGuiLayerToolBar
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext

namespace Tolmerand::UI {

// The caller receives the window and has to add it to the list itself; here the list is only
// passed to the constructor.
std::unique_ptr<ImGuiLayer> makeMainWindowLayer(MainFrameContext& context, ImGuiLayerKind kind,
                                                const std::string& layoutFile)
{
    ImGuiLayerStack& layers = context.layers;
    switch (kind) {
    case ImGuiLayerKind::MainFrame: return std::make_unique<ImGuiLayerMainFrame>(&layers, context);
    case ImGuiLayerKind::MainMenu: return std::make_unique<ImGuiLayerMainMenu>(&layers, context);
    case ImGuiLayerKind::ToolBar: return std::make_unique<ImGuiLayerToolBar>(&layers, context);
    // The only kind that uses `layoutFile`; it is set before the window is returned, so it is in
    // place before the first draw.
    case ImGuiLayerKind::Dockspace: {
        auto dockspace = std::make_unique<ImGuiLayerDockspace>(&layers, context);
        dockspace->layoutFile = layoutFile;
        return dockspace;
    }
    case ImGuiLayerKind::Previews: return std::make_unique<ImGuiLayerPreviews>(&layers, context);
    case ImGuiLayerKind::StartupFocus: return std::make_unique<ImGuiLayerStartupFocus>(&layers);
    default: return nullptr;
    }
}

// The hooks capture the context by reference, so it must outlive the scene view list's use of
// them.
void installMainWindow(MainFrameContext& context)
{
    Vulkan::SceneViewList& views = context.sceneViews;
    views.createViewport = [&context](const Vulkan::SceneViewEntry&) {
        // Shared by all calls, so viewports get distinct serials even when made on different
        // threads. The increment comes first: the first viewport gets 1, the second 2.
        static std::atomic<std::uint64_t> serial{0};
        return std::make_shared<ImGuiLayerSceneViewport>(&context.layers, context, ++serial);
    };
    // The window list takes unique ownership while the viewport is shared, so a slot layer holding
    // the viewport is queued in its place.
    views.queueViewport = [&context](const std::shared_ptr<ImGuiLayerSceneViewport>& viewport) {
        context.layers.addPendingLayer(std::make_unique<SceneViewportSlot>(&context.layers, viewport));
    };
    views.closeViewport = [](ImGuiLayerSceneViewport& viewport) { viewport.closeRequested = true; };
    views.viewportWindowActive = [](const Vulkan::SceneViewEntry& entry) {
        return !entry.viewport.expired() && entry.shown != 0;
    };
    // A save function that is already set is kept. The default one answers true for `Saved` alone,
    // so any other status counts as not saved.
    if (!context.saveDocument)
        context.saveDocument = [&context](const std::weak_ptr<Document>& document) {
            return saveDocument(context, document) == SaveStatus::Saved;
        };
}

} // namespace Tolmerand::UI
