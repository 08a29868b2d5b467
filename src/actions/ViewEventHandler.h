// Listeners of the view and camera events.
#pragma once

#include "actions/UndoEvents.h"   // ResetViewEvent
#include "ecs/Dispatcher.h"       // entt::dispatcher

struct Application;

class ViewEventHandler {
public:
    explicit ViewEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    // The view rotation reset, then the default orientation and the camera fit.
    void onResetView(ResetViewEvent& event);

private:
    Application* app_;
};
