// The question asked before the application is rebuilt: a yes posts RestartEvent,
// whose listener ends this pass of the restart loop.
#pragma once

#include <QMessageBox>

class Application;

class RestartMessageBox : public QMessageBox
{
public:
    RestartMessageBox();
};

// GUI thread, from the event loop: shows the question modally (nested event loop).
void showRestartPrompt(Application& app);
// Enqueues RestartEvent on the application's dispatcher under its mutex.
void postRestart(Application& app);
