// The Calculate Charges dialog: the sign of the shown charge, the selection option on opening,
// and the request it sends.
#include "ui/mainframe/dialogs/CalculateChargesDialog.h"

#include <string>

#include "DialogFixture.h"
#include "actions/events/AnalysisEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Covers the format chosen for the charge and the route from the dialog's fields to the event. The
// selection must exist before the dialog opens; choices made after the first frame are sent once
// OK is handled and the events are delivered.
TEST(CalculateChargesDialog, ShowsASignOnlyForANonZeroCharge)
{
    EXPECT_EQ(std::string(totalChargeFormat(0.0f)), "%.1f");
    // Negative zero compares equal to zero, so it takes the format without the plus flag.
    EXPECT_EQ(std::string(totalChargeFormat(-0.0f)), "%.1f");
    EXPECT_EQ(std::string(totalChargeFormat(1.0f)), "%+.1f");
    EXPECT_EQ(std::string(totalChargeFormat(-2.0f)), "%+.1f");
}

TEST(CalculateChargesDialog, StartsOnTheSelectionAndSendsItsChoices)
{
    DialogFrame f;
    f.addStructure();
    const std::vector<entt::entity> atoms = f.addAtoms(2);
    // One of the two atoms is enough to turn the selection option on.
    f.select({atoms[1]});
    dialog_test::Payloads<CalculateChargesEvent> runs;
    runs.bind(f.dispatcher);
    auto* dialog = static_cast<CalculateChargesDialog*>(openCalculateChargesDialog(f.context));
    f.frame();
    EXPECT_TRUE(dialog->selectionOnly);
    EXPECT_EQ(dialog->chargeMethod, 1);
    dialog->totalCharge = -1.0f;
    dialog->computeDipole = true;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(runs.received.size(), 1u);
    // The method was not touched, so this is the value the dialog opened with.
    EXPECT_EQ(runs.received[0].method, 1);
    EXPECT_FLOAT_EQ(runs.received[0].totalCharge, -1.0f);
    EXPECT_EQ(runs.received[0].selectionOnly, 1);
    EXPECT_EQ(runs.received[0].dipoleMoment, 1);
    EXPECT_EQ(runs.received[0].dipoleConvention, 1);
}
