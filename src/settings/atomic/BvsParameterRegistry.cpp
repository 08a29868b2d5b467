// The bond-valence parameter registry and the "BVS.json" format.
#include "settings/atomic/BvsParameterRegistry.h"

#include "settings/atomic/ElementTable.h"    // elementNumberFromSymbol, elementSymbol
#include "settings/JsonFile.h"        // readJsonFile, JsonFileGuard, settingsFileHeader
#include "base/Logging.h"     // logCritical
#include "settings/UserConfigFile.h"  // userConfigFilePath

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Keeps the registry's table and source text behind its own lock, and converts both to and from
// JSON text. A read builds a complete local table and installs it with `replace`, so other threads
// see either the old contents or the new ones, not a half-read file. After a read the registry is
// serialised again and handed to a shared file guard, which the shutdown save later asks whether a
// write is needed. That makes the output of `serialise` matter beyond the file itself: equal
// contents have to give equal text.
constexpr const char* kFileName = "BVS.json";

// One guard serves every registry and path passed to the functions below, so it is not tied to the
// process-wide registry.
JsonFileGuard& fileGuard()
{
    static JsonFileGuard guard;
    return guard;
}

// A value of another type counts as missing; the type test comes first because `get<std::string>`
// throws on a mismatch.
std::string stringMember(const nlohmann::json& object, const char* key, std::string fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Integers as they are, floats truncated toward zero; the low byte is the valence.
std::int8_t valenceMember(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    std::int64_t v = 0;
    if (it->is_number_float()) {
        // Casting NaN, an infinity or a double outside the 64-bit range to an integer is
        // undefined, so such values become 0 before the cast.
        const double d = it->get<double>();
        v = std::isfinite(d) && std::fabs(d) < 1e15 ? static_cast<std::int64_t>(std::trunc(d)) : 0;
    } else if (it->is_number_unsigned()) {
        v = static_cast<std::int64_t>(it->get<std::uint64_t>());
    } else {
        v = it->get<std::int64_t>();
    }
    // Going through unsigned types keeps the low byte's bit pattern: -2 becomes 0xFE and returns
    // as -2, while 300 (0x12C) becomes 44.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) & 0xFFu));
}

float numberMember(const nlohmann::json& object, const char* key, float fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? static_cast<float>(it->get<double>()) : fallback;
}

std::string serialise(const BvsParameterRegistry& registry)
{
    // Works on a copy taken under one lock, so table and source belong together and the lock is
    // free while the text is built.
    auto [table, source] = registry.contents();
    std::vector<std::uint32_t> keys;
    keys.reserve(table.size());
    for (const auto& entry : table)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());  // the order is not defined; sorted keeps files diffable
    nlohmann::json array = nlohmann::json::array();
    for (const std::uint32_t key : keys) {
        const BvsParameter& p = table.at(key);
        // Undoes the packing of `bvsKey`: a1/v1 is the side in the upper bytes, a2/v2 the low
        // side. The casts to `int8_t` restore the sign, so byte 0xFF is written as -1 and not 255.
        array.push_back(nlohmann::json{
            {"a1", std::string(elementSymbol((key >> 24) & 0xFFu))},
            {"v1", static_cast<int>(static_cast<std::int8_t>((key >> 16) & 0xFFu))},
            {"a2", std::string(elementSymbol((key >> 8) & 0xFFu))},
            {"v2", static_cast<int>(static_cast<std::int8_t>(key & 0xFFu))},
            {"R0", static_cast<double>(p.r0)},
            {"B", static_cast<double>(p.b)},
            {"details", p.details},
            {"enabled", p.enabled}});
    }
    return nlohmann::json{{"settings", settingsFileHeader()}, {"bvsParameters", std::move(array)}, {"source", source}}
        .dump();
}

} // namespace

std::uint32_t bvsKey(std::uint8_t elementA, std::int8_t valenceA, std::uint8_t elementB, std::int8_t valenceB)
{
    // Fe +3 with O -2 makes oxygen the low side: 0xFE, 8, 3 and 26 from byte 0 upward give
    // 0x1A0308FE, and swapping the arguments gives the same. If both ions are identical, either
    // choice yields the same key.
    const bool aIsLow = valenceA < valenceB || (valenceA == valenceB && elementA > elementB);
    const std::uint8_t lowElement = aIsLow ? elementA : elementB;
    const std::int8_t lowValence = aIsLow ? valenceA : valenceB;
    const std::uint8_t highElement = aIsLow ? elementB : elementA;
    const std::int8_t highValence = aIsLow ? valenceB : valenceA;
    // The valences are cast to 8 bits before widening; a negative one would otherwise be
    // sign-extended and overwrite the upper bytes.
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(lowValence))
        | static_cast<std::uint32_t>(lowElement) << 8
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(highValence)) << 16
        | static_cast<std::uint32_t>(highElement) << 24;
}

void BvsParameterRegistry::clear()
{
    std::unique_lock guard(lock);
    parameters_.clear();
    source_ = "None";
}

// Returns a copy, which stays valid when another thread changes the table after the lock is
// released.
std::optional<BvsParameter> BvsParameterRegistry::find(std::uint32_t key) const
{
    std::shared_lock guard(lock);
    const auto it = parameters_.find(key);
    if (it == parameters_.end())
        return std::nullopt;
    return it->second;
}

std::size_t BvsParameterRegistry::size() const
{
    std::shared_lock guard(lock);
    return parameters_.size();
}

std::string BvsParameterRegistry::source() const
{
    std::shared_lock guard(lock);
    return source_;
}

// The lock is held for the whole batch, so readers don't see part of it. The last of several equal
// keys wins, and the source text stays as it was.
void BvsParameterRegistry::merge(const std::vector<std::pair<std::uint32_t, BvsParameter>>& parameters)
{
    std::unique_lock guard(lock);
    for (const auto& [key, parameter] : parameters)
        parameters_[key] = parameter;
}

void BvsParameterRegistry::setSource(std::string source)
{
    std::unique_lock guard(lock);
    source_ = std::move(source);
}

void BvsParameterRegistry::replace(std::unordered_map<std::uint32_t, BvsParameter> parameters, std::string source)
{
    std::unique_lock guard(lock);
    parameters_ = std::move(parameters);
    source_ = std::move(source);
}

std::unordered_map<std::uint32_t, BvsParameter> BvsParameterRegistry::snapshot() const
{
    std::shared_lock guard(lock);
    return parameters_;
}

// Calling `snapshot` and `source` separately could pair a table with the source of another one if
// a `replace` ran in between.
std::pair<std::unordered_map<std::uint32_t, BvsParameter>, std::string> BvsParameterRegistry::contents() const
{
    std::shared_lock guard(lock);
    return {parameters_, source_};
}

BvsParameterRegistry& bvsParameterRegistry()
{
    static BvsParameterRegistry registry;
    return registry;
}

void readBvsParameters(BvsParameterRegistry& registry, const std::string& path)
{
    nlohmann::json root;
    const JsonReadStatus status = readJsonFile(path, root);
    if (status == JsonReadStatus::Missing) {
        registry.clear();
        fileGuard().loaded(serialise(registry), false);
        return;
    }
    // The order of the tests matters: `[]` on a non-const JSON value throws for a non-object and
    // inserts null for an absent key.
    const bool usable = status == JsonReadStatus::Ok && root.is_object() && root.contains("bvsParameters")
        && root["bvsParameters"].is_array();
    if (!usable) {
        logCritical(LogCategory::App, fmt::format("Failed to parse BVS parameters from file \"{:s}\".", path));
        registry.clear();
        // Only this branch passes true: the file exists but could not be used. The registry is
        // cleared first, so the text describes what is now in memory.
        fileGuard().loaded(serialise(registry), true);
        return;
    }
    std::string source = stringMember(root, "source", "None");
    std::unordered_map<std::uint32_t, BvsParameter> table;
    for (const nlohmann::json& item : root["bvsParameters"]) {
        if (!item.is_object())
            continue;
        const std::uint8_t e1 = elementNumberFromSymbol(stringMember(item, "a1", {}));
        const std::uint8_t e2 = elementNumberFromSymbol(stringMember(item, "a2", {}));
        // Number 0 means an unknown symbol, and also "Q", so entries with either are dropped.
        if (e1 == 0 || e2 == 0)
            continue;
        BvsParameter p;
        p.r0 = numberMember(item, "R0", 0.0f);
        p.b = numberMember(item, "B", 0.37f);
        p.details = stringMember(item, "details", {});
        if (const auto it = item.find("enabled"); it != item.end() && it->is_boolean())
            p.enabled = it->get<bool>();
        // The key ignores which ion is named first, so a later item for the same pair replaces an
        // earlier one even with its sides swapped.
        table[bvsKey(e1, valenceMember(item, "v1"), e2, valenceMember(item, "v2"))] = std::move(p);
    }
    registry.replace(std::move(table), std::move(source));
    fileGuard().loaded(serialise(registry), false);
}

void readBvsParameters()
{
    const std::string path = userConfigFilePath(kFileName);
    if (path.empty()) {
        bvsParameterRegistry().clear();
        return;
    }
    readBvsParameters(bvsParameterRegistry(), path);
}

void writeBvsParameters(const BvsParameterRegistry& registry, const std::string& path)
{
    if (!fileGuard().write(path, serialise(registry)))
        logCritical(LogCategory::App, fmt::format("Could not save BVS parameters to file \"{:s}\".", path));
}

void writeBvsParameters(const BvsParameterRegistry& registry)
{
    const std::string path = userConfigFilePath(kFileName);
    if (!path.empty())
        writeBvsParameters(registry, path);
}

void saveBvsParametersAtShutdown(const BvsParameterRegistry& registry, const std::string& path)
{
    // Serialised once, so the check and the write use the same text even if the registry changes
    // meanwhile.
    const std::string text = serialise(registry);
    if (fileGuard().needsWrite(path, text) && !fileGuard().write(path, text))
        logCritical(LogCategory::App, fmt::format("Could not save BVS parameters to file \"{:s}\".", path));
}

void saveBvsParametersAtShutdown(const BvsParameterRegistry& registry)
{
    const std::string path = userConfigFilePath(kFileName);
    if (!path.empty())
        saveBvsParametersAtShutdown(registry, path);
}
