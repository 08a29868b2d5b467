/*
 * Carries values between the settings file and the in-memory setting variables, in both
 * directions. A load asks the file for each key, passing the value in the variable's definition as
 * the fallback, and puts the result into the variable; a save reads the variable and writes it
 * under the same group and key. The loads warn and go on when a variable refuses a value, while
 * the saves end the process when a variable cannot be read. Restoring the window placement
 * bypasses the variables and works from the settings file alone.
 */
#include "settings/ViewDefaults.h"

#include "settings/SettingsAccessors.h"  // get/setSetting*
#include "base/Logging.h"          // logWarning
#include "settings/SettingsStore.h"      // settings, warnCouldNotSetCVar

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <fmt/format.h>

#include <cstdlib>  // std::abort

namespace {

// Unwraps a variable for the two save functions, so that a failed read cannot put a made-up value
// into the settings file.
template <class T>
T requireValue(CVarGet<T> got)
{
    if (!got.ok())
        std::abort();  // every mirrored variable exists from start-up on: a miss is a programming error
    return got.value;
}

// A refused value costs a warning and leaves the remaining keys of the load to be handled.
void setOrWarn(std::string_view name, const CVarValue& value)
{
    if (settings().setCVar(name, value) != CVarResult::Ok)
        warnCouldNotSetCVar(name);
}

// The pointer refers into the local copy of the definition, so the colour is returned by value. An
// unknown name or a variable of another type gives a default-constructed colour.
ColorRgb defaultRgb(std::string_view name)
{
    const std::optional<CVar> def = settings().cvarDefinition(name);
    const ColorRgb* c = def ? def->value.asRgb() : nullptr;
    return c != nullptr ? *c : ColorRgb{};
}

ColorRgba defaultRgba(std::string_view name)
{
    const std::optional<CVar> def = settings().cvarDefinition(name);
    const ColorRgba* c = def ? def->value.asRgba() : nullptr;
    return c != nullptr ? *c : ColorRgba{};
}

std::int32_t defaultInt(std::string_view name)
{
    const std::optional<CVar> def = settings().cvarDefinition(name);
    const std::int32_t* v = def ? def->value.asInt32() : nullptr;
    return v != nullptr ? *v : 0;
}

bool defaultBool(std::string_view name)
{
    const std::optional<CVar> def = settings().cvarDefinition(name);
    const bool* v = def ? def->value.asBool() : nullptr;
    return v != nullptr && *v;
}

// Ties one variable to its place in the settings file. The load and the save walk the same rows,
// so a new row is enough to have a variable handled both ways.
struct Mirrored
{
    const char* name;
    const char* group;
    const char* key;
};

// Pairs of variable name and settings key; the group is "DefaultView" for all of them.
constexpr const char* kViewBools[][2] = {
    {"Default.View.CreateReferenceAxes", "CreateReferenceAxes"},
    {"Default.View.CreateUnitCellBox", "CreateUnitCellBox"},
    {"Default.View.CreateUnitCellVectors", "CreateUnitCellVectors"},
    {"Default.View.CreateUnitCellLabels", "CreateUnitCellLabels"},
    {"Default.View.ShowHydrogen", "ShowHydrogen"},
};

// In the order of the load and the save.
constexpr Mirrored kHighlights[] = {
    {"Selections.FirstColor", "Selection", "FirstColor"},
    {"Selections.SecondColor", "Selection", "SecondColor"},
    {"Selections.Show", "Selection", "Show"},
    {"Renderer.ShowHoverEffect", "Renderer", "ShowHoverEffect"},
    {"Renderer.HoverEffectColor", "Renderer", "HoverEffectColor"},
    {"Renderer.InspectionColor", "Renderer", "InspectionColor"},
    {"Renderer.ShowCrosshair", "Renderer", "ShowCrosshair"},
    {"Renderer.CrosshairColor", "Renderer", "CrosshairColor"},
};

// The name's ending decides the value type: "Renderer.HoverEffectColor" is handled as a colour
// with alpha, "Renderer.ShowHoverEffect" as a bool. A row added to kHighlights must keep to this,
// or the wrong accessor is used for it.
bool isColorVariable(std::string_view name)
{
    return name.ends_with("Color");
}

} // namespace

void loadViewDefaults()
{
    SettingsStore& store = settings();
    constexpr const char* group = "DefaultView";
    for (const char* key : {"BackgroundFirstColor", "BackgroundSecondColor"}) {
        const std::string name = std::string("Default.View.") + key;
        setOrWarn(name, CVarValue(getSettingColorRgb(store, group, key, defaultRgb(name))));
    }
    // The variable name is the prefix plus the key, so "BackgroundType" belongs to
    // "Default.View.BackgroundType"; a key added here needs a variable named that way, and an
    // entry in the save as well.
    for (const char* key : {"BackgroundType", "InitialStructure"}) {
        const std::string name = std::string("Default.View.") + key;
        setOrWarn(name, CVarValue(getSettingInt(store, group, key, defaultInt(name))));
    }
    for (const auto& entry : kViewBools)
        setOrWarn(entry[0], CVarValue(getSettingBool(store, group, entry[1], defaultBool(entry[0]))));
}

void saveViewDefaults()
{
    SettingsStore& store = settings();
    constexpr const char* group = "DefaultView";
    for (const char* key : {"BackgroundFirstColor", "BackgroundSecondColor"})
        setSettingColorRgb(store, group, key, requireValue(store.getCVarRgb(std::string("Default.View.") + key)));
    for (const char* key : {"BackgroundType", "InitialStructure"})
        setSettingInt(store, group, key, requireValue(store.getCVarInt(std::string("Default.View.") + key)));
    for (const auto& entry : kViewBools)
        setSettingBool(store, group, entry[1], requireValue(store.getCVarBool(entry[0])));
}

void loadHighlightSettings()
{
    SettingsStore& store = settings();
    for (const Mirrored& m : kHighlights) {
        if (isColorVariable(m.name))
            setOrWarn(m.name, CVarValue(getSettingColor(store, m.group, m.key, defaultRgba(m.name))));
        else
            setOrWarn(m.name, CVarValue(getSettingBool(store, m.group, m.key, defaultBool(m.name))));
    }
}

void saveHighlightSettings()
{
    SettingsStore& store = settings();
    for (const Mirrored& m : kHighlights) {
        if (isColorVariable(m.name))
            setSettingColor(store, m.group, m.key, requireValue(store.getCVarRgba(m.name)));
        else
            setSettingBool(store, m.group, m.key, requireValue(store.getCVarBool(m.name)));
    }
}

// Unlike the saves, this tolerates a variable that cannot be read: each of the three has its own
// fallback, so one miss does not discard the other two.
BackgroundRecord getDefaultBackground()
{
    SettingsStore& store = settings();
    BackgroundRecord record;
    const CVarGet<ColorRgb> first = store.getCVarRgb("Default.View.BackgroundFirstColor");
    const CVarGet<ColorRgb> second = store.getCVarRgb("Default.View.BackgroundSecondColor");
    const CVarGet<std::int32_t> type = store.getCVarInt("Default.View.BackgroundType");
    const ColorRgb a = first.ok() ? first.value : ColorRgb{0.8f, 0.8f, 0.8f};
    const ColorRgb b = second.ok() ? second.value : ColorRgb{0.545f, 0.565f, 0.58f};
    record.firstColor = {a.r, a.g, a.b, 1.0f};
    record.secondColor = {b.r, b.g, b.b, 1.0f};
    record.type = static_cast<std::uint8_t>(type.ok() ? type.value : 5);
    return record;
}

void restoreMainWindowGeometry(QWindow& window)
{
    SettingsStore& store = settings();
    const QString screenName = QString::fromStdString(getSettingString(store, "MainWindow", "Screen", {}));
    if (!screenName.isEmpty())
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == screenName) {
                // The screen is matched by name. If no connected screen has the stored name, the
                // window stays on the screen it has.
                window.setScreen(screen);
                break;
            }
    QVariant stored;
    {
        // The lock covers just the read of the shared settings file object; the checks below work
        // on the copy.
        std::lock_guard lock(settingsFileMutex());
        stored = store.settingsFile().value(QStringLiteral("MainWindow/Geometry"));
    }
    if (!stored.isValid())
        return;
    // A stored value that is not a rectangle converts to an empty one, which the validity test
    // rejects along with zero or negative sizes.
    const QRect geometry = stored.toRect();
    if (!geometry.isValid())
        return;
    // Only a geometry that fits on a screen is taken: a larger one (a damaged file, a screen
    // that has gone) could leave no swapchain to be made, and every later start would fail.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        // Overlapping is enough for the position, but the size must fit whole. With 1920x1040
        // available at the origin, 1600x900 at x = 1800 is taken, the same size at x = 5000 is
        // not, and 2560x1400 is refused wherever it lies.
        if (available.intersects(geometry) && geometry.width() <= available.width() &&
            geometry.height() <= available.height()) {
            window.setGeometry(geometry);
            return;
        }
    }
    // Reached when every screen refused the geometry. A screen chosen above by name stays set.
    logWarning(LogCategory::App, fmt::format("The saved window geometry {:d}x{:d}+{:d}+{:d} fits no screen; the default size is used.",
                              geometry.width(), geometry.height(), geometry.x(), geometry.y()));
}
