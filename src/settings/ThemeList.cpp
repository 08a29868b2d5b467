// Themes: "Themes.toml" loading and the choice of the current theme.
#include "settings/ThemeList.h"

#include "base/FileTaskPool.h"       // FileTaskPool
#include "settings/SettingsAccessors.h"  // setSettingString
#include "base/Logging.h"  // logWarning
#include "settings/toml/TomlSection.h"  // parseHexColor, skipUtf8Bom

#include <fmt/format.h>
#include "settings/toml/Toml.h"       // toml::parse, toml::table

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>

namespace {

// The position in this array is the ThemeColorId, so "Text" is id 0 and the empty entry is id 34.
// Inserting or moving a key would silently load a file's colors under other ids. An empty key
// makes the loader pass over that id.
constexpr std::array<std::string_view, kThemeColorCount> kColorKeys = {
    "Text", "TextDisabled", "WindowBg", "ChildBg", "PopupBg", "Border", "BorderShadow", "FrameBg",
    "FrameBgHovered", "FrameBgActive", "TitleBg", "TitleBgActive", "TitleBgCollapsed", "MenuBarBg",
    "ScrollbarBg", "ScrollbarGrab", "ScrollbarGrabHovered", "ScrollbarGrabActive", "CheckMark",
    "CheckboxSelectedBg", "SliderGrab", "SliderGrabActive", "Button", "ButtonHovered", "ButtonActive",
    "Header", "HeaderHovered", "HeaderActive", "Separator", "SeparatorHovered", "SeparatorActive",
    "ResizeGrip", "ResizeGripHovered", "ResizeGripActive",
    "", // 34: not themable
    "TabHovered", "Tab", "TabSelected", "TabSelectedOverline", "TabDimmed", "TabDimmedSelected",
    "TabDimmedSelectedOverline", "DockingPreview", "DockingEmptyBg", "PlotLines", "PlotLinesHovered",
    "PlotHistogram", "PlotHistogramHovered", "TableHeaderBg", "TableBorderStrong", "TableBorderLight",
    "TableRowBg", "TableRowBgAlt", "TextLink", "TextSelectedBg", "TreeLines", "DragDropTarget",
    "DragDropTargetBg", "UnsavedMarker", "NavHighlight", "NavWindowingHighlight", "NavWindowingDimBg",
    "ModalWindowDimBg",
    "PlotFrameBg", "PlotBg", "PlotBorder", "LegendBg", "LegendBorder", "LegendText", "TitleText",
    "InlayText", "AxisText", "AxisGrid", "AxisTick", "AxisBg", "AxisBgHovered", "AxisBgActive",
    "Selection", "Crosshairs",
    "SidebarBackground", "SidebarBackgroundHover", "SidebarBackgroundFocus", "SidebarBackgroundSelected",
    "SidebarBorder", "SidebarBorderHighlight", "SidebarIcon", "SidebarIconFocus", "SidebarIconSelected",
    "SidebarIconDisabled", "SelectionForeground", "SelectionBackground"};

// Null until setThemeStyleApplier is called; until then applyCurrent does nothing.
std::atomic<ThemeStyleApplier> gStyleApplier{nullptr};

// The fallback color. It has static storage because colorPtr hands out its address.
const ColorRgba kBlack{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

// An id out of range gives an empty key, the same answer as for the id that is not themable.
std::string_view themeColorKey(ThemeColorId id)
{
    return id < kThemeColorCount ? kColorKeys[id] : std::string_view{};
}

// Never null: a color the theme did not set answers the shared black. Otherwise the pointer leads
// into this theme's own map, so it must not outlive the theme.
const ColorRgba* Theme::colorPtr(ThemeColorId id) const
{
    const auto it = colors.find(id);
    return it != colors.end() ? &it->second : &kBlack;
}

// Keys are searched through the whole list before names, so a key match wins even over an earlier
// theme with that name. Both comparisons are exact, and the first of several equal entries is
// taken. With no match the choice falls to "DefaultDark", then to index 0.
ThemeList& ThemeList::find(std::string_view keyOrName)
{
    if (!keyOrName.empty()) {
        for (std::size_t i = 0; i < themes.size(); ++i)
            if (themes[i].key == keyOrName) {
                current = i;
                return *this;
            }
        for (std::size_t i = 0; i < themes.size(); ++i)
            if (themes[i].name == keyOrName) {
                current = i;
                return *this;
            }
    }
    for (std::size_t i = 0; i < themes.size(); ++i)
        if (themes[i].key == "DefaultDark") {
            current = i;
            return *this;
        }
    // Also set when the list is empty, so the index alone does not prove that a theme exists;
    // applyCurrent and color test currentTheme() for null.
    current = 0;
    return *this;
}

void ThemeList::applyCurrent() const
{
    const Theme* theme = currentTheme();
    // Loaded once, so the pointer tested is the one called even if another thread replaces it in
    // between.
    const ThemeStyleApplier apply = gStyleApplier.load();
    if (theme != nullptr && apply != nullptr)
        apply(*theme);
}

// Only stores the function; a theme chosen earlier is not applied until the next applyCurrent.
void setThemeStyleApplier(ThemeStyleApplier applier)
{
    gStyleApplier.store(applier);
}

ColorRgba ThemeList::color(ThemeColorId id) const
{
    const Theme* theme = currentTheme();
    return theme != nullptr ? *theme->colorPtr(id) : kBlack;
}

// Appends to the list without clearing it, checking for duplicate keys or touching the current
// choice. True means that a non-empty themes table was found, even if each theme in it was
// skipped.
bool loadThemesFromBytes(ThemeList& list, std::string_view bytes, const std::string& sourceName)
{
    toml::parse_result parsed = toml::parse(skipUtf8Bom(bytes), std::string_view(sourceName));
    if (!parsed) {
        logWarning(LogCategory::Ui, fmt::format("TOML-based UI theme file '{:s}' could not be parsed.", sourceName));
        logWarning(LogCategory::Ui, fmt::format("Error message: {:s}", parsed.error().description()));
        return false;
    }
    const toml::table& root = parsed.table();
    const toml::node* themesNode = root.at_path("Quorvin.Themes").node();
    if (themesNode == nullptr) {
        logWarning(LogCategory::Ui, fmt::format("No UI theme in file '{:s}' found.", sourceName));
        return false;
    }
    const toml::table* themesTable = themesNode->as_table();
    if (themesTable == nullptr || themesTable->empty()) {
        logWarning(LogCategory::Ui, fmt::format("No UI theme(s) found in the file '{:s}'.", sourceName));
        return false;
    }
    for (const auto& [key, node] : *themesTable) {
        const toml::table* table = node.as_table();
        if (table == nullptr)
            continue;
        Theme theme;
        theme.key = std::string(key.str());
        // A field that is missing or of another type keeps the default of Theme.
        if (const auto* v = table->get_as<std::string>("Author"))
            theme.author = v->get();
        if (const auto* v = table->get_as<std::string>("Name"))
            theme.name = v->get();
        if (const auto* v = table->get_as<std::string>("Description"))
            theme.description = v->get();
        if (const auto* v = table->get_as<bool>("Dark"))
            theme.dark = v->get();
        if (const auto* v = table->get_as<double>("Revision")) {
            const double r = v->get();
            // Converting a double beyond float's range is undefined, so such a revision is
            // ignored: 1e39 is finite but larger than FLT_MAX, about 3.4e38.
            if (std::isfinite(r) && std::fabs(r) <= static_cast<double>(FLT_MAX))
                theme.revision = static_cast<float>(r);
        }
        const toml::table* colors = table->get_as<toml::table>("Colors");
        // Only a missing "Colors" table drops the theme here; an empty one is accepted and every
        // color then reads as black.
        if (colors == nullptr) {
            logWarning(LogCategory::Ui, fmt::format("UI theme '{:s}' is empty.", theme.key));
            continue;
        }
        bool dropped = false;
        for (ThemeColorId id = 0; id < kThemeColorCount && !dropped; ++id) {
            const std::string_view colorKey = kColorKeys[id];
            if (colorKey.empty())
                continue;
            const auto* text = colors->get_as<std::string>(colorKey);
            if (text == nullptr)
                continue;
            ColorRgba c;
            // One malformed color drops the whole theme, while an absent one merely stays unset.
            // Themes already added remain, and the outer loop goes on with the next.
            if (!parseHexColor(text->get(), c)) {
                logWarning(LogCategory::Ui, fmt::format("Cannot parse color string '{:s}' in UI theme '{:s}'.", text->get(), theme.key));
                dropped = true;
                break;
            }
            theme.colors[id] = c;
        }
        if (!dropped)
            list.themes.push_back(std::move(theme));
    }
    return true;
}

bool loadThemes(ThemeList& list, const std::string& path, FileTaskPool& pool)
{
    const FileContent& content = pool.contentOf(path);
    if (content.status != 0) {
        pool.release(path);
        logWarning(LogCategory::Ui, fmt::format("TOML-based UI theme file '{:s}' could not be loaded.", path));
        return false;
    }
    // The parser gets a view of the pool's bytes, not a copy, so release must wait until it
    // returns.
    const bool ok = loadThemesFromBytes(list, std::string_view(content.data.data(), content.data.size()), path);
    pool.release(path);
    return ok;
}

// Saves the text as requested, not the key of the theme found: an unknown "X" may show
// "DefaultDark" while "X" is what gets stored.
void setTheme(ThemeList& list, std::string_view keyOrName)
{
    list.find(keyOrName).applyCurrent();
    setSettingString("Quorvin", "Style", keyOrName);
}
