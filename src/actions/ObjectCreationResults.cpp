#include "actions/ObjectCreationResults.h"

#include "actions/CommandFrame.h"       // postUndoStep, postNotification
#include "crystal/FitCameraCommand.h"   // FitCameraCommand
#include "scene/AtomEntity.h"           // AtomEntity
#include "scene/CameraEntity.h"         // getActiveCamera
#include "scene/ConvexHull.h"           // buildPolyhedronHull
#include "scene/Structure.h"            // Structure
#include "scene/StructureContexts.h"    // getSceneContext

#include <fmt/format.h>

#include <mutex>
#include <shared_mutex>

// FIXME-ACTIONS: InspectEntityEvent of the application events; until it is wired the new object
// is made the structure's current entity directly, which is what that listener does first.
void inspectNewEntity(entt::dispatcher& /*dispatcher*/, const std::weak_ptr<Structure>& structure,
                      entt::entity entity)
{
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked)
        return;
    std::unique_lock hold(locked->lock);
    getSceneContext(*locked).currentEntity = entity;
}

// FIXME-ACTIONS: ResetZoomEvent of the view events; until it is wired this does what its
// listener does for the active camera.
void requestResetZoom(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::uint8_t fit,
                      bool notify)
{
    if (const std::shared_ptr<Structure> locked = structure.lock()) {
        if (fit != 0) {
            FitCameraCommand command;
            command.camera = getActiveCamera(*locked);
            command.margin = 0.1f;
            command.mode = fit;
            (void)command.execute(*locked);   // nothing to frame leaves the camera as it is
        }
        if (notify)
            postNotification(dispatcher, structure, "Reset Zoom");
    }
    postUndoStep(dispatcher, structure, SnapshotKind::Cameras);
}

void setSceneDirty(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
}

std::vector<std::array<float, 3>> bondedNeighbourPositions(Structure& structure, entt::entity atom)
{
    std::vector<std::array<float, 3>> positions;
    const std::vector<entt::entity> bonds = structure.bondManager.bondsOfAtom(atom);
    std::shared_lock hold(structure.lock);
    for (const entt::entity b : bonds) {
        if (!structure.registry.valid(b))
            continue;
        const BondEntity bond(&structure, b);
        const entt::entity a = bond.getAtomA();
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
    std::unique_lock hold(structure.lock);
    polyhedron.setPosition(centre);
    (void)buildPolyhedronHull(polyhedron, vertices);
    ColorRgba color = centreAtom.getColor();
    color.a = 0.5f;
    polyhedron.setColor(color);
    return polyhedron;
}
