// The Fill Cell Range dialog: a range of unit cells, the estimated number of atoms it would
// create, and the fill request for the active structure; it closes when no structure is active.
#pragma once

#include <cstddef>  // atom counts
#include <cstdint>  // the estimate

#include "ui/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

// The most atoms one fill may create.
inline constexpr std::uint64_t kMaximumFillAtoms = 100000;
// From this many atoms on the fill is marked as slow.
inline constexpr std::uint64_t kSlowFillAtoms = 20000;

enum class FillEstimateStatus : std::uint8_t { InvalidRange, TooLarge, Slow, Fine };

struct FillEstimate {
    std::uint64_t atoms = 0;   // 0 for an invalid range, and for a count too large to show
    FillEstimateStatus status = FillEstimateStatus::InvalidRange;
    bool accepted() const { return status == FillEstimateStatus::Slow || status == FillEstimateStatus::Fine; }
};

// The cell atoms times the number of cells in the range, worked out in double and compared
// with the maximum before it is converted, so that a huge or non-finite range never passes as
// a small count.
[[nodiscard]] FillEstimate estimateFill(std::size_t cellAtoms, const float rangeMin[3], const float rangeMax[3]);

class FillCellRangeDialog final : public ToolDialog {
public:
    FillCellRangeDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void fill();

    MainFrameContext& context;
    float rangeMin[3] = {0.0f, 0.0f, 0.0f};
    float rangeMax[3] = {1.0f, 1.0f, 1.0f};
    bool addBonds = true;
    bool adjustView = true;
    FillEstimate estimate;   // of the last frame
};

ImGuiLayer* openFillCellRangeDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
