// The program-side (beside the executable, read only) and user-side (per user, written)
// directories by kind, registered once during the argument pre-scan; plus the small
// file-system helpers the loaders share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

enum class DirectoryKind : std::uint8_t {
    Root = 0,           // the program directory / the user directory
    Config = 1,
    Base = 2,           // the side's directory again (empty subdirectory name)
    Documentation = 3,  // program side only, when it exists
    Fonts = 4,          // program side only
    Cache = 5,          // user side only
    Examples = 6,       // program side only, when it exists
    Logs = 7,           // user side only
};

enum class LookupMode : std::uint8_t {
    UserOnly = 0,
    ProgramOnly = 1,
    UserThenProgram = 2,
};

enum class DirectorySide : std::uint8_t { Program, User };

struct DirectoryEntry
{
    std::filesystem::path path;  // as registered
    std::string text;            // canonical absolute form followed by one "/"
};

struct DirectoryLookup
{
    std::filesystem::path path;
    std::string text;
    bool found = false;
};

// Filled once on the main thread before other threads exist, then only read, without
// a lock, from any thread.
class AppDirectories
{
public:
    DirectoryLookup lookup(DirectoryKind kind, LookupMode mode) const;
    std::optional<std::filesystem::path> path(DirectoryKind kind, LookupMode mode) const;
    // 0 and the entry's text, or 3 when not registered (out text unchanged).
    std::uint8_t pathString(DirectoryKind kind, LookupMode mode, std::string& out) const;
    // The user-side text (ending in "/"), or empty when the kind is not registered there.
    std::string userDirectory(DirectoryKind kind) const;
    // 0: name replaced by the file's canonical absolute path; 2: not a regular file;
    // 3: kind not registered on the searched side.
    std::uint8_t resolve(std::string& fileName, DirectoryKind kind, LookupMode mode) const;

    // Registration, used by registerAppDirectories (and tests); ignored once initialised.
    void registerDirectory(DirectorySide side, DirectoryKind kind, const std::filesystem::path& path);
    bool initialised() const { return initialised_; }
    void markInitialised() { initialised_ = true; }

private:
    const DirectoryEntry* find(DirectorySide side, DirectoryKind kind) const;

    std::unordered_map<DirectoryKind, DirectoryEntry> program_;
    std::unordered_map<DirectoryKind, DirectoryEntry> user_;
    bool initialised_ = false;
};

// The singleton (thread-safe first construction).
AppDirectories& appDirectories();

// Creates and checks the directory table below the program directory and the user
// directory (Qt's generic configuration location + "/Quorvin/") and registers it in the
// process's registry (or the one given). Once per registry: a second call answers true and
// changes nothing. On failure the reason has been shown with showFatalError and the answer is
// false.
bool registerAppDirectories(const std::string& programDirectory, AppDirectories& dirs = appDirectories());

DirectoryEntry makeDirectoryEntry(const std::filesystem::path& path);
// True when the path names a regular file; every file-system error answers false.
bool isRegularFile(const std::filesystem::path& path);
// True when the path names a regular file whose bytes are kept on a file system, not made up by
// the kernel as they are read (/proc, /sys, debugfs, tracefs, securityfs report regular files of
// which a read can block for ever or take what another reader was waiting for): a file that may
// be opened and read where a hang would hold the program up. Every error answers false.
bool isStoredRegularFile(const std::filesystem::path& path);
// "1023 B", "1.00 KiB", "1.00 MiB", "1.00 GiB" (1024-based).
std::string formatByteSize(std::uint64_t bytes);
