#include "settings/SettingsStore.h"

#include "app/base/AppDirectories.h"  // appDirectories, DirectoryKind
#include "app/base/Logging.h" // logWarning
#include "app/base/Notifications.h"   // addNotification (an unreadable settings file)

#include <QSettings>

#include <fmt/format.h>

#include <algorithm>   // std::clamp
#include <filesystem>  // the backup of an unreadable settings file
#include <fstream>     // reading it
#include <iterator>    // std::istreambuf_iterator
#include <cstdlib>    // std::abort

namespace {

std::string settingsFilePath()
{
    return appDirectories().userDirectory(DirectoryKind::Config) + "Quorvin.ini";
}

// The file's path, after an unreadable file there has been moved aside and the user told.
QString checkedSettingsFilePath()
{
    const std::string path = settingsFilePath();
    (void)keepUnreadableFileAndTell(path, "settings file", "Quorvin starts with the default settings.");
    return QString::fromStdString(path);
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
    for (int n = 1; n < 1000; ++n) {
        const std::string backup = n == 1 ? path + ".bak" : fmt::format("{:s}.bak.{:d}", path, n);
        if (std::filesystem::exists(backup, ec) || ec)
            continue;
        std::filesystem::rename(path, backup, ec);
        return ec ? std::string() : backup;
    }
    return {};
}

std::string keepUnreadableFileAndTell(const std::string& path, std::string_view kind, std::string_view consequence)
{
    const std::string backup = keepUnreadableSettingsFile(path);
    if (backup.empty())
        return backup;
    const std::string text = fmt::format("The {:s} \"{:s}\" could not be read and was kept as \"{:s}\". {:s}", kind,
                                         path, backup, consequence);
    logWarning(LogCategory::App, text);
    Toast toast;
    toast.type = ToastType::Warning;
    toast.title = "Settings";
    toast.text = text;
    toast.flags = kToastSticky;
    addNotification(std::move(toast));
    return backup;
}

SettingsStore::SettingsStore()
    : settingsFile_(std::make_unique<QSettings>(checkedSettingsFilePath(), QSettings::IniFormat))
{
    // Every store starts with the built-in variable "unknown": read-only, plus bit 1 which
    // nothing reads.
    CVar unknown = defineCVar("unknown", CVarValue(std::string()), "", 3);
    values_.emplace(unknown.name, unknown.value);
    definitions_.emplace(unknown.name, std::move(unknown));
}

// Here, where QSettings is complete; the file is written back as it closes.
SettingsStore::~SettingsStore() = default;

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
        values_[it->first].assign(copy);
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

const CVarValue* SettingsStore::findCVar(std::string_view name) const
{
    std::shared_lock lock(lock_);
    const auto it = values_.find(std::string(name));
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<CVarValue> SettingsStore::cvarValue(std::string_view name) const
{
    std::shared_lock lock(lock_);
    const auto it = values_.find(std::string(name));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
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

bool getRequiredBool(std::string_view name)
{
    const CVarGet<bool> answer = settings().getCVarBool(name);
    if (!answer.ok())
        std::abort();  // every such variable is defined at start-up; a miss is a programming error
    return answer.value;
}

bool getSelectionsShow() { return getRequiredBool("Selections.Show"); }
bool getEnableAtomic64() { return getRequiredBool("Vulkan.EnableAtomic64"); }
bool getEnableFloat16() { return getRequiredBool("Vulkan.EnableFloat16"); }
bool getFixIntelMesaAtomic64() { return getRequiredBool("Vulkan.FixIntelMesaAtomic64"); }

int getFixIntelFloat16()
{
    const CVarGet<std::int32_t> answer = settings().getCVarInt("Vulkan.FixIntelFloat16");
    if (!answer.ok())
        return 1;
    return std::clamp(answer.value, 0, 2);
}

namespace {

void setBool(std::string_view name, bool on)
{
    if (settings().setCVar(name, CVarValue(on)) != CVarResult::Ok)
        warnCouldNotSetCVar(name);
}

} // namespace

void setSelectionsShow(bool on) { setBool("Selections.Show", on); }
void setShowHoverEffect(bool on) { setBool("Renderer.ShowHoverEffect", on); }
void setShowCrosshair(bool on) { setBool("Renderer.ShowCrosshair", on); }
