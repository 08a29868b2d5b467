// The program's main sequence: start-up steps in their fixed order, the restart loop
// that builds one Application per pass around the Qt event loop, and the teardown.
#pragma once

struct AppContext;

// Everything main does before its exit steps; answers the process exit code.
int runStartup(AppContext& context, int argc, char** argv);

// The restart loop alone: passes until one ends without a restart request; answers the
// last pass's event-loop result, or 1 when the GPU could not be set up.
int runRestartLoop(AppContext& context);

// The exit steps of every return from main: message handler removed, the context's
// pointer cleared, the Qt application deleted.
void runExitSteps(AppContext& context);
