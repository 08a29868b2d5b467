// The file half of the TOML loader: finding files in the Config directories, the
// start-up prefetch through the file task pool, and the copy of missing presets.
#include "settings/toml/TomlSection.h"

#include "base/AppDirectories.h"  // appDirectories, DirectoryKind, LookupMode
#include "base/FileTaskPool.h" // FileTaskPool
#include "base/Logging.h"  // logWarning

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

bool TomlSection::loadTomlFile(const std::string& name, FileTaskPool& pool)
{
    std::string path = name;
    // Zero means found. Otherwise the name is tried as an ordinary path, a relative one counting
    // from the working directory.
    if (appDirectories().resolve(path, DirectoryKind::Config, LookupMode::UserThenProgram) != 0) {
        std::error_code ec;
        if (!isRegularFile(name)) {
            logWarning(LogCategory::App, fmt::format("Settings file ('{:s}') could not be found.", name));
            return false;
        }
        // On failure canonical returns an empty path, so the name as given is put back below.
        path = std::filesystem::canonical(name, ec).string();
        if (ec)
            path = name;
    }
    const FileContent& content = pool.contentOf(path);
    // This view points into the pool's content without copying it, so release must come after
    // parsing and applying; it runs whether or not they succeed.
    const std::string_view bytes(content.data.data(), content.data.size());
    const bool ok = loadTomlBytes(bytes, path);
    pool.release(path);
    return ok;
}

bool preloadConfigFiles(FileTaskPool& pool)
{
    bool accepted = true;
    const AppDirectories& dirs = appDirectories();
    for (const char* name : {"Radiation.toml", "Radii.toml", "Renderer.toml", "Themes.toml", "Vulkan.toml"}) {
        std::string path = name;
        // The same lookup as in loadTomlFile, so both give the pool the same path text. A file
        // found on neither side is skipped and does not make the result false.
        if (dirs.resolve(path, DirectoryKind::Config, LookupMode::UserThenProgram) == 0)
            accepted = pool.load(path) && accepted;
    }
    // Each side is resolved by itself, since UserThenProgram would yield a single path.
    for (const LookupMode mode : {LookupMode::ProgramOnly, LookupMode::UserOnly}) {
        std::string path = "Backgrounds.toml";
        if (dirs.resolve(path, DirectoryKind::Config, mode) == 0)
            accepted = pool.load(path) && accepted;
    }
    return accepted;
}

int installPresetFiles()
{
    const AppDirectories& dirs = appDirectories();
    const auto programDir = dirs.path(DirectoryKind::Config, LookupMode::ProgramOnly);
    const auto userDir = dirs.path(DirectoryKind::Config, LookupMode::UserOnly);
    if (!programDir || !userDir)
        return 0;
    int copied = 0;
    for (const char* name : {"Radiation.toml", "Radii.toml", "Renderer.toml", "Themes.toml", "Vulkan.toml"}) {
        const std::filesystem::path source = *programDir / name;
        const std::filesystem::path target = *userDir / name;
        std::error_code ec;
        // An existing user file is kept, whatever it contains. With all five in the program's
        // directory and only "Themes.toml" in the user's, the result is 4.
        if (!isRegularFile(source) || std::filesystem::exists(target, ec))
            continue;
        // Without copy options an existing target is an error, not overwritten. A failed copy is
        // left uncounted and the loop goes on.
        if (std::filesystem::copy_file(source, target, ec) && !ec)
            ++copied;
    }
    return copied;
}
