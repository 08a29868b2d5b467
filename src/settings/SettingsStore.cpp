#include "settings/SettingsStore.h"

#include "app/base/AppDirectories.h"  // appDirectories, DirectoryKind
#include "app/base/Logging.h" // logWarning

#include <QSettings>

#include <fmt/format.h>

#include <algorithm>  // std::clamp
#include <cstdlib>    // std::abort

namespace {

QString settingsFilePath()
{
    const std::string dir = appDirectories().userDirectory(DirectoryKind::Config);
    return QString::fromStdString(dir + "Quorvin.ini");
}

} // namespace

SettingsStore::SettingsStore()
    : settingsFile_(std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat))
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
