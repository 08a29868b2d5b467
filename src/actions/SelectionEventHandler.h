// Listeners of the selection commands, modes, filters and region selection.
#pragma once

#include "actions/RenderDataEvents.h"   // EmptyEventG, EmptyEventH
#include "ecs/Dispatcher.h"             // entt::dispatcher

struct Application;

class SelectionEventHandler {
public:
    explicit SelectionEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher)
    {
        dispatcher.sink<EmptyEventG>().connect<&SelectionEventHandler::onEmptyG>(*this);
        dispatcher.sink<EmptyEventH>().connect<&SelectionEventHandler::onEmptyH>(*this);
    }

    void onEmptyG(EmptyEventG&) {}
    void onEmptyH(EmptyEventH&) {}

private:
    [[maybe_unused]] Application* app_;
};
