/*
 * Supplies the steps that commands share once they have made or changed an object. Two functions
 * trigger a dispatcher event, for the inspector and for the camera, and one sets the redraw byte.
 * The other two serve polyhedra: the positions gathered from an atom's bonds can be passed on as
 * the vertices of a polyhedron that belongs to this atom. What touches the registry takes the
 * structure lock itself, so a caller that already holds it would block.
 */
#include "actions/commands/ObjectCreationResults.h"

#include "actions/events/AppEvents.h"     // InspectEntityEvent
#include "actions/events/CameraEvents.h"  // ResetZoomEvent
#include "scene/atoms/AtomEntity.h"     // AtomEntity
#include "scene/polyhedra/ConvexHull.h" // buildPolyhedronHull
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "chemistry/BondManager.h"      // BondManager, BondEntity

#include <fmt/format.h>

#include <mutex>
#include <shared_mutex>

void inspectNewEntity(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, entt::entity entity)
{
    dispatcher.trigger(InspectEntityEvent{InspectTarget{structure, entt::to_integral(entity)}});
}

void requestResetZoom(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::uint8_t fit,
                      bool notify)
{
    // The null camera: the structure's active camera. The listener records the camera step.
    dispatcher.trigger(
        ResetZoomEvent{.structure = structure, .fitMode = fit, .notify = static_cast<std::uint8_t>(notify ? 1 : 0)});
}

void setSceneDirty(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
}

std::vector<std::array<float, 3>> bondedNeighbourPositions(Structure& structure, entt::entity atom)
{
    std::vector<std::array<float, 3>> positions;
    const std::vector<entt::entity> bonds = structure.bondManager->bondsOfAtom(atom);
    std::shared_lock hold(structure.lock);
    for (const entt::entity b : bonds) {
        if (!structure.registry.valid(b))
            continue;
        const BondEntity bond(&structure, b);
        const entt::entity a = bond.getAtomA();
        // The partner is the end that is not the atom: for a bond between 7 and 3, atom 3 finds 7
        // as A, while atom 7 finds itself as A and takes B.
        const entt::entity partner = a != atom ? a : bond.getAtomB();
        if (partner != entt::null && structure.registry.valid(partner))
            positions.push_back(AtomEntity(&structure, partner).getCoordinateF());
    }
    return positions;
}

PolyhedronEntity createAtomPolyhedron(Structure& structure, entt::entity atom, const std::array<float, 3>& centre,
                                      const std::vector<std::array<float, 3>>& vertices, std::string_view prefix)
{
    PolyhedronEntity polyhedron = structure.polyhedronManager.createPolyhedron();
    if (polyhedron.entity != atom)
        EntityHandle(&structure, atom).addChild(polyhedron.entity);
    const AtomEntity centreAtom(&structure, atom);
    // The tag replaces the numbered default; the manager's counter has advanced all the same.
    polyhedron.setTag(fmt::format("{:s} {:s}", prefix, centreAtom.getTag()));
    // Starts only after the child link and the tag are done. Position, hull and colour then change
    // under one hold, so a reader that locks never sees the hull without its colour.
    std::unique_lock hold(structure.lock);
    polyhedron.setPosition(centre);
    buildPolyhedronHull(polyhedron, vertices);
    ColorRgba color = centreAtom.getColor();
    color.a = 0.5f;
    polyhedron.setColor(color);
    return polyhedron;
}
