// Events of the selection: the Selection and Edit menu commands, the selection mode and filter of
// a structure, and the rectangle that the select tool drags over a render view.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr

class Structure;
namespace Tolmerand::Vulkan { class RenderView; }

// Commands on the selection of one structure.
struct SelectAllEvent { std::weak_ptr<Structure> structure; };
struct DeselectAllEvent { std::weak_ptr<Structure> structure; };
struct InvertSelectionEvent { std::weak_ptr<Structure> structure; };
struct DeleteSelectionEvent { std::weak_ptr<Structure> structure; };
struct SelectMoleculesEvent { std::weak_ptr<Structure> structure; };
struct GrowSelectionEvent { std::weak_ptr<Structure> structure; };
struct ReduceSelectionEvent { std::weak_ptr<Structure> structure; };
struct SelectAtomsEvent { std::weak_ptr<Structure> structure; };
struct DeselectAtomsEvent { std::weak_ptr<Structure> structure; };
struct SelectBondsEvent { std::weak_ptr<Structure> structure; };
struct DeselectBondsEvent { std::weak_ptr<Structure> structure; };
struct SelectBoxesEvent { std::weak_ptr<Structure> structure; };
struct DeselectBoxesEvent { std::weak_ptr<Structure> structure; };
struct SelectElementEvent { std::weak_ptr<Structure> structure; std::int8_t element = 0; };
struct DeselectElementEvent { std::weak_ptr<Structure> structure; std::int8_t element = 0; };
struct SelectMetalAtomsEvent { std::weak_ptr<Structure> structure; };
struct DeselectMetalAtomsEvent { std::weak_ptr<Structure> structure; };
struct SelectNonMetalAtomsEvent { std::weak_ptr<Structure> structure; };
struct DeselectNonMetalAtomsEvent { std::weak_ptr<Structure> structure; };
struct SelectPolyhedraEvent { std::weak_ptr<Structure> structure; };
struct DeselectPolyhedraEvent { std::weak_ptr<Structure> structure; };
struct SelectAtomsInUnitCellEvent { std::weak_ptr<Structure> structure; };
struct DeselectAtomsInUnitCellEvent { std::weak_ptr<Structure> structure; };
struct SelectVectorsEvent { std::weak_ptr<Structure> structure; };
struct DeselectVectorsEvent { std::weak_ptr<Structure> structure; };

// From the "Select By SOF" dialog: the visible atoms whose occupancy stands in `relation` to
// `value` (0 <, 1 <=, 2 ==, 3 >, 4 >=), after deselecting the atoms when replaceSelection is 1.
struct SelectByValueEvent {
    std::weak_ptr<Structure> structure;
    float value = 0.0f;
    std::int32_t relation = 0;
    std::uint8_t replaceSelection = 0;
};

// Selection mode (0 off, 1 Replace, 2 Add, 3 Subtract) and filter (0 none, 1 atoms, 2 bonds,
// 3 polyhedra).
struct SetSelectionModeEvent { std::weak_ptr<Structure> structure; std::uint8_t mode = 2; };
struct SelectionModeOffEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SelectionModeReplaceEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SelectionModeAddEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SelectionModeSubtractEvent { std::weak_ptr<Structure> structure; };  // unposted
struct CycleSelectionModeEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SetSelectionFilterEvent { std::weak_ptr<Structure> structure; std::uint8_t filter = 0; };
struct SelectionFilterNoneEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SelectionFilterAtomsEvent { std::weak_ptr<Structure> structure; };  // unposted
struct SelectionFilterBondsEvent { std::weak_ptr<Structure> structure; };  // unposted
struct CycleSelectionFilterEvent { std::weak_ptr<Structure> structure; };  // unposted

// The select tool's rectangle: press point (x0, y0) and current point (x1, y1) in window pixels.
struct SetSelectionRectangleEvent {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::weak_ptr<Tolmerand::Vulkan::RenderView> view;
};
struct ShowSelectionRectangleEvent { std::weak_ptr<Tolmerand::Vulkan::RenderView> view; };
struct HideSelectionRectangleEvent { std::weak_ptr<Tolmerand::Vulkan::RenderView> view; };
struct SelectInRectangleEvent { std::weak_ptr<Tolmerand::Vulkan::RenderView> view; };
