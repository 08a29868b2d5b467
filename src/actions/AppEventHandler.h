// Listeners of the application-wide requests: the load and save file dialogs.
#pragma once

#include "actions/FileEvents.h"  // ShowLoadFileDialogEvent, ShowSaveFileDialogEvent
#include "ecs/Dispatcher.h"      // entt::dispatcher

struct Application;

class AppEventHandler
{
public:
    explicit AppEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    // Move the request into a functor queued on the main window; return at once.
    void onShowLoadFileDialog(ShowLoadFileDialogEvent& event);
    void onShowSaveFileDialog(ShowSaveFileDialogEvent& event);

private:
    Application* app_;
};
