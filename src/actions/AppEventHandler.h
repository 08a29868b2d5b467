// Listeners of the application's life events: quit, restart and the restart question.
#pragma once

#include "actions/AppEvents.h"  // RestartEvent, QuitEvent, ShowRestartPromptEvent
#include "ecs/Dispatcher.h"     // entt::dispatcher

struct Application;

class AppEventHandler
{
public:
    explicit AppEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    void onRestart(const RestartEvent& event);
    void onQuit(const QuitEvent& event);
    void onShowRestartPrompt(const ShowRestartPromptEvent& event);

private:
    Application* app_;
};
