// The bodies of the selection commands: list selections by kind, element class and unit cell,
// inverting, growing, reducing and deleting the selection, whole molecules, the selection mode and
// filter, and the region selection of a render view. Each works on a locked structure through
// its SelectionState and copies of its derived lists, and reports through the result events on
// `dispatcher` (triggered). None may be called while the caller holds the structure lock.
#pragma once

#include <cstdint>              // element numbers, rectangle pixels
#include <memory>               // std::weak_ptr
#include <string_view>          // status texts

#include "ecs/Dispatcher.h"        // entt::dispatcher
#include "ecs/Entity.h"            // entt::entity
#include "scene/EntityLists.h"     // EntityLists::List
#include "scene/SelectionState.h"  // SelectionMode, SelectionFilter

struct ActionContext;
class Structure;

// The metal set: elements 3–4, 11–13, 19–31, 37–50, 55–83 and 87–112 (the low 7 bits are tested).
bool isMetalElement(std::uint8_t element);

// Which atoms of an atom list a list command keeps.
enum class AtomClass : std::uint8_t { Any = 0, Metal = 1, NonMetal = 2 };

// Copies `list`, keeps the entries of the class (atoms only for Metal and NonMetal), selects or
// deselects them, then records a selection step and, when `message` is not empty, shows it. The
// step and the text follow whether or not anything changed.
void selectListCommand(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                       const EntityLists::List EntityLists::*list, AtomClass atoms, bool select,
                       std::string_view message = {});
// SelectionState::selectAtomsOfElement, then the selection step.
void selectElementCommand(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                          std::int8_t element, bool select);

// Flips every visible entity; step and "Invert Selection" only when something changed.
void invertSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
// Marks the selected entities with their trees deleted; a whole-structure step.
void deleteSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
// The selectable atoms with every fractional coordinate in [0, 1], and the bonds between them.
void selectAtomsInUnitCell(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure,
                           bool select);
// One bond step outwards: the bonds of selected atoms, the atoms of selected bonds.
void growSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
// Deselects the boundary of the selection (terminal atoms and hanging bonds, else the atoms with
// fewer than 3, 4 or 5 selected bonds).
void reduceSelection(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
// Expands the selection (or the inspected atom or bond) to whole molecules over the bonds and
// applies the selection mode to them; posts StructureChangedEvent itself when something changed.
void selectMolecules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);

// Mode and filter changes under the SelectionState's mutex: Off clears the selection, every other
// mode and each filter apply the filter again.
void setSelectionMode(Structure& structure, SelectionMode mode);
void setSelectionFilter(Structure& structure, SelectionFilter filter);
// The same for an event's number: a value outside 0 … 3 changes nothing; kCycleSelection steps the
// mode as (mode + 1) AND 3 and the filter as (filter + 1) mod 3.
inline constexpr int kCycleSelection = -1;
void setSelectionMode(Structure& structure, int mode);
void setSelectionFilter(Structure& structure, int filter);

// The drag of the select tool: the rectangle starts once the mouse has moved more than 4 pixels
// from the press point along either axis, and stays started until the release.
class SelectionDrag {
public:
    void press(std::int32_t x, std::int32_t y);
    // True from the first step beyond the threshold on (the rectangle is shown and stored).
    bool drag(std::int32_t x, std::int32_t y);
    // True when a rectangle was started (the region selection runs); forgets the drag.
    bool release();
    bool started() const { return started_; }

private:
    std::int32_t pressX_ = 0;
    std::int32_t pressY_ = 0;
    bool pressed_ = false;
    bool started_ = false;
};

// The region selection of one view: the rectangle relative to the view in pixels, the view's size,
// the camera the view looks through and whether Shift is held.
struct RectangleSelection {
    std::uint32_t minX = 0;
    std::uint32_t minY = 0;
    std::uint32_t maxX = 0;
    std::uint32_t maxY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    entt::entity camera = entt::null;
    bool shift = false;
};
// Selects what the context's marquee routine finds inside the rectangle by the mode (Add while
// Shift is held) and records a selection step on the context's dispatcher. False, with nothing
// done, for an empty rectangle, a view of size 0, a rectangle reaching beyond the view, a camera
// that is gone or no marquee routine. `surfaceRefresh` is set when the structure has a surface.
[[nodiscard]] bool selectInRectangle(ActionContext& context, const std::weak_ptr<Structure>& weak,
                                     Structure& structure, const RectangleSelection& rectangle, bool& surfaceRefresh);
