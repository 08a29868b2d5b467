// Reading and writing the JSON files of the user Config directory ("BondDesigns.json",
// "BVS.json") so that a file the program cannot read is never replaced by defaults
// behind the user's back: writes go through a temporary file and a rename, and an
// unreadable original is copied aside before it is first overwritten.
#pragma once

#include "base/AtomicFile.h"  // FileWriteResult

#include <nlohmann/json.hpp>  // nlohmann::json

#include <string>

enum class JsonReadStatus : unsigned char
{
    Ok,          // parsed; the value is in `out`
    Missing,     // the file could not be opened
    Unparsable,  // the bytes are not JSON
};

// Parses the whole file without exceptions.
[[nodiscard]] JsonReadStatus readJsonFile(const std::string& path, nlohmann::json& out);

// Creates the parent directories and replaces the file by `text` (writeFileAtomically). On
// any failure the old file is unchanged and the result says why.
[[nodiscard]] FileWriteResult writeTextFileAtomically(const std::string& path, const std::string& text);

// Copies the file to "<path>.bak" unless that backup exists already. False when the
// copy failed.
bool backupFile(const std::string& path);

// The program header the settings files carry under "settings":
// {"format": "1.0", "program": "Quorvin", "version": "2026.11.1"}.
nlohmann::json settingsFileHeader();

// Tracks whether a settings file may be written at shutdown: only when the content
// differs from what was loaded (or last written), or when no file exists. A file
// that existed but could not be read keeps a copy at "<path>.bak" before the first
// write that replaces it.
class JsonFileGuard
{
public:
    void loaded(const std::string& serialised, bool fileWasUnreadable);
    // True when `serialised` should be written to `path` at shutdown.
    bool needsWrite(const std::string& path, const std::string& serialised) const;
    // Writes through `writeTextFileAtomically`, backing up an unreadable original first; a
    // failure is reported to the user (reportWriteFailure) and answers false.
    bool write(const std::string& path, const std::string& text);

private:
    std::string snapshot_;
    bool hasSnapshot_ = false;
    bool unreadable_ = false;
};
