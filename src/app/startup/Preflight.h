// The first step of main, before the Qt application exists: fills the process context,
// applies the options that must act early, locates the program, installs the log and
// signal handlers, checks the display and the directories and starts the background
// reads of the start-up files. Success is the context's readyToStart flag.
#pragma once

#include <string>

struct AppContext;

void preflight(AppContext& context, int argc, char** argv);

// Whether an X11 display can be opened. The probe loads the X11 client library at run
// time; without the library the answer is Unknown (start-up goes on). A reachable display's
// connection stays open until releaseDisplayProbe (or the next probe).
enum class DisplayProbe { Reachable, Unreachable, Unknown };
DisplayProbe probeX11Display();
// Closes the probe's connection; called once the Qt application is connected. Nothing without one.
void releaseDisplayProbe();

// The canonical path of the running executable ("/proc/self/exe"), or empty.
std::string findExecutablePath();
