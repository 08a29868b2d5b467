/*
 * Connects the application's two event handlers to its dispatcher and, by their addresses,
 * disconnects the listeners bound to them.
 */
#include "actions/EventWiring.h"

#include "app/Application.h"  // Application and its event-handler objects

void wireEventListeners(Application& app)
{
    app.appEvents.connect(app.dispatcher);
    app.fileEvents.connect(app.dispatcher);
}

void unwireEventListeners(Application& app)
{
    app.dispatcher.disconnect(&app.appEvents);
    app.dispatcher.disconnect(&app.fileEvents);
}
