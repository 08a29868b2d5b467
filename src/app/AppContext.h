// The process context: created once by main before the Qt application exists and
// living until main returns, so that what it holds (open documents, pending file
// reads) survives every pass of the restart loop.
#pragma once

#include "base/FileTaskPool.h"       // FileTaskPool
#include "documents/DocumentList.h"  // DocumentList

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

struct AppContext
{
    std::chrono::steady_clock::time_point startTime;  // the log's seconds count from here
    std::chrono::system_clock::time_point startWallTime;
    std::string executablePath;    // canonical path of the running executable
    std::string programDirectory;  // its parent
    std::uint32_t versionNumber = 20261101;  // major × 10000 + minor × 100 + patch
    std::uint32_t versionMajor = 2026;
    std::uint32_t versionMinor = 11;
    std::uint32_t versionPatch = 1;
    std::string_view platformName = "Linux";
    std::string_view architectureName = "x86-64";
    std::vector<std::string> arguments;
    DocumentList documents;
    // After the documents: destroyed first, it waits for its reads before they go.
    FileTaskPool fileTasks;
    std::unique_ptr<QApplication> application;  // the receiver of work posted to the GUI thread
    bool readyToStart = false;

    AppContext();
    ~AppContext();
};

// The one process context, set by preflight and cleared by main before it returns. The shell
// passes the context on to what needs it (the Application, the user data); nothing below the
// shell reads this pointer.
extern AppContext* gAppContext;
