// The submenus that several menus share for the structure they act on: selection mode, selection
// filter, background presets and background type, and the surface colour presets of the surface
// tabs. The structure menus never change the structure: each choice is enqueued as an event,
// applied at the end of the frame.
#pragma once

#include <functional>  // the surface preset callback
#include <memory>      // std::weak_ptr
#include <mutex>       // the dispatcher mutex (recursive: delivery holds it while listeners enqueue)

#include "ecs/Dispatcher.h"   // entt::dispatcher

class RendererSettings;
class Structure;
struct ColorRgba;
struct SurfacePreset;

namespace Tolmerand::UI {

// Where the menus enqueue their choices.
struct MenuEvents {
    entt::dispatcher* dispatcher = nullptr;
    std::recursive_mutex* dispatcherMutex = nullptr;   // the application's, held while enqueuing

    template<typename Event>
    void enqueue(Event event) const
    {
        if (dispatcher == nullptr)
            return;
        std::unique_lock<std::recursive_mutex> hold;
        if (dispatcherMutex != nullptr)
            hold = std::unique_lock(*dispatcherMutex);
        dispatcher->enqueue(std::move(event));
    }
};

// "Selection Mode…": Add 2, Replace 1, Subtract 3; disabled without a structure.
void selectionModeMenu(const MenuEvents& events, const std::weak_ptr<Structure>& structure);
// "Selection Filter…": No Filter 0, Atoms 1, Bonds 2, Polyhedra 3; disabled without a structure.
void selectionFilterMenu(const MenuEvents& events, const std::weak_ptr<Structure>& structure);
// The items of an open menu: one swatch and item per background preset of the settings.
void backgroundPresetsMenu(const MenuEvents& events, const RendererSettings& settings, const std::weak_ptr<Structure>& structure);
// The items of an open menu: the six background types; nothing without a structure.
void backgroundTypeMenu(const MenuEvents& events, const std::weak_ptr<Structure>& structure);

// Whether the current colours are the preset's: its positive and negative red, green and blue, each
// with the preset's alpha (its colours' own alpha does not count).
bool surfacePresetMatches(const SurfacePreset& preset, const ColorRgba& positive, const ColorRgba& negative);
// The items of the surface tabs' presets popup: two swatches (positive, negative) and one item per
// surface colour preset of the settings, checked when the current colours are the preset's with
// its alpha. A click hands the preset to `chosen`.
void surfaceColorPresetsMenu(const RendererSettings& settings, const std::function<void(const SurfacePreset&)>& chosen,
                             const ColorRgba& positive, const ColorRgba& negative);

}  // namespace Tolmerand::UI
