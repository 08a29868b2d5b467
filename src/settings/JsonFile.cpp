/*
 * Reads JSON settings files without throwing, and decides when and how such a file is written
 * back. A caller hands the loaded text to JsonFileGuard::loaded, asks needsWrite at the end and
 * then calls write. The guard compares serialised text, so the caller has to serialise the same
 * way each time or an unchanged file looks changed.
 */
#include "settings/JsonFile.h"

#include "base/ProgramVersion.h"  // kVersionString

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

JsonReadStatus readJsonFile(const std::string& path, nlohmann::json& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return JsonReadStatus::Missing;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    // `out` keeps its old content here, as it does when the file cannot be opened.
    if (parsed.is_discarded())
        return JsonReadStatus::Unparsable;
    out = std::move(parsed);
    return JsonReadStatus::Ok;
}

FileWriteResult writeTextFileAtomically(const std::string& path, const std::string& text)
{
    FileWriteOptions options;
    options.createFolders = true;
    return writeFileAtomically(path, text, options);
}

bool backupFile(const std::string& path)
{
    std::error_code ec;
    fs::path backup(path);
    backup += ".bak";
    // An older backup is kept and counts as success, so a later unreadable file does not overwrite
    // the first copy.
    if (fs::exists(backup, ec))
        return true;
    return fs::copy_file(path, backup, ec) && !ec;
}

nlohmann::json settingsFileHeader()
{
    return nlohmann::json{{"format", "1.0"}, {"program", "Quorvin"}, {"version", std::string(kVersionString)}};
}

void JsonFileGuard::loaded(const std::string& serialised, bool fileWasUnreadable)
{
    snapshot_ = serialised;
    hasSnapshot_ = true;
    unreadable_ = fileWasUnreadable;
}

bool JsonFileGuard::needsWrite(const std::string& path, const std::string& serialised) const
{
    std::error_code ec;
    // A deleted file is written again even if its content is unchanged.
    if (!fs::exists(path, ec))
        return true;
    return !hasSnapshot_ || serialised != snapshot_;
}

bool JsonFileGuard::write(const std::string& path, const std::string& text)
{
    std::error_code ec;
    if (unreadable_ && fs::exists(path, ec))
        backupFile(path);
    if (const FileWriteResult written = writeTextFileAtomically(path, text); !written) {
        // The user changed what this file keeps; they are told that it is not on disk.
        reportWriteFailure(written, "A settings file could not be saved.", true, 0);
        return false;
    }
    // A failed write leaves snapshot and flag as they were, so the next attempt compares and backs
    // up as before.
    unreadable_ = false;
    snapshot_ = text;
    hasSnapshot_ = true;
    return true;
}
