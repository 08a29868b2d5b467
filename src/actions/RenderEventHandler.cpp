/*
 * Turns application and renderer events into settings, flags and requests. Many handlers only
 * store a value or pass a call on, while others act within the delivery: they open a scene view or
 * rebuild the GUI backend. A restart is a quit with the restart flag and the window geometry
 * stored beforehand, so it continues through onQuit. Handlers that need the document list do
 * nothing while there is no application context.
 */
#include "actions/RenderEventHandler.h"

#include "actions/ActionServices.h"   // actionServices
#include "app/AppContext.h"           // gAppContext (the document list)
#include "app/Application.h"          // Application, gRestartRequested, gRestartGeometry
#include "app/RestartPrompt.h"        // showRestartPrompt

#include "render/HighlightUniforms.h"  // syncHighlightBlock
#include "settings/RendererSettings.h"  // rendererSettings
#include "vulkan/FrameRequests.h"       // requestRedraw, requestSwapchainRecreation, requestPresentMode


#include <algorithm>

void RenderEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowStructureEvent>().connect<&RenderEventHandler::onShowStructure>(*this);
    dispatcher.sink<ShowRestartPromptEvent>().connect<&RenderEventHandler::onShowRestartPrompt>(*this);
    dispatcher.sink<RestartEvent>().connect<&RenderEventHandler::onRestart>(*this);
    dispatcher.sink<QuitEvent>().connect<&RenderEventHandler::onQuit>(*this);
    dispatcher.sink<AddEmptyDocumentEvent>().connect<&RenderEventHandler::onAddEmptyDocument>(*this);
    dispatcher.sink<RecreateRendererEvent>().connect<&RenderEventHandler::onRecreateRenderer>(*this);
    dispatcher.sink<RequestRedrawEvent>().connect<&RenderEventHandler::onRequestRedraw>(*this);
    dispatcher.sink<RecreateSwapchainEvent>().connect<&RenderEventHandler::onRecreateSwapchain>(*this);
    dispatcher.sink<SetPresentModeEvent>().connect<&RenderEventHandler::onSetPresentMode>(*this);
    dispatcher.sink<SetMsaaSamplesEvent>().connect<&RenderEventHandler::onSetMsaaSamples>(*this);
    dispatcher.sink<SetModelQualityEvent>().connect<&RenderEventHandler::onSetModelQuality>(*this);
    dispatcher.sink<RecreateUiBackendEvent>().connect<&RenderEventHandler::onRecreateUiBackend>(*this);
    dispatcher.sink<UpdateHighlightSettingsEvent>().connect<&RenderEventHandler::onUpdateHighlightSettings>(*this);
}

void RenderEventHandler::onShowStructure(ShowStructureEvent& event)
{
    if (event.structure.expired() || gAppContext == nullptr)
        return;
    DocumentList& documents = gAppContext->documents;
    std::weak_ptr<Document> document = documents.findDocumentOf(event.structure);
    // A structure that belongs to no listed document still gets a view: a new document is added to
    // host it.
    if (document.expired())
        document = documents.addDocument();
    actionServices().openSceneView(document, event.structure);
}

void RenderEventHandler::onRestart(RestartEvent&)
{
    // Both globals are set before the quit is enqueued, so they are in place when onQuit raises
    // quitRequested. The geometry has to be read while the main window still exists.
    gRestartRequested = 1;
    gRestartGeometry = app_->mainWindow()->geometry();
    app_->enqueue<QuitEvent>();
}

void RenderEventHandler::onQuit(QuitEvent&)
{
    app_->quitRequested.store(1);
}

void RenderEventHandler::onShowRestartPrompt(ShowRestartPromptEvent&)
{
    Application* app = app_;
    app->runOnGuiThread([app] { showRestartPrompt(*app); });
}

void RenderEventHandler::onAddEmptyDocument(AddEmptyDocumentEvent&)
{
    if (gAppContext == nullptr)
        return;
    DocumentList& documents = gAppContext->documents;
    // Read before addDocument, so the new document's view shows the structure that was active
    // until then, whatever adding a document does to the active one.
    const std::weak_ptr<Structure> structure = documents.activeStructure();
    const std::weak_ptr<Document> document = documents.addDocument();
    actionServices().openSceneView(document, structure);
}

void RenderEventHandler::onRecreateRenderer(RecreateRendererEvent&)
{
    app_->recreateRendererRequested.store(1);
}

void RenderEventHandler::onRequestRedraw(RequestRedrawEvent&)
{
    Tolmerand::Vulkan::requestRedraw(*app_);
}

void RenderEventHandler::onRecreateSwapchain(RecreateSwapchainEvent&)
{
    Tolmerand::Vulkan::requestSwapchainRecreation(*app_);
}

void RenderEventHandler::onSetPresentMode(SetPresentModeEvent& event)
{
    // A negative number names no mode (and is no value of the enumeration): nothing offered is
    // taken, and the swapchain is recreated as for any other request.
    if (event.presentMode < 0) {
        Tolmerand::Vulkan::requestSwapchainRecreation(*app_);
        return;
    }
    Tolmerand::Vulkan::requestPresentMode(*app_, static_cast<VkPresentModeKHR>(event.presentMode));
}

void RenderEventHandler::onSetMsaaSamples(SetMsaaSamplesEvent& event)
{
    // The stored setting stays within 1 to 8: 0 becomes 1 and 16 becomes 8.
    rendererSettings().msaaSamples = static_cast<int>(std::clamp<std::uint32_t>(event.samples, 1, 8));
    app_->sceneRenderer.setMsaaSamples(event.samples);
    app_->enqueue<RequestAllStructuresUpdateEvent>();
}

void RenderEventHandler::onSetModelQuality(SetModelQualityEvent& event)
{
    // Limited to 1 to 4, so 0 is stored as 1 and 9 as 4. This handler changes the setting alone
    // and requests no redraw.
    rendererSettings().quality = std::clamp<std::uint8_t>(event.quality, 1, 4);
}

void RenderEventHandler::onRecreateUiBackend(RecreateUiBackendEvent&)
{
    Tolmerand::UI::UserInterface& ui = app_->userInterface;
    // Both waits come before the shutdown: the worker may still be using the GUI, and the GPU may
    // still be reading the backend's resources, which must not be destroyed while in use. The
    // device wait needs a valid handle, so it is skipped when no device exists.
    Tolmerand::UI::waitForUiWorker(ui);
    if (app_->device != VK_NULL_HANDLE)
        Tolmerand::Vulkan::deviceWaitIdle(*app_);
    ui.shutdown();
    if (ui.initialize(*app_)) {
        // The atlas can be uploaded only once the new backend exists, so this follows a successful
        // initialize.
        ui.uploadFontAtlas(app_->renderViews);
        return;
    }
    // Posted, not shown here: a modal box inside the delivery would run frames of its own.
    actionServices().postFatalError("Cannot create ImGui Vulkan backend!");
    // The old backend is already shut down at this point, so there is none to fall back on and the
    // application is asked to quit.
    Tolmerand::Vulkan::requestQuit(*app_);
}

void RenderEventHandler::onUpdateHighlightSettings(UpdateHighlightSettingsEvent&)
{
    // A buffer that cannot be made leaves the block unuploaded; nothing is reported.
    (void)Tolmerand::Vulkan::syncHighlightBlock(app_->sceneRenderer.highlightBlock);
}
