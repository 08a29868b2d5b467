/*
 * Turns cell edge lengths and a grid resolution into point counts and shows them in a read-only
 * field. The note function counts the points, formats them as text and lets the count decide
 * whether the dialog's OK is enabled, while the defaults function coarsens the starting resolution
 * for a periodic cell. Nothing is stored between calls, so the note follows whatever resolution
 * the caller passes.
 */
#include "ui/mainframe/dialogs/GridPointsNote.h"

#include <algorithm>   // std::max
#include <cmath>       // std::round, std::isfinite
#include <limits>      // the largest count

#include <fmt/format.h>   // the note
#include <imgui.h>        // widgets

#include "kernel/crystal/CellParameters.h"   // CellParameters
#include "ui/core/ToolDialog.h"                   // ToolDialog
#include "ui/mainframe/dialogs/DialogSupport.h"   // listEmpty

namespace Tolmerand::UI {

GridPoints gridPoints(const CellParameters& cell, double resolution)
{
    GridPoints grid;
    const double lengths[3] = {cell.a, cell.b, cell.c};
    grid.enough = true;
    std::uint64_t total = 1;
    bool overflow = false;
    for (int axis = 0; axis < 3; ++axis) {
        // An edge of 10 at resolution 0.25 gives 40 steps, hence 41 points. A resolution of 0
        // gives infinity or NaN here, which must be replaced before the integer cast.
        const double steps = std::round(lengths[axis] / resolution);
        // A count beyond 2⁶² (or NaN) is no usable grid; held there so that it still formats.
        const double bounded = std::isfinite(steps) ? std::clamp(steps, -1.0, 4.6e18) : 4.6e18;
        grid.points[axis] = static_cast<std::int64_t>(bounded) + 1;
        grid.enough = grid.enough && grid.points[axis] > 2;
        // Dividing the maximum by n tests the product before it can wrap; a zero count skips that
        // division and makes the total 0.
        const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(grid.points[axis], 0));
        if (n != 0 && total > std::numeric_limits<std::uint64_t>::max() / n)
            overflow = true;
        else
            total *= n;
    }
    grid.total = overflow ? std::numeric_limits<std::uint64_t>::max() : total;
    return grid;
}

std::string gridPointsText(const GridPoints& grid)
{
    return fmt::format("{:d} x {:d} x {:d} = {:d}", grid.points[0], grid.points[1], grid.points[2], grid.total);
}

float coarsenForCell(const CellParameters& cell, float resolution)
{
    const double largest = std::max({cell.a, cell.b, cell.c});
    // 149 steps make 150 points: a longest edge of 298 gives 2.0, which replaces a resolution of
    // 0.5 but not one of 3.
    const auto coarse = static_cast<float>(largest / 149.0);
    return coarse > resolution ? coarse : resolution;
}

bool gridDialogDefaults(const Structure& structure, const CellParameters* periodicCell, float& resolution)
{
    if (periodicCell != nullptr)
        resolution = coarsenForCell(*periodicCell, resolution);
    return !listEmpty(structure, &EntityLists::selectedAtoms);
}

void gridPointsNote(ToolDialog& dialog, const CellParameters* periodicCell, double resolution, float width)
{
    std::string text;
    if (periodicCell != nullptr) {
        const GridPoints grid = gridPoints(*periodicCell, resolution);
        text = gridPointsText(grid);
        dialog.okEnabled = grid.enough;
    }
    ImGui::SetNextItemWidth(width);
    ImGui::InputTextWithHint("##gpNote", "n/a", text.data(), text.size() + 1, ImGuiInputTextFlags_ReadOnly);
}

void originDragField(float shift[3], float width)
{
    ImGui::SetNextItemWidth(width);
    ImGui::DragFloat3("###origin", shift, 0.05f, -1.0f, 1.0f, "%.3f");
}

} // namespace Tolmerand::UI
