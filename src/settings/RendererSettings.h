// The renderer and interface settings that are not setting variables: feature
// switches, interface font, quality, frame-rate cap, anti-aliasing, colour presets,
// FXAA and SSAO parameters and the recent-file list. One record per process, loaded
// once at start-up and saved at the end of every pass of the window loop.
#pragma once

#include "settings/toml/PresetSections.h"  // BackgroundPreset, SurfacePreset, VulkanConfigSection
#include "settings/RecentFileList.h"  // RecentFileList

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class FileTaskPool;

// Ids of the renderer's switches; 0 belongs to the renderer and is never stored.
enum class RendererFeature : std::uint8_t {
    AlphaBuffer = 0,
    Lighting = 1,
    Fxaa = 2,
    Ssao = 3,
    SsaoBlur = 4,
    Wireframe = 5,
    FaceCulling = 6,
    Notifications = 7,
    ShowAllStructures = 8,
    DimInactive = 9,
    Lod = 10,
    Culling = 11,
    HorizontalScrolling = 12,
    ReverseDirection = 13,
    RenderOnDemand = 14,
    AdjustCameraOnGrow = 15,
};

// Every insertion, removal and test of `features` holds `featureMutex`.
class RendererFeatureSet
{
public:
    virtual ~RendererFeatureSet() = default;

    std::shared_ptr<std::mutex> featureMutex = std::make_shared<std::mutex>();
    std::unordered_set<std::uint8_t> features;

    bool hasFeature(RendererFeature id) const;
    void setFeature(RendererFeature id, bool on);
};

class RendererSettings : public RendererFeatureSet
{
public:
    std::string fontFilename = "Roboto-Regular.ttf";
    float fontSize = 16.0f;          // pixels at interface scale 1; 10 … 96
    float fontScaling = 1.0f;        // 0.5 … 4
    std::uint8_t quality = 2;        // model quality 1 … 4
    std::vector<BackgroundPreset> backgroundPresets = builtInBackgroundPresets();  // "Black", "White"
    std::size_t defaultBackgroundPreset = 0;
    std::vector<SurfacePreset> surfacePresets;
    std::uint32_t defaultSurfacePreset = 0;
    float maxFps = 60.0f;            // frames per second; 5 … 300
    bool limitFps = true;
    int msaaSamples = 4;             // 1, 2, 4, 6 or 8
    VulkanConfigSection vulkanSection;
    float fxaaMaxSpan = 8.0f;
    float fxaaLumaMin = 0.0625f;
    float fxaaLumaMax = 0.3333f;
    float fxaaMinReduce = 0.0078125f;
    float fxaaMulReduce = 0.125f;
    float ssaoScale = 0.8f;
    int ssaoSamples = 32;
    float ssaoIntensity = 1.0f;
    float ssaoRadius = 2.5f;
    float ssaoBias = 0.035f;
    float ssaoExponent = 1.0f;
    int ssaoQuality = 2;             // 0 … 3
    int ssaoFixed0 = 2;              // fixed values the renderer reads; no file sets them
    int ssaoFixed1 = 1;
    float ssaoFixed2 = 3.0f;
    float ssaoBlurFactor = 1.5f;
    bool ssaoBlur = true;
    RecentFileList recentFiles;

    // Whether "SSAO"/"Quality" was read at load (it is not read without "Renderer.toml");
    // the save leaves the key alone unless it was read or the quality was changed.
    bool ssaoQualityLoaded = false;
    int ssaoQualityAtLoad = 2;
};

// Builds the record on the first call (defining the default-view, Vulkan and highlight
// variables) and answers it; thread-safe one-time construction.
RendererSettings& rendererSettings();

// The start-up load from the settings file and the TOML files (those prefetched into `pool` are
// taken from it).
void loadRendererSettings(RendererSettings& record, FileTaskPool& pool);
// The save at the end of every pass of the window loop; also saves the element
// overrides, the bond design rules, the bond variables and the bond-valence table.
void saveRendererSettings();

// Inserts or removes a feature id under the feature mutex.
void setRendererFeature(RendererFeature id, bool on);

// SSAO samples and scale of a quality 0 … 3.
void applySsaoQuality(RendererSettings& record, int quality);
