// What the structure commands that create objects or change a structure's extent share: showing a
// new object in the inspector, re-framing the active camera, the dirty flag that asks the renderer
// to draw the structure's views again, the polyhedron of an atom, and the listener shape.
#pragma once

#include <array>            // positions
#include <cstdint>          // fit modes
#include <memory>           // std::weak_ptr
#include <string_view>      // name prefixes
#include <vector>           // vertex lists

#include "actions/CommandFrame.h"    // runOnStructure
#include "ecs/Dispatcher.h"          // entt::dispatcher
#include "ecs/Entity.h"              // entt::entity
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity

struct ActionContext;
class Structure;

// Triggers InspectEntityEvent: the new object becomes the inspected object (an entity target).
void inspectNewEntity(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, entt::entity entity);

// Triggers ResetZoomEvent for the structure's active camera with the fit mode (0 none, 1 always,
// 2 only farther, 3 only closer); its listener frames, records a camera step and shows
// "Reset Zoom" when notify is set.
void requestResetZoom(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::uint8_t fit,
                      bool notify);

// Sets the redraw byte of the structure's scene record under the exclusive structure lock; the
// caller holds no lock of the structure.
void setSceneDirty(Structure& structure);

// The positions (floats) of the partners bonded to the atom, in bond-list order; a partner bonded
// twice counts twice. The caller holds no lock of the structure.
std::vector<std::array<float, 3>> bondedNeighbourPositions(Structure& structure, entt::entity atom);

// A polyhedron that belongs to the atom: its child, tagged "{prefix} {atom's tag}", centred at
// `centre`, with the hull of the vertices and the atom's colour at alpha 0.5. The caller holds no
// lock of the structure.
PolyhedronEntity createAtomPolyhedron(Structure& structure, entt::entity atom, const std::array<float, 3>& centre,
                                      const std::vector<std::array<float, 3>>& vertices, std::string_view prefix);

// The listener of a structure command: runs the body on the event's structure through
// runOnStructure (nothing when the structure is gone).
template<typename Event, void (*Command)(ActionContext&, const Event&, Structure&)>
void listenOnStructure(ActionContext& context, Event& event)
{
    runOnStructure(event.structure, [&](Structure& s) { Command(context, event, s); });
}
