// The renderer settings record: construction with defaults, the start-up load and the
// shutdown save.
#include "settings/RendererSettings.h"

#include "base/AppDirectories.h"     // appDirectories
#include "base/FileTaskPool.h"       // FileTaskPool
#include "settings/atomic/AtomicData.h"         // atomicData, saveAtomOverrides
#include "settings/atomic/BondDesignRules.h"    // saveBondDesignsAtShutdown
#include "settings/atomic/BvsParameterRegistry.h" // saveBvsParametersAtShutdown
#include "settings/SettingDefinitions.h" // define*CVars, saveBondSettings
#include "settings/SettingsAccessors.h"  // get/setSetting*
#include "base/Logging.h"        // logWarning
#include "settings/SettingsSaving.h"     // saveSettingsNow
#include "settings/SettingsStore.h"      // settings

#include <QSettings>                     // the flush of the settings file
#include "settings/ViewDefaults.h"       // loadViewDefaults, saveViewDefaults, highlight settings

#include <fmt/format.h>
#include "settings/toml/Toml.h"       // toml::parse, toml::table

#include <algorithm>
#include <atomic>   // the noted change
#include <chrono>   // at most one write a second
#include <mutex>
#include <cmath>

namespace {

// Ties a feature to its settings group and key. Load and save walk the same table, so a feature
// listed there is both read and written; `fallback` is the state used when the file has no entry.
struct FeatureKey
{
    RendererFeature id;
    const char* group;
    const char* key;
    bool fallback;
};

// In the order of the load and the save.
constexpr FeatureKey kFeatureKeys[] = {
    {RendererFeature::Lighting, "Renderer", "Lighting", true},
    {RendererFeature::Fxaa, "Renderer", "FXAA", true},
    {RendererFeature::Wireframe, "Renderer", "Wireframe", false},
    {RendererFeature::FaceCulling, "Renderer", "FaceCulling", true},
    {RendererFeature::Lod, "Renderer", "LOD", true},
    {RendererFeature::Notifications, "Renderer", "Notifications", true},
    {RendererFeature::DimInactive, "Renderer", "DimInactive", false},
    {RendererFeature::RenderOnDemand, "Renderer", "RenderOnDemand", true},
    {RendererFeature::AdjustCameraOnGrow, "Camera", "AdjustCameraOnGrow", true},
    {RendererFeature::HorizontalScrolling, "Scrolling", "HorizontalScrolling", false},
    {RendererFeature::ReverseDirection, "Scrolling", "ReverseDirection", false},
    {RendererFeature::ShowAllStructures, "Quorvin", "ShowAllStructures", true},
};

// 0 gives 1, -1 and 16 give 8, 3, 5 and 7 fall to 1, and 4 stays.
int clampMsaa(int value)
{
    if (value == 0)
        return 1;
    if (value >= 8 || value < 0)
        return 8;
    if (value == 3 || value == 5 || value == 7)
        return 1;
    return value;
}

// Looks at the low byte alone, then limits it to 1 … 4: 256 becomes 0 and so 1, 258 becomes 2, and
// -1 becomes 255 and so 4.
std::uint8_t clampQuality(int value)
{
    const int low = value & 0xFF;
    return static_cast<std::uint8_t>(low == 0 ? 1 : std::min(low, 4));
}

// Loads the program's file first and the user's second into the same vector, marking their origin
// as 1 and 2. Either file may be absent; one that fails to parse is logged and does not stop the
// other.
template <class Section, class Preset>
void loadPresetFile(const char* name, std::vector<Preset>& target, FileTaskPool& pool)
{
    for (const auto& [mode, origin] : {std::pair{LookupMode::ProgramOnly, std::uint8_t{1}},
                                       std::pair{LookupMode::UserOnly, std::uint8_t{2}}}) {
        // Starts from the bare name in each pass, because resolve works on this string and the
        // result of the first pass must not feed the second.
        std::string path = name;
        if (appDirectories().resolve(path, DirectoryKind::Config, mode) != 0)
            continue;
        Section section(&target, path, origin);
        if (!section.loadTomlFile(path, pool))
            logWarning(LogCategory::App, fmt::format("Parsing of file '{:s}' failed.", path));
    }
}

// Accepts "Radius = 2" as well as "Radius = 2.5", since TOML keeps integers and floats apart. A
// missing key or a value of another kind leaves the field as it was.
void readNumber(const toml::table& table, const char* key, float& field)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return;
    if (const auto* i = node->as_integer())
        field = static_cast<float>(i->get());
    else if (const auto* f = node->as_floating_point())
        field = static_cast<float>(f->get());
}

void finiteOrDefault(float& field, float fallback, float lo, float hi)
{
    // Has to come before the clamp, which would pass NaN through and turn infinity into a bound.
    // With the SSAO radius, NaN gives the fallback 2.5, while a finite 50 gives the upper bound
    // 10.
    if (!std::isfinite(field))
        field = fallback;
    field = std::clamp(field, lo, hi);
}

// Reads the FXAA and SSAO numbers from "Renderer.toml" and the SSAO quality from the settings
// store. If the file is missing or unparsable it returns early: the numbers keep their values, and
// Ssao and SsaoBlur, which kFeatureKeys does not list, are not switched on.
void loadRendererToml(RendererSettings& r)
{
    // Set before the early returns, so that saveRendererSettings can tell a quality that was read
    // from one that was not, and can still notice a change made during the run.
    r.ssaoQualityLoaded = false;
    r.ssaoQualityAtLoad = r.ssaoQuality;
    std::string path = "Renderer.toml";
    if (appDirectories().resolve(path, DirectoryKind::Config, LookupMode::UserThenProgram) != 0) {
        logWarning(LogCategory::App, fmt::format("TOML-based Rendergraph settings file ({:s}) could not be found!", "Renderer.toml"));
        return;
    }
    toml::parse_result parsed = toml::parse_file(path);
    if (!parsed) {
        logWarning(LogCategory::App, fmt::format("TOML-based Rendergraph settings file ({:s}) could not be parsed!", path));
        return;
    }
    const toml::table& root = parsed.table();
    if (const toml::table* fxaa = root.at_path("Quorvin.FXAA").as_table()) {
        readNumber(*fxaa, "MaxSpan", r.fxaaMaxSpan);
        readNumber(*fxaa, "LumaMin", r.fxaaLumaMin);
        readNumber(*fxaa, "LumaMax", r.fxaaLumaMax);
        readNumber(*fxaa, "MinReduce", r.fxaaMinReduce);
        readNumber(*fxaa, "MulReduce", r.fxaaMulReduce);
    }
    if (const toml::table* ssao = root.at_path("Quorvin.SSAO").as_table()) {
        readNumber(*ssao, "Radius", r.ssaoRadius);
        readNumber(*ssao, "Intensity", r.ssaoIntensity);
        readNumber(*ssao, "Bias", r.ssaoBias);
        readNumber(*ssao, "Exponent", r.ssaoExponent);
        readNumber(*ssao, "BlurSSAOFactor", r.ssaoBlurFactor);
        if (const toml::node* blur = ssao->get("Blur")) {
            if (const auto* b = blur->as_boolean())
                r.ssaoBlur = b->get();
            else if (const auto* i = blur->as_integer())
                r.ssaoBlur = i->get() != 0;
        }
    }
    // The limits are applied whether or not the tables were present, so values already in the
    // record are brought into range too.
    finiteOrDefault(r.fxaaMaxSpan, 8.0f, 0.001f, 16.0f);
    finiteOrDefault(r.fxaaLumaMin, 0.0625f, 0.0f, 1.0f);
    finiteOrDefault(r.fxaaLumaMax, 0.3333f, 0.0f, 1.0f);
    finiteOrDefault(r.fxaaMinReduce, 0.0078125f, 0.00001f, 1.0f);
    finiteOrDefault(r.fxaaMulReduce, 0.125f, 0.0001f, 4.0f);
    finiteOrDefault(r.ssaoIntensity, 1.0f, 0.1f, 2.0f);
    finiteOrDefault(r.ssaoRadius, 2.5f, 0.1f, 10.0f);
    finiteOrDefault(r.ssaoBias, 0.035f, 0.001f, 1.0f);
    finiteOrDefault(r.ssaoExponent, 1.0f, 0.5f, 2.0f);
    finiteOrDefault(r.ssaoBlurFactor, 1.5f, 0.0f, 8.0f);
    // The cast makes a negative setting huge, so the limit below maps -1 to 3, the highest level,
    // and not to 0.
    const auto quality = static_cast<unsigned>(getSettingInt(settings(), "SSAO", "Quality", 2));
    applySsaoQuality(r, static_cast<int>(std::min(quality, 3u)));
    r.ssaoQualityLoaded = true;
    // Taken again after the stored quality was applied; the first copy held the value from before
    // the load.
    r.ssaoQualityAtLoad = r.ssaoQuality;
    r.setFeature(RendererFeature::Ssao, r.ssaoQuality > 0);
    r.setFeature(RendererFeature::SsaoBlur, r.ssaoBlur);
}

} // namespace

bool RendererFeatureSet::hasFeature(RendererFeature id) const
{
    std::lock_guard lock(*featureMutex);
    return features.contains(static_cast<std::uint8_t>(id));
}

void RendererFeatureSet::setFeature(RendererFeature id, bool on)
{
    std::lock_guard lock(*featureMutex);
    // insert and erase tell whether the set really changed, so setting a feature to the state it
    // already has notes nothing.
    const bool changed = on ? features.insert(static_cast<std::uint8_t>(id)).second
                            : features.erase(static_cast<std::uint8_t>(id)) > 0;
    // Runs with featureMutex held, which is fine as noteSettingsChanged takes no lock: it touches
    // a thread-local and an atomic.
    if (changed)
        noteSettingsChanged();
}

// Sets level, sample count and scale together, so they should not be assigned one by one. Level 2
// gives 28 samples at scale 1.0, and level 0 gives no samples at 0.75.
void applySsaoQuality(RendererSettings& r, int quality)
{
    static constexpr int kSamples[] = {0, 20, 28, 40};
    static constexpr float kScale[] = {0.75f, 0.75f, 1.0f, 1.0f};
    // The clamped level is the index into both tables, so 7 uses the last entry, 40 samples.
    r.ssaoQuality = std::clamp(quality, 0, 3);
    r.ssaoSamples = kSamples[r.ssaoQuality];
    r.ssaoScale = kScale[r.ssaoQuality];
}

// Returns the one shared record, built on the first call. That call defines variables and reads
// the recent files; the remaining stored settings arrive with loadRendererSettings.
RendererSettings& rendererSettings()
{
    static RendererSettings record;
    // A second thread-safe static: callers wait until the record is fully built.
    [[maybe_unused]] static const bool built = [] {
        // The lambda uses `record` directly. Nothing called from here may call rendererSettings(),
        // because entering a static's initialisation again from the same thread is undefined
        // behaviour.
        record.backgroundPresets.reserve(16);
        defineViewDefaultCVars();
        defineVulkanCVars();
        record.recentFiles.load();
        defineHighlightCVars();
        return true;
    }();
    return record;
}

void setRendererFeature(RendererFeature id, bool on)
{
    rendererSettings().setFeature(id, on);
}

// Fills the record from the settings store and the TOML files. Numbers are limited as they are
// read, so a hand-edited file cannot bring in values outside the ranges used here.
void loadRendererSettings(RendererSettings& r, FileTaskPool& pool)
{
    SettingsStore& store = settings();
    {
        // Released before the loop, because setFeature locks the same mutex for itself.
        std::lock_guard lock(*r.featureMutex);
        r.features.clear();
    }
    for (const FeatureKey& f : kFeatureKeys)
        r.setFeature(f.id, getSettingBool(store, f.group, f.key, f.fallback));

    r.fontFilename = getSettingString(store, "Font", "FontFilename", "Roboto-Regular.ttf");
    r.fontSize = std::clamp(getSettingFloat(store, "Font", "FontSize", r.fontSize), 10.0f, 96.0f);
    r.fontScaling = std::clamp(getSettingFloat(store, "Font", "FontScaling", r.fontScaling), 0.5f, 4.0f);
    // std::clamp hands NaN back unchanged, so testing after it still works; a stored 200 has
    // already become 96.
    if (std::isnan(r.fontSize))
        r.fontSize = 16.0f;
    if (std::isnan(r.fontScaling))
        r.fontScaling = 1.0f;

    loadPresetFile<BackgroundPresetSection>("Backgrounds.toml", r.backgroundPresets, pool);
    // The first preset marked as default wins, and index 0 stands if none is marked. Program
    // presets are loaded first, so their mark is met before one from the user's file if the
    // section appends.
    r.defaultBackgroundPreset = 0;
    for (std::size_t i = 0; i < r.backgroundPresets.size(); ++i)
        if (r.backgroundPresets[i].isDefault) {
            r.defaultBackgroundPreset = i;
            break;
        }

    loadViewDefaults();

    loadPresetFile<SurfacePresetSection>("Surfaces.toml", r.surfacePresets, pool);
    if (r.surfacePresets.empty())
        r.surfacePresets.push_back(builtInSurfacePreset());
    // The list holds at least the built-in preset by now, so index 0 refers to a real entry even
    // without a marked default.
    r.defaultSurfacePreset = 0;
    for (std::size_t i = 0; i < r.surfacePresets.size(); ++i)
        if (r.surfacePresets[i].isDefault) {
            r.defaultSurfacePreset = static_cast<std::uint32_t>(i);
            break;
        }

    r.quality = clampQuality(getSettingInt(store, "Renderer", "Quality", 2));
    r.maxFps = getSettingFloat(store, "Renderer", "MaxFPS", r.maxFps);
    // NaN is tested first here and gives 60; other values are held to 5 … 300.
    r.maxFps = std::isnan(r.maxFps) ? 60.0f : std::clamp(r.maxFps, 5.0f, 300.0f);
    r.msaaSamples = clampMsaa(getSettingInt(store, "Renderer", "MSAA", r.msaaSamples));
    r.limitFps = getSettingBool(store, "Renderer", "LimitFPS", r.limitFps);

    r.vulkanSection.loadTomlFile("Vulkan.toml", pool);  // logs its own warnings; the defaults stay

    loadRendererToml(r);
    r.recentFiles.load();
    loadHighlightSettings();
}

// Copies the record into the settings store and has the atom, bond and BVS data saved as well. Its
// callers go through writeSettings, which syncs the file afterwards and keeps these writes from
// counting as new changes.
void saveRendererSettings()
{
    RendererSettings& r = rendererSettings();
    SettingsStore& store = settings();
    for (const FeatureKey& f : kFeatureKeys)
        setSettingBool(store, f.group, f.key, r.hasFeature(f.id));
    setSettingString(store, "Font", "FontFilename", r.fontFilename);
    // Uses the limits of the load again, since the fields may have been assigned since then.
    setSettingFloat(store, "Font", "FontSize", std::clamp(r.fontSize, 10.0f, 96.0f));
    setSettingFloat(store, "Font", "FontScaling", std::clamp(r.fontScaling, 0.5f, 4.0f));
    saveViewDefaults();
    setSettingInt(store, "Renderer", "Quality", std::clamp<int>(r.quality, 1, 4));
    setSettingFloat(store, "Renderer", "MaxFPS", std::clamp(r.maxFps, 5.0f, 300.0f));
    setSettingInt(store, "Renderer", "MSAA", r.msaaSamples <= 0 ? 1 : std::min(r.msaaSamples, 8));
    setSettingBool(store, "Renderer", "LimitFPS", r.limitFps);
    saveHighlightSettings();
    {
        // save() relies on its caller for this lock. It also syncs the settings file, ahead of the
        // entries set further down.
        std::lock_guard lock(r.recentFiles.mutex);
        r.recentFiles.save();
    }
    // A quality that was never read (no "Renderer.toml") is not written over the
    // user's stored value unless it was changed in this run.
    if (r.ssaoQualityLoaded || r.ssaoQuality != r.ssaoQualityAtLoad)
        setSettingInt(store, "SSAO", "Quality", r.ssaoQuality);
    saveAtomOverrides(atomicData());
    saveBondDesignsAtShutdown();
    // The bond settings are saved just when their variables have been registered with the store.
    if (store.hasCVar("Bonds.Threshold"))
        saveBondSettings();
    saveBvsParametersAtShutdown(bvsParameterRegistry());
}

namespace {

// Set by noteSettingsChanged, cleared when a write starts and polled by saveSettingsIfChanged.
std::atomic<bool> gSettingsChanged{false};
thread_local bool tSavingSettings = false;   // the save's own writes note no change
std::mutex gSaveStateMutex;                  // guards the two below
// The zero time point means that no save has been attempted yet.
std::chrono::steady_clock::time_point gLastSave{};
// True from a failed write until one succeeds; meanwhile automatic saves do not repeat the
// message.
bool gFailureTold = false;

// Performs one whole save without holding gSaveStateMutex and leaves time stamp and message to
// reportSettingsWrite, to which both callers pass the result.
FileWriteResult writeSettings()
{
    gSettingsChanged.store(false);   // a change made while this write runs is noted again
    // Being thread-local, this mutes notes from the saving thread alone; a change made on another
    // thread meanwhile still counts. Without it, one save could ask for the next.
    tSavingSettings = true;
    saveRendererSettings();
    FileWriteResult written = settings().syncSettingsFile();
    tSavingSettings = false;
    return written;
}

// Records the outcome of a save and tells the user about a failure. `always` is true for an
// explicit save, which reports each failure; automatic saves report just the first in a row.
void reportSettingsWrite(const FileWriteResult& written, bool always)
{
    std::lock_guard hold(gSaveStateMutex);
    // Failed attempts are stamped too, so they are spaced a second apart like successful ones.
    gLastSave = std::chrono::steady_clock::now();
    if (written) {
        gFailureTold = false;
        return;
    }
    // The mutex is held during this call, so the reporting must not lead back into the save
    // functions on the same thread.
    if (always || !gFailureTold)
        reportWriteFailure(written, "Settings could not be saved.", true, 8000);
    gFailureTold = true;
}

} // namespace

void noteSettingsChanged()
{
    if (!tSavingSettings)
        gSettingsChanged.store(true);
}

// Writes at once, without looking at the change flag or the one-second spacing.
void saveSettingsNow()
{
    reportSettingsWrite(writeSettings(), true);
}

// Meant to be called repeatedly. True says that a change is still waiting for the second to pass;
// false says that nothing was noted or that a write was just tried, even if it failed. After a
// save at 0.0 s and a change at 0.3 s, a call at 0.5 s answers true, and one at 1.1 s writes and
// answers false.
bool saveSettingsIfChanged()
{
    if (!gSettingsChanged.load())
        return false;
    {
        // The scope ends before the write, because reportSettingsWrite locks this mutex again.
        std::lock_guard hold(gSaveStateMutex);
        // Without the test for the zero time point, a steady clock that has just started could
        // hold back the very first save.
        if (gLastSave != std::chrono::steady_clock::time_point{}
            && std::chrono::steady_clock::now() - gLastSave < std::chrono::seconds(1))
            return true;
    }
    reportSettingsWrite(writeSettings(), false);
    return false;
}
