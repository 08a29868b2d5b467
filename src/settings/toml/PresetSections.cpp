// The preset and Vulkan sections of the TOML files.
#include "settings/toml/PresetSections.h"

#include "base/Logging.h"    // logWarning
#include "settings/SettingsStore.h"  // settings, CVarValue

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

// The presets of one section as a file adds to them. The names and keys taken are kept in sets,
// and the indices and the single default are settled once at the end: looked up in the list
// and renumbered at every entry, a file of 70,000 presets (7 MB) took a minute to read before
// the window could open.
template <class Preset>
class PresetAdder {
public:
    // Loads the names and keys already in the list, so entries from a file are checked against
    // those as well. The list is held by reference and must outlive the adder.
    explicit PresetAdder(std::vector<Preset>& list) : list_(list)
    {
        for (const Preset& p : list_) {
            names_.insert(p.name);
            keys_.insert(p.key);
        }
    }
    // Runs when the adder leaves scope; until then indices and default flags of the list are not
    // settled. If "Black" is the default at position 0 and a file adds defaults at positions 2 and
    // 3, only position 3 keeps the flag. Indices are rewritten for the whole list, including
    // entries that were there before.
    ~PresetAdder()
    {
        // The last default added wins over every earlier one; without one the list keeps its own.
        if (lastDefault_ != kNone)
            for (std::size_t i = 0; i < list_.size(); ++i)
                list_[i].isDefault = i == lastDefault_;
        for (std::size_t i = 0; i < list_.size(); ++i)
            list_[i].index = static_cast<std::uint32_t>(i);
    }
    // A copy would refer to the same list and settle it a second time in its own destructor.
    PresetAdder(const PresetAdder&) = delete;
    PresetAdder& operator=(const PresetAdder&) = delete;

    // Names are compared with names and keys with keys; a name equal to another preset's key is no
    // clash.
    bool nameOrKeyTaken(const Preset& preset) const { return names_.contains(preset.name) || keys_.contains(preset.key); }
    void accept(Preset preset, std::uint8_t origin)
    {
        preset.origin = origin;
        // The size before `push_back` is the position this preset is about to take.
        if (preset.isDefault)
            lastDefault_ = list_.size();
        // Both strings are recorded before the preset is moved into the list, because the move may
        // leave them empty.
        names_.insert(preset.name);
        keys_.insert(preset.key);
        list_.push_back(std::move(preset));
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<Preset>& list_;
    std::unordered_set<std::string> names_;
    std::unordered_set<std::string> keys_;
    std::size_t lastDefault_ = kNone;
};

// A colour key of a preset: the error text when it is missing or unparsable, else empty.
std::string readPresetColor(const toml::table& entry, const char* colorKey, ColorRgba& out, const std::string& missing,
                            const std::string& unparsable)
{
    // `get_as` also gives null for a value that is not a string, so a colour written as a number
    // is reported as missing.
    const auto* text = entry.get_as<std::string>(colorKey);
    if (text == nullptr)
        return missing;
    if (!parseHexColor(text->get(), out))
        return unparsable;
    // Set after parsing, so the colour is opaque whatever alpha the parser stored.
    out.a = 1.0f;
    return {};
}

} // namespace

std::vector<BackgroundPreset> builtInBackgroundPresets()
{
    BackgroundPreset black;
    black.key = black.name = "Black";
    black.firstColor = black.secondColor = {0.0f, 0.0f, 0.0f, 1.0f};
    black.isDefault = true;
    BackgroundPreset white;
    white.key = white.name = "White";
    white.firstColor = white.secondColor = {1.0f, 1.0f, 1.0f, 1.0f};
    // Matches the position in the returned list, since no adder renumbers it here.
    white.index = 1;
    return {black, white};
}

SurfacePreset builtInSurfacePreset()
{
    SurfacePreset preset;
    preset.key = "Default";
    preset.name = "Red / Blue";
    preset.positiveColor = {1.0f, 0.0f, 0.0f, 1.0f};
    preset.negativeColor = {0.0f, 0.0f, 1.0f, 1.0f};
    preset.isDefault = true;
    return preset;
}

// Returns false only when the section is absent. An empty section, or one whose entries are all
// rejected, still returns true, and a bad entry does not stop the ones after it.
bool BackgroundPresetSection::apply(const toml::table& root)
{
    const toml::node* node = root.at_path("Quorvin.Presets.Background").node();
    if (node == nullptr) {
        logWarning(LogCategory::App, fmt::format("No background definitions found in file '{:s}'.", path_));
        return false;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr || table->empty()) {
        logWarning(LogCategory::App, fmt::format("No background definitions found in file '{:s}'.", path_));
        return true;
    }
    // Created after the early returns, so those leave the target list untouched. Its destructor
    // runs before `apply` returns to the caller, which therefore sees final indices and a settled
    // default.
    PresetAdder<BackgroundPreset> adder(*target_);
    // toml++ keeps a table ordered by key, so presets are added in key order, not in the order
    // written in the file. With several defaults, the one with the last key wins.
    for (const auto& [tomlKey, value] : *table) {
        const toml::table* entry = value.as_table();
        if (entry == nullptr)
            continue;
        BackgroundPreset preset;
        preset.key = std::string(tomlKey.str());
        std::string error;
        if (preset.key.empty()) {
            error = "Empty background key.";
        } else {
            // A name that is absent or not a string falls back to the key, while an explicit empty
            // string is kept and rejected further down.
            const auto* name = entry->get_as<std::string>("Name");
            preset.name = name != nullptr ? name->get() : preset.key;
            const auto* isDefault = entry->get_as<bool>("Default");
            preset.isDefault = isDefault != nullptr && isDefault->get();
            const auto* gradient = entry->get_as<std::int64_t>("Gradient");
            // Selects between two colours and one. Gradient 3 gives type 3 and 9 is limited to 5;
            // 0, a negative number, a non-integer such as 2.0 or no entry gives a plain
            // background.
            if (gradient != nullptr && gradient->get() >= 1) {
                error = readPresetColor(*entry, "FirstColor", preset.firstColor,
                    fmt::format("No 'FirstColor' entry found for key '{:s}' in file '{:s}'.", preset.key, path_),
                    fmt::format("'FirstColor' could not be parsed for key entry '{:s}' in file '{:s}'.", preset.key, path_));
                // The second colour is read only if the first succeeded, so the first problem is
                // the one reported.
                if (error.empty())
                    error = readPresetColor(*entry, "SecondColor", preset.secondColor,
                        fmt::format("No 'SecondColor' entry found for key '{:s}' in file '{:s}'.", preset.key, path_),
                        fmt::format("'SecondColor' could not be parsed for key entry '{:s}' in file '{:s}'.", preset.key, path_));
                preset.type = static_cast<std::uint8_t>(std::min<std::int64_t>(gradient->get(), 5));
            } else {
                error = readPresetColor(*entry, "Color", preset.firstColor,
                    fmt::format("No 'Color' entry found for key entry '{:s}' in file '{:s}'.", preset.key, path_),
                    fmt::format("'Color' could not be parsed for key entry '{:s}' in file '{:s}'.", preset.key, path_));
                // A plain background carries its single colour in both fields.
                preset.secondColor = preset.firstColor;
                preset.type = 0;
            }
            // The built-in names are refused by an exact comparison that does not depend on the
            // list holding those presets. The clash test comes last, when key and name are both
            // known to be non-empty.
            if (error.empty()) {
                if (preset.name.empty())
                    error = "Empty background name.";
                else if (preset.name == "Black" || preset.name == "White")
                    error = "Cannot overwrite internal backgrounds.";
                else if (adder.nameOrKeyTaken(preset))
                    error = "Background already defined.";
            }
        }
        if (!error.empty()) {
            // The first warning gives the reason, the second names the entry and its file; then
            // only this entry is dropped.
            logWarning(LogCategory::App, error);
            logWarning(LogCategory::App, fmt::format("Error while parsing the background definition '{:s}' in file '{:s}'.", preset.key, path_));
            continue;
        }
        adder.accept(std::move(preset), origin_);
    }
    return true;
}

// Follows the same pattern as the background section, including its return values, but tests for
// an empty key only after the colours have been read.
bool SurfacePresetSection::apply(const toml::table& root)
{
    const toml::node* node = root.at_path("Quorvin.Presets.Surface").node();
    if (node == nullptr) {
        logWarning(LogCategory::App, fmt::format("No surface preset definitions found in file '{:s}'.", path_));
        return false;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr || table->empty()) {
        logWarning(LogCategory::App, fmt::format("No surface preset definitions found in file '{:s}'.", path_));
        return true;
    }
    PresetAdder<SurfacePreset> adder(*target_);
    for (const auto& [tomlKey, value] : *table) {
        const toml::table* entry = value.as_table();
        if (entry == nullptr)
            continue;
        SurfacePreset preset;
        preset.key = std::string(tomlKey.str());
        const auto* name = entry->get_as<std::string>("Name");
        preset.name = name != nullptr ? name->get() : preset.key;
        const auto* isDefault = entry->get_as<bool>("Default");
        preset.isDefault = isDefault != nullptr && isDefault->get();
        // Integers are accepted next to floats because TOML treats `1` and `1.0` as different
        // types. Any other type leaves the preset's own alpha.
        if (const toml::node* alpha = entry->get("Alpha"); alpha != nullptr && (alpha->is_integer() || alpha->is_floating_point())) {
            const double a = alpha->is_integer() ? static_cast<double>(alpha->as_integer()->get()) : alpha->as_floating_point()->get();
            // 1.5 becomes 1 and -0.2 becomes 0. NaN needs its own case because `std::clamp` would
            // pass it through.
            preset.alpha = std::isnan(a) ? 1.0f : static_cast<float>(std::clamp(a, 0.0, 1.0));
        }
        std::string error;
        // The pairs hold pointers, so the loop writes straight into the preset. It stops at the
        // first colour that fails, which keeps that error text from being overwritten.
        for (const auto& [colorKey, color] : {std::pair{"PositiveColor", &preset.positiveColor},
                                              std::pair{"NegativeColor", &preset.negativeColor}}) {
            if (!error.empty())
                break;
            error = readPresetColor(*entry, colorKey, *color,
                fmt::format("No '{:s}' entry found for '{:s}' in file '{:s}'.", colorKey, preset.key, path_),
                fmt::format("'{:s}' could not be parsed for entry '{:s}' in file '{:s}'.", colorKey, preset.key, path_));
        }
        if (error.empty()) {
            if (preset.key.empty() || preset.name.empty())
                error = "Empty surface preset key or name.";
            else if (adder.nameOrKeyTaken(preset))
                error = "Surface style already defined.";
        }
        if (!error.empty()) {
            logWarning(LogCategory::App, error);
            logWarning(LogCategory::App, fmt::format("Error while parsing the preset definition '{:s}' in file '{:s}'.", preset.key, path_));
            continue;
        }
        adder.accept(std::move(preset), origin_);
    }
    return true;
}

// The result tells only whether a "Vulkan" table was found, not whether its values were accepted.
bool VulkanConfigSection::apply(const toml::table& root)
{
    const toml::table* table = root.get_as<toml::table>("Vulkan");
    if (table == nullptr) {
        logWarning(LogCategory::App, fmt::format("No Vulkan settings found in config file ('{:s}')!", "Vulkan.toml"));
        return false;
    }
    applyVulkanTable(*table);
    return true;
}

// Works on the section's own table, not the root. Each key is stored under the same spelling with
// "Vulkan." in front, and a key absent from the table leaves its variable as it is.
void applyVulkanTable(const toml::table& table)
{
    SettingsStore& store = settings();
    // A value the variable refuses leaves its default, without a message: the file only tunes.
    const auto set = [&store](const std::string& name, const CVarValue& value) {
        [[maybe_unused]] const CVarResult taken = store.setCVar(name, value);
    };
    // Has three outcomes: an absent key changes nothing, an integer is limited to 0 … `max`, and a
    // value of another type stores `otherType`. For "MaxExportWidth", 70000 gives 65535, -5 gives
    // 0 and a string gives 10000.
    const auto clampedInt = [&](std::string_view key, std::int64_t max, std::int32_t otherType) {
        const toml::node* node = table.get(key);
        if (node == nullptr)
            return;
        std::int32_t value = otherType;
        if (const auto* i = node->as_integer()) {
            // Taken as a 32-bit integer first, then limited.
            const auto v = static_cast<std::int32_t>(i->get());
            // The limits are compared in 64 bits to match `max`; the result fits 32 bits because
            // the largest limit passed below is 65535.
            value = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, max));
        }
        set(std::string("Vulkan.") + std::string(key), CVarValue(value));
    };
    clampedInt("AlphaBufferSize", 4096, 1024);
    clampedInt("MaxExportWidth", 65535, 10000);
    clampedInt("MaxExportHeight", 65535, 10000);
    clampedInt("FixIntelFloat16", 2, 1);
    // Handled apart from `clampedInt` because the rules differ: a value that is not an integer is
    // ignored, with no substitute stored.
    if (const toml::node* node = table.get("DeviceSelectionPolicy"); node != nullptr)
        if (const auto* i = node->as_integer()) {
            // Only the low byte counts, then it is capped at 6: 259 gives 3, 9 gives 6, and -1
            // becomes 255 and so 6, where `clampedInt` would give 0.
            const auto low = static_cast<std::uint8_t>(static_cast<std::uint64_t>(i->get()) & 0xFFu);
            set("Vulkan.DeviceSelectionPolicy", CVarValue(static_cast<std::int32_t>(std::min<int>(low, 6))));
        }
    for (const char* key : {"EnableAdaptiveResize", "EnableAtomic64", "EnableFloat16", "EnablePipelineCache",
                            "EnableRaytracing", "EnableThreadedCommandBufferRecording", "EnableValidationLayer",
                            "EnableVideoMemoryCheck", "FixAMDSwitchableGraphics", "FixIntelMesaAtomic64",
                            "ProbeVulkanLibrary", "WaitForPresent", "ShowTimings"}) {
        const toml::node* node = table.get(key);
        bool flag = false;
        // The variable is set only when `readTomlFlag` reports success, so a value it rejects
        // leaves the setting unchanged and does not store false.
        if (node != nullptr && readTomlFlag(*node, flag))
            set(std::string("Vulkan.") + key, CVarValue(flag));
    }
}
