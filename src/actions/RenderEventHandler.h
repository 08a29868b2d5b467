// Listeners of the render state and the application's life: showing a structure in a viewport,
// restarting and quitting, and the restart question.
#pragma once

#include "actions/AppEvents.h"   // RestartEvent, QuitEvent, ShowRestartPromptEvent, ShowStructureEvent
#include "ecs/Dispatcher.h"      // entt::dispatcher

struct Application;

class RenderEventHandler {
public:
    explicit RenderEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    void onShowStructure(ShowStructureEvent& event);
    void onShowRestartPrompt(ShowRestartPromptEvent& event);
    void onRestart(RestartEvent& event);
    void onQuit(QuitEvent& event);

private:
    Application* app_;
};
