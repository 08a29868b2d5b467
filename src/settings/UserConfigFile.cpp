/*
 * Builds settings file paths by plain joining, so the directory must bring its own trailing
 * separator.
 */
#include "settings/UserConfigFile.h"

#include "base/AppDirectories.h"  // appDirectories, DirectoryKind

std::string userConfigFilePath(std::string_view name)
{
    const std::string dir = appDirectories().userDirectory(DirectoryKind::Config);
    if (dir.empty())
        return {};
    return dir + std::string(name);
}
