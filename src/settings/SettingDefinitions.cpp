// The program's setting variables. The bond defaults 0.3, 0.6, 0.05 and 0.15 are kept
// as single-precision constants widened to double, as the settings pages compare
// against them; the load rounds what it stores to four decimals.
#include "settings/SettingDefinitions.h"

#include "base/ProgramVersion.h"     // kVersion*
#include "settings/SettingsAccessors.h"  // getSettingDouble, getSettingUInt64, setSettingDouble
#include "base/Logging.h"          // logWarning
#include "settings/SettingsStore.h"      // settings, defineCVar, validators

#include "settings/BondDeterminationSettings.h"  // Scene::BondDeterminationSettings

#include <fmt/format.h>

#include <cmath>

namespace {

// Defines the program's setting variables in groups and moves some of them between the settings
// file and the SettingsStore. Each definition goes through the shared store, either with
// defineOrWarn, which logs a refused definition, or with the store's own typed define calls. The
// update and bond groups are defined first and then loaded, because loading sets a variable that
// must already exist. Their save routines go the other way and write a default when a variable
// cannot be read. The bond table below drives defining, loading and saving, so those three agree
// on names, keys and defaults.
struct BondVariable
{
    const char* name;
    const char* key;
    float fallback;
};

// In the order of the settings keys.
constexpr BondVariable kBondVariables[] = {
    {"Bonds.Threshold", "Threshold", 0.3f},
    {"Bonds.MinDistance", "MinDistance", 0.6f},
    {"Bonds.MaxDistance", "MaxDistance", 4.5f},
    {"Bonds.BVTHydrogen", "BVTHydrogen", 0.5f},
    {"Bonds.BVTHydrogenBond", "BVTHydrogenBond", 0.05f},
    {"Bonds.BVTHydrogenBondAngle", "BVTHydrogenBondAngle", 120.0f},
    {"Bonds.BVTDative", "BVTDative", 0.15f},
    {"Bonds.BVTMetallophilic", "BVTMetallophilic", 0.25f},
};

// Turns a single-precision default into the short decimal that a user would type. 0.3f widens to
// about 0.3000000119, is scaled to 3000.000119, rounds to 3000 and comes back as 0.3. The cast to
// float gives the same result whether the caller passes 0.3 or 0.3f.
double roundedDefault(double fallback)
{
    double d = static_cast<double>(static_cast<float>(fallback));
    if (std::isfinite(d))
        d = std::round(d * 10000.0) / 10000.0;
    return d;
}

void defineOrWarn(CVar&& cvar)
{
    // The name is copied first because the variable is moved into registerCVar, after which
    // cvar.name can no longer be relied on for the warning.
    const std::string name = cvar.name;
    if (settings().registerCVar(std::move(cvar)) != CVarResult::Ok)
        warnCouldNotDefineCVar(name);
}

// Attaches the validator before registration, so the variable is never in the store without it. A
// null validator means that none is attached.
void defineWithValidator(std::string_view name, CVarValue value, CVarValidator validator)
{
    CVar cvar = defineCVar(name, std::move(value), "", 0);
    cvar.validator = validator;
    defineOrWarn(std::move(cvar));
}

// A missing variable or one of another kind gives the fallback silently, so a caller cannot tell a
// default from a set value.
float bondValue(std::string_view name, float fallback)
{
    const CVarGet<double> v = settings().getCVarDouble(name);
    return v.ok() ? static_cast<float>(v.value) : fallback;
}

} // namespace

void defineVersionCVars()
{
    SettingsStore& store = settings();
    // The check keeps a repeated call from registering the text variable a second time.
    if (!store.hasCVar("Quorvin.Version")) {
        defineOrWarn(defineCVar("Quorvin.Version", CVarValue(std::string(kVersionString)), "", kCVarReadOnly));
        // Fails only when the definition failed, which defineOrWarn has reported.
        [[maybe_unused]] const CVarResult stored =
            store.storeCVarValue("Quorvin.Version", CVarValue(std::string(kVersionString)));
    }
    store.defineIntCVar("Quorvin.VersionMajor", kVersionMajor, "", kCVarReadOnly);
    store.defineIntCVar("Quorvin.VersionMinor", kVersionMinor, "", kCVarReadOnly);
    store.defineIntCVar("Quorvin.VersionPatch", kVersionPatch, "", kCVarReadOnly);
}

void defineUpdateCVars()
{
    SettingsStore& store = settings();
    // The presence of LastCheck stands for both variables, so the two must always be defined
    // together.
    if (!store.hasCVar("Updates.LastCheck")) {
        defineOrWarn(defineCVar("Updates.LastCheck", CVarValue(std::uint64_t{0}), "", 0));
        defineOrWarn(defineCVar("Updates.Frequency", CVarValue(std::uint64_t{86400}), "", 0));
    }
    // This runs on every call, not just the first: the file's values replace what the variables
    // hold, and a change not yet written by saveUpdateSettings is lost.
    if (store.setCVar("Updates.LastCheck", CVarValue(getSettingUInt64(store, "Updates", "LastCheck", 0))) != CVarResult::Ok)
        warnCouldNotSetCVar("Updates.LastCheck");
    if (store.setCVar("Updates.Frequency", CVarValue(getSettingUInt64(store, "Updates", "Frequency", 86400))) != CVarResult::Ok)
        warnCouldNotSetCVar("Updates.Frequency");
}

void saveUpdateSettings()
{
    SettingsStore& store = settings();
    const CVarGet<std::uint64_t> last = store.getCVarUInt64("Updates.LastCheck");
    const CVarGet<std::uint64_t> frequency = store.getCVarUInt64("Updates.Frequency");
    // The fallbacks repeat the defaults of defineUpdateCVars and must change with them. Unchanged
    // values cost only a comparison, as the accessor skips equal text.
    setSettingUInt64(store, "Updates", "LastCheck", last.ok() ? last.value : 0);
    setSettingUInt64(store, "Updates", "Frequency", frequency.ok() ? frequency.value : 86400);
}

void defineViewDefaultCVars()
{
    // These colours have no alpha, so they pair ColorRgb with clampRgb01; the highlight colours
    // pair ColorRgba with clampRgba01.
    defineWithValidator("Default.View.BackgroundFirstColor", CVarValue(ColorRgb{0.8f, 0.8f, 0.8f}), clampRgb01);
    defineWithValidator("Default.View.BackgroundSecondColor", CVarValue(ColorRgb{0.545f, 0.565f, 0.58f}), clampRgb01);
    defineWithValidator("Default.View.BackgroundType", CVarValue(std::int32_t{5}), clampBackgroundType);
    defineWithValidator("Default.View.InitialStructure", CVarValue(std::int32_t{2}), clampInitialStructure);
    defineWithValidator("Default.View.CreateReferenceAxes", CVarValue(true), nullptr);
    defineWithValidator("Default.View.CreateUnitCellBox", CVarValue(false), nullptr);
    defineWithValidator("Default.View.CreateUnitCellLabels", CVarValue(false), nullptr);
    defineWithValidator("Default.View.CreateUnitCellVectors", CVarValue(false), nullptr);
    defineWithValidator("Default.View.ShowHydrogen", CVarValue(true), nullptr);
}

void defineHighlightCVars()
{
    // The fourth component is alpha: 0.5 leaves the selection colours half transparent, while the
    // hover and inspection colours below use only 0.05.
    defineWithValidator("Selections.FirstColor", CVarValue(ColorRgba{0.0f, 1.0f, 0.0f, 0.5f}), clampRgba01);
    defineWithValidator("Selections.SecondColor", CVarValue(ColorRgba{1.0f, 0.0f, 1.0f, 0.5f}), clampRgba01);
    defineWithValidator("Selections.Show", CVarValue(true), nullptr);
    defineWithValidator("Renderer.HoverEffectColor", CVarValue(ColorRgba{1.0f, 1.0f, 1.0f, 0.05f}), clampRgba01);
    defineWithValidator("Renderer.InspectionColor", CVarValue(ColorRgba{1.0f, 1.0f, 1.0f, 0.05f}), clampRgba01);
    defineWithValidator("Renderer.ShowHoverEffect", CVarValue(true), nullptr);
    defineWithValidator("Renderer.CrosshairColor", CVarValue(ColorRgba{0.25f, 0.25f, 0.25f, 0.67f}), clampRgba01);
    defineWithValidator("Renderer.ShowCrosshair", CVarValue(false), nullptr);
}

void defineVulkanCVars()
{
    SettingsStore& store = settings();
    // No validator is passed for this group, so this routine sets no range for the integers.
    store.defineIntCVar("Vulkan.AlphaBufferSize", 1024, "", 0);
    store.defineIntCVar("Vulkan.DeviceSelectionPolicy", 0, "", 0);
    store.defineBoolCVar("Vulkan.EnableAdaptiveResize", true, "");
    store.defineBoolCVar("Vulkan.EnableAtomic64", true, "");
    store.defineBoolCVar("Vulkan.EnableFloat16", true, "");
    store.defineBoolCVar("Vulkan.EnablePipelineCache", true, "");
    store.defineBoolCVar("Vulkan.EnableRaytracing", true, "");
    store.defineBoolCVar("Vulkan.EnableThreadedCommandBufferRecording", true, "");
    store.defineBoolCVar("Vulkan.EnableValidationLayer", false, "");
    store.defineBoolCVar("Vulkan.EnableVideoMemoryCheck", true, "");
    store.defineBoolCVar("Vulkan.FixAMDSwitchableGraphics", true, "");
    store.defineBoolCVar("Vulkan.FixIntelMesaAtomic64", true, "");
    // This is an integer among switches that are mostly Boolean, so it must be read and set as an
    // integer.
    store.defineIntCVar("Vulkan.FixIntelFloat16", 1, "", 0);
    store.defineBoolCVar("Vulkan.ProbeVulkanLibrary", true, "");
    store.defineBoolCVar("Vulkan.WaitForPresent", false, "");
    store.defineBoolCVar("Vulkan.ShowTimings", false, "");
    store.defineIntCVar("Vulkan.MaxExportWidth", 10000, "The maximum width in pixels for an image export.", 0);
    store.defineIntCVar("Vulkan.MaxExportHeight", 10000, "The maximum height in pixels for an image export.", 0);
}

// Defines all eight variables before loading any. They start with the widened float, such as
// 0.3000000119, and the load then replaces it with the file's value or the rounded 0.3. A later
// call skips the definitions but loads again, overwriting values that were not saved.
void defineBondCVars()
{
    SettingsStore& store = settings();
    if (!store.hasCVar("Bonds.Threshold"))
        for (const BondVariable& v : kBondVariables)
            store.defineDoubleCVar(v.name, static_cast<double>(v.fallback), "");
    for (const BondVariable& v : kBondVariables)
        loadBondsSetting(v.name, v.key, static_cast<double>(v.fallback));
}

void loadBondsSetting(std::string_view name, std::string_view key, double fallback)
{
    // Only the default is rounded here; a number in range from the file reaches the variable as it
    // was read.
    double value = getSettingDouble(settings(), "Bonds", key, roundedDefault(fallback));
    // Bond rules are lengths, valence fractions and an angle: none is negative, and the angle
    // is at most a straight one. Anything else in the file is damage, not a choice.
    const double maximum = key == "BVTHydrogenBondAngle" ? 180.0 : 1000.0;
    // Both limits are allowed: an angle of 180 is kept, while 180.5 is logged and replaced by 120.
    // NaN would pass both comparisons, but getSettingDouble has already exchanged it for the
    // default.
    if (value < 0.0 || value > maximum) {
        logWarning(LogCategory::App, fmt::format("The setting 'Bonds/{:s}' has the value {}, which is out of range; the default {} is "
                                  "used.",
                                  key, value, roundedDefault(fallback)));
        // The file still holds the rejected number until saveBondSetting writes the variable back.
        value = roundedDefault(fallback);
    }
    if (settings().setCVar(name, CVarValue(value)) != CVarResult::Ok)
        warnCouldNotSetCVar(name);
}

void saveBondSetting(std::string_view name, std::string_view key, double fallback)
{
    const CVarGet<double> v = settings().getCVarDouble(name);
    // Writing the rounded default keeps the text at 0.3 rather than the long widened form. An
    // unchanged value does not mark the settings as changed, which matters because this save runs
    // on every pass of the window loop.
    setSettingDouble(settings(), "Bonds", key, v.ok() ? v.value : roundedDefault(fallback));
}

void saveBondSettings()
{
    for (const BondVariable& v : kBondVariables)
        saveBondSetting(v.name, v.key, static_cast<double>(v.fallback));
}

// Fills the eight thresholds in the caller's record and returns that same record, so the call can
// be used inside an expression. The fallbacks repeat kBondVariables and must be changed together
// with it. Narrowing a loaded 0.3 gives exactly 0.3f, so rounding at load does not alter the float
// seen here.
Scene::BondDeterminationSettings& readBondDeterminationSettings(Scene::BondDeterminationSettings& out)
{
    out.thrCov = bondValue("Bonds.Threshold", 0.3f);
    out.minDist = bondValue("Bonds.MinDistance", 0.6f);
    out.maxDist = bondValue("Bonds.MaxDistance", 4.5f);
    out.thrDative = bondValue("Bonds.BVTDative", 0.15f);
    out.thrHydrogen = bondValue("Bonds.BVTHydrogen", 0.5f);
    out.thrHBond = bondValue("Bonds.BVTHydrogenBond", 0.05f);
    out.thrHBondAngle = bondValue("Bonds.BVTHydrogenBondAngle", 120.0f);
    out.thrMetallophilic = bondValue("Bonds.BVTMetallophilic", 0.25f);
    return out;
}
