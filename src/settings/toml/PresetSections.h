// Colour presets from "Backgrounds.toml" and "Surfaces.toml" (tables
// "Quorvin.Presets.Background" and "Quorvin.Presets.Surface"), and the "Vulkan" table
// of "Vulkan.toml". Each file may exist on the program side and the user side; the
// two copies are read in that order into one list.
#pragma once

#include "settings/Color.h"        // ColorRgba
#include "settings/toml/TomlSection.h"  // TomlSection

#include <cstdint>
#include <string>
#include <vector>

struct BackgroundPreset
{
    std::string key;            // the sub-table's name
    std::string name;           // "Name", else the key
    ColorRgba firstColor;       // the single colour, or the gradient's first
    ColorRgba secondColor;      // equals firstColor for a single colour
    std::uint32_t index = 0;    // position in the list
    std::uint8_t type = 0;      // background type 0 … 5; 0 single colour
    std::uint8_t origin = 0;    // 0 built in, 1 the program's file, 2 the user's file
    bool isDefault = false;
};

struct SurfacePreset
{
    std::string key;
    std::string name;
    ColorRgba positiveColor;
    ColorRgba negativeColor;
    float alpha = 1.0f;         // 0 … 1
    std::uint32_t index = 0;
    std::uint8_t origin = 0;
    bool isDefault = false;
};

// The two built-ins every background list starts with: "Black" (Default) and "White".
std::vector<BackgroundPreset> builtInBackgroundPresets();
// The one surface preset used when no file gives any: "Red / Blue".
SurfacePreset builtInSurfacePreset();

class BackgroundPresetSection : public TomlSection
{
public:
    BackgroundPresetSection(std::vector<BackgroundPreset>* target, std::string path, std::uint8_t origin)
        : target_(target), path_(std::move(path)), origin_(origin) {}
    bool apply(const toml::table& root) override;

private:
    std::vector<BackgroundPreset>* target_;
    std::string path_;
    std::uint8_t origin_;
};

class SurfacePresetSection : public TomlSection
{
public:
    SurfacePresetSection(std::vector<SurfacePreset>* target, std::string path, std::uint8_t origin)
        : target_(target), path_(std::move(path)), origin_(origin) {}
    bool apply(const toml::table& root) override;

private:
    std::vector<SurfacePreset>* target_;
    std::string path_;
    std::uint8_t origin_;
};

// Sets the "Vulkan.*" variables from the table "Vulkan". The two fields keep their
// initial values for the whole run.
class VulkanConfigSection : public TomlSection
{
public:
    std::uint32_t transparencyBufferMiB = 1024;
    std::uint8_t deviceChoice = 0;

    bool apply(const toml::table& root) override;
};

void applyVulkanTable(const toml::table& table);
