// Per-element overrides and the "Radii.toml" radii.
#include "settings/atomic/AtomicData.h"

#include "base/AppDirectories.h"     // appDirectories
#include "base/FileTaskPool.h"       // FileTaskPool, FileContent
#include "settings/atomic/ElementTable.h"       // elementRow, elementNumberFromSymbol
#include "settings/IntegerParsing.h"     // parseInt32
#include "settings/SettingsAccessors.h"  // getSettingColorRgb, settingGroupKeys, …
#include "base/Logging.h"        // logWarning
#include "settings/SettingsStore.h"      // settings
#include "kernel/crystal/PlausibleValues.h" // boundedAtomRadius, kMaxAtomRadius

#include <fmt/format.h>
#include "settings/toml/Toml.h"       // toml::parse, toml::table

#include <cmath>
#include <limits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The element a "Radii.toml" key names: a symbol, "q" for element 0, or a number 0 … 118.
std::optional<std::uint8_t> elementOfRadiiKey(std::string_view key)
{
    // A result of 0 means that the text is no symbol, which is why element 0 needs its own
    // spelling below.
    if (const std::uint8_t z = elementNumberFromSymbol(key); z != 0)
        return z;
    if (key.size() == 1 && (key[0] == 'q' || key[0] == 'Q'))
        return 0;
    std::int32_t n = 0;
    // The range test comes before the narrowing to a byte: "26" gives 26, while "119" and "-1"
    // name no element.
    if (parseInt32(key, n) && n >= 0 && n <= 118)
        return static_cast<std::uint8_t>(n);
    return std::nullopt;
}

// Replaces the map from one table of the file. The caller must hold the exclusive lock, since the
// map is changed in place.
void readRadiusTable(const toml::table& root, std::string_view path, std::unordered_map<std::uint8_t, double>& map)
{
    // Without such a table the map keeps what it had; clearing starts once the table is known to
    // exist, so a present but empty table does empty the map.
    const toml::table* table = root.at_path(path).as_table();
    if (table == nullptr)
        return;
    clearElementMap(map);
    for (const auto& [key, node] : *table) {
        const auto* value = node.as_floating_point();  // an integer such as 2 is not taken
        if (value == nullptr)
            continue;
        const double v = value->get();
        // TOML can express inf and nan, so both are dropped here along with zero and negative
        // radii; the element then falls back to the built-in table.
        if (!std::isfinite(v) || !(v > 0.0))
            continue;
        // Several keys can name one element, such as its symbol and its number; the one visited
        // last wins.
        if (const auto z = elementOfRadiiKey(key.str()))
            map[*z] = v;
    }
}

// The element a settings key names: a symbol, or exactly "Q" for element 0.
std::optional<std::uint8_t> elementOfSettingsKey(const std::string& key)
{
    if (const std::uint8_t z = elementNumberFromSymbol(key); z != 0)
        return z;
    if (key == "Q")
        return 0;
    // The callers skip the key after this warning, so one misspelt entry does not stop the rest of
    // the group from loading.
    logWarning(LogCategory::App, fmt::format("Unknown element type '{:s}'.", key));
    return std::nullopt;
}

} // namespace

// The result is a copy, so it stays valid after the lock is released and the maps are replaced.
// The other lookups work the same way.
ColorRgba AtomicData::atomColor(std::uint8_t element) const
{
    std::shared_lock guard(lock);
    const auto it = colorOverrides_.find(element);
    return it != colorOverrides_.end() ? it->second : elementRow(element).color();
}

double AtomicData::atomRadius(std::uint8_t element) const
{
    std::shared_lock guard(lock);
    const auto it = radiusOverrides_.find(element);
    return it != radiusOverrides_.end() ? it->second : defaultDisplayRadius(element);
}

double AtomicData::vdwRadius(std::uint8_t element) const
{
    std::shared_lock guard(lock);
    const auto it = vdwRadii_.find(element);
    return it != vdwRadii_.end() ? it->second : static_cast<double>(elementRow(element).vdwRadius);
}

double AtomicData::covalentRadius(std::uint8_t element) const
{
    std::shared_lock guard(lock);
    const auto it = covalentRadii_.find(element);
    return it != covalentRadii_.end() ? it->second : static_cast<double>(elementRow(element).covalentRadius);
}

double AtomicData::atomicMass(std::uint8_t element)
{
    return static_cast<double>(elementRow(element).mass);
}

// Masking with 127 keeps the index within 0 … 127, so 129 is treated as 1 and gives 0.2. For the
// other elements a table radius of 1.5 becomes 0.3. No lock is needed, as none of the changeable
// maps is read.
double AtomicData::defaultDisplayRadius(std::uint8_t element)
{
    const unsigned z = element & 127u;
    if (z == 0)
        return 0.1;
    if (z == 1)
        return 0.2;
    return 0.2 * static_cast<double>(elementRow(z).vdwRadius);
}

std::unordered_map<std::uint8_t, ColorRgba> AtomicData::colorOverrides() const
{
    std::shared_lock guard(lock);
    return colorOverrides_;
}

std::unordered_map<std::uint8_t, double> AtomicData::radiusOverrides() const
{
    std::shared_lock guard(lock);
    return radiusOverrides_;
}

// An element whose flag is unset loses its override and returns to the default colour or radius,
// so the caller must pass the full wanted state, not just the changes.
void AtomicData::replaceOverrides(const std::array<Override, 128>& overrides)
{
    {
        // This lock must end before the save below: saving copies the maps under a shared lock on
        // the same mutex, which this thread cannot take while it holds the exclusive one.
        std::unique_lock guard(lock);
        clearElementMap(colorOverrides_);
        for (std::size_t z = 0; z < overrides.size(); ++z)
            if (overrides[z].hasColor)
                colorOverrides_[static_cast<std::uint8_t>(z)] = {overrides[z].color.r, overrides[z].color.g,
                                                                 overrides[z].color.b, 1.0f};
        clearElementMap(radiusOverrides_);
        for (std::size_t z = 0; z < overrides.size(); ++z)
            if (overrides[z].hasRadius)   // the page takes a design file's radii as they are: bounded here
                radiusOverrides_[static_cast<std::uint8_t>(z)] = boundedAtomRadius(overrides[z].radius);
    }
    saveAtomOverrides(*this);
}

void AtomicData::loadRadiiFromToml(std::string_view bytes)
{
    toml::parse_result parsed = toml::parse(bytes);
    if (!parsed)
        return;  // an unreadable file leaves the table values, without a message
    // Parsing is done before the lock is taken, so lookups in other threads wait just for the maps
    // to be filled.
    std::unique_lock guard(lock);
    readRadiusTable(parsed.table(), "Quorvin.AtomicData.vdWRadii", vdwRadii_);
    readRadiusTable(parsed.table(), "Quorvin.AtomicData.CovalentRadii", covalentRadii_);
}

// Collects both groups in local maps first, so no lookup is blocked while the settings are read,
// and then swaps them in together. Overrides held before are dropped, even when a group is empty.
void AtomicData::loadOverridesFromSettings()
{
    SettingsStore& store = settings();
    std::unordered_map<std::uint8_t, ColorRgba> colors;
    colors.reserve(128);
    for (const std::string& key : settingGroupKeys(store, "AtomColors")) {
        const auto z = elementOfSettingsKey(key);
        if (!z)
            continue;
        // The table colour serves as the fallback for a value that the accessor cannot deliver.
        const ColorRgba table = elementRow(*z).color();
        const ColorRgb c = getSettingColorRgb(store, "AtomColors", key, {table.r, table.g, table.b});
        colors[*z] = {c.r, c.g, c.b, 1.0f};
    }
    std::unordered_map<std::uint8_t, double> radii;
    radii.reserve(128);
    for (const std::string& key : settingGroupKeys(store, "AtomRadii")) {
        const auto z = elementOfSettingsKey(key);
        if (!z)
            continue;
        // The file is the user's to edit: a radius beyond what the atom's properties accept is
        // brought into range here, where it comes in, so that no structure or document holds it.
        const double radius = getSettingDouble(store, "AtomRadii", key, defaultDisplayRadius(*z));
        radii[*z] = boundedAtomRadius(radius);
        // Written as a negated range test so that a NaN, which fails every comparison, is reported
        // too.
        if (!(radius >= 0.0 && radius <= kMaxAtomRadius))
            logWarning(LogCategory::App, fmt::format("The radius {:g} of '{:s}' in the settings group \"AtomRadii\" is "
                                                     "out of range (0 to {:g} Å): {:g} Å is used.",
                                                     radius, key, kMaxAtomRadius, radii[*z]));
    }
    std::unique_lock guard(lock);
    colorOverrides_ = std::move(colors);
    radiusOverrides_ = std::move(radii);
}

AtomicData& atomicData()
{
    static AtomicData data;
    return data;
}

void loadRadii(AtomicData& data, FileTaskPool& pool)
{
    std::string path = "Radii.toml";
    // A result of 0 means found, and the path then holds the resolved location. Without a file the
    // radii of the built-in table stay in use.
    if (appDirectories().resolve(path, DirectoryKind::Config, LookupMode::UserThenProgram) == 0) {
        // The pre-scan prefetched the file into the pool; take and drop its bytes there.
        const FileContent& content = pool.contentOf(path);
        // The view refers to bytes owned by the pool, so the release has to come after the
        // parsing.
        data.loadRadiiFromToml(std::string_view(content.data.data(), content.data.size()));
        pool.release(path);
    }
    data.loadOverridesFromSettings();
}

void saveAtomOverrides(const AtomicData& data)
{
    SettingsStore& store = settings();
    // The copies are taken before the settings lock, so the lock of the element data is never held
    // while waiting for the settings file.
    const auto colors = data.colorOverrides();
    const auto radii = data.radiusOverrides();
    std::lock_guard fileLock(settingsFileMutex());
    // Setting keys alone would leave behind those of elements that no longer have an override, and
    // they would return at the next start; hence each group is removed and written anew.
    removeSettingGroup(store, "AtomColors");
    for (const auto& [z, c] : colors)
        setSettingColorRgb(store, "AtomColors", elementSymbol(z), {c.r, c.g, c.b});
    removeSettingGroup(store, "AtomRadii");
    for (const auto& [z, r] : radii)
        setSettingDouble(store, "AtomRadii", elementSymbol(z), r);
}
