/*
 * Holds the process's one set of start-up flags and fills it from the raw argument words by plain
 * string comparison. The pre-scan walks the words once and passes over those it does not know
 * without an error. Later words overwrite earlier ones, so the last of "no-logfile" and
 * "log-to-file" decides logToFile.
 */
#include "base/StartupOptions.h"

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
    const char* rest = arg[1] == '-' ? arg + 2 : arg + 1;
    return std::strcmp(rest, name) == 0 && rest[0] != '-';
}

// The value of "name=value" with one or two dashes, or null when arg is not that option.
const char* attachedValue(const char* arg, const char* name)
{
    if (arg[0] != '-')
        return nullptr;
    const char* rest = arg[1] == '-' ? arg + 2 : arg + 1;
    const std::size_t length = std::strlen(name);
    // The prefix match proves that rest has at least length characters, so rest[length] can be
    // read. The '=' test then refuses longer names: "--log-to-filename=x" has 'n' there.
    if (rest[0] == '-' || std::strncmp(rest, name, length) != 0 || rest[length] != '=')
        return nullptr;
    return rest + length + 1;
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
        else if (isOption(arg, "help") || isOption(arg, "help-all") || std::strcmp(arg, "-h") == 0 ||
                 std::strcmp(arg, "-?") == 0)
            options.helpRequested = true;
        else if (const char* path = attachedValue(arg, "log-to-file")) {
            // The parser also takes "--log-to-file=FILE": the log must go there from the first line.
            options.logToFile = true;
            options.logFilePath = path;
        } else if (isOption(arg, "log-to-file")) {
            // Without a following word there is no path to take, and both log file fields keep
            // their values.
            if (i + 1 >= argc || !argv[i + 1])
                break;
            options.logToFile = true;
            options.logFilePath = argv[i + 1];
            // Steps over the value, so that a file named "-reset" is not read as an option.
            ++i;
        }
    }
}
