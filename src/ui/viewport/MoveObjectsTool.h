// The Move Objects tool: drags the object under the cursor, or every selected object, through the
// active camera of the structure under the mouse; atoms of an asymmetric-unit site move with all
// their symmetry images within the freedom of their Wyckoff position. One undo step per drag.
#pragma once

#include <cstdint>          // ids, pixel deltas
#include <memory>           // std::weak_ptr, the bond index
#include <span>             // Wyckoff triplets
#include <string>           // the held-back status text
#include <unordered_map>    // held-back site motion
#include <vector>           // bond lists

#include "kernel/crystal/LinearAlgebra.h"   // Vec3d, Vec3f
#include "kernel/crystal/WyckoffTable.h"    // WyckoffPositionEntry
#include "ecs/Entity.h"                     // entt::entity
#include "scene/Components.h"              // Scene::FractionalCoordinateComponent
#include "scene/camera/CameraData.h"        // Scene::CameraData
#include "ui/viewport/MouseTool.h"          // MouseTool, PixelPosition

class BondsOfAtomIndex;

namespace Tolmerand::UI {

class MouseButtonBinding;

class MoveObjectsTool final : public MouseTool {
public:
    explicit MoveObjectsTool(MouseButtonBinding* binding);
    ~MoveObjectsTool() override;

    bool dragBegin(QMouseEvent* event) override;   // always false: the press is not consumed
    bool drag(QMouseEvent* event) override;        // always false
    bool dragEnd(QMouseEvent* event) override;     // true when a drag ran
    void activate(std::uint32_t newTool) override;
    void deactivate(std::uint32_t newTool) override;
    void reset();

    MouseButtonBinding* const binding;
    std::weak_ptr<Structure> structure;
    PixelPosition lastCursor;
    entt::entity entity = entt::null;
    bool dragging = false;
    bool changed = false;

    // Site motion below the 0.001 step, in the asymmetric-unit frame by site id: slow drags add
    // up instead of being lost. Emptied by reset.
    std::unordered_map<std::uint32_t, Vec3d> heldSiteMotion;
    // The status text a step asks for; sent once the step has released the structure lock.
    std::string pendingMessage;
    // The bonds of the atoms the drag may move, found once when it starts: a step then touches
    // only those bonds, whatever the structure's size.
    std::vector<entt::entity> draggedAtomBonds;       // single drag of one atom
    std::unique_ptr<BondsOfAtomIndex> bondIndex;      // every other drag
    // The active camera as the current step reads it, before it takes the structure lock.
    Scene::CameraData stepCamera;

private:
    MouseInputHost& host() const;
    bool startDrag(PixelPosition now, QMouseEvent* event);
    void step(Structure& locked, PixelPosition now);
    void findBonds(Structure& locked);
};


// The structure displacement that shows on screen as the pixel delta (dx = previous x − current
// x, dy = previous y − current y): R·(−2|halfWidth|·dx / max(vw, 1), 2|halfHeight|·dy / max(vh, 1), 0).
Vec3f screenDeltaToStructure(const Scene::CameraData& camera, std::int32_t dx, std::int32_t dy);
// (−dx / max(width, 1), dy / max(height, 1), 0): a fraction of the view, +x right, +y up.
Vec3f screenFractionDelta(std::uint32_t width, std::uint32_t height, std::int32_t dx, std::int32_t dy);

// Moves one entity by the pixel delta; true when it moved. The caller holds the structure lock
// exclusively (the step of a drag); status texts go to tool.pendingMessage.
bool moveObject(MoveObjectsTool& tool, Structure& structure, entt::entity entity, PixelPosition delta, bool single);

// Recomputes the geometry of the atom's bonds (the drag's bond lists); when it has any, marks the
// drag changed and the structure modified. Exclusive lock held by the caller.
void updateBondsOfAtom(MoveObjectsTool& tool, Structure& structure, entt::entity atom);

// Moves a scene atom of an asymmetric-unit site by w (Å) with every image of the site, restricted
// to the site's Wyckoff freedom; true when the atoms moved. Exclusive lock held by the caller.
bool moveAtomsWithSymmetry(MoveObjectsTool& tool, Structure& structure, entt::entity atom, const Vec3f& w, bool single);

// The triplet of the Wyckoff position `letter` on which the site's fractional position lies (up
// to a lattice translation); the first triplet of the letter when none fits or the site is not
// given; null for letter 0 or a letter the list lacks. The direction a site may move along is
// that of its own triplet: another triplet of the same position has other free directions.
const WyckoffPositionEntry* wyckoffTripletOfSite(std::span<const WyckoffPositionEntry> positions, char letter,
                                                 const Scene::FractionalCoordinateComponent* site);

// d projected onto the free directions of the Wyckoff position (the columns of its matrix with a
// squared length of at least 1e-8): unchanged for three free columns or no entry, zero for none.
Vec3d projectOntoWyckoffPosition(const WyckoffPositionEntry* position, const Vec3d& d);

}  // namespace Tolmerand::UI
