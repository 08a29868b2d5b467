// The command bodies of the display events: a show/hide switch of one object kind, background
// presets and gradients, and atom styles. Each takes the structure lock itself; the caller holds
// none and reports the result.
#pragma once

#include <cstddef>       // preset counts
#include <cstdint>       // switches, styles
#include <string>        // names
#include <string_view>   // names

#include "scene/contexts/SceneContext.h" // Scene::VisibilityBit

class Structure;
struct BackgroundPreset;

// Inverts the switch, sets the dirty and modified flags; answers whether it was set before.
bool toggleDisplaySwitch(Structure& structure, Scene::VisibilityBit bit);

// The background selection: the gradient type in the low byte, the index of the preset last
// applied in the upper 24 bits.
std::uint32_t backgroundSelection(const Scene::SceneContext& scene);
void setBackgroundSelection(Scene::SceneContext& scene, std::uint32_t selection);

// Copies the preset's colours, sets the selection {type, index} and the dirty flag.
void applyBackgroundPreset(Structure& structure, const BackgroundPreset& preset, std::uint32_t index);
// Sets the gradient type (the preset index stays) and the dirty flag.
void setBackgroundGradient(Structure& structure, std::uint8_t gradient);
// The message name of a gradient type 0 … 5; empty for any other value.
std::string_view gradientName(std::int32_t gradient);
// The preset index the cycle moves to from `current` among `count` presets (count > 0).
std::uint32_t nextBackgroundIndex(std::uint32_t current, std::size_t count, bool forward);

// Sets `style` on the style targets: the selected atoms when any is selected, else (periodic
// cell) the asymmetric-unit, unit-cell and scene atoms, else the scene atoms.
void setAtomStyles(Structure& structure, std::int32_t style);
// Gives each style target the style its displacement asks for (hydrogen and no displacement:
// sphere; isotropic: ellipsoid; else ellipsoid with lines), then sets ellipsoids whose mean
// diagonal U exceeds 0.5 Å² back to spheres.
void resetAtomStyles(Structure& structure);
