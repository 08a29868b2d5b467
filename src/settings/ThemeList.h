// UI themes read from "Themes.toml": per theme a map of colour ids to colours and one
// current theme. Copying its colours into the GUI style is the GUI layer's (ui/core/ThemeStyle.h).
#pragma once

#include "settings/Color.h"  // ColorRgba

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FileTaskPool;

// Id of a themable colour: 0 … 62 the GUI style slots (by name, see themeColorKey),
// 63 … 78 the plot colours, 79 … 90 the program's own colours. 34 has no key.
using ThemeColorId = std::uint32_t;

inline constexpr ThemeColorId kThemeColorCount = 91;
inline constexpr ThemeColorId kThemeStyleColorLast = 62;  // ids up to here go to the GUI style
inline constexpr ThemeColorId kSidebarBackground = 79;

// The key of an id in a theme's "Colors" table; empty for 34 and ids from 91 on.
std::string_view themeColorKey(ThemeColorId id);

struct Theme
{
    std::unordered_map<ThemeColorId, ColorRgba> colors;
    std::string key;                                      // the theme's table name
    std::string name = "Unnamed Theme";
    std::string author = "Unknown Author";
    std::string description = "No description available.";
    float revision = 1.0f;
    bool dark = false;

    // The colour of the id, or a shared opaque black when the theme lacks it; never null.
    const ColorRgba* colorPtr(ThemeColorId id) const;
};

// Not locked: every operation runs on the GUI thread.
class ThemeList
{
public:
    std::vector<Theme> themes;  // in the order read
    std::size_t current = 0;    // outside themes: no current theme

    // Makes a theme current: the first whose key equals the text, else the first
    // whose name does; an empty or unmatched text picks "DefaultDark", else index 0.
    ThemeList& find(std::string_view keyOrName);

    // Copies the current theme's colours of ids 0 … 62 into the GUI style through the
    // installed applier (below); does nothing without a current theme or an applier.
    void applyCurrent() const;

    // The current theme's colour of the id; opaque black without theme or colour.
    ColorRgba color(ThemeColorId id) const;

    const Theme* currentTheme() const { return current < themes.size() ? &themes[current] : nullptr; }
};

// What copies a theme's colours into the GUI style. The GUI layer installs it
// (installThemeStyle in ui/core/ThemeStyle.h), since settings/ comes before the GUI in the
// order of building. Process-wide like the GUI context it writes to; null removes it.
using ThemeStyleApplier = void (*)(const Theme& theme);
void setThemeStyleApplier(ThemeStyleApplier applier);

// Appends the themes of a "Themes.toml" taken from the file task pool (and released
// afterwards). False when the file cannot be loaded or parsed or holds no themes
// table; true otherwise, also when every theme was dropped.
bool loadThemes(ThemeList& list, const std::string& path, FileTaskPool& pool);

// The same on bytes already in memory; `sourceName` appears in the messages.
bool loadThemesFromBytes(ThemeList& list, std::string_view bytes, const std::string& sourceName);

// The listener of SetThemeEvent: makes the theme current, applies it and stores the
// text under "Quorvin"/"Style" of the settings file.
void setTheme(ThemeList& list, std::string_view keyOrName);
