// Keys are addressed as "group/key" rather than through beginGroup, so no accessor
// depends on or leaves behind the QSettings object's group state.
#include "settings/SettingsAccessors.h"

#include "base/Logging.h"          // logWarning
#include "settings/SettingsSaving.h"  // noteSettingsChanged
#include "settings/SettingsStore.h"  // SettingsStore, settings

#include <QColor>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>        // std::isfinite, std::fabs
#include <limits>       // the range of a float
#include <type_traits>  // std::is_floating_point_v

namespace {

// Reads and writes single keys of the shared QSettings object and converts between its variants
// and the program's types. A getter fetches a variant through readValue, then converts it, falling
// back to the caller's default; numbers take the stricter path through numberOr. A setter builds a
// variant and hands it to writeValue, which stores it and reports a change only if the text
// differs. Access to the file object happens under one recursive mutex. The overloads without a
// store forward to the same functions with the settings() singleton.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Group "Bonds" and key "Threshold" give "Bonds/Threshold". QSettings takes the slash as the group
// separator, so a slash inside a key would address a subgroup.
QString keyPath(std::string_view group, std::string_view key)
{
    QString path = fromUtf8(group);
    path += QLatin1Char('/');
    path += fromUtf8(key);
    return path;
}

QVariant readValue(SettingsStore& store, std::string_view group, std::string_view key)
{
    // The lock covers only the lookup. The variant is returned by value, so conversion and logging
    // happen after the lock is released. An absent key gives an invalid variant, which callers
    // test with isValid.
    std::lock_guard lock(settingsFileMutex());
    return store.settingsFile().value(keyPath(group, key));
}

void writeValue(SettingsStore& store, std::string_view group, std::string_view key, const QVariant& value)
{
    // One lock spans the comparison and the write, so no other thread using this mutex can change
    // the key in between.
    std::lock_guard lock(settingsFileMutex());
    QSettings& file = store.settingsFile();
    // The contains test matters for empty text: an absent key also reads as empty text, and
    // without the test a first empty value would never be stored.
    const QString path = keyPath(group, key);
    // The file keeps no types: a value equal to the stored one as text changes nothing.
    if (file.contains(path) && file.value(path).toString() == value.toString())
        return;
    file.setValue(path, value);
    // Reached only after a real change, and still under the file mutex, so the called function
    // must not wait for a thread that needs this mutex.
    noteSettingsChanged();
}

// An absent key and a text that Qt cannot parse both end as an invalid colour, so the colour
// getters need a single check for their fallback.
QColor readColor(SettingsStore& store, std::string_view group, std::string_view key)
{
    const QVariant v = readValue(store, group, key);
    if (!v.isValid())
        return QColor();
    return QColor(v.toString());
}

// A stored value that is no number of the kind asked for, or no finite one, counts as
// missing: the default is used and the log says so, so that a hand-edited or damaged file
// never feeds NaN or garbage to the program.
void logRejectedValue(std::string_view group, std::string_view key, const QVariant& v, const std::string& fallback)
{
    logWarning(LogCategory::App, fmt::format("The setting '{:s}/{:s}' has the value '{:s}', which is not a valid number; the default "
                              "{:s} is used.",
                              group, key, v.toString().toStdString(), fallback));
}

// Separates three cases: an absent key gives the default silently, a bad value gives the default
// with a warning, and a good one is returned. A stored "abc" therefore yields the default, not 0.
// The convert function must report success through its second argument.
template <class T, class Convert>
T numberOr(std::string_view group, std::string_view key, const QVariant& v, T fallback, Convert convert)
{
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const T value = convert(v, ok);
    // Qt parses texts such as "nan" and "inf" successfully as doubles, so success alone does not
    // prove that the number is usable.
    if constexpr (std::is_floating_point_v<T>)
        ok = ok && std::isfinite(value);
    if (ok)
        return value;
    logRejectedValue(group, key, v, fmt::format("{}", fallback));
    return fallback;
}

} // namespace

std::recursive_mutex& settingsFileMutex()
{
    // A local static is built on first use, and the language makes that construction thread-safe,
    // so the mutex is ready however early a caller needs it.
    static std::recursive_mutex mutex;
    return mutex;
}

std::int32_t getSettingInt(SettingsStore& store, std::string_view group, std::string_view key, std::int32_t fallback)
{
    return numberOr<std::int32_t>(group, key, readValue(store, group, key), fallback,
                                  [](const QVariant& v, bool& ok) { return v.toInt(&ok); });
}

std::uint64_t getSettingUInt64(SettingsStore& store, std::string_view group, std::string_view key, std::uint64_t fallback)
{
    return numberOr<std::uint64_t>(group, key, readValue(store, group, key), fallback,
                                   [](const QVariant& v, bool& ok) { return v.toULongLong(&ok); });
}

float getSettingFloat(SettingsStore& store, std::string_view group, std::string_view key, float fallback)
{
    return numberOr<float>(group, key, readValue(store, group, key), fallback, [](const QVariant& v, bool& ok) {
        const double d = v.toDouble(&ok);
        // The range is tested on the double: a stored 1e39 is a valid double but lies above the
        // largest float, about 3.4e38, so it counts as rejected and the default is used.
        ok = ok && std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
        return static_cast<float>(d);
    });
}

double getSettingDouble(SettingsStore& store, std::string_view group, std::string_view key, double fallback)
{
    return numberOr<double>(group, key, readValue(store, group, key), fallback,
                            [](const QVariant& v, bool& ok) { return v.toDouble(&ok); });
}

bool getSettingBool(SettingsStore& store, std::string_view group, std::string_view key, bool fallback)
{
    const QVariant v = readValue(store, group, key);
    // Qt reads empty text, "0" and "false" as false and other text as true, so a hand-written "no"
    // switches the setting on. No warning is logged here, unlike for numbers.
    return v.isValid() ? v.toBool() : fallback;
}

std::string getSettingString(SettingsStore& store, std::string_view group, std::string_view key, std::string_view fallback)
{
    const QVariant v = readValue(store, group, key);
    // A key that is present but empty gives an empty string; the fallback is only for an absent
    // key.
    return v.isValid() ? v.toString().toStdString() : std::string(fallback);
}

ColorRgba getSettingColor(SettingsStore& store, std::string_view group, std::string_view key, ColorRgba fallback)
{
    const QColor c = readColor(store, group, key);
    if (!c.isValid())
        return fallback;
    // The text holds eight bits per channel, so a colour does not come back exactly: 0.5 is stored
    // as 80 hexadecimal and reads as 128/255, about 0.502.
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}

ColorRgb getSettingColorRgb(SettingsStore& store, std::string_view group, std::string_view key, ColorRgb fallback)
{
    const QColor c = readColor(store, group, key);
    if (!c.isValid())
        return fallback;
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF())};
}

void setSettingInt(SettingsStore& store, std::string_view group, std::string_view key, std::int32_t value)
{
    writeValue(store, group, key, QVariant(value));
}

void setSettingUInt64(SettingsStore& store, std::string_view group, std::string_view key, std::uint64_t value)
{
    // The cast picks one QVariant constructor; on platforms where std::uint64_t is unsigned long
    // the call could otherwise be ambiguous.
    writeValue(store, group, key, QVariant(static_cast<qulonglong>(value)));
}

void setSettingFloat(SettingsStore& store, std::string_view group, std::string_view key, float value)
{
    // Widening is exact, so the value narrows back to the same float on reading. The stored text
    // shows the widened digits: 0.8f is written as 0.800000011920929.
    writeValue(store, group, key, QVariant(static_cast<double>(value)));
}

void setSettingDouble(SettingsStore& store, std::string_view group, std::string_view key, double value)
{
    writeValue(store, group, key, QVariant(value));
}

void setSettingBool(SettingsStore& store, std::string_view group, std::string_view key, bool value)
{
    // The text is "true" or "false", so a hand-written "1" differs from "true" and is rewritten on
    // the next save.
    writeValue(store, group, key, QVariant(value));
}

void setSettingString(SettingsStore& store, std::string_view group, std::string_view key, std::string_view value)
{
    writeValue(store, group, key, QVariant(fromUtf8(value)));
}

void setSettingColor(SettingsStore& store, std::string_view group, std::string_view key, ColorRgba value)
{
    // Channels are clamped because fromRgbF expects 0 to 1. In the name alpha comes first: red 0,
    // green 1, blue 0 with alpha 0.5 becomes "#8000ff00".
    const auto c = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    writeValue(store, group, key, QColor::fromRgbF(c(value.r), c(value.g), c(value.b), c(value.a)).name(QColor::HexArgb));
}

void setSettingColorRgb(SettingsStore& store, std::string_view group, std::string_view key, ColorRgb value)
{
    const auto c = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    writeValue(store, group, key, QColor::fromRgbF(c(value.r), c(value.g), c(value.b)).name(QColor::HexRgb));
}

// The overloads without a store add no behaviour of their own; changes to conversion or fallback
// belong in the versions that take one.
std::int32_t getSettingInt(std::string_view group, std::string_view key, std::int32_t fallback) { return getSettingInt(settings(), group, key, fallback); }
std::uint64_t getSettingUInt64(std::string_view group, std::string_view key, std::uint64_t fallback) { return getSettingUInt64(settings(), group, key, fallback); }
float getSettingFloat(std::string_view group, std::string_view key, float fallback) { return getSettingFloat(settings(), group, key, fallback); }
double getSettingDouble(std::string_view group, std::string_view key, double fallback) { return getSettingDouble(settings(), group, key, fallback); }
bool getSettingBool(std::string_view group, std::string_view key, bool fallback) { return getSettingBool(settings(), group, key, fallback); }
std::string getSettingString(std::string_view group, std::string_view key, std::string_view fallback) { return getSettingString(settings(), group, key, fallback); }
void setSettingInt(std::string_view group, std::string_view key, std::int32_t value) { setSettingInt(settings(), group, key, value); }
void setSettingUInt64(std::string_view group, std::string_view key, std::uint64_t value) { setSettingUInt64(settings(), group, key, value); }
void setSettingFloat(std::string_view group, std::string_view key, float value) { setSettingFloat(settings(), group, key, value); }
void setSettingDouble(std::string_view group, std::string_view key, double value) { setSettingDouble(settings(), group, key, value); }
void setSettingBool(std::string_view group, std::string_view key, bool value) { setSettingBool(settings(), group, key, value); }
void setSettingString(std::string_view group, std::string_view key, std::string_view value) { setSettingString(settings(), group, key, value); }

std::vector<std::string> settingGroupKeys(SettingsStore& store, std::string_view group)
{
    std::lock_guard lock(settingsFileMutex());
    QSettings& file = store.settingsFile();
    // While the group is open, every path on this object is relative to it. The lock must
    // therefore last until endGroup, or another thread's "group/key" would resolve inside this
    // group.
    file.beginGroup(fromUtf8(group));
    const QStringList keys = file.childKeys();
    file.endGroup();
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(keys.size()));
    for (const QString& key : keys)
        out.push_back(key.toStdString());
    return out;
}

void removeSettingGroup(SettingsStore& store, std::string_view group)
{
    std::lock_guard lock(settingsFileMutex());
    QSettings& file = store.settingsFile();
    file.beginGroup(fromUtf8(group));
    // Looking first avoids reporting a change when the group has no direct keys.
    const bool any = !file.childKeys().isEmpty();
    file.endGroup();
    if (!any)
        return;
    // The group is closed by now, so the name is resolved from the root. QSettings removes the
    // group with everything below it, subgroups included.
    file.remove(fromUtf8(group));
    noteSettingsChanged();
}
