/*
 * Keeps one registry of directories with a map for the program side and one for the user side, and
 * answers path questions from it. registerAppDirectories checks both roots, walks a fixed table,
 * creates the missing user directories and then closes the registry to further changes. It has to
 * succeed before the lookups are of use, since they report an unregistered kind as not found.
 * Lookups by kind only read the maps, while resolve also asks the file system whether the file
 * exists. The free functions at the end test paths and format sizes without the registry.
 */
#include "base/AppDirectories.h"

#include "base/FatalError.h"  // showFatalError

#include <QStandardPaths>    // GenericConfigLocation

#include <fmt/format.h>

#include <system_error>

#include <linux/magic.h>  // the kernel's pseudo file systems
#include <sys/stat.h>     // stat
#include <sys/vfs.h>      // statfs

namespace fs = std::filesystem;

namespace {

// One directory to check. In the table only user rows are created when missing; the program side
// is expected to be complete and is merely checked.
struct DirectoryRow
{
    DirectorySide side;
    DirectoryKind kind;
    const char* subdirectory;  // empty: the side's base itself
    bool createWhenMissing;
    bool required;
};

// Processed in this order.
constexpr DirectoryRow kDirectoryTable[] = {
    {DirectorySide::Program, DirectoryKind::Config, "Config", false, true},
    {DirectorySide::Program, DirectoryKind::Base, "", false, true},
    {DirectorySide::Program, DirectoryKind::Documentation, "Documentation", false, false},
    {DirectorySide::Program, DirectoryKind::Fonts, "Fonts", false, true},
    {DirectorySide::Program, DirectoryKind::Examples, "Examples", false, false},
    {DirectorySide::User, DirectoryKind::Config, "Config", true, true},
    {DirectorySide::User, DirectoryKind::Base, "", true, true},
    {DirectorySide::User, DirectoryKind::Cache, "Cache", true, true},
    {DirectorySide::User, DirectoryKind::Logs, "Logs", true, true},
};

// A missing path or a file-system error gives false instead of an exception; a symbolic link to a
// directory counts as one.
bool isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

AppDirectories& appDirectories()
{
    static AppDirectories instance;
    return instance;
}

// The pointer leads into the map itself, so it stays good as long as the entry is not removed;
// null means the kind was not registered on that side.
const DirectoryEntry* AppDirectories::find(DirectorySide side, DirectoryKind kind) const
{
    const auto& map = side == DirectorySide::Program ? program_ : user_;
    const auto it = map.find(kind);
    return it == map.end() ? nullptr : &it->second;
}

// The fallback goes by registration, not by files: with UserThenProgram, Config gives the user
// directory even if the wanted file lies only on the program side. Use resolve to search for a
// file.
DirectoryLookup AppDirectories::lookup(DirectoryKind kind, LookupMode mode) const
{
    const DirectoryEntry* entry = nullptr;
    if (mode != LookupMode::ProgramOnly)
        entry = find(DirectorySide::User, kind);
    if (!entry && mode != LookupMode::UserOnly)
        entry = find(DirectorySide::Program, kind);
    if (!entry)
        return {};
    return {entry->path, entry->text, true};
}

std::optional<fs::path> AppDirectories::path(DirectoryKind kind, LookupMode mode) const
{
    DirectoryLookup found = lookup(kind, mode);
    if (!found.found)
        return std::nullopt;
    return found.path;
}

std::uint8_t AppDirectories::pathString(DirectoryKind kind, LookupMode mode, std::string& out) const
{
    DirectoryLookup found = lookup(kind, mode);
    if (!found.found)
        return 3;
    out = found.text;
    return 0;
}

// Callers append file names directly, so they must test for empty first; otherwise the name would
// be relative to the working directory.
std::string AppDirectories::userDirectory(DirectoryKind kind) const
{
    const DirectoryEntry* entry = find(DirectorySide::User, kind);
    return entry ? entry->text : std::string();
}

std::uint8_t AppDirectories::resolve(std::string& fileName, DirectoryKind kind, LookupMode mode) const
{
    if (mode == LookupMode::UserThenProgram) {
        // A failed search leaves fileName untouched, so the program side is tried with the
        // original name. If both fail, the caller gets the program side's code, for example 3 for
        // a kind registered only on the user side.
        const std::uint8_t user = resolve(fileName, kind, LookupMode::UserOnly);
        if (user == 0)
            return 0;
        return resolve(fileName, kind, LookupMode::ProgramOnly);
    }
    const DirectoryEntry* entry =
        find(mode == LookupMode::UserOnly ? DirectorySide::User : DirectorySide::Program, kind);
    if (!entry)
        return 3;
    // fileName is meant to be relative: joining with an absolute path drops the directory.
    const fs::path joined = entry->path / fileName;
    if (!isRegularFile(joined))
        return 2;
    std::error_code ec;
    const fs::path canonical = fs::canonical(joined, ec);
    // Should canonicalisation fail although the file was just found, the joined path is returned
    // and the call still succeeds.
    fileName = ec ? joined.string() : canonical.string();
    return 0;
}

// Before the registry is closed, registering the same kind again replaces its entry.
void AppDirectories::registerDirectory(DirectorySide side, DirectoryKind kind, const fs::path& path)
{
    if (initialised_)
        return;
    auto& map = side == DirectorySide::Program ? program_ : user_;
    map[kind] = makeDirectoryEntry(path);
}

bool registerAppDirectories(const std::string& programDirectory, AppDirectories& dirs)
{
    if (dirs.initialised())
        return true;

    const fs::path programRoot(programDirectory);
    if (programDirectory.empty() || !isDirectory(programRoot)) {
        showFatalError(fmt::format("Cannot find the main program directory '{:s}'.", programDirectory));
        return false;
    }
    dirs.registerDirectory(DirectorySide::Program, DirectoryKind::Root, programRoot);

    const std::string configLocation =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    const fs::path userRoot = fs::path(configLocation + "/Quorvin/");
    if (!isDirectory(userRoot)) {
        std::error_code ec;
        fs::create_directories(userRoot, ec);
        // The directory itself is tested again rather than the error code, so one that another
        // process created in the meantime is accepted.
        if (!isDirectory(userRoot)) {
            showFatalError(fmt::format("Cannot create the user directory '{:s}'.\n\nError:\n{:s}", userRoot.string(),
                                       ec.message()));
            return false;
        }
    }
    dirs.registerDirectory(DirectorySide::User, DirectoryKind::Root, userRoot);

    for (const DirectoryRow& row : kDirectoryTable) {
        const fs::path& base = row.side == DirectorySide::Program ? programRoot : userRoot;
        // An empty name stands for the root itself, so the Base rows register the same directory
        // as Root.
        const fs::path path = row.subdirectory[0] ? base / row.subdirectory : base;
        if (row.createWhenMissing && !isDirectory(path)) {
            std::error_code ec;
            fs::create_directories(path, ec);
            if (!isDirectory(path)) {
                showFatalError(fmt::format("Cannot create the directory '{:s}'.\n\nError:\n{:s}", path.string(),
                                           ec ? ec.message() : std::string("Not a directory")));
                return false;
            }
        }
        // Rows created above have already passed this test; it matters for the program's Config,
        // Base and Fonts.
        if (row.required && !isDirectory(path)) {
            showFatalError(fmt::format("The required directory '{:s}' was not found.\n\nPlease ensure that the "
                                       "directory exists and re-run the application.",
                                       path.string()));
            return false;
        }
        // An optional directory that is absent, such as Examples, stays unregistered, and lookups
        // of it answer not found.
        if (isDirectory(path))
            dirs.registerDirectory(row.side, row.kind, path);
    }
    // Reached only when the whole table succeeded. After an early failure the registry stays open,
    // and a later call goes through everything again.
    dirs.markInitialised();
    return true;
}

// The text is canonical when the path exists; otherwise it is made absolute and normalised without
// needing the directory on disk.
DirectoryEntry makeDirectoryEntry(const fs::path& path)
{
    DirectoryEntry entry;
    entry.path = path;
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    if (ec)
        canonical = fs::absolute(path, ec).lexically_normal();
    std::string text = canonical.string();
    // Trailing slashes are removed before exactly one is added: "/opt/app/" and "/opt/app" both
    // give "/opt/app/", while the root stays "/" and does not become "//".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    entry.text = text == "/" ? text : text + "/";
    return entry;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code ec;
    const bool regular = fs::is_regular_file(path, ec);
    return regular && !ec;
}

bool isStoredRegularFile(const fs::path& path)
{
    struct stat st {};
    struct statfs volume {};
    // Both calls examine the path without opening the file, so the check cannot itself hang on a
    // blocking read. Links are followed, so the target's type and file system count.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::statfs(path.c_str(), &volume) != 0)
        return false;
    switch (static_cast<unsigned long>(volume.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC: return false;
    default: return true;
    }
}

std::string formatByteSize(std::uint64_t bytes)
{
    if (bytes < 1024u)
        return fmt::format("{} B", bytes);
    const float count = static_cast<float>(bytes);
    if (bytes < 1048576u)
        return fmt::format("{:.2f} KiB", count / 1024.0f);
    if (bytes < 1073741824u)
        return fmt::format("{:.2f} MiB", count / 1048576.0f);
    return fmt::format("{:.2f} GiB", count / 1073741824.0f);
}
