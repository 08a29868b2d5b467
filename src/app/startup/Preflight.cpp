#include "app/startup/Preflight.h"

#include <cstdlib>
#include <string_view>

#include "app/AppContext.h"           // AppContext, gAppContext
#include "base/AppDirectories.h"  // registerAppDirectories
#include "base/FatalError.h"      // showFatalError
#include "base/FileTaskPool.h"    // checkPipelineCacheFile
#include "base/Logging.h"         // installLogMessageHandler, printStartupBanner
#include "base/MemoryHeadroom.h"  // installOutOfMemoryHandler
#include "base/ProcessClock.h"    // setProcessStartTime
#include "base/ProgramVersion.h"  // kVersionString
#include "base/SignalHandler.h"   // installSignalHandlers
#include "base/StartupOptions.h"  // prescanArguments
#include "settings/toml/TomlSection.h"     // preloadConfigFiles

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <dlfcn.h>  // dlopen, dlsym

namespace fs = std::filesystem;

std::string findExecutablePath()
{
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

namespace {

// The probe's connection, held until the Qt application has its own: the X server resets when
// its last client leaves, and a fresh server whose only client was the probe refused the Qt
// application's connection during that reset (Qt then aborts the process).
struct HeldDisplay {
    void* library = nullptr;
    void* display = nullptr;
    int (*close)(void*) = nullptr;
};
HeldDisplay gHeldDisplay;

} // namespace

DisplayProbe probeX11Display()
{
    releaseDisplayProbe();
    // The versioned name first: "libX11.so" alone is only installed with the headers.
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    if (!library)
        library = dlopen("libX11.so", RTLD_LAZY);
    if (!library)
        return DisplayProbe::Unknown;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
    // A server that is resetting (its last client just left) refuses connections for a moment:
    // a few tries over a second before the display counts as unreachable.
    if (openDisplay && closeDisplay)
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (void* display = openDisplay(nullptr)) {
                gHeldDisplay = HeldDisplay{library, display, closeDisplay};
                return DisplayProbe::Reachable;
            }
            if (std::getenv("DISPLAY") == nullptr)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    dlclose(library);
    return DisplayProbe::Unreachable;
}

void releaseDisplayProbe()
{
    HeldDisplay held = std::exchange(gHeldDisplay, HeldDisplay{});
    if (held.display != nullptr)
        held.close(held.display);
    if (held.library != nullptr)
        dlclose(held.library);
}

namespace {

void setQtLibraryPaths(const std::string& programDirectory)
{
    // Plugins come only from the program's own directory. Without one Qt keeps its
    // default paths: the current directory is never searched, since whoever controls
    // it would choose the code that is loaded.
    if (programDirectory.empty())
        return;
    for (const QString& path : QCoreApplication::libraryPaths())
        QCoreApplication::removeLibraryPath(path);
    QCoreApplication::addLibraryPath(QString::fromStdString(programDirectory + "/Plugins/"));
    QCoreApplication::addLibraryPath(QString::fromStdString(programDirectory));
}

void reportNoDisplay()
{
    std::fputs("Quorvin – Fatal Error!\n\n"
               "Could not connect to a display!\n"
               "Please check, whether an X11 server is running on your system and the DISPLAY environment "
               "variable is accordingly.\n"
               "\nThe program will be terminated now.\n",
               stderr);
}

} // namespace

void preflight(AppContext& context, int argc, char** argv)
{
    context.startTime = std::chrono::steady_clock::now();
    context.startWallTime = std::chrono::system_clock::now();
    context.arguments.clear();
    for (int i = 0; i < argc; ++i)
        context.arguments.emplace_back(argv[i] ? argv[i] : "");
    context.readyToStart = false;
    gAppContext = &context;
    setProcessStartTime(&context.startTime);

    StartupOptions& options = startupOptions();
    prescanArguments(options, argc, argv);

    context.executablePath = findExecutablePath();
    context.programDirectory =
        context.executablePath.empty() ? std::string() : fs::path(context.executablePath).parent_path().string();

    setQtLibraryPaths(context.programDirectory);

    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);

    installLogMessageHandler();
    installSignalHandlers();
    installOutOfMemoryHandler();
    printStartupBanner(false);

    QCoreApplication::setApplicationName(QStringLiteral("Quorvin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvin"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quorvin.org"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kVersionString.data(), static_cast<qsizetype>(kVersionString.size())));

    const DisplayProbe display = probeX11Display();
    if (options.showVersion || options.helpRequested) {
        // The answer needs no window, and QApplication aborts without a display: use
        // the offscreen platform then, unless the user chose one other than X11, which
        // cannot work without a display either.
        if (display == DisplayProbe::Unreachable) {
            const char* chosen = std::getenv("QT_QPA_PLATFORM");
            if (chosen == nullptr || *chosen == '\0' || std::string_view(chosen).starts_with("xcb"))
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    } else if (display == DisplayProbe::Unreachable) {
        reportNoDisplay();
        return;
    }

    if (!registerAppDirectories(context.programDirectory))
        return;

    // Both requests always run, so that the message lists every missing file.
    const bool presets = preloadConfigFiles(context.fileTasks);
    const bool cache = checkPipelineCacheFile(context.fileTasks);
    if (presets && cache) {
        context.readyToStart = true;
        return;
    }
    std::string text = "The following list of required files could not be found:\n\n";
    for (const std::string& missing : context.fileTasks.missingFiles())
        text += missing + "\n";
    showFatalError(text);
}
