// Process entry point of Quorvin.
#include "app/AppContext.h"       // AppContext
#include "app/startup/Startup.h"  // runStartup, runExitSteps

int main(int argc, char** argv)
{
    // Lives until main returns, across every pass of the restart loop; its members go in
    // reverse order, so pending file reads end before the documents are released.
    AppContext context;
    const int code = runStartup(context, argc, argv);
    runExitSteps(context);
    return code;
}
