// Events that change how a structure is drawn: the show/hide switches of the object kinds, the
// background, the atom styles, and the housekeeping requests for matrices, pools and redraws.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr

class Structure;

struct ToggleAtomsEvent { std::weak_ptr<Structure> structure; };
struct ToggleReferenceAxesEvent { std::weak_ptr<Structure> structure; };
struct ToggleBondsEvent { std::weak_ptr<Structure> structure; };
struct ToggleBoxesEvent { std::weak_ptr<Structure> structure; };
struct ToggleHydrogenAtomsEvent { std::weak_ptr<Structure> structure; };
struct ToggleLabelsEvent { std::weak_ptr<Structure> structure; };
struct ToggleLinesEvent { std::weak_ptr<Structure> structure; };
struct TogglePolyhedraEvent { std::weak_ptr<Structure> structure; };
struct ToggleSurfacesEvent { std::weak_ptr<Structure> structure; };
struct ToggleVectorsEvent { std::weak_ptr<Structure> structure; };
struct ToggleOnScreenDrawingsEvent { std::weak_ptr<Structure> structure; };
struct ToggleMultipleBondsEvent { std::weak_ptr<Structure> structure; };

// Applies the background preset at `index` of the renderer settings' list.
struct SetBackgroundPresetEvent {
    std::weak_ptr<Structure> structure;
    std::uint64_t index = 0;
};
// Sets the gradient type (0 … 5) and keeps the preset index.
struct SetBackgroundGradientEvent {
    std::weak_ptr<Structure> structure;
    std::int32_t gradient = 0;
};
// Steps to the next (forward nonzero) or previous preset.
struct ApplyBackgroundEvent {
    std::weak_ptr<Structure> structure;
    std::uint8_t forward = 1;
};

// Sets an AtomStyle on the style targets (selected atoms, else the structure's atom lists).
struct SetAtomStyleEvent {
    std::weak_ptr<Structure> structure;
    std::int32_t style = 0;
};
// Gives the style targets the style their displacement parameters call for.
struct ResetAtomStylesEvent { std::weak_ptr<Structure> structure; };

struct UpdateAtomMatricesEvent { std::weak_ptr<Structure> structure; };  // unposted
// Raises the re-sort level to 3 and marks the scene dirty.
struct RequestPoolResortEvent { std::weak_ptr<Structure> structure; };  // unposted
// Re-sorts the pools when a re-sort is pending and marks the scene dirty.
struct SortPoolsEvent { std::weak_ptr<Structure> structure; };
// Asks the renderer to draw the structure's views again.
struct MarkSceneDirtyEvent { std::weak_ptr<Structure> structure; };
