// The Fill Cell Range dialog: the atom estimate and its limits, OK's state in the drawn dialog,
// the queued fill, and closing without a structure.
#include "ui/mainframe/dialogs/FillCellRangeDialog.h"

#include <cmath>
#include <limits>

#include "DialogFixture.h"
#include "actions/events/BuildCommandsEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Calls estimateFill directly, without a dialog, so each row of the table pairs one range and cell
// content with the count and status it must give.
TEST(FillCellRangeDialog, EstimateIsBoundedBeforeItIsConverted)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::size_t cellAtoms;
        float min[3];
        float max[3];
        // Expected count: 0 where the range is invalid or the product is refused, but a too large
        // count that still fits is kept, as in the first case with its 200000.
        std::uint64_t atoms;
        FillEstimateStatus status;
    };
    // The count is cells times cell atoms: 50 x 50 x 2 is 5000 cells, and 5000 x 40 = 200000 is
    // refused, while 100000 itself is still accepted as Slow. A million cells per axis gives 1e18
    // cells, and 40 times that exceeds 64 bits. With no cell atoms the same range is Fine.
    const Case cases[] = {
        {"50 x 50 x 2 cells", 40, {0, 0, 0}, {50, 50, 2}, 200000, FillEstimateStatus::TooLarge},
        {"10 x 10 x 10 cells", 40, {0, 0, 0}, {10, 10, 10}, 40000, FillEstimateStatus::Slow},
        {"one cell", 40, {0, 0, 0}, {1, 1, 1}, 40, FillEstimateStatus::Fine},
        {"exactly the maximum", 100000, {0, 0, 0}, {1, 1, 1}, 100000, FillEstimateStatus::Slow},
        {"empty axis", 40, {0, 0.5f, 0}, {1, 0.5f, 1}, 0, FillEstimateStatus::InvalidRange},
        {"reversed axis", 40, {0, 0, 1}, {1, 1, 0}, 0, FillEstimateStatus::InvalidRange},
        {"NaN bound", 40, {0, 0, 0}, {1, nan, 1}, 0, FillEstimateStatus::InvalidRange},
        // Beyond the unsigned range a float-to-integer conversion is undefined and may wrap to a
        // small count; the estimate must refuse it instead.
        {"a million cells per axis", 40, {0, 0, 0}, {1e6f, 1e6f, 1e6f}, 0, FillEstimateStatus::TooLarge},
        {"infinite axis", 40, {0, 0, 0}, {inf, 1, 1}, 0, FillEstimateStatus::TooLarge},
        {"no cell atoms", 0, {0, 0, 0}, {1e6f, 1e6f, 1e6f}, 0, FillEstimateStatus::Fine},
    };
    for (const Case& c : cases) {
        const FillEstimate estimate = estimateFill(c.cellAtoms, c.min, c.max);
        EXPECT_EQ(estimate.status, c.status) << c.name;
        EXPECT_EQ(estimate.atoms, c.atoms) << c.name;
        // Ties accepted() to the status, so a new status has to be placed on one side or the other
        // here.
        EXPECT_EQ(estimate.accepted(), c.status == FillEstimateStatus::Slow || c.status == FillEstimateStatus::Fine)
            << c.name;
    }
}

TEST(FillCellRangeDialog, OkFollowsTheEstimateAndQueuesTheRange)
{
    DialogFrame f;
    f.addStructure();
    // The cell and its 40 unit-cell atoms come before the dialog opens; with its starting range
    // the estimate is then 40, the content of one cell.
    f.setCell(5, 5, 5);
    (void)f.addAtoms(40, AtomKind::UnitCellAtom);
    dialog_test::Payloads<FillCellRangeEvent> fills;
    fills.bind(f.dispatcher);

    auto* dialog = static_cast<FillCellRangeDialog*>(openFillCellRangeDialog(f.context));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowName, "Fill Cell Range###FillCellRange");
    // The tests read okEnabled and the estimate after a drawn frame, so each change to a field
    // below is followed by one.
    f.frame();
    EXPECT_TRUE(dialog->okEnabled);
    EXPECT_EQ(dialog->estimate.atoms, 40u);

    dialog->rangeMax[0] = dialog->rangeMax[1] = 50.0f;
    dialog->rangeMax[2] = 2.0f;
    f.frame();
    EXPECT_FALSE(dialog->okEnabled);
    EXPECT_EQ(dialog->estimate.atoms, 200000u);

    // Three cells along x and two along y and z make 12 cells, 480 atoms, which brings the
    // estimate back under the limit and enables OK again.
    dialog->rangeMin[0] = -1.0f;
    dialog->rangeMax[0] = dialog->rangeMax[1] = dialog->rangeMax[2] = 2.0f;
    dialog->addBonds = false;
    f.frame();
    ASSERT_TRUE(dialog->okEnabled);
    // The flag stands in for a click: the next frame acts on it and queues the event, and
    // deliver() then hands it to the recorder.
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(fills.received.size(), 1u);
    const FillCellRangeEvent& fill = fills.received[0];
    EXPECT_EQ(fill.structure.lock(), f.structure);
    // The three minima come first, then the three maxima.
    EXPECT_EQ(fill.range, (std::array<float, 6>{-1, 0, 0, 2, 2, 2}));
    EXPECT_EQ(fill.addBonds, 0);
    // Not set by this test, so this is the dialog's starting value.
    EXPECT_EQ(fill.adjustView, 1);
    EXPECT_EQ(f.layers.size(), 0u);
}

TEST(FillCellRangeDialog, OpensOnceAndClosesWithoutAStructure)
{
    DialogFrame f;
    f.addStructure();
    ImGuiLayer* first = openFillCellRangeDialog(f.context);
    f.frame();
    // A second opening returns the listed dialog and raises openRequested on it instead of adding
    // another; the next frame clears the flag.
    EXPECT_EQ(openFillCellRangeDialog(f.context), first);
    EXPECT_TRUE(first->openRequested);
    EXPECT_EQ(f.layers.size(), 1u);
    f.frame();
    EXPECT_FALSE(first->openRequested);

    // The fixture holds shared pointers of its own, so they are dropped as well; otherwise the
    // structure would outlive its document. Don't use `first` after the frame that follows, since
    // the list has let go of the dialog.
    f.documents.remove(f.document);
    f.structure.reset();
    f.document.reset();
    f.frame();
    EXPECT_EQ(f.layers.size(), 0u);
}
