/*
 * Reads the command line into a single options object shared by the process. One forward pass sets
 * a field for each word it knows and skips the others silently, so of two opposing words the later
 * one wins.
 */
#include "app/StartupOptions.h"

#include <cstring>

StartupOptions& startupOptions()
{
    static StartupOptions options;
    return options;
}

namespace {

// The word with two dashes or with one.
bool isOption(const char* arg, const char* name)
{
    if (arg[0] != '-')
        return false;
    // Both "--reset" and "-reset" leave "reset" to compare.
    const char* rest = arg[1] == '-' ? arg + 2 : arg + 1;
    return std::strcmp(rest, name) == 0 && rest[0] != '-';
}

} // namespace

void prescanArguments(StartupOptions& options, int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        if (std::strcmp(arg, "--") == 0)
            break;
        if (isOption(arg, "reset"))
            options.resetRequested = true;
        else if (isOption(arg, "remove-desktop-entry"))
            options.removeDesktopEntryRequested = true;
        else if (isOption(arg, "no-logfile"))
            options.logToFile = false;
        else if (isOption(arg, "log-to-stderr"))
            options.logToStderr = true;
        else if (isOption(arg, "log-to-stdout"))
            options.logToStdout = true;
        else if (isOption(arg, "version"))
            options.showVersion = true;
        else if (isOption(arg, "help") || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-?") == 0)
            options.helpRequested = true;
        else if (isOption(arg, "log-to-file")) {
            // Without a path after it, the word changes nothing and the scan ends.
            if (i + 1 >= argc || !argv[i + 1])
                break;
            options.logToFile = true;
            options.logFilePath = argv[i + 1];
            // Steps over the path, so that a file named like an option is not read as one.
            ++i;
        }
    }
}
