/*
 * Turns rendering and application events into calls on the platform services, with little logic of
 * its own. Showing a structure goes through the document list and openSceneView instead, and the
 * sample count and model quality are also written to the renderer settings and saved at once. Work
 * that should follow a handler, such as quitting after a restart request or updating the
 * structures after a new sample count, is enqueued as a further event.
 */
#include "actions/listeners/RenderEventHandler.h"

#include "actions/ActionContext.h"       // ActionContext
#include "actions/ActionServices.h"      // openSceneView, postFatalError
#include "actions/PlatformServices.h"    // the renderer's and the shell's requests
#include "base/Logging.h"            // logWarning
#include "documents/DocumentList.h"  // DocumentList
#include "settings/RendererSettings.h"   // rendererSettings
#include "settings/SettingsSaving.h"     // saveSettingsNow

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
    dispatcher.sink<ReloadUiFontsEvent>().connect<&RenderEventHandler::onReloadUiFonts>(*this);
    dispatcher.sink<UpdateHighlightSettingsEvent>().connect<&RenderEventHandler::onUpdateHighlightSettings>(*this);
}

// Dereferences the context's platform pointer on each call, so the platform must be set before the
// first event that uses it is delivered.
PlatformServices& RenderEventHandler::platform()
{
    return *context_->platform;
}

void RenderEventHandler::onShowStructure(ShowStructureEvent& event)
{
    // Checked first, because an expired structure has no document either and would otherwise cause
    // a new, empty one to be added below.
    if (event.structure.expired())
        return;
    DocumentList& documents = context_->documents;
    // A structure that belongs to no document is shown in a newly added one. This handler only
    // opens the view there; it does not add the structure to the new document's list.
    std::weak_ptr<Document> document = documents.findDocumentOf(event.structure);
    if (document.expired())
        document = documents.addDocument();
    context_->services->openSceneView(document, event.structure);
}

void RenderEventHandler::onRestart(RestartEvent&)
{
    platform().requestRestart();
    // Enqueued after the restart request, so the request is already in place when onQuit asks the
    // platform to quit.
    context_->enqueue<QuitEvent>();
}

void RenderEventHandler::onQuit(QuitEvent&)
{
    platform().requestQuit();
}

void RenderEventHandler::onShowRestartPrompt(ShowRestartPromptEvent&)
{
    platform().showRestartPrompt();
}

void RenderEventHandler::onAddEmptyDocument(AddEmptyDocumentEvent&)
{
    DocumentList& documents = context_->documents;
    // Read before the new document is added, so the answer cannot depend on that document. The
    // view in the new document then shows the structure that was active until now.
    const std::weak_ptr<Structure> structure = documents.activeStructure();
    const std::weak_ptr<Document> document = documents.addDocument();
    context_->services->openSceneView(document, structure);
}

void RenderEventHandler::onRecreateRenderer(RecreateRendererEvent&)
{
    platform().requestRendererRecreation();
}

void RenderEventHandler::onRequestRedraw(RequestRedrawEvent&)
{
    platform().requestRedraw();
}

void RenderEventHandler::onRecreateSwapchain(RecreateSwapchainEvent&)
{
    platform().requestSwapchainRecreation();
}

void RenderEventHandler::onSetPresentMode(SetPresentModeEvent& event)
{
    // A negative number names no mode (and is no value of the enumeration): nothing offered is
    // taken, and the swapchain is recreated as for any other request.
    if (event.presentMode < 0) {
        platform().requestSwapchainRecreation();
        return;
    }
    platform().requestPresentMode(event.presentMode);
}

void RenderEventHandler::onSetMsaaSamples(SetMsaaSamplesEvent& event)
{
    // Only the stored value is clamped: a request for 0 is saved as 1 and one for 16 as 8, while
    // the platform below receives the 0 or 16 itself.
    rendererSettings().msaaSamples = static_cast<int>(std::clamp<std::uint32_t>(event.samples, 1, 8));
    saveSettingsNow();  // a change survives a killed session, not only a clean exit
    platform().setMsaaSamples(event.samples);
    // Follows the call to the platform, so the new count has been handed over before the
    // structures are asked to update.
    context_->enqueue<RequestAllStructuresUpdateEvent>();
}

void RenderEventHandler::onSetModelQuality(SetModelQualityEvent& event)
{
    // A request for 0 is stored as 1 and one for 9 as 4. Nothing is sent to the platform here, so
    // the new quality takes effect only where the setting is read.
    rendererSettings().quality = std::clamp<std::uint8_t>(event.quality, 1, 4);
    saveSettingsNow();
}

void RenderEventHandler::onRecreateUiBackend(RecreateUiBackendEvent&)
{
    // True means the backend was rebuilt and the application carries on. On failure the error is
    // posted before the quit is requested.
    if (platform().recreateUiBackend())
        return;
    // Posted, not shown here: a modal box inside the delivery would run frames of its own.
    context_->services->postFatalError("Cannot create ImGui Vulkan backend!");
    platform().requestQuit();
}

void RenderEventHandler::onReloadUiFonts(ReloadUiFontsEvent&) { platform().reloadUiFonts(); }

void RenderEventHandler::onUpdateHighlightSettings(UpdateHighlightSettingsEvent&)
{
    // A buffer that cannot be made leaves the block unuploaded; the user is not told.
    if (!platform().updateHighlightBlock())
        logWarning(LogCategory::Vulkan, "The highlight settings could not be uploaded.");
}
