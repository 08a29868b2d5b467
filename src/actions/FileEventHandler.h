// Listeners of the file events: opening a file and the load and save dialogs.
#pragma once

#include "actions/FileEvents.h"  // OpenFileEvent, ShowLoadFileDialogEvent, ShowSaveFileDialogEvent
#include "ecs/Dispatcher.h"      // entt::dispatcher

struct Application;

class FileEventHandler
{
public:
    explicit FileEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    // Runs on the thread that triggers it (a pool worker for files to open).
    void onOpenFile(const OpenFileEvent& event);
    // Move the request into a functor queued on the main window; return at once.
    void onShowLoadFileDialog(ShowLoadFileDialogEvent& event);
    void onShowSaveFileDialog(ShowSaveFileDialogEvent& event);

private:
    Application* app_;
};
