#include "settings/SettingsStore.h"

#include "base/AppDirectories.h"  // appDirectories, DirectoryKind
#include "base/Logging.h" // logWarning
#include "base/Notifications.h"   // addStickyWarning (an unreadable settings file)
#include "settings/SettingsAccessors.h" // settingsFileMutex
#include "settings/SettingsSaving.h"    // noteSettingsChanged

#include <QFile>
#include <QFileDevice>
#include <QSettings>
#include <QTemporaryFile>

#include <fmt/format.h>

#include <algorithm>   // std::clamp
#include <filesystem>  // the backup of an unreadable settings file, the scratch file's move
#include <fstream>     // reading it
#include <iterator>    // std::istreambuf_iterator
#include <cstdlib>    // std::abort
#include <cerrno>     // its number

#include <unistd.h>   // access: why a settings write failed before it began

namespace {

std::string settingsFilePath()
{
    return appDirectories().userDirectory(DirectoryKind::Config) + "Quorvin.ini";
}

// The file's path, after an unreadable file there has been moved aside and the user told.
std::string checkedSettingsFilePath()
{
    std::string path = settingsFilePath();
    (void)keepUnreadableFileAndTell(path, "settings file", "Quorvin starts with the default settings.");
    return path;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (extra > 0 && i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The settings file keeps Qt's INI text, but Qt's own writer renames a file whose final buffered
// write failed (a full disk, a file-size limit) over "Quorvin.ini" and reports success. So the
// store's file has a format of its own: Qt's INI reader and writer do the text on a scratch file,
// the text is read back to be sure it was written whole, and only then does it go to the file,
// whose last write is checked before Qt renames it into place.
thread_local int lastSettingsWriteError = 0;  // set by the writer inside sync(), on its thread
thread_local bool settingsWriterRan = false;

// Qt's INI reading of the file at `path`, a name no QSettings of this process has opened: Qt
// keeps what it last read or wrote of a path and answers from that while the file's size and time
// are unchanged, so a text cut short under the writer's own name would read back whole.
bool parseIniFile(const QString& path, QSettings::SettingsMap& map)
{
    QSettings reader(path, QSettings::IniFormat);
    const QStringList keys = reader.allKeys();
    if (reader.status() != QSettings::NoError)
        return false;
    for (const QString& key : keys)
        map.insert(key, reader.value(key));
    return true;
}

// Qt's INI reading of `text`, through a scratch file in the temporary folder. False when the
// scratch file cannot be written or read.
bool parseIniText(const QByteArray& text, QSettings::SettingsMap& map)
{
    QTemporaryFile scratch;
    if (!scratch.open() || scratch.write(text) != text.size() || !scratch.flush())
        return false;
    scratch.close();
    return parseIniFile(scratch.fileName(), map);
}

// Whether a value read back from the INI text is the one written: the text keeps no types, so a
// number comes back as its text and a one-element list as its element.
bool sameSetting(const QVariant& written, const QVariant& read)
{
    if (written == read)
        return true;
    const auto text = [](const QVariant& v) {
        return v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(QChar(0x1f)) : v.toString();
    };
    return text(written) == text(read);
}

// Qt's INI text of `map`, read back whole; empty with `error` set when the scratch file failed.
QByteArray iniText(const QSettings::SettingsMap& map, int& error)
{
    QTemporaryFile scratch;
    if (!scratch.open()) {
        error = errno != 0 ? errno : EIO;
        return {};
    }
    scratch.close();
    {
        QSettings writer(scratch.fileName(), QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            writer.setValue(it.key(), it.value());
        writer.sync();
        if (writer.status() != QSettings::NoError) {
            error = EIO;
            return {};
        }
    }
    QFile in(scratch.fileName());
    QByteArray text;
    if (in.open(QIODevice::ReadOnly))
        text = in.readAll();
    // The text is read back as Qt reads it, under a fresh name (see parseIniFile): the scratch
    // file is moved there, which writes nothing more.
    QTemporaryFile fresh;
    bool whole = in.error() == QFileDevice::NoError && in.size() == text.size() && fresh.open();
    QSettings::SettingsMap back;
    if (whole) {
        fresh.close();
        std::error_code moved;
        std::filesystem::rename(scratch.fileName().toStdString(), fresh.fileName().toStdString(), moved);
        whole = !moved && parseIniFile(fresh.fileName(), back) && back.size() == map.size();
    }
    for (auto it = map.cbegin(); whole && it != map.cend(); ++it)
        whole = back.contains(it.key()) && sameSetting(it.value(), back.value(it.key()));
    if (!whole) {
        // Qt does not say why its write fell short; one byte more than it managed, through our
        // checked writer, fails for the same reason (a full disk, a file-size limit).
        const std::string oneMore(static_cast<std::size_t>(text.size()) + 1, ' ');
        const FileWriteResult probe = writeFileAtomically(scratch.fileName().toStdString(), oneMore);
        error = probe.ok ? EIO : probe.error;
        return {};
    }
    return text;
}

bool readSettingsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    return parseIniText(device.readAll(), map);
}

bool writeSettingsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    int error = 0;
    const QByteArray text = iniText(map, error);
    if (error == 0) {
        errno = 0;
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (device.write(text) != text.size() || (file != nullptr && !file->flush()))
            error = errno != 0 ? errno : EIO;
    }
    lastSettingsWriteError = error;
    settingsWriterRan = true;
    return error == 0;  // false: Qt drops its temporary and the old file stays
}

QSettings::Format settingsFileFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readSettingsFile,
                                                                       writeSettingsFile);
    return format;
}

} // namespace

bool isReadableSettingsText(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos || !isValidUtf8(text))
        return false;
    bool continued = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (continued) {
            continued = !line.empty() && line.back() == '\\';
            continue;
        }
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return false;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty())
            return false;
        continued = line.back() == '\\';
    }
    return true;
}

std::string keepUnreadableSettingsFile(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || isReadableSettingsText(text))
        return {};
    in.close();
    return moveFileToBackup(path);
}

std::string moveFileToBackup(const std::string& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string backup = n == 1 ? path + ".bak" : fmt::format("{:s}.bak.{:d}", path, n);
        if (std::filesystem::exists(backup, ec) || ec)
            continue;
        std::filesystem::rename(path, backup, ec);
        return ec ? std::string() : backup;
    }
    return {};
}

namespace {

std::string tellKeptFile(const std::string& path, const std::string& backup, std::string_view kind,
                         std::string_view consequence)
{
    if (backup.empty())
        return backup;
    const std::string text = fmt::format("The {:s} \"{:s}\" could not be read and was kept as \"{:s}\". {:s}", kind,
                                         path, backup, consequence);
    logWarning(LogCategory::App, text);
    addStickyWarning(text, "Settings");
    return backup;
}

} // namespace

std::string keepUnreadableFileAndTell(const std::string& path, std::string_view kind, std::string_view consequence)
{
    return tellKeptFile(path, keepUnreadableSettingsFile(path), kind, consequence);
}

std::string keepDamagedFileAndTell(const std::string& path, std::string_view kind, std::string_view consequence)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return {};
    return tellKeptFile(path, moveFileToBackup(path), kind, consequence);
}

std::unique_ptr<QSettings> openSettingsFile(const std::string& path)
{
    return std::make_unique<QSettings>(QString::fromStdString(path), settingsFileFormat());
}

FileWriteResult syncSettingsFile(QSettings& file)
{
    // Qt's status stays at the first error for the object's life, and a sync with nothing to
    // write calls no writer: after a failure one value is set again so that this sync writes.
    const bool failedBefore = file.status() != QSettings::NoError;
    if (failedBefore) {
        const QStringList keys = file.allKeys();
        if (!keys.isEmpty())
            file.setValue(keys.front(), file.value(keys.front()));
    }
    settingsWriterRan = false;
    lastSettingsWriteError = 0;
    errno = 0;
    file.sync();
    const int syncError = errno;
    FileWriteResult result;
    result.path = file.fileName().toStdString();
    if (settingsWriterRan)
        result.error = lastSettingsWriteError;
    else if (file.status() != QSettings::NoError) {
        // Qt failed before the text was made: the lock file or the temporary could not be created.
        const std::string folder = std::filesystem::path(result.path).parent_path().string();
        result.error = ::access(folder.c_str(), W_OK) != 0 ? errno : syncError != 0 ? syncError : EIO;
    }
    result.ok = result.error == 0;
    return result;
}

SettingsStore::SettingsStore()
    : settingsFile_(openSettingsFile(checkedSettingsFilePath()))
{
    // Every store starts with the built-in variable "unknown": read-only, plus bit 1 which
    // nothing reads.
    CVar unknown = defineCVar("unknown", CVarValue(std::string()), "", 3);
    values_.emplace(unknown.name, unknown.value);
    definitions_.emplace(unknown.name, std::move(unknown));
}

// Here, where QSettings is complete; the file is written back as it closes.
SettingsStore::~SettingsStore() = default;

FileWriteResult SettingsStore::syncSettingsFile()
{
    std::lock_guard lock(syncMutex_);
    std::lock_guard fileLock(settingsFileMutex());
    return ::syncSettingsFile(*settingsFile_);
}

CVarResult SettingsStore::registerCVar(CVar&& cvar)
{
    if (cvar.name.empty())
        return CVarResult::UnknownName;
    std::unique_lock lock(lock_);
    if (definitions_.contains(cvar.name))
        return CVarResult::AlreadyDefined;
    values_[cvar.name].assign(cvar.value);
    std::string name = cvar.name;
    definitions_.emplace(std::move(name), std::move(cvar));
    return CVarResult::Ok;
}

CVarResult SettingsStore::setCVar(std::string_view name, const CVarValue& candidate)
{
    CVarOnChange onChange = nullptr;
    CVarValue stored;
    {
        std::unique_lock lock(lock_);
        const auto it = definitions_.find(std::string(name));
        if (it == definitions_.end())
            return CVarResult::UnknownName;
        const CVar& def = it->second;
        if (def.flags & kCVarReadOnly)
            return CVarResult::ReadOnly;
        if (candidate.type() != def.value.type())
            return CVarResult::WrongType;
        CVarValue copy = candidate;
        if (def.validator && !def.validator(copy))
            return CVarResult::Rejected;
        CVarValue& value = values_[it->first];
        if (!(value == copy))
            noteSettingsChanged();
        value.assign(copy);
        onChange = def.onChange;
        if (onChange)
            stored = copy;
    }
    // Outside the lock, so that a callback may read the store.
    if (onChange)
        onChange(stored);
    return CVarResult::Ok;
}

bool SettingsStore::hasCVar(std::string_view name) const
{
    std::shared_lock lock(lock_);
    return definitions_.contains(std::string(name));
}

std::optional<CVar> SettingsStore::cvarDefinition(std::string_view name) const
{
    std::shared_lock lock(lock_);
    const auto it = definitions_.find(std::string(name));
    if (it == definitions_.end())
        return std::nullopt;
    return it->second;
}

std::size_t SettingsStore::cvarCount() const
{
    std::shared_lock lock(lock_);
    return definitions_.size();
}

CVarResult SettingsStore::storeCVarValue(std::string_view name, const CVarValue& value)
{
    std::unique_lock lock(lock_);
    const auto it = definitions_.find(std::string(name));
    if (it == definitions_.end())
        return CVarResult::UnknownName;
    if (value.type() != it->second.value.type())
        return CVarResult::WrongType;
    values_[it->first].assign(value);
    return CVarResult::Ok;
}

void SettingsStore::defineSilently(std::string_view name, const CVarValue& value, std::string_view description,
                                   std::uint32_t flags)
{
    if (name.empty())
        return;
    std::unique_lock lock(lock_);
    std::string key(name);
    if (definitions_.contains(key))
        return;
    values_[key].assign(value);
    definitions_.emplace(key, defineCVar(name, value, description, flags));
}

void SettingsStore::defineIntCVar(std::string_view name, std::int32_t value, std::string_view description,
                                  std::uint32_t flags)
{
    defineSilently(name, CVarValue(value), description, flags);
}

void SettingsStore::defineBoolCVar(std::string_view name, bool value, std::string_view description)
{
    defineSilently(name, CVarValue(value), description, 0);
}

void SettingsStore::defineDoubleCVar(std::string_view name, double value, std::string_view description)
{
    if (registerCVar(defineCVar(name, CVarValue(value), description, 0)) != CVarResult::Ok)
        warnCouldNotDefineCVar(name);
}

template <class T, class Pick>
CVarGet<T> SettingsStore::get(std::string_view name, Pick pick) const
{
    CVarGet<T> answer;
    if (name.empty())
        return answer;
    std::shared_lock lock(lock_);
    const auto it = values_.find(std::string(name));
    if (it == values_.end())
        return answer;
    const T* value = pick(it->second);
    if (!value) {
        answer.result = CVarResult::WrongType;
        return answer;
    }
    answer.result = CVarResult::Ok;
    answer.value = *value;
    return answer;
}

CVarGet<std::int32_t> SettingsStore::getCVarInt(std::string_view name) const
{
    return get<std::int32_t>(name, [](const CVarValue& v) { return v.asInt32(); });
}

CVarGet<std::uint64_t> SettingsStore::getCVarUInt64(std::string_view name) const
{
    return get<std::uint64_t>(name, [](const CVarValue& v) { return v.asUInt64(); });
}

CVarGet<double> SettingsStore::getCVarDouble(std::string_view name) const
{
    return get<double>(name, [](const CVarValue& v) { return v.asDouble(); });
}

CVarGet<std::string> SettingsStore::getCVarString(std::string_view name) const
{
    return get<std::string>(name, [](const CVarValue& v) { return v.asString(); });
}

CVarGet<bool> SettingsStore::getCVarBool(std::string_view name) const
{
    return get<bool>(name, [](const CVarValue& v) { return v.asBool(); });
}

CVarGet<ColorRgb> SettingsStore::getCVarRgb(std::string_view name) const
{
    return get<ColorRgb>(name, [](const CVarValue& v) { return v.asRgb(); });
}

CVarGet<ColorRgba> SettingsStore::getCVarRgba(std::string_view name) const
{
    return get<ColorRgba>(name, [](const CVarValue& v) { return v.asRgba(); });
}

SettingsStore& settings()
{
    static SettingsStore store;
    return store;
}

void warnCouldNotSetCVar(std::string_view name)
{
    logWarning(LogCategory::App, fmt::format("Could not set CVar '{:s}'.", name));
}

void warnCouldNotDefineCVar(std::string_view name)
{
    logWarning(LogCategory::App, fmt::format("Could not define CVar '{:s}'.", name));
}

bool getRequiredBool(std::string_view name, const SettingsStore& store)
{
    const CVarGet<bool> answer = store.getCVarBool(name);
    if (!answer.ok())
        std::abort();  // every such variable is defined at start-up; a miss is a programming error
    return answer.value;
}

bool getSelectionsShow(const SettingsStore& store) { return getRequiredBool("Selections.Show", store); }
bool getEnableAtomic64() { return getRequiredBool("Vulkan.EnableAtomic64"); }
bool getEnableFloat16() { return getRequiredBool("Vulkan.EnableFloat16"); }
bool getFixIntelMesaAtomic64() { return getRequiredBool("Vulkan.FixIntelMesaAtomic64"); }

int getFixIntelFloat16(const SettingsStore& store)
{
    const CVarGet<std::int32_t> answer = store.getCVarInt("Vulkan.FixIntelFloat16");
    if (!answer.ok())
        return 1;
    return std::clamp(answer.value, 0, 2);
}

namespace {

void setBool(std::string_view name, bool on, SettingsStore& store = settings())
{
    if (store.setCVar(name, CVarValue(on)) != CVarResult::Ok)
        warnCouldNotSetCVar(name);
}

} // namespace

void setSelectionsShow(bool on, SettingsStore& store) { setBool("Selections.Show", on, store); }
void setShowHoverEffect(bool on) { setBool("Renderer.ShowHoverEffect", on); }
void setShowCrosshair(bool on) { setBool("Renderer.ShowCrosshair", on); }
