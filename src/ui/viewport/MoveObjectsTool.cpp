// Index: helpers · drag protocol · one step · moving one object · symmetry-constrained moves.
#include "ui/viewport/MoveObjectsTool.h"

#include <QMouseEvent>    // QMouseEvent
#include <algorithm>      // std::max, std::find
#include <cmath>          // std::abs
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include "actions/events/ResultEvents.h"        // NotificationEvent, RecordUndoStepEvent
#include "actions/events/WindowEvents.h"        // SetCursorShapeEvent
#include "chemistry/BondManager.h"              // BondManager::bondsOfAtom
#include "chemistry/MoleculeList.h"             // MoleculeList::detectMolecules
#include "chemistry/PeriodicConnectivity.h"     // buildPeriodicConnectivity
#include "kernel/crystal/SymmetryOperation.h"   // wrapToUnitCell
#include "scene/Components.h"                   // kind markers, coordinates, update requests
#include "scene/EntityLists.h"                  // ResortLevel, the atom lists
#include "scene/KindComponents.h"               // kind components
#include "scene/Structure.h"                    // Structure
#include "scene/atoms/AtomEntity.h"             // AtomEntity
#include "scene/axes/AxesEntity.h"              // AxesEntity
#include "scene/bonds/BondEntity.h"             // BondEntity::updateGeometry
#include "scene/bonds/BondsOfAtomIndex.h"       // BondsOfAtomIndex
#include "scene/boxes/BoxEntity.h"              // BoxEntity
#include "scene/camera/CameraEntity.h"          // CameraEntity::withLockedData
#include "scene/camera/CameraManager.h"         // getActiveCamera
#include "scene/contexts/StructureContexts.h"   // contexts, isValidPeriodicCell, setStructureModified
#include "history/UndoHistory.h"          // SnapshotKind
#include "scene/labels/LabelEntity.h"           // LabelEntity
#include "scene/lines/LineEntity.h"             // LineEntity
#include "scene/polyhedra/PolyhedronEntity.h"   // PolyhedronEntity
#include "scene/surfaces/SurfaceEntity.h"       // SurfaceEntity
#include "ui/viewport/MouseButtonBinding.h"     // MouseButtonBinding, setButtonPressed

namespace Tolmerand::UI {

namespace {

// The comparison in drag is `<=`, so a move of exactly 4 pixels still counts as a click and the
// fifth pixel starts the drag.
constexpr int kDragThreshold = 4;             // pixels in x or y
// Compared with the largest fractional component of a site's accumulated displacement. In a cubic
// cell with a 10 Å edge the step is 0.01 Å.
constexpr double kFractionalStep = 0.001;     // smallest site motion applied, fractional units
// As a squared length this stands for a column 1e-4 long. The same number also serves as the
// tolerance for perpendicular columns and for a vanishing determinant in
// projectOntoWyckoffPosition.
constexpr double kFreeColumn = 1e-8;          // squared length of a free Wyckoff column

// The first text is shown when the Wyckoff projection removes a motion entirely, the second when a
// selection holds two atoms of one site.
constexpr const char* kRestrictedText = "Move Objects: atom movement is restricted due to symmetry";
constexpr const char* kEquivalentText = "Move Objects: symmetry-equivalent atoms are not independently movable.";

enum class ObjectKind : std::uint8_t { None, Atom, Label, Surface, Vector, Box, Polyhedron, Axes, Line };

// What kind of scene object the entity is (atom, label, surface, vector, box, polyhedron, reference
// axes or line, tested in this order), without a lock of its own.
ObjectKind objectKindNoLock(const entt::registry& registry, entt::entity e)
{
    // The test comes first because asking an entt registry for the components of an invalid entity
    // is undefined. Callers may therefore pass a stale or null hovered entity.
    if (e == entt::null || !registry.valid(e))
        return ObjectKind::None;
    if (registry.all_of<Scene::AtomComponent>(e))
        return ObjectKind::Atom;
    if (registry.all_of<Scene::LabelComponent>(e))
        return ObjectKind::Label;
    if (registry.all_of<Scene::SurfaceComponent>(e))
        return ObjectKind::Surface;
    if (registry.all_of<Scene::VectorComponent>(e))
        return ObjectKind::Vector;
    if (registry.all_of<Scene::BoxComponent>(e))
        return ObjectKind::Box;
    if (registry.all_of<Scene::PolyhedronComponent>(e))
        return ObjectKind::Polyhedron;
    if (registry.all_of<Scene::AxesComponent>(e))
        return ObjectKind::Axes;
    if (registry.all_of<Scene::LineComponent>(e))
        return ObjectKind::Line;
    return ObjectKind::None;
}

// Returns 0 for an atom without an id component. Callers read 0 as "moves freely", and any other
// value sends the atom through moveAtomsWithSymmetry.
std::uint32_t siteOf(const entt::registry& registry, entt::entity e)
{
    const auto* id = registry.try_get<Scene::AtomIDComponent>(e);
    return id ? id->siteId : 0;
}

void addTo(Scene::CoordinateComponent& c, const Vec3f& w)
{
    c.x += static_cast<double>(w.x);
    c.y += static_cast<double>(w.y);
    c.z += static_cast<double>(w.z);
}

// Overwrites the flags of a request that is still pending. A caller that must keep them has to
// merge them in first, as the surface case of moveObject does.
void replaceUpdateRequest(entt::registry& registry, entt::entity e, std::int32_t flags)
{
    registry.emplace_or_replace<Scene::UpdateRequestComponent>(e, flags);
}

// The `changed` flag decides whether dragEnd records an undo step, so a path that alters the scene
// during a drag has to come through here.
void markMoved(MoveObjectsTool& tool, Structure& structure)
{
    tool.changed = true;
    setStructureModified(structure, true);
}

// The pools are sorted once per frame at its end (the settling step): raising the level here
// keeps a step's cost independent of the structure's size however many events a frame brings.
void requestResort(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
}

Vec3d toDouble(const Vec3f& v)
{
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

// Applies only the rotation part of the operation. The arguments are displacements, and the
// translation of a symmetry operation cancels out of the difference of two positions.
Vec3d rotationTimes(const SymmetryOperation& op, const Vec3d& v)
{
    return {op.r00 * v.x + op.r01 * v.y + op.r02 * v.z, op.r10 * v.x + op.r11 * v.y + op.r12 * v.z,
            op.r20 * v.x + op.r21 * v.y + op.r22 * v.z};
}

double largestComponent(const Vec3d& v)
{
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

double squaredLength(const Vec3d& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// Fractional x of a site image: stored, then the Cartesian position and model matrix from it.
void placeAtom(Structure& structure, entt::entity e, const Mat3d& a, const Vec3d& x)
{
    // The position is stored exactly as given, without wrapping. Callers wrap it first for atoms
    // that must stay in the cell. The matrix update comes last so that it follows both coordinate
    // writes.
    AtomEntity atom(&structure, e);
    atom.setFractionalCoordinate({x.x, x.y, x.z});
    const Vec3d c = multiplyMatrix3(a, x);
    atom.setCoordinate({c.x, c.y, c.z});
    atom.updateModelMatrix();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

Vec3f screenDeltaToStructure(const Scene::CameraData& camera, std::int32_t dx, std::int32_t dy)
{
    // The lower bound of 1 keeps the divisions below defined for a viewport that has no size yet.
    const float vw = static_cast<float>(std::max<std::uint32_t>(camera.viewportWidth, 1));
    const float vh = static_cast<float>(std::max<std::uint32_t>(camera.viewportHeight, 1));
    // The deltas are previous minus current, hence the minus sign in x. With halfWidth 10 and a
    // viewport 800 pixels wide, a cursor moving 40 pixels right gives dx = -40 and v.x =
    // 2·10·40/800 = 1. The y term has no minus because a cursor moving up gives a positive dy.
    const Vec3f v{-2.0f * std::abs(camera.halfWidth) * static_cast<float>(dx) / vw,
                  2.0f * std::abs(camera.halfHeight) * static_cast<float>(dy) / vh, 0.0f};
    const float* r = camera.viewRotation;   // 4×4 column by column: (row, column) at 4c + row
    // Only the 3×3 rotation block is used. Elements 12 to 14, the translation column, are left out
    // because this is a displacement and not a point.
    return {r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z, r[2] * v.x + r[6] * v.y + r[10] * v.z};
}

Vec3f screenFractionDelta(std::uint32_t width, std::uint32_t height, std::int32_t dx, std::int32_t dy)
{
    // For a view 800 pixels wide and a cursor 40 pixels further right, dx = -40 gives 0.05.
    return {-static_cast<float>(dx) / static_cast<float>(std::max<std::uint32_t>(width, 1)),
            static_cast<float>(dy) / static_cast<float>(std::max<std::uint32_t>(height, 1)), 0.0f};
}

// ---------------------------------------------------------------------------------------------
// Drag protocol
// ---------------------------------------------------------------------------------------------

MoveObjectsTool::MoveObjectsTool(MouseButtonBinding* binding) : MouseTool(MouseToolId::MoveObjects), binding(binding) {}

MoveObjectsTool::~MoveObjectsTool() = default;

// Needs both the binding and its controller to exist. reset tests both before it calls this.
MouseInputHost& MoveObjectsTool::host() const
{
    return *binding->controller;
}

void MoveObjectsTool::reset()
{
    // Also runs when the tool is switched on or off, when a press begins and when a drag ends, so
    // each of these puts the arrow cursor back.
    if (binding != nullptr && binding->controller != nullptr)
        host().dispatcher().trigger(SetCursorShapeEvent{static_cast<std::uint32_t>(ToolCursor::Arrow), 0});
    structure.reset();
    entity = entt::null;
    lastCursor = {};
    dragging = false;
    changed = false;
    // Motion still below the step when a drag ends is dropped here and does not carry over into
    // the next drag.
    heldSiteMotion.clear();
    pendingMessage.clear();
    draggedAtomBonds.clear();
    bondIndex.reset();
}

void MoveObjectsTool::activate(std::uint32_t)
{
    reset();
}

void MoveObjectsTool::deactivate(std::uint32_t)
{
    reset();
}

bool MoveObjectsTool::dragBegin(QMouseEvent* event)
{
    // Clears what an earlier press left behind before any early return, so a rejected press leaves
    // no structure or entity from the previous one.
    reset();
    // The press that Qt marks as creating a double click does not prepare a drag.
    if (event == nullptr || (event->flags() & Qt::MouseEventCreatedDoubleClick) != 0 || !host().hasStructures())
        return false;
    const PixelPosition now = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
    structure = host().hoveredViewportStructure();
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked)
        return false;
    ToolCursor cursor = ToolCursor::Arrow;
    {
        // The lock covers only the reads of the context and the registry. The cursor event goes
        // out after this block has released it.
        std::shared_lock hold(locked->lock);
        entity = getSceneContext(*locked).hoveredEntity;
        const ObjectKind kind = objectKindNoLock(locked->registry, entity);
        // An image of a site moves under constraints: no open hand for it.
        if (kind != ObjectKind::None && !(kind == ObjectKind::Atom && siteOf(locked->registry, entity) != 0))
            cursor = ToolCursor::OpenHand;
    }
    // The press position is the origin from which drag measures the threshold.
    lastCursor = now;
    host().dispatcher().trigger(SetCursorShapeEvent{static_cast<std::uint32_t>(cursor), 0});
    return false;
}

bool MoveObjectsTool::startDrag(PixelPosition now, QMouseEvent* event)
{
    if (const std::shared_ptr<Structure> locked = structure.lock()) {
        {
            std::shared_lock hold(locked->lock);
            // The hovered entity is read again here, so the object dragged is the one hovered when
            // the threshold is crossed, not the one noted at the press.
            entity = getSceneContext(*locked).hoveredEntity;
        }
        // Returning here leaves `dragging` false and lastCursor at the press position. Later moves
        // beyond the threshold try again, so a drag can still begin once the cursor reaches an
        // object with the button held.
        if (entity == entt::null)
            return false;
        // With a selection present the drag must start on one of its members, since step then
        // moves the selection and not the hovered entity. Without a selection any hovered object
        // will do.
        const std::vector<entt::entity> selected = locked->entityLists.copyOf(&EntityLists::selectedRenderables);
        if (!selected.empty() && std::find(selected.begin(), selected.end(), entity) == selected.end())
            return false;
        // The bond lists have to exist before the first step, because updateBondsOfAtom looks
        // nothing up by itself.
        findBonds(*locked);
    }
    // The pixels spent on crossing the threshold are not applied. With a press at x = 100, a start
    // at 105 and the next event at 107, the first step moves the object by 2 pixels.
    lastCursor = now;
    dragging = true;
    setButtonPressed(*binding, true);
    host().dispatcher().trigger(SetCursorShapeEvent{static_cast<std::uint32_t>(ToolCursor::ClosedHand), 0});
    event->accept();
    return true;
}

void MoveObjectsTool::findBonds(Structure& locked)
{
    draggedAtomBonds.clear();
    bondIndex.reset();
    // An empty selection means that the hovered entity alone is dragged. step makes the same
    // distinction when it chooses what to move.
    const bool single = locked.entityLists.copyOf(&EntityLists::selectedRenderables).empty();
    bool plainAtom = false;
    {
        // The lock ends with this block, before the bond manager is asked or the index is built.
        std::shared_lock hold(locked.lock);
        plainAtom = locked.registry.valid(entity) && locked.registry.all_of<Scene::AtomComponent>(entity) &&
                    siteOf(locked.registry, entity) == 0;
    }
    // Only a single atom with site 0 can do with its own bond list. A site atom takes its symmetry
    // images along, and their bonds need updating too, so it gets the index, as do selections.
    if (single && plainAtom)
        draggedAtomBonds = locked.bondManager->bondsOfAtom(entity);
    else
        bondIndex = std::make_unique<BondsOfAtomIndex>(locked);
}

bool MoveObjectsTool::drag(QMouseEvent* event)
{
    if (event == nullptr || binding == nullptr || !host().interactionEnabled(Interaction::CameraDrag))
        return false;
    const PixelPosition now = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
    // The event that starts the drag moves nothing. It only fixes the starting point, and the
    // following event performs the first step.
    if (!dragging) {
        if (std::max(std::abs(now.x - lastCursor.x), std::abs(now.y - lastCursor.y)) <= kDragThreshold)
            return false;
        startDrag(now, event);
        return false;
    }
    // An event at an unchanged position is skipped, since a step takes the exclusive lock and
    // marks the bond angles as outdated even for a zero delta.
    if (const std::shared_ptr<Structure> locked = structure.lock())
        if (now.x != lastCursor.x || now.y != lastCursor.y)
            step(*locked, now);
    lastCursor = now;
    event->accept();
    return false;
}

bool MoveObjectsTool::dragEnd(QMouseEvent*)
{
    // The threshold was never passed, so this was a click. The state is cleared, and false tells
    // the caller that no drag ran.
    if (!dragging) {
        reset();
        return false;
    }
    // A drag in which every motion was refused or held back leaves `changed` false and adds no
    // undo step. The event has to go out before reset, which clears both the structure and the
    // flag.
    if (changed && !structure.expired())
        host().dispatcher().trigger(
            RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(SnapshotKind::WholeStructure)});
    reset();
    return true;
}

// ---------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------

void MoveObjectsTool::step(Structure& locked, PixelPosition now)
{
    // Previous minus current, the sign that screenDeltaToStructure and screenFractionDelta expect.
    const PixelPosition delta{lastCursor.x - now.x, lastCursor.y - now.y};
    // The camera record has its own mutex under the shared lock: read before the writes begin.
    const entt::entity camera = getActiveCamera(locked);
    // The record is copied, so all objects of this step are moved with the same camera. When it
    // can't be read, a default-constructed camera replaces the one from the previous step.
    if (!CameraEntity(&locked, camera).withLockedData([&](Scene::CameraData& record) { stepCamera = record; }))
        stepCamera = Scene::CameraData{};
    const std::vector<entt::entity> selected = locked.entityLists.copyOf(&EntityLists::selectedRenderables);
    pendingMessage.clear();
    {
        // The frame-data tasks read the registry on pool threads: every write of the step happens
        // under the exclusive lock, with the plain (non-locking) accessors only.
        std::unique_lock hold(locked.lock);
        entt::registry& registry = locked.registry;
        const bool periodic = isValidPeriodicCell(locked);
        if (selected.empty()) {
            // The last argument tells moveObject that it must update bonds and request the sort
            // itself. In the selection branch this function does both.
            moveObject(*this, locked, entity, delta, true);
        } else {
            // Moving one atom of a site moves all its images, so two selected atoms of the same
            // site would shift it twice per step. Selected sites 3, 0, 3 refuse the whole step,
            // including the objects that are not atoms, while several atoms with site 0 are fine.
            bool refused = false;
            if (periodic) {
                std::vector<std::uint32_t> sites;
                for (const entt::entity e : selected) {
                    if (!registry.valid(e) || !registry.all_of<Scene::AtomComponent>(e))
                        continue;
                    const std::uint32_t site = siteOf(registry, e);
                    if (site == 0)
                        continue;
                    if (std::find(sites.begin(), sites.end(), site) != sites.end()) {
                        refused = true;
                        break;
                    }
                    sites.push_back(site);
                }
            }
            if (refused) {
                pendingMessage = kEquivalentText;
            } else {
                bool moved = false;
                for (const entt::entity e : selected) {
                    // Entities deleted since they were selected come back as None and are skipped.
                    // An object that could not move, for instance a site atom whose motion is held
                    // back, does not count as moved.
                    if (objectKindNoLock(registry, e) == ObjectKind::None || !moveObject(*this, locked, e, delta, false))
                        continue;
                    moved = true;
                    // Atoms with a site are left out because moveAtomsWithSymmetry has already
                    // updated the bonds of all their images.
                    if (registry.all_of<Scene::AtomComponent>(e) && siteOf(registry, e) == 0)
                        updateBondsOfAtom(*this, locked, e);
                }
                // One request covers the whole selection.
                if (moved)
                    requestResort(locked);
            }
        }
        // Set under the lock for every step, including one in which nothing moved.
        getSceneContext(locked).bondAnglesStale = 1;
    }
    // The bond-angle list is computed again by its own job once asked (analysis layer).
    locked.bondAngleJob.markDirty();
    if (!pendingMessage.empty())
        host().dispatcher().trigger(NotificationEvent{structure, pendingMessage, 1.5});
    pendingMessage.clear();
}

// ---------------------------------------------------------------------------------------------
// Moving one object
// ---------------------------------------------------------------------------------------------

void updateBondsOfAtom(MoveObjectsTool& tool, Structure& structure, entt::entity atom)
{
    // The index takes precedence whenever findBonds built one. Otherwise the list belongs to
    // tool.entity alone, and using it for another atom would update the wrong bonds.
    const std::vector<entt::entity>* bonds = &tool.draggedAtomBonds;
    if (tool.bondIndex)
        bonds = &tool.bondIndex->of(atom);
    else if (atom != tool.entity)
        return;   // a single drag knows only the bonds of its own atom
    bool any = false;
    // The lists date from the start of the drag and are not refreshed, so a bond may have been
    // deleted since. The geometry is recomputed from the atoms, hence this must run after the atom
    // has its new position.
    for (const entt::entity bond : *bonds)
        if (structure.registry.valid(bond)) {
            BondEntity(&structure, bond).updateGeometry();
            any = true;
        }
    if (any)
        markMoved(tool, structure);
}

bool moveObject(MoveObjectsTool& tool, Structure& s, entt::entity e, PixelPosition delta, bool single)
{
    // Two forms of the same motion: `w` is a displacement in structure space, `f` a fraction of
    // the view. Axes and labels of type 0 are placed on the screen and use `f`. Other label types
    // work out their own offset, and the remaining kinds use `w`.
    entt::registry& registry = s.registry;
    const Vec3f w = screenDeltaToStructure(tool.stepCamera, delta.x, delta.y);
    const Vec3f f = screenFractionDelta(tool.stepCamera.viewportWidth, tool.stepCamera.viewportHeight, delta.x, delta.y);
    switch (objectKindNoLock(registry, e)) {
    case ObjectKind::None: return false;
    case ObjectKind::Atom: {
        // Returns directly, because that path may hold the motion back and calls markMoved itself
        // when it applies it.
        if (siteOf(registry, e) != 0)
            return moveAtomsWithSymmetry(tool, s, e, w, single);
        AtomEntity atom(&s, e);
        auto& c = registry.get_or_emplace<Scene::CoordinateComponent>(e);
        addTo(c, w);
        // The fractional position follows, so the hover text, tables and saved data agree with
        // the drawn position (not wrapped: the atom may leave the cell).
        if (registry.all_of<Scene::FractionalCoordinateComponent>(e) && isValidPeriodicCell(s))
            if (const Scene::UnitCellContext* cell = getUnitCellContext(s)) {
                const Vec3d x = multiplyMatrix3(cell->cellMatrices.fractionalisation, Vec3d{c.x, c.y, c.z});
                atom.setFractionalCoordinate({x.x, x.y, x.z});
            }
        atom.updateModelMatrix();
        // For a selection, step does both of these after the call.
        if (single) {
            updateBondsOfAtom(tool, s, e);
            requestResort(s);
        }
        break;
    }
    case ObjectKind::Label: {
        LabelEntity label(&s, e);
        // Type 0 stores a position measured in view fractions. Other types store an offset in the
        // view plane, scaled by the camera extents like screenDeltaToStructure but without the
        // rotation, so the label follows the cursor whatever the view direction. The z offset
        // stays as it is.
        if (label.getType() == 0) {
            const std::array<float, 3> p = s.getLabelPositionF(e);
            label.setPosition(p[0] + f.x, p[1] + f.y, p[2] + f.z);
        } else {
            const Scene::CameraData& camera = tool.stepCamera;
            const std::array<float, 3> o = label.getOffsetF();
            const float vw = static_cast<float>(std::max<std::uint32_t>(camera.viewportWidth, 1));
            const float vh = static_cast<float>(std::max<std::uint32_t>(camera.viewportHeight, 1));
            s.setLabelOffset(e, o[0] - 2.0f * std::abs(camera.halfWidth) * static_cast<float>(delta.x) / vw,
                             o[1] + 2.0f * std::abs(camera.halfHeight) * static_cast<float>(delta.y) / vh, o[2]);
        }
        replaceUpdateRequest(registry, e, 1);
        break;
    }
    case ObjectKind::Surface: {
        auto& o = registry.get_or_emplace<Scene::OriginComponent>(e);
        o.x += w.x, o.y += w.y, o.z += w.z;
        SurfaceEntity surface(&s, e);
        surface.updateModelMatrix();
        // The pending flags are read before the component is replaced, and bit 2 is added to them:
        // a pending 1 becomes 3, and no request becomes 2.
        const auto* request = registry.try_get<Scene::UpdateRequestComponent>(e);
        replaceUpdateRequest(registry, e, (request ? request->flags : 0) | 2);
        if (single && surface.getLineWidth() > 0.0f)
            requestResort(s);
        break;
    }
    case ObjectKind::Vector:
        addTo(registry.get_or_emplace<Scene::CoordinateComponent>(e), w);
        replaceUpdateRequest(registry, e, 1);
        if (single)
            requestResort(s);
        break;
    case ObjectKind::Box: {
        auto& o = registry.get_or_emplace<Scene::OriginComponent>(e);
        const Scene::UnitCellContext* cell = getUnitCellContext(s);
        // Coordinate system 0 keeps the origin in fractions of the cell, so `w` can't be added
        // directly. For a cubic cell with a 10 Å edge and w.x = 1, o.x grows by 0.1. Without a
        // cell, or in another system, the origin takes `w` as it is.
        if (BoxEntity(&s, e).getCoordinateSystem() == 0 && cell != nullptr) {
            // The origin stays fractional: o := A⁻¹·(A·o + w).
            const CellMatrices& m = cell->cellMatrices;
            const Vec3d c = multiplyMatrix3(m.orthogonalisation, Vec3d{o.x, o.y, o.z});
            const Vec3d x = multiplyMatrix3(m.fractionalisation, Vec3d{c.x + w.x, c.y + w.y, c.z + w.z});
            o.x = x.x, o.y = x.y, o.z = x.z;
        } else {
            o.x += w.x, o.y += w.y, o.z += w.z;
        }
        replaceUpdateRequest(registry, e, 1);
        if (single)
            requestResort(s);
        break;
    }
    case ObjectKind::Polyhedron:
        addTo(registry.get_or_emplace<Scene::CoordinateComponent>(e), w);
        replaceUpdateRequest(registry, e, 1);
        if (single && PolyhedronEntity(&s, e).getLineWidth() > 0.0f)
            requestResort(s);
        break;
    case ObjectKind::Axes: {
        AxesEntity axes(&s, e);
        const std::pair<float, float> p = axes.getScreenPosition();
        axes.setScreenPosition(p.first + f.x, p.second + f.y);
        replaceUpdateRequest(registry, e, 1);
        if (single)
            requestResort(s);
        break;
    }
    case ObjectKind::Line: {
        // Both ends get the same displacement, so the line keeps its length and direction.
        const auto [start, end] = s.getLineEndpointsF(e);
        LineEntity(&s, e).setEndpoints({static_cast<double>(start[0] + w.x), static_cast<double>(start[1] + w.y),
                                        static_cast<double>(start[2] + w.z)},
                                       {static_cast<double>(end[0] + w.x), static_cast<double>(end[1] + w.y),
                                        static_cast<double>(end[2] + w.z)});
        replaceUpdateRequest(registry, e, 1);
        if (single)
            requestResort(s);
        break;
    }
    }
    // Reached by the cases that break out of the switch. None and site atoms have returned by now.
    markMoved(tool, s);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Symmetry-constrained moves
// ---------------------------------------------------------------------------------------------

Vec3d projectOntoWyckoffPosition(const WyckoffPositionEntry* position, const Vec3d& d)
{
    // Without an entry there is no known constraint, so the motion passes unchanged.
    if (position == nullptr)
        return d;
    Vec3d columns[3];
    double norms[3];
    bool free[3];
    int freeCount = 0;
    for (int i = 0; i < 3; ++i) {
        // The map holds the matrix column by column in elements 0 to 8. Elements 9 to 11 are the
        // constant offset, which plays no part for a displacement.
        columns[i] = {position->map[3 * i], position->map[3 * i + 1], position->map[3 * i + 2]};
        norms[i] = squaredLength(columns[i]);
        free[i] = norms[i] >= kFreeColumn;
        freeCount += free[i] ? 1 : 0;
    }
    // Three free columns are taken as a general position and none as a fixed point. Both are
    // settled without solving anything.
    if (freeCount == 3)
        return d;
    if (freeCount == 0)
        return {};
    // The dot products use fractional components. "Nearest" therefore means nearest in fractional
    // space, which in a skewed cell differs from nearest in Å.
    const auto dot = [](const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    bool orthogonal = true;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (free[i] && free[j] && std::abs(dot(columns[i], columns[j])) >= kFreeColumn)
                orthogonal = false;
    double p[3] = {0, 0, 0};
    // With perpendicular columns each coefficient can be found on its own. For free columns
    // (1,1,0) and (0,0,1) and d = (0.02, 0, 0.01), the coefficients are 0.02/2 = 0.01 and 0.01,
    // and the result is (0.01, 0.01, 0.01).
    if (orthogonal) {
        for (int i = 0; i < 3; ++i)
            if (free[i])
                p[i] = dot(columns[i], d) / norms[i];
    } else {
        // Normal equations of the span of the free columns: G·p = b with G = WᵀW, the fixed
        // columns' rows and columns replaced by the identity's.
        Mat3d g;
        // Separate projections would count the shared direction of slanted columns twice. For
        // (1,0,0) and (1,1,0) with d = (0, 0.01, 0.03), b is (0, 0.01), the solution is (-0.01,
        // 0.01), and the result is (0, 0.01, 0). The identity rows keep G invertible and give
        // fixed columns a coefficient of 0.
        double b[3];
        for (int r = 0; r < 3; ++r) {
            b[r] = free[r] ? dot(columns[r], d) : 0.0;
            for (int c = 0; c < 3; ++c)
                g.at(r, c) = free[r] && free[c] ? dot(columns[r], columns[c]) : (r == c ? 1.0 : 0.0);
        }
        // Free columns that depend on each other make G singular. No motion is returned then,
        // rather than dividing by a determinant near zero.
        if (std::abs(determinant3d(g)) < kFreeColumn)
            return {};
        const Vec3d solved = multiplyMatrix3(invertMatrix3d(g), Vec3d{b[0], b[1], b[2]});
        p[0] = solved.x, p[1] = solved.y, p[2] = solved.z;
    }
    Vec3d out;
    for (int i = 0; i < 3; ++i)
        if (free[i]) {
            out.x += p[i] * columns[i].x;
            out.y += p[i] * columns[i].y;
            out.z += p[i] * columns[i].z;
        }
    return out;
}

const WyckoffPositionEntry* wyckoffTripletOfSite(std::span<const WyckoffPositionEntry> positions, char letter,
                                                 const Scene::FractionalCoordinateComponent* site)
{
    if (letter == 0)
        return nullptr;
    // Kept as the fallback for when no triplet of this letter fits the site.
    const WyckoffPositionEntry* first = nullptr;
    for (const WyckoffPositionEntry& candidate : positions) {
        if (candidate.letter != letter)
            continue;
        if (first == nullptr)
            first = &candidate;
        if (site == nullptr)
            break;
        // On this triplet when x − w, shifted by some lattice vector, lies in the span of W.
        for (int n = 0; n < 27; ++n) {
            // The loop index counts in base 3, one digit per axis, each giving a shift of -1, 0 or
            // 1: 0 is (-1,-1,-1), 13 is no shift, 26 is (1,1,1). This also matches a coordinate of
            // 0.99999 against an offset of 0, where the shift by -1 leaves -0.00001.
            const Vec3d r{site->x - candidate.map[9] + (n % 3 - 1), site->y - candidate.map[10] + (n / 3 % 3 - 1),
                          site->z - candidate.map[11] + (n / 9 - 1)};
            // What remains after the projection is the distance from the triplet. Its squared
            // limit of 1e-8 allows about 1e-4 in fractional units.
            const Vec3d p = projectOntoWyckoffPosition(&candidate, r);
            if (squaredLength({r.x - p.x, r.y - p.y, r.z - p.z}) < 1e-8)
                return &candidate;
        }
    }
    return first;
}

bool moveAtomsWithSymmetry(MoveObjectsTool& tool, Structure& s, entt::entity atom, const Vec3f& w, bool single)
{
    entt::registry& registry = s.registry;
    const Scene::UnitCellContext* cell = getUnitCellContext(s);
    // Without a cell there is neither a space group nor a matrix to work with, so the atom stays
    // where it is.
    if (cell == nullptr)
        return false;
    const SpaceGroupData& group = cell->spaceGroupData;
    const Mat3d& a = cell->cellMatrices.orthogonalisation;
    // The displacement in Å becomes fractional, the units in which the symmetry operations and
    // Wyckoff columns act.
    const Vec3d df = multiplyMatrix3(cell->cellMatrices.fractionalisation, toDouble(w));
    const std::size_t k = AtomEntity(&s, atom).getSymmetryOperationIndex();
    if (k >= group.inverseOperations.size())
        return false;
    // Takes the drag back from the frame of the dragged image to that of the asymmetric unit. If
    // the image's rotation is diag(-1, 1, -1), a drag of +0.01 in x becomes -0.01 for the site.
    // Applying the rotation again further down returns +0.01, so the dragged atom follows the
    // cursor.
    const Vec3d raw = rotationTimes(group.inverseOperations[k], df);

    const std::uint32_t site = siteOf(registry, atom);
    entt::entity asymmetric = entt::null;
    // Several atoms can carry the site id, and the first valid one stands for the site.
    for (const entt::entity e : s.entityLists.allAsymmetricUnitAtoms)
        if (registry.valid(e) && siteOf(registry, e) == site) {
            asymmetric = e;
            break;
        }
    // The letter comes from the dragged atom, but the position comes from the asymmetric-unit
    // atom, since `raw` is expressed in that frame. The dragged image may lie on another triplet
    // with other free directions.
    const auto* wyckoff = registry.try_get<Scene::WyckoffPositionComponent>(atom);
    const WyckoffPositionEntry* entry = wyckoffTripletOfSite(
        group.wyckoffPositions, wyckoff ? wyckoff->letter : 0,
        asymmetric != entt::null ? registry.try_get<Scene::FractionalCoordinateComponent>(asymmetric) : nullptr);
    const Vec3d projected = projectOntoWyckoffPosition(entry, raw);
    // Refused only when the projection took the motion away, not when the motion was merely
    // small: slow drags (zoomed in, big cells) add up below the step until it is reached.
    if (squaredLength(projected) <= 1e-12 * squaredLength(raw) || squaredLength(projected) == 0.0) {
        // The limit is relative: the projection has to keep more than a millionth of the motion's
        // length. A zero motion also ends here, but without a message.
        if (squaredLength(raw) > 0.0)
            tool.pendingMessage = kRestrictedText;
        return false;
    }
    // A reference into the map, so the assignments below update the stored value. The first access
    // for a site creates its entry.
    Vec3d& held = tool.heldSiteMotion[site];
    Vec3d d{held.x + projected.x, held.y + projected.y, held.z + projected.z};
    // Three drags of 0.0004 along x are held at 0.0004 and 0.0008 and applied together as 0.0012.
    // The limit applies per component, so 0.0008 in both x and y is still held.
    if (largestComponent(d) < kFractionalStep) {
        held = d;
        return false;
    }
    // The whole sum is applied below, so nothing is left to carry over.
    held = {};

    // The asymmetric-unit atom of the site (the first one).
    if (asymmetric != entt::null) {
        // Wrapping keeps the site inside the cell, which wyckoffTripletOfSite relies on because it
        // tries shifts of only one lattice vector per axis.
        const std::array<double, 3> x = AtomEntity(&s, asymmetric).getFractionalCoordinate();
        placeAtom(s, asymmetric, a, wrapToUnitCell({x[0] + d.x, x[1] + d.y, x[2] + d.z}));
    }
    // Unit-cell images: each by its own rotated displacement, kept inside the cell.
    struct ImageDisplacement {
        std::uint8_t operation;
        Vec3d displacement;
    };
    // Remembers the displacement for each operation, so the scene atoms below can reuse it instead
    // of rotating again.
    std::vector<ImageDisplacement> images;
    images.reserve(group.operations.size());
    for (const entt::entity e : s.entityLists.allUnitCellAtoms) {
        if (!registry.valid(e) || siteOf(registry, e) != site)
            continue;
        AtomEntity image(&s, e);
        const std::uint8_t j = image.getSymmetryOperationIndex();
        if (j >= group.operations.size())
            continue;
        // A fourfold rotation with rows (0,-1,0), (1,0,0), (0,0,1) turns d = (0.002, 0, 0) into
        // (0, 0.002, 0), which keeps the images related by symmetry.
        const Vec3d dj = rotationTimes(group.operations[j], d);
        const std::array<double, 3> x = image.getFractionalCoordinate();
        // An image leaving the cell comes back on the opposite side: 0.9995 + 0.002 is stored as
        // 0.0015.
        placeAtom(s, e, a, wrapToUnitCell({x[0] + dj.x, x[1] + dj.y, x[2] + dj.z}));
        images.push_back({j, dj});
    }
    // Scene atoms: by the displacement of the unit-cell image of their operation, not wrapped.
    for (const entt::entity e : s.entityLists.allAtoms) {
        // The dragged atom gets no separate move. It is handled in this loop like the other scene
        // atoms of its site.
        if (!registry.valid(e) || siteOf(registry, e) != site)
            continue;
        AtomEntity sceneAtom(&s, e);
        const std::uint8_t j = sceneAtom.getSymmetryOperationIndex();
        const auto found = std::find_if(images.begin(), images.end(), [j](const ImageDisplacement& i) { return i.operation == j; });
        Vec3d dj;
        if (found != images.end())
            dj = found->displacement;
        else if (j < group.operations.size())
            dj = rotationTimes(group.operations[j], d);   // a scene atom whose image is not in the cell list
        else
            continue;
        // Left unwrapped so that atoms drawn outside the cell do not jump: 1.2 + 0.002 stays
        // 1.202.
        const std::array<double, 3> x = sceneAtom.getFractionalCoordinate();
        placeAtom(s, e, a, {x[0] + dj.x, x[1] + dj.y, x[2] + dj.z});
        // A bond between two atoms of the site is computed once for each end. The first pass may
        // still see the other end at its old position, and the second one sets the final geometry.
        updateBondsOfAtom(tool, s, e);
    }
    // Runs after the asymmetric-unit, unit-cell and scene atoms all have their new positions.
    // Steps that are held back have returned earlier and do not pay for the rebuild.
    buildPeriodicConnectivity(s.periodicConnectivity, getBondDeterminationSettings(s));
    s.moleculeList->detectMolecules();
    Scene::SceneContext& context = getSceneContext(s);
    // These only flag the dependent results as outdated. Nothing is recomputed here while the lock
    // is held.
    context.powderPatternStale = 1;
    context.bvsStale = 1;
    context.cshmStale = 1;
    if (single)
        requestResort(s);
    // Called even though updateBondsOfAtom may have done so already, because a site whose atoms
    // have no bonds must still count as changed.
    markMoved(tool, s);
    return true;
}

}  // namespace Tolmerand::UI
