// The process-wide start-up flags, set by the argument pre-scan and the command line.
#pragma once

#include <string>

struct StartupOptions
{
    bool showVersion = false;
    bool logToStderr = false;
    bool logToStdout = false;
    bool logToFile = true;
    bool logFileFailed = false;  // set by the message handler when the log file cannot open
    bool removeDesktopEntryRequested = false;
    bool resetRequested = false; // cleared again when the reset is carried out
    bool helpRequested = false;  // "--help", "--help-all", "-h", "-?": answered without a display
    std::string logFilePath;     // guarded by logMutex() once other threads exist
};

StartupOptions& startupOptions();

// The pre-scan of the raw arguments (no Qt needed): applies the options that act
// before the Qt application exists. Stops at "--", like the parser, so that later
// words are never taken as options.
void prescanArguments(StartupOptions& options, int argc, const char* const* argv);
