#include "app/EventWiring.h"

#include "actions/commands/AnalysisCommands.h"        // connectAnalysisListeners
#include "actions/commands/BuildCommands.h"           // connectBuildCommandListeners
#include "actions/commands/ChargeCommand.h"           // connectChargeListeners
#include "actions/commands/ClipboardCommands.h"       // connectClipboardListeners
#include "actions/commands/ImageExportCommands.h"     // connectImageExportListeners
#include "actions/commands/ObjectCreationCommands.h"  // connectObjectCreationListeners
#include "app/Application.h"                          // Application and its event-handler objects

// Wiring order (not the members' order): the queues are created in this order, and the
// end-of-frame delivery walks them in it.
void wireEventListeners(Application& app)
{
    ActionContext& context = app.actionContext;
    app.appEvents.connect(app.dispatcher);
    app.renderEvents.connect(app.dispatcher);
    app.taskEvents.connect(app.dispatcher);
    app.fileEvents.connect(app.dispatcher);
    app.ioEvents.connect(app.dispatcher);
    app.sceneEvents.connect(app.dispatcher);
    connectObjectCreationListeners(context);
    connectBuildCommandListeners(context);
    connectClipboardListeners(context);
    connectChargeListeners(context);
    connectAnalysisListeners(context);
    connectImageExportListeners(context);
    app.viewEvents.connect(app.dispatcher);
    app.selectionEvents.connect(app.dispatcher);
    app.windowEvents.connect(app.dispatcher);
}

void unwireEventListeners(Application& app)
{
    app.dispatcher.disconnect(&app.appEvents);
    app.dispatcher.disconnect(&app.renderEvents);
    app.dispatcher.disconnect(&app.taskEvents);
    app.dispatcher.disconnect(&app.fileEvents);
    app.dispatcher.disconnect(&app.ioEvents);
    app.dispatcher.disconnect(&app.sceneEvents);
    app.dispatcher.disconnect(&app.viewEvents);
    app.dispatcher.disconnect(&app.selectionEvents);
    app.dispatcher.disconnect(&app.windowEvents);
    app.dispatcher.disconnect(&app.actionContext);   // the free listeners bound to the context
}
