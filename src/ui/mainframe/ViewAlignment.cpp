/*
 * Turns a chosen view axis into a rotation matrix and posts it as a camera event. A clicked menu
 * item hands its axis to the posting function, which looks up the structure's cell and asks for
 * the rotation. Cartesian axes take a constant matrix, cell axes one computed from the cell's
 * matrices, and when no rotation results nothing is posted. The structure's lock is held just for
 * reading the cell.
 */
#include "ui/mainframe/ViewAlignment.h"

#include <imgui.h>         // menu items
#include <shared_mutex>    // std::shared_lock

#include "actions/events/CameraEvents.h"                   // ViewAlongAxisEvent
#include "scene/Structure.h"                               // Structure
#include "scene/contexts/StructureContexts.h"              // isValidPeriodicCell, getUnitCellContext
#include "ui/mainframe/MenuPosters.h"                      // postViewAlongAxis
#include "ui/mainframe/dialogs/SetViewDirectionDialog.h"   // viewDirectionRotation, rotationRows

namespace Tolmerand::UI {

namespace {

constexpr ViewAxisItem kItems[] = {
    {ViewAxis::A, "… along a", false},       {ViewAxis::B, "… along b", false},
    {ViewAxis::C, "… along c", false},       {ViewAxis::MinusA, "… along \u2212a", true},
    {ViewAxis::MinusB, "… along \u2212b", false}, {ViewAxis::MinusC, "… along \u2212c", false},
    {ViewAxis::X, "… along x", true},        {ViewAxis::Y, "… along y", false},
    {ViewAxis::Z, "… along z", false},       {ViewAxis::MinusX, "… along \u2212x", true},
    {ViewAxis::MinusY, "… along \u2212y", false}, {ViewAxis::MinusZ, "… along \u2212z", false},
};

// Rows of the fixed rotations of x, y, z, −x, −y, −z.
constexpr std::array<float, 9> kFixed[6] = {
    {0, 0, 1, 0, 1, 0, -1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, -1, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1},
};

} // namespace

std::optional<std::array<float, 9>> viewAxisRotation(ViewAxis axis, const CellMatrices* cell)
{
    // The enumerators run in blocks of three, so arithmetic finds the row: MinusX is 9, less X at
    // 6 gives row 3 of kFixed. Reordering ViewAxis would break this and the steps below.
    const int index = static_cast<int>(axis);
    if (!isCellAxis(axis))
        return kFixed[index - static_cast<int>(ViewAxis::X)];
    if (cell == nullptr)
        return std::nullopt;
    // MinusB is 4, past MinusA at 3, so the sign is -1; 4 % 3 = 1 then picks y, which gives the
    // direction (0, -1, 0).
    const float sign = index >= static_cast<int>(ViewAxis::MinusA) ? -1.0f : 1.0f;
    Vec3f direction{0.0f, 0.0f, 0.0f};
    float* components[3] = {&direction.x, &direction.y, &direction.z};
    *components[index % 3] = sign;
    const std::optional<Mat3f> rotation = viewDirectionRotation(DirectionMethod::CrystalDirection, direction, cell);
    if (!rotation)
        return std::nullopt;
    return rotationRows(*rotation);
}

void postViewAlong(MainFrameContext& context, const std::weak_ptr<Structure>& structure, ViewAxis axis)
{
    const std::shared_ptr<Structure> s = structure.lock();
    if (!s)
        return;
    std::optional<std::array<float, 9>> rotation;
    {
        // The cell pointer is used inside this block alone. The rotation leaves it as a copy, so
        // the event is posted with the lock released.
        std::shared_lock hold(s->lock);
        const Scene::UnitCellContext* cell = isValidPeriodicCell(*s) ? getUnitCellContext(*s) : nullptr;
        rotation = viewAxisRotation(axis, cell != nullptr ? &cell->cellMatrices : nullptr);
    }
    if (!rotation)
        return;
    ViewAlongAxisEvent event;
    event.structure = structure;
    event.camera = kNullCameraEntity;
    for (std::size_t i = 0; i < rotation->size(); ++i)
        event.rotation[i] = (*rotation)[i];
    postViewAlongAxis(context, std::move(event));
}

void drawViewAxisItems(MainFrameContext& context, const std::weak_ptr<Structure>& structure, bool periodic)
{
    for (const ViewAxisItem& item : kItems) {
        if (item.separatorBefore)
            ImGui::Separator();
        if (ImGui::MenuItem(item.label, nullptr, false, periodic || !isCellAxis(item.axis)))
            postViewAlong(context, structure, item.axis);
    }
}

} // namespace Tolmerand::UI
