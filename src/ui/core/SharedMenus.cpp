// Index: selection menus · background menus · surface colour presets.
#include "ui/core/SharedMenus.h"

#include <fmt/format.h>   // item ids
#include <imgui.h>        // menus
#include <shared_mutex>   // std::shared_lock

#include "actions/events/DisplayEvents.h"      // SetBackgroundPresetEvent, SetBackgroundGradientEvent
#include "actions/events/SelectionEvents.h"    // SetSelectionModeEvent, SetSelectionFilterEvent
#include "scene/Structure.h"                   // Structure, SelectionState
#include "scene/contexts/SceneContext.h"       // background colours and type
#include "scene/contexts/StructureContexts.h"  // getSceneContext
#include "settings/RendererSettings.h"         // background presets

namespace Tolmerand::UI {

namespace {

// One menu item: `value` is compared with the structure's current setting for the check mark and
// sent in the event when clicked.
struct Row {
    const char* label;
    std::uint8_t value;
};

// The rows stand in menu order, not in the order of their values; the tables below do the same
// where the two differ.
constexpr Row kModes[] = {{"Add", 2}, {"Replace", 1}, {"Subtract", 3}};
constexpr Row kFilters[] = {{"No Filter", 0}, {"Atoms", 1}, {"Bonds", 2}, {"Polyhedra", 3}};
constexpr Row kBackgroundTypes[] = {{"Single Color", 0},        {"Spherical Gradient", 5},
                                    {"Vertical Gradient", 1},   {"Vertical Gradient (Centered)", 3},
                                    {"Horizontal Gradient", 2}, {"Horizontal Gradient (Centered)", 4}};

// Two colours match when their squared RGBA distance is below 1e-8.
bool sameColor(const ColorRgba& a, const ColorRgba& b)
{
    // A difference in one channel matches below 0.0001, whose square is 1e-8. One step of an 8-bit
    // colour, 1/255 or about 0.0039, squares to about 1.5e-5 and is already a different colour.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-8f;
}

// Replaces the alpha by 1, so a preset with a transparent colour still gets a visible swatch.
ImU32 opaque(const ColorRgba& c)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 1.0f));
}

// Draws a submenu of exclusive choices: `current` reads the checked value under its own lock, and
// a click enqueues an Event made of the structure and the row's value. The event carries the weak
// pointer, so a queued choice does not keep the structure alive.
template<typename Event, std::size_t N>
void choiceMenu(const MenuEvents& events, const std::weak_ptr<Structure>& weak, const char* title, const Row (&rows)[N],
                std::uint8_t (*current)(Structure&))
{
    // Keeps the structure alive while the submenu is drawn.
    const std::shared_ptr<Structure> structure = weak.lock();
    // A disabled menu never opens, so BeginMenu returns false for a null structure and the
    // dereference below is not reached.
    if (!ImGui::BeginMenu(title, structure != nullptr))
        return;
    const std::uint8_t now = current(*structure);
    for (const Row& row : rows)
        if (ImGui::MenuItem(row.label, nullptr, row.value == now))
            events.enqueue(Event{weak, row.value});
    ImGui::EndMenu();
}

std::uint8_t modeOf(Structure& structure)
{
    // The selection has its own mutex, separate from the structure's `lock` that the background
    // menus take.
    std::lock_guard hold(structure.selection.selectionMutex);
    return static_cast<std::uint8_t>(structure.selection.mode);
}

std::uint8_t filterOf(Structure& structure)
{
    std::lock_guard hold(structure.selection.selectionMutex);
    return static_cast<std::uint8_t>(structure.selection.filter);
}

// Drawing into the draw list does not move the cursor, so Dummy reserves the space and SameLine
// keeps the next swatch or item on the same row.
void swatch(ImU32 color, ImVec2 size)
{
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), color);
    ImGui::Dummy(size);
    ImGui::SameLine();
}

// The colour as the style draws it: its alpha times the style's alpha.
ImU32 styled(const ColorRgba& c)
{
    // Colours given straight to the draw list miss the style's alpha, so it is multiplied in: 0.5
    // under a style alpha of 0.6 gives 0.3.
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * ImGui::GetStyle().Alpha));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selection menus
// ---------------------------------------------------------------------------------------------

void selectionModeMenu(const MenuEvents& events, const std::weak_ptr<Structure>& structure)
{
    choiceMenu<SetSelectionModeEvent>(events, structure, "Selection Mode...", kModes, modeOf);
}

void selectionFilterMenu(const MenuEvents& events, const std::weak_ptr<Structure>& structure)
{
    choiceMenu<SetSelectionFilterEvent>(events, structure, "Selection Filter...", kFilters, filterOf);
}

// ---------------------------------------------------------------------------------------------
// Background menus
// ---------------------------------------------------------------------------------------------

void backgroundPresetsMenu(const MenuEvents& events, const RendererSettings& settings, const std::weak_ptr<Structure>& weak)
{
    // Without a live structure both colours stay fully transparent black, so no preset with a
    // visible colour is checked.
    ColorRgba first{0.0f, 0.0f, 0.0f, 0.0f}, second{0.0f, 0.0f, 0.0f, 0.0f};
    if (const std::shared_ptr<Structure> structure = weak.lock()) {
        // The colours are copied under a shared lock that ends with this block, so it is not held
        // while items are drawn or events enqueued.
        std::shared_lock hold(structure->lock);
        const Scene::SceneContext& scene = getSceneContext(*structure);
        first = scene.backgroundFirstColor;
        second = scene.backgroundSecondColor;
    }
    const float font = ImGui::GetFontSize();
    const ImVec2 size(font, font);
    for (std::size_t i = 0; i < settings.backgroundPresets.size(); ++i) {
        const BackgroundPreset& preset = settings.backgroundPresets[i];
        if (preset.type != 0) {
            swatch(opaque(preset.firstColor), size);
            swatch(opaque(preset.secondColor), size);
        } else {
            // A single colour gets one swatch as wide as two and the gap between them, which lines
            // up the names: font size 13 and spacing 8 give 34.
            swatch(opaque(preset.firstColor), ImVec2(2.0f * font + ImGui::GetStyle().ItemSpacing.x, font));
        }
        // Both colours must match, also for type 0, whose swatch shows only the first. The type is
        // not compared, so presets with equal colours are checked together.
        const bool checked = sameColor(preset.firstColor, first) && sameColor(preset.secondColor, second);
        // The index keeps the ids of presets with equal names apart. It is also what the event
        // carries, so it refers to the preset's position in the settings' list.
        if (ImGui::MenuItem(fmt::format("{:s}##ColorEntry{:d}", preset.name, i).c_str(), nullptr, checked))
            events.enqueue(SetBackgroundPresetEvent{weak, static_cast<std::uint64_t>(i)});
    }
}

void backgroundTypeMenu(const MenuEvents& events, const std::weak_ptr<Structure>& weak)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return;
    std::uint8_t type = 0;
    {
        // Held only for the read; the items below work on the copied value.
        std::shared_lock hold(structure->lock);
        type = getSceneContext(*structure).backgroundType;
    }
    // A type that is in none of the rows leaves every item unchecked.
    for (const Row& row : kBackgroundTypes)
        if (ImGui::MenuItem(row.label, nullptr, row.value == type))
            events.enqueue(SetBackgroundGradientEvent{weak, static_cast<std::int32_t>(row.value)});
}

// ---------------------------------------------------------------------------------------------
// Surface colour presets
// ---------------------------------------------------------------------------------------------

bool surfacePresetMatches(const SurfacePreset& preset, const ColorRgba& positive, const ColorRgba& negative)
{
    // With a preset alpha of 0.5, a current colour of equal red, green and blue but alpha 1 is
    // 0.25 away in squared distance and does not match.
    const ColorRgba presetPositive{preset.positiveColor.r, preset.positiveColor.g, preset.positiveColor.b, preset.alpha};
    const ColorRgba presetNegative{preset.negativeColor.r, preset.negativeColor.g, preset.negativeColor.b, preset.alpha};
    return sameColor(presetPositive, positive) && sameColor(presetNegative, negative);
}

void surfaceColorPresetsMenu(const RendererSettings& settings, const std::function<void(const SurfacePreset&)>& chosen,
                             const ColorRgba& positive, const ColorRgba& negative)
{
    const float font = ImGui::GetFontSize();
    const ImVec2 size(font, font);
    for (std::size_t i = 0; i < settings.surfacePresets.size(); ++i) {
        const SurfacePreset& preset = settings.surfacePresets[i];
        // The swatches show the colours with their own alpha, while the check below compares with
        // the preset's.
        swatch(styled(preset.positiveColor), size);
        swatch(styled(preset.negativeColor), size);
        const bool checked = surfacePresetMatches(preset, positive, negative);
        // After "###" only the index forms the id, so renaming a preset keeps its item. MenuItem
        // comes first in the condition, so the item is drawn even with an empty `chosen`, which
        // would throw if called.
        if (ImGui::MenuItem(fmt::format("{}###colIdx{:d}", preset.name, i).c_str(), nullptr, checked) && chosen)
            chosen(preset);
    }
}

}  // namespace Tolmerand::UI
