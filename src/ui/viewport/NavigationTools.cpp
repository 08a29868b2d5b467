// Index: drag protocol · rotate · roll · pan · zoom · focus.
#include "ui/viewport/NavigationTools.h"

#include <QMouseEvent>    // QMouseEvent
#include <cmath>          // std::abs, std::lround
#include <shared_mutex>   // std::shared_lock

#include "actions/events/CameraEvents.h"          // CameraDragEvent, CameraPanEvent, CameraMoveForwardEvent, FocusObjectEvent
#include "actions/events/ResultEvents.h"          // RecordUndoStepEvent
#include "actions/events/WindowEvents.h"          // SetCursorShapeEvent
#include "kernel/crystal/CellParameters.h"        // fractionalToCartesianF
#include "scene/Components.h"                     // Scene::CoordinateComponent, kind flags
#include "scene/Structure.h"                      // Structure
#include "scene/boxes/BoxEntity.h"                // BoxEntity
#include "scene/camera/CameraEntity.h"            // CameraEntity
#include "scene/camera/CameraManager.h"           // getActiveCamera
#include "scene/contexts/StructureContexts.h"     // getSceneContext, getUnitCellContext
#include "scene/contexts/UnitCellContext.h"       // Scene::UnitCellContext
#include "history/UndoHistory.h"           // SnapshotKind
#include "scene/surfaces/SurfaceEntity.h"         // SurfaceEntity
#include "scene/vectors/VectorEntity.h"           // VectorEntity
#include "settings/RendererSettings.h"            // RendererFeature
#include "ui/viewport/MouseButtonBinding.h"       // MouseButtonBinding, setButtonPressed

namespace Tolmerand::UI {

namespace {

// The limit is exclusive: a reach of 4 keeps the tool armed, a reach of 5 starts the drag. The
// larger axis distance is compared, so a diagonal move of (4, 4) does not start one either.
constexpr int kDragThreshold = 4;   // pixels in x or y

RecordUndoStepEvent cameraUndoStep(const std::weak_ptr<Structure>& structure)
{
    return RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(SnapshotKind::Cameras)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drag protocol
// ---------------------------------------------------------------------------------------------

CameraDragTool::CameraDragTool(MouseToolId id, MouseButtonBinding* binding, ToolCursor cursor)
    : MouseTool(id), binding(binding), cursor_(cursor)
{
}

// Precondition: binding and its controller are set, since neither pointer is tested here. reset()
// checks both before calling this.
MouseInputHost& CameraDragTool::host() const
{
    return *binding->controller;
}

// Returns the tool to idle from whatever state it is in, also when no drag is open. The arrow
// cursor is sent each time, and the pointer test covers only that event, so the state is cleared
// even without a controller.
void CameraDragTool::reset()
{
    if (binding != nullptr && binding->controller != nullptr)
        host().dispatcher().trigger(SetCursorShapeEvent{static_cast<std::uint32_t>(ToolCursor::Arrow), 0});
    structure.reset();
    lastCursor = {};
    dragging = false;
    armed_ = false;
}

void CameraDragTool::activate(std::uint32_t)
{
    reset();
}

void CameraDragTool::deactivate(std::uint32_t)
{
    reset();
}

bool CameraDragTool::dragBegin(QMouseEvent* event)
{
    // Starting from idle means that a press whose dragEnd did not arrive leaves no old structure
    // or cursor position behind for this one.
    reset();
    // Qt sets this flag on the press from which it creates a double click. Such a press leaves the
    // tool unarmed, so holding and moving afterwards does not drag.
    if (event == nullptr || (event->flags() & Qt::MouseEventCreatedDoubleClick) != 0 || !host().hasStructures())
        return false;
    // Fixes the target for the whole drag: steps keep going to this structure even when the cursor
    // later moves over another view. The weak pointer does not keep the structure alive meanwhile.
    structure = host().hoveredViewportStructure();
    if (!structure.expired()) {
        lastCursor = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
        armed_ = true;
    }
    return false;   // the same press still reaches the later actions
}

bool CameraDragTool::drag(QMouseEvent* event)
{
    // If the interaction is disabled in mid-drag, moves are ignored but dragging and lastCursor
    // keep their values. Once enabled again, the next move covers the whole gap in one step, and
    // dragEnd still closes the drag.
    if (event == nullptr || !armed_ || !host().interactionEnabled(Interaction::CameraDrag))
        return false;
    const PixelPosition now = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
    if (!dragging) {
        const int reach = std::max(std::abs(now.x - lastCursor.x), std::abs(now.y - lastCursor.y));
        if (reach <= kDragThreshold)
            return false;
        // The motion up to the threshold is not applied, what lies beyond it is: a quick flick
        // that reaches us as one merged move (a slow frame, a busy machine) still turns the view.
        const auto crossing = [&](int from, int to) {
            // Interpolates to the point where the larger axis had moved 4 pixels. From a press at
            // (100, 100) to (110, 105), reach is 10 and the crossing is (104, 102), so the first
            // step applies (6, 3). Reach is at least 5 here, so the division is defined.
            return from + static_cast<int>(std::lround(static_cast<double>(to - from) * kDragThreshold / reach));
        };
        lastCursor = PixelPosition{crossing(lastCursor.x, now.x), crossing(lastCursor.y, now.y)};
        dragging = true;
        setButtonPressed(*binding, true);
        host().dispatcher().trigger(SetCursorShapeEvent{static_cast<std::uint32_t>(cursor_), 0});
    }
    // Moves that leave the clamped position unchanged, as at the edge of the extent, produce no
    // step event.
    if (now.x != lastCursor.x || now.y != lastCursor.y)
        step(now);
    lastCursor = now;
    event->accept();
    return false;
}

bool CameraDragTool::dragEnd(QMouseEvent*)
{
    if (!dragging) {
        reset();
        return false;
    }
    // Must come before reset(), which drops the structure that the undo step refers to.
    closeDrag();
    reset();
    return true;
}

void CameraDragTool::closeDrag()
{
    host().enqueue(cameraUndoStep(structure));
}

// ---------------------------------------------------------------------------------------------
// Rotate
// ---------------------------------------------------------------------------------------------

RotateTool::RotateTool(MouseButtonBinding* binding)
    : CameraDragTool(MouseToolId::RotateCamera, binding, ToolCursor::ClosedHand)
{
}

// Scales each axis so that a drag across the full extent adds up to 360: at a width of 1920, one
// pixel is 0.1875 and 96 pixels are 18. A zero extent uses the factors for 1920 by 1080 instead of
// dividing by zero. Both turns are triggered at once, the horizontal one first, and are measured
// from the same lastCursor, which drag() updates only after this returns.
void RotateTool::step(PixelPosition now)
{
    const std::int32_t w = host().extentWidth(), h = host().extentHeight();
    const float sx = w != 0 ? 360.0f / static_cast<float>(w) : 0.1875f;
    const float sy = h != 0 ? 360.0f / static_cast<float>(h) : 0.33333334f;
    host().dispatcher().trigger(
        CameraDragEvent{structure, kNullCameraEntity, static_cast<float>(now.x - lastCursor.x) * sx, {0.0f, -1.0f, 0.0f}});
    host().dispatcher().trigger(
        CameraDragEvent{structure, kNullCameraEntity, static_cast<float>(lastCursor.y - now.y) * sy, {1.0f, 0.0f, 0.0f}});
}

void RotateTool::closeDrag()
{
    host().dispatcher().trigger(cameraUndoStep(structure));
}

// ---------------------------------------------------------------------------------------------
// Roll
// ---------------------------------------------------------------------------------------------

namespace {

// Ids other than the two named ones get the view axis (0, 0, -1), so a new roll tool id needs its
// own branch here.
Vec3f rollAxis(MouseToolId id)
{
    if (id == MouseToolId::RollHorizontal)
        return {1.0f, 0.0f, 0.0f};
    if (id == MouseToolId::RollVertical)
        return {0.0f, 1.0f, 0.0f};
    return {0.0f, 0.0f, -1.0f};
}

}  // namespace

RollTool::RollTool(MouseToolId id, MouseButtonBinding* binding)
    : CameraDragTool(id, binding, ToolCursor::HorizontalResize), axis(rollAxis(id))
{
}

// Only horizontal motion counts, and moving left gives a positive amount. A purely vertical move
// still queues an event, with amount 0.
void RollTool::step(PixelPosition now)
{
    const std::int32_t w = host().extentWidth();
    const float sx = w != 0 ? 360.0f / static_cast<float>(w) : 0.1875f;
    host().enqueue(CameraDragEvent{structure, kNullCameraEntity, static_cast<float>(lastCursor.x - now.x) * sx,
                                   {axis.x, axis.y, axis.z}});
}

// ---------------------------------------------------------------------------------------------
// Pan
// ---------------------------------------------------------------------------------------------

PanTool::PanTool(MouseButtonBinding* binding) : CameraDragTool(MouseToolId::PanCamera, binding, ToolCursor::ClosedHand)
{
}

void PanTool::step(PixelPosition now)
{
    const std::shared_ptr<Structure> locked = structure.lock();
    if (!locked)
        return;
    // The camera is looked up at each step, so a change of the active camera in mid-drag takes
    // effect at once. The event names this camera explicitly because the distances below are
    // computed from its own extents.
    const entt::entity camera = getActiveCamera(*locked);
    if (!locked->cameraManager.isCamera(camera))
        return;
    float halfWidth = 0.0f, halfHeight = 0.0f, vw = 1.0f, vh = 1.0f;
    // Copies the four values under the camera's lock and does the arithmetic after it. A viewport
    // size of 0 becomes 1 to keep the divisions below defined.
    CameraEntity(locked.get(), camera).withLockedData([&](Scene::CameraData& r) {
        halfWidth = r.halfWidth;
        halfHeight = r.halfHeight;
        vw = r.viewportWidth != 0 ? static_cast<float>(r.viewportWidth) : 1.0f;
        vh = r.viewportHeight != 0 ? static_cast<float>(r.viewportHeight) : 1.0f;
    });
    // The visible width, twice halfWidth, is spread over the viewport's pixels. With halfWidth 10
    // and 800 pixels, one pixel is 0.025, so dragging 40 pixels to the right gives dx = -1.
    const float dx = 2.0f * std::abs(halfWidth) / vw * static_cast<float>(lastCursor.x - now.x);
    const float dy = 2.0f * std::abs(halfHeight) / vh * static_cast<float>(lastCursor.y - now.y);
    host().enqueue(CameraPanEvent{structure, entt::to_integral(camera), dx, dy});
}

void PanTool::closeDrag()
{
    if (!structure.expired())
        CameraDragTool::closeDrag();
}

// ---------------------------------------------------------------------------------------------
// Zoom
// ---------------------------------------------------------------------------------------------

ZoomTool::ZoomTool(MouseButtonBinding* binding) : CameraDragTool(MouseToolId::ZoomCamera, binding, ToolCursor::VerticalResize)
{
}

// The factor is 72 divided by the height, so a drag over the full height adds up to 72; the
// fallback equals the value for 1080. Moving up gives a positive amount unless the
// ReverseDirection feature is on.
void ZoomTool::step(PixelPosition now)
{
    const std::int32_t h = host().extentHeight();
    const float sz = h != 0 ? 0.2f * 360.0f / static_cast<float>(h) : 0.06666667f;
    float amount = static_cast<float>(lastCursor.y - now.y) * sz;
    if (host().rendererFeatures().hasFeature(RendererFeature::ReverseDirection))
        amount = -amount;
    host().enqueue(CameraMoveForwardEvent{structure, kNullCameraEntity, amount});
}

// ---------------------------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------------------------

namespace {

// The point to focus for the picked entity; false when it has none. The kind handles read
// without locking, so everything is read under one shared lock.
bool focusPoint(Structure& structure, entt::entity e, float p[3])
{
    // Held until return, so a caller must not already hold this lock.
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    // The tests run in order and the first match wins: an entity with coordinates is not examined
    // as a surface or a box.
    if (const auto* c = registry.try_get<Scene::CoordinateComponent>(e)) {
        p[0] = static_cast<float>(c->x);
        p[1] = static_cast<float>(c->y);
        p[2] = static_cast<float>(c->z);
        if (registry.all_of<Scene::VectorComponent>(e)) {
            const VectorEntity vector(&structure, e);
            const std::int32_t type = vector.getType();
            // Moves the point half the length along the unit direction. With coordinates (1, 0,
            // 0), direction (0, 0, 2) and length 4 the focus is (1, 0, 2). Other types keep the
            // coordinates as they are.
            if (type == 1 || type == 2) {   // not centred: focus the middle
                const std::array<double, 3> d = vector.getDirection();
                const Vec3f u = vec3fNormalize({static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])});
                const float half = vector.getLength() * 0.5f;
                p[0] += u.x * half;
                p[1] += u.y * half;
                p[2] += u.z * half;
            }
        }
        return true;
    }
    if (registry.all_of<Scene::SurfaceComponent>(e)) {
        const std::array<double, 3> c = SurfaceEntity(&structure, e).getCenter();
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(c[i]);
        return true;
    }
    if (registry.all_of<Scene::BoxComponent>(e)) {
        const BoxEntity box(&structure, e);
        const std::array<float, 3> origin = box.getOriginF(), length = box.getLength();
        // The middle is taken in the box's own coordinates, before any conversion, because origin
        // and length are both given in them. In a cubic cell with edge 10, origin (0, 0, 0) and
        // length (1, 1, 1) give (0.5, 0.5, 0.5), converted to (5, 5, 5). Without a unit cell
        // context the unconverted middle is used.
        Vec3f centre{origin[0] + length[0] * 0.5f, origin[1] + length[1] * 0.5f, origin[2] + length[2] * 0.5f};
        if (box.getCoordinateSystem() == 0)   // crystal lattice
            if (const Scene::UnitCellContext* cell = getUnitCellContext(structure))
                centre = fractionalToCartesianF(cell->cellMatrices, centre);
        p[0] = centre.x;
        p[1] = centre.y;
        p[2] = centre.z;
        return true;
    }
    return false;
}

}  // namespace

bool FocusTool::click(QMouseEvent* event)
{
    if (event == nullptr || host == nullptr || !host->interactionEnabled(Interaction::FocusClick))
        return false;
    if (const std::shared_ptr<Structure> structure = host->hoveredViewportStructure().lock()) {
        entt::entity hovered = entt::null;
        {
            // The inner scope releases this lock before focusPoint takes it again, so the two
            // never nest.
            std::shared_lock hold(structure->lock);
            hovered = getSceneContext(*structure).hoveredEntity;
        }
        float p[3] = {0.0f, 0.0f, 0.0f};
        // The hovered entity may have gone since the lock was released, hence the validity test.
        // Whether or not a point is found, the click counts as handled.
        if (structure->isValidEntity(hovered) && focusPoint(*structure, hovered, p))
            host->enqueue(FocusObjectEvent{host->activeStructure(), kNullCameraEntity, {p[0], p[1], p[2]}});
    }
    event->accept();
    return true;
}

}  // namespace Tolmerand::UI
