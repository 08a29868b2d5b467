#include "actions/RenderEventHandler.h"

#include "actions/ActionServices.h"   // actionServices
#include "app/AppContext.h"           // gAppContext (the document list)
#include "app/Application.h"          // Application, gRestartRequested, gRestartGeometry
#include "app/RestartPrompt.h"        // showRestartPrompt

#include "settings/RendererSettings.h"  // rendererSettings


#include <algorithm>

void RenderEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowStructureEvent>().connect<&RenderEventHandler::onShowStructure>(*this);
    dispatcher.sink<ShowRestartPromptEvent>().connect<&RenderEventHandler::onShowRestartPrompt>(*this);
    dispatcher.sink<RestartEvent>().connect<&RenderEventHandler::onRestart>(*this);
    dispatcher.sink<QuitEvent>().connect<&RenderEventHandler::onQuit>(*this);
    dispatcher.sink<AddEmptyDocumentEvent>().connect<&RenderEventHandler::onAddEmptyDocument>(*this);
    dispatcher.sink<RecreateRendererEvent>().connect<&RenderEventHandler::onRecreateRenderer>(*this);
    dispatcher.sink<RecreateSwapchainEvent>().connect<&RenderEventHandler::onRecreateSwapchain>(*this);
    dispatcher.sink<SetPresentModeEvent>().connect<&RenderEventHandler::onSetPresentMode>(*this);
    dispatcher.sink<SetMsaaSamplesEvent>().connect<&RenderEventHandler::onSetMsaaSamples>(*this);
}

void RenderEventHandler::onShowStructure(ShowStructureEvent& event)
{
    if (event.structure.expired() || gAppContext == nullptr)
        return;
    DocumentList& documents = gAppContext->documents;
    std::weak_ptr<Document> document = documents.findDocumentOf(event.structure);
    if (document.expired())
        document = documents.addDocument();
    actionServices().openSceneView(document, event.structure);
}

void RenderEventHandler::onRestart(RestartEvent&)
{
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
    const std::weak_ptr<Structure> structure = documents.activeStructure();
    const std::weak_ptr<Document> document = documents.addDocument();
    actionServices().openSceneView(document, structure);
}

void RenderEventHandler::onRecreateRenderer(RecreateRendererEvent&)
{
    app_->recreateRendererRequested.store(1);
}

void RenderEventHandler::onRecreateSwapchain(RecreateSwapchainEvent&)
{
    // FIXME-VULKAN: the frame driver has no separate redraw flag; it draws every frame.
    app_->forceSwapchainRecreation.store(1);
}

void RenderEventHandler::onSetPresentMode(SetPresentModeEvent& event)
{
    const auto mode = static_cast<VkPresentModeKHR>(event.presentMode);
    const std::vector<VkPresentModeKHR>& offered = app_->surface.presentModes;
    if (std::find(offered.begin(), offered.end(), mode) != offered.end())
        app_->surface.presentMode = mode;
    app_->forceSwapchainRecreation.store(1);
}

void RenderEventHandler::onSetMsaaSamples(SetMsaaSamplesEvent& event)
{
    rendererSettings().msaaSamples = static_cast<int>(std::clamp<std::uint32_t>(event.samples, 1, 8));
    app_->sceneRenderer.setMsaaSamples(event.samples);
    app_->enqueue<RequestAllStructuresUpdateEvent>();
}
