// The grid dialogs: points per axis and their 64-bit product, the coarser start for large
// cells, the edit rules of their fields and the queued calculations.
#include "ui/mainframe/dialogs/GridPointsNote.h"

#include "DialogFixture.h"
#include "actions/events/AnalysisEvents.h"
#include "ui/mainframe/dialogs/CalculateSurfaceDialog.h"
#include "ui/mainframe/dialogs/ElectronDensityDialog.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// Sets the lengths only; the angles keep the defaults of CellParameters.
CellParameters cell(double a, double b, double c)
{
    CellParameters p;
    p.a = a;
    p.b = b;
    p.c = c;
    return p;
}

} // namespace

// Each axis gets its length divided by the resolution, rounded, plus one point for the far end:
// 1.2 / 0.5 = 2.4 rounds to 2 and gives 3 points, and 1.25 / 0.5 = 2.5 rounds up to 3 and gives 4.
TEST(GridPointsNote, PointsPerAxisAndTheirProduct)
{
    struct Case {
        const char* name;
        CellParameters cell;
        double resolution;
        std::int64_t points[3];
        std::uint64_t total;
        // False as soon as one axis has only 2 points, as in the first case; 3 points on the
        // shortest axis are enough.
        bool enough;
        const char* text;
    };
    const Case cases[] = {
        {"1.2 Å axis at 1.0 Å", cell(1.2, 5, 5), 1.0, {2, 6, 6}, 72, false, "2 x 6 x 6 = 72"},
        {"1.2 Å axis at 0.5 Å", cell(1.2, 5, 5), 0.5, {3, 11, 11}, 363, true, "3 x 11 x 11 = 363"},
        {"half rounds away from zero", cell(1.25, 1.25, 1.25), 0.5, {4, 4, 4}, 64, true, "4 x 4 x 4 = 64"},
        // 2001³ does not fit 32 bits.
        {"100 Å at 0.05 Å", cell(100, 100, 100), 0.05, {2001, 2001, 2001}, 8012006001ull, true,
         "2001 x 2001 x 2001 = 8012006001"},
    };
    for (const Case& c : cases) {
        const GridPoints grid = gridPoints(c.cell, c.resolution);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(grid.points[i], c.points[i]) << c.name;
        EXPECT_EQ(grid.total, c.total) << c.name;
        EXPECT_EQ(grid.enough, c.enough) << c.name;
        EXPECT_EQ(gridPointsText(grid), c.text) << c.name;
    }
    // The starting resolution depends on the cell: an axis of 74.5 Å doubles the step from 0.25 to
    // 0.5, while a 10 Å cell leaves it alone. The length at which this changes is not pinned here.
    EXPECT_FLOAT_EQ(coarsenForCell(cell(74.5, 10, 10), 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(coarsenForCell(cell(10, 10, 10), 0.25f), 0.25f);
}

TEST(GridPointsNote, FieldsClampWhatIsTyped)
{
    // The lower bound differs between the two grids: 0.01 becomes 0.1 for a surface but 0.05 for a
    // density. The probe radius is cut at 5, and the cutoff radius is kept within 1 to 15.
    EXPECT_FLOAT_EQ(clampSurfaceResolution(0.01f), 0.1f);
    EXPECT_FLOAT_EQ(clampDensityResolution(0.01f), 0.05f);
    EXPECT_FLOAT_EQ(clampSurfaceResolution(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(clampProbeRadius(9.0f), 5.0f);
    EXPECT_FLOAT_EQ(clampCutoffRadius(0.2f), 1.0f);
    EXPECT_FLOAT_EQ(clampCutoffRadius(40.0f), 15.0f);
}

TEST(GridPointsNote, DensityStartsCoarserInALargeCellAndQueuesItsValues)
{
    DialogFrame f;
    f.addStructure();
    // The long axis has to be set before the dialog opens, because the coarser 0.5 is chosen as
    // its starting value.
    f.setCell(74.5, 10, 10);
    const std::vector<entt::entity> atoms = f.addAtoms(2);
    // One of the two atoms is selected, and the dialog then starts with atom filter 1; without a
    // selection, as in the surface test below, it starts with 0.
    f.select({atoms[0]});
    dialog_test::Payloads<CalculateElectronDensityEvent> runs;
    runs.bind(f.dispatcher);
    auto* dialog = static_cast<ElectronDensityDialog*>(openElectronDensityDialog(f.context));
    f.frame();
    EXPECT_FLOAT_EQ(dialog->gridResolution, 0.5f);
    EXPECT_EQ(dialog->atomFilter, 1);
    EXPECT_TRUE(dialog->okEnabled);
    // Written straight into the member, past the typing rules. Along a, 74.5 / 11 still gives 8
    // points, but 10 / 11 rounds to 1 and leaves 2 points, so OK must be disabled.
    dialog->gridResolution = 11.0f;   // 2 points along b and c
    f.frame();
    EXPECT_FALSE(dialog->okEnabled);
    dialog->gridResolution = 0.5f;
    dialog->originShift[1] = 0.5f;
    // Draws the dialog once with the valid resolution before OK is triggered, since the frame
    // before had disabled it.
    f.frame();
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(runs.received.size(), 1u);
    EXPECT_EQ(runs.received[0].filterMode, 1u);
    EXPECT_FLOAT_EQ(runs.received[0].gridResolution, 0.5f);
    // The cutoff is not touched by the test, so 5.0 is the dialog's starting value.
    EXPECT_FLOAT_EQ(runs.received[0].cutoffRadius, 5.0f);
    EXPECT_FLOAT_EQ(runs.received[0].originShift[1], 0.5f);
}

TEST(GridPointsNote, SurfaceKeepsItsResolutionInASmallCellAndSendsItsKind)
{
    DialogFrame f;
    f.addStructure();
    f.setCell(10, 10, 10);
    dialog_test::Payloads<CalculateSurfaceEvent> runs;
    runs.bind(f.dispatcher);
    auto* dialog = static_cast<CalculateSurfaceDialog*>(openCalculateSurfaceDialog(f.context));
    f.frame();
    EXPECT_FLOAT_EQ(dialog->gridResolution, 0.25f);
    EXPECT_EQ(dialog->atomFilter, 0);
    EXPECT_EQ(dialog->surfaceKind, 2);
    // Changed away from the starting kind 2, so the payload can only hold 1 if the dialog sends
    // its current value.
    dialog->surfaceKind = 1;
    dialog->probeRadius = 1.4f;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(runs.received.size(), 1u);
    EXPECT_EQ(runs.received[0].surfaceKind, 1);
    EXPECT_FLOAT_EQ(runs.received[0].probeRadius, 1.4f);
    EXPECT_FLOAT_EQ(runs.received[0].gridResolution, 0.25f);
}
