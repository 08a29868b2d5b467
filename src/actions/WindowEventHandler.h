// Listeners of the main window's state, cursor and UI scale.
#pragma once

#include "ecs/Dispatcher.h"   // entt::dispatcher

struct Application;

class WindowEventHandler {
public:
    explicit WindowEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher&) {}

private:
    [[maybe_unused]] Application* app_;
};
