// Connects and disconnects every listener of the application's nine event-handler objects, and
// the actions' free listeners bound to its action context, on its dispatcher; once per
// Application, around its event loop.
#pragma once

class Application;

// After the Application is built and before gApplication is set.
void wireEventListeners(Application& app);
// After the event loop and the renderer shutdown, before the Application is destroyed.
void unwireEventListeners(Application& app);
