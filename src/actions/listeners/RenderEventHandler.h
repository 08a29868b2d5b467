// Listeners of the render state and the application's life: showing a structure in a viewport,
// restarting and quitting, the restart question, and the renderer and swapchain requests.
#pragma once

#include "actions/events/AppEvents.h"  // RestartEvent, QuitEvent, ShowRestartPromptEvent, ShowStructureEvent
#include "ecs/Dispatcher.h"            // entt::dispatcher

struct ActionContext;
class PlatformServices;

class RenderEventHandler {
public:
    explicit RenderEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    void onShowStructure(ShowStructureEvent& event);
    void onShowRestartPrompt(ShowRestartPromptEvent& event);
    void onRestart(RestartEvent& event);
    void onQuit(QuitEvent& event);
    void onAddEmptyDocument(AddEmptyDocumentEvent& event);
    void onRecreateRenderer(RecreateRendererEvent& event);
    // Sets the redraw flag once a device and a swapchain exist.
    void onRequestRedraw(RequestRedrawEvent& event);
    // Sets the swapchain-recreation flag and the redraw flag.
    void onRecreateSwapchain(RecreateSwapchainEvent& event);
    // A mode the surface offers becomes the present mode; the swapchain is recreated either way.
    void onSetPresentMode(SetPresentModeEvent& event);
    // Stores the count clamped to 1 … 8, hands the renderer the requested one, then enqueues
    // RequestAllStructuresUpdateEvent.
    void onSetMsaaSamples(SetMsaaSamplesEvent& event);
    // Stores the model quality clamped to 1 … 4.
    void onSetModelQuality(SetModelQualityEvent& event);
    // Waits for the UI worker and the device, then shuts the GUI backend down and builds it
    // again; a failed rebuild is fatal (error box, then the quit flag).
    void onRecreateUiBackend(RecreateUiBackendEvent& event);
    void onReloadUiFonts(ReloadUiFontsEvent& event);
    // Creates the highlight buffer when missing and writes the highlight block into it.
    void onUpdateHighlightSettings(UpdateHighlightSettingsEvent& event);

private:
    PlatformServices& platform();

    ActionContext* context_;
};
