// The twelve view alignments of the Display menu's "Align View…" (and of the viewport's View
// popup): along the cell axes ±a, ±b, ±c, which need a valid periodic cell, and along the
// Cartesian axes ±x, ±y, ±z by fixed rotations.
#pragma once

#include <array>     // rotations
#include <cstdint>   // the axis ids
#include <memory>    // std::weak_ptr
#include <optional>  // no rotation without a cell

class Structure;
struct CellMatrices;

namespace Tolmerand::UI {

struct MainFrameContext;

enum class ViewAxis : std::uint8_t { A, B, C, MinusA, MinusB, MinusC, X, Y, Z, MinusX, MinusY, MinusZ };

struct ViewAxisItem {
    ViewAxis axis;
    const char* label;      // "… along a", "… along −a" (U+2212), …
    bool separatorBefore;
};
[[nodiscard]] constexpr bool isCellAxis(ViewAxis axis) { return axis <= ViewAxis::MinusC; }

// The view rotation row by row; none for a cell axis without a cell.
[[nodiscard]] std::optional<std::array<float, 9>> viewAxisRotation(ViewAxis axis, const CellMatrices* cell);

// Posts ViewAlongAxisEvent {structure, the active camera, rotation}; nothing when the structure
// is gone, or for a cell axis when it has no valid periodic cell. The caller holds no lock.
void postViewAlong(MainFrameContext& context, const std::weak_ptr<Structure>& structure, ViewAxis axis);

// The items inside an open menu or popup; the cell axes are disabled unless `periodic`.
void drawViewAxisItems(MainFrameContext& context, const std::weak_ptr<Structure>& structure, bool periodic);

} // namespace Tolmerand::UI
