// The one process-wide settings object: the settings file "Quorvin.ini", the registry
// of setting variables (CVar) and the UI theme list. Reached through settings().
// Layering: settings/ may use base/ and kernel/crystal/ and what those use (src/Layers.txt).
#pragma once

#include "base/AtomicFile.h" // FileWriteResult
#include "settings/CVar.h"       // CVar, CVarValue, CVarResult
#include "settings/ThemeList.h"  // ThemeList

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class QSettings;  // the settings file; only the sources that use it include Qt

// A typed getter's answer: the value, or the code 1 (unknown name) / 4 (other kind).
template <class T>
struct CVarGet
{
    CVarResult result = CVarResult::UnknownName;
    T value{};

    bool ok() const { return result == CVarResult::Ok; }
};

// Thread safety: definitions happen on the GUI thread at start-up; every operation on
// the maps takes the store's reader-writer lock, so workers may read while the GUI
// thread sets a value. Variables are never removed.
class SettingsStore
{
public:
    SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    // 0, 1 (empty name) or 2 (already defined; the first definition and value stay).
    CVarResult registerCVar(CVar&& cvar);
    // 0, 1, 3, 4 or 5; the stored value is the one the validator left.
    CVarResult setCVar(std::string_view name, const CVarValue& candidate);
    bool hasCVar(std::string_view name) const;
    // A copy of the definition (default, description, flags), taken under the lock.
    std::optional<CVar> cvarDefinition(std::string_view name) const;
    // Number of defined variables (the built-in "unknown" included).
    std::size_t cvarCount() const;

    // Writes the current value directly, bypassing flags and validator; for the
    // start-up steps that give read-only variables their values. 1 when unknown,
    // 4 when the kind differs.
    CVarResult storeCVarValue(std::string_view name, const CVarValue& value);

    // Silent definitions: nothing at all happens for an empty or defined name.
    void defineIntCVar(std::string_view name, std::int32_t value, std::string_view description, std::uint32_t flags);
    void defineBoolCVar(std::string_view name, bool value, std::string_view description);
    // Registers a Double variable and logs "Could not define CVar '…'." on failure.
    void defineDoubleCVar(std::string_view name, double value, std::string_view description);

    // Typed getters: value, or code 1 (empty / unknown name) or 4 (another kind).
    CVarGet<std::int32_t> getCVarInt(std::string_view name) const;
    CVarGet<std::uint64_t> getCVarUInt64(std::string_view name) const;
    CVarGet<double> getCVarDouble(std::string_view name) const;
    CVarGet<std::string> getCVarString(std::string_view name) const;
    CVarGet<bool> getCVarBool(std::string_view name) const;
    CVarGet<ColorRgb> getCVarRgb(std::string_view name) const;
    CVarGet<ColorRgba> getCVarRgba(std::string_view name) const;

    // "Quorvin.ini" in INI format; opened with the store, never replaced. A write that fails keeps
    // the old file whole (a truncated text is never renamed into place).
    QSettings& settingsFile() { return *settingsFile_; }
    // settingsFile().sync() under the sync mutex and settingsFileMutex() (the caller holds neither
    // of the first): what the write came to, with the path and the
    // system's reason when it failed (the changes stay pending for the next sync).
    FileWriteResult syncSettingsFile();
    ThemeList& themes() { return themes_; }

private:
    void defineSilently(std::string_view name, const CVarValue& value, std::string_view description,
                        std::uint32_t flags);
    template <class T, class Pick>
    CVarGet<T> get(std::string_view name, Pick pick) const;

    mutable std::shared_mutex lock_;  // guards values_ and definitions_
    std::unordered_map<std::string, CVarValue> values_;
    std::unordered_map<std::string, CVar> definitions_;
    std::unique_ptr<QSettings> settingsFile_;
    ThemeList themes_;
    std::mutex syncMutex_;
};

// The singleton, built on first use (thread-safe), destroyed at process exit.
SettingsStore& settings();

// A settings file in the store's format: Qt's INI text, whose write keeps the old file whole when
// any part of it fails (Qt's own INI writer renames a truncated file into place on a full disk).
std::unique_ptr<QSettings> openSettingsFile(const std::string& path);
// file.sync(), answering what the write came to: the path and, on failure, the system's reason
// (EIO where it gives none); the changes stay pending. The caller holds the file's locks.
FileWriteResult syncSettingsFile(QSettings& file);

// Whether a text reads as an INI settings file: valid UTF-8 without NUL bytes, and every line
// blank, a comment, a "[group]" or a "key=value" with a key (a trailing backslash continues a
// line). Qt's reader takes almost anything and would rewrite the rest away on the next save.
bool isReadableSettingsText(std::string_view text);
// When the file at `path` exists and is not readable as settings, renames it to a free
// backup name beside it ("Quorvin.ini.bak", then ".bak.2", ...) and answers that name; the
// store then starts from the defaults. Empty when the file is fine, missing or not movable.
std::string keepUnreadableSettingsFile(const std::string& path);
// keepUnreadableSettingsFile, and when it moved the file the user is told: the warning "The KIND
// "PATH" could not be read and was kept as "BACKUP". CONSEQUENCE" in the log and as a sticky toast
// titled "Settings". Answers the backup's name (empty: nothing was moved).
std::string keepUnreadableFileAndTell(const std::string& path, std::string_view kind, std::string_view consequence);
// Renames the file at `path` to a free backup name beside it (as keepUnreadableSettingsFile does)
// and answers that name; empty when it could not be moved.
std::string moveFileToBackup(const std::string& path);
// The same telling for a file read but found damaged (a layout that cannot be used): the regular
// file at `path` is moved to its backup name whatever its text, and the user told as above.
std::string keepDamagedFileAndTell(const std::string& path, std::string_view kind, std::string_view consequence);

// Warnings in "Quorvin.APP" after a nonzero result.
void warnCouldNotSetCVar(std::string_view name);
void warnCouldNotDefineCVar(std::string_view name);

// Checked getters of the process's store (or the one given): they end the process at once,
// without a message, when the variable is missing or of another kind (only a programming error
// can cause that).
bool getSelectionsShow(const SettingsStore& store = settings());  // "Selections.Show"
bool getEnableAtomic64();        // "Vulkan.EnableAtomic64"
bool getEnableFloat16();         // "Vulkan.EnableFloat16"
bool getFixIntelMesaAtomic64();  // "Vulkan.FixIntelMesaAtomic64"
// "Vulkan.FixIntelFloat16" clamped to 0 … 2; 1 when missing or not Int32 (no termination).
int getFixIntelFloat16(const SettingsStore& store = settings());
// The same rule for any Bool variable the start-up steps cannot do without.
bool getRequiredBool(std::string_view name, const SettingsStore& store = settings());

// Bool setters; each logs "Could not set CVar '…'." when the set fails.
void setSelectionsShow(bool on, SettingsStore& store = settings());   // "Selections.Show"
void setShowHoverEffect(bool on);  // "Renderer.ShowHoverEffect"
void setShowCrosshair(bool on);    // "Renderer.ShowCrosshair"
