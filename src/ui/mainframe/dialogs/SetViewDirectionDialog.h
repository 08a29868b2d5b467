// The Set View Direction dialog: turns the active camera of its structure to look along a
// Cartesian direction, a crystal direction [u v w] or the normal of a plane (h k l).
#pragma once

#include <array>     // rotations
#include <cstdint>   // the method
#include <memory>    // std::weak_ptr
#include <optional>  // no rotation without a cell

#include "kernel/crystal/LinearAlgebra.h"   // Vec3f, Mat3f
#include "ui/core/ToolDialog.h"                  // ToolDialog

class Structure;
struct CellMatrices;

namespace Tolmerand::UI {

struct MainFrameContext;

enum class DirectionMethod : std::int32_t { Cartesian = 0, CrystalDirection = 1, PlaneNormal = 2 };

// The view rotation whose columns are u (right), v (up) and the normalised d (towards the
// viewer); along ±x the frame is built from (0, −1, 0) instead of x.
[[nodiscard]] Mat3f viewRotationFromDirection(Vec3f direction);
// The rotation as the view event carries it, row by row.
[[nodiscard]] std::array<float, 9> rotationRows(const Mat3f& rotation);
// The rotation Apply sends: non-finite components become 0, a direction shorter than 1e-3
// becomes (0, 0, 1), plane indices are rounded; none for the lattice methods without a cell.
[[nodiscard]] std::optional<Mat3f> viewDirectionRotation(DirectionMethod method, Vec3f direction,
                                                         const CellMatrices* cell);

class SetViewDirectionDialog final : public ToolDialog {
public:
    SetViewDirectionDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void apply();

    MainFrameContext& context;
    std::weak_ptr<Structure> structure;
    DirectionMethod directionMethod = DirectionMethod::Cartesian;
    float direction[3] = {0.0f, 0.0f, 1.0f};
};

ImGuiLayer* openSetViewDirectionDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
