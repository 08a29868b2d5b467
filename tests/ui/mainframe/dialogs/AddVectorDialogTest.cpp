// The Add Vector dialog: its direction rule, the structure's defaults and the request it sends.
#include "ui/mainframe/dialogs/AddVectorDialog.h"

#include <limits>

#include "DialogFixture.h"
#include "actions/events/ObjectCreationEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Tests the direction rule directly, then drives the dialog through frames: fields are set between
// frames, the next frame validates them and acts on the trigger, and deliver brings the request to
// the bound receiver. OK stays disabled until the direction is usable.
TEST(AddVectorDialog, NeedsADirectionAndSendsItsValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double zero[3] = {0, 0, 0};
    const double broken[3] = {nan, 1, 0};
    EXPECT_FALSE(vectorDirectionValid(zero));
    EXPECT_FALSE(vectorDirectionValid(broken));

    DialogFrame f;
    f.addStructure();
    {
        // The block ends the exclusive lock before any frame runs; the mutex is not recursive, so
        // a frame locking the structure on this thread would block.
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).vectorStyle = 4;
    }
    dialog_test::Payloads<AddVectorEvent> made;
    made.bind(f.dispatcher);
    auto* dialog = static_cast<AddVectorDialog*>(openAddVectorDialog(f.context, f.structure, 7));
    f.frame();
    EXPECT_EQ(dialog->vectorType, 4);   // the structure's default
    EXPECT_FALSE(dialog->okEnabled);
    dialog->coordinateType = 2;   // no cell: forced to Cartesian
    dialog->vectorDirection[2] = 2.0;
    dialog->vectorLength = 1.5;
    f.frame();
    EXPECT_TRUE(dialog->okEnabled);
    EXPECT_EQ(dialog->coordinateType, 0);
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(made.received.size(), 1u);
    EXPECT_EQ(made.received[0].entity, 7u);
    // The direction is sent as typed, not normalised: its own length of 2 is independent of the
    // requested length 1.5.
    EXPECT_EQ(made.received[0].direction, (std::array<double, 3>{0, 0, 2}));
    EXPECT_DOUBLE_EQ(made.received[0].length, 1.5);
    EXPECT_EQ(made.received[0].vectorType, 4u);
    EXPECT_EQ(made.received[0].hasType, 0);
    // A new dialog on every use.
    EXPECT_NE(openAddVectorDialog(f.context, f.structure, 7), openAddVectorDialog(f.context, f.structure, 7));
}
