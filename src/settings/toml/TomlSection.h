// The TOML configuration files ("Vulkan.toml", "Backgrounds.toml", "Surfaces.toml", …):
// the start-up prefetch, the common loader that finds, parses and hands a file to a
// section object, and the small readers the preset and theme files share.
#pragma once

#include "settings/Color.h"  // ColorRgba

#include "settings/toml/Toml.h"       // toml::parse, toml::table

#include <string>
#include <string_view>

class FileTaskPool;

// One consumer of a TOML file; `loadTomlFile` finds, parses and hands it the root.
class TomlSection
{
public:
    virtual ~TomlSection() = default;
    virtual bool apply(const toml::table& root) = 0;

    // Resolves the name in the Config directories (user first), takes the bytes from
    // the pool, skips a UTF-8 byte-order mark, parses and applies. Warnings go to
    // "Quorvin.APP"; false when the file is missing, does not parse or apply fails.
    bool loadTomlFile(const std::string& name, FileTaskPool& pool);

    // The same on bytes in memory; `path` names the file in messages.
    bool loadTomlBytes(std::string_view bytes, const std::string& path);
};

// "#RRGGBB" or "#AARRGGBB" (alpha first). Each pair is divided by 256, not 255, so
// FF gives 0.99609375; without an alpha pair alpha is 1. False leaves `out` as it was.
bool parseHexColor(std::string_view text, ColorRgba& out);

// A flag given as a boolean or as an integer (true above 0); false for other types.
bool readTomlFlag(const toml::node& node, bool& out);

// The text without a leading UTF-8 byte-order mark.
std::string_view skipUtf8Bom(std::string_view bytes);

// Starts the background reads of the preset files (Radiation, Radii, Renderer, Themes,
// Vulkan from either side, Backgrounds.toml from both sides). True when every request
// was accepted.
bool preloadConfigFiles(FileTaskPool& pool);

// Copies the preset files that are missing in the user Config directory from the
// program's: "Radiation.toml", "Radii.toml", "Renderer.toml", "Themes.toml" and
// "Vulkan.toml". "Backgrounds.toml" and "Surfaces.toml" are not copied: both copies
// of those are read, and a user copy equal to the program's would refuse every preset
// as already defined. Answers the number of files copied.
int installPresetFiles();
