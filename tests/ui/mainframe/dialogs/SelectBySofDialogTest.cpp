// The Select By SOF dialog: the threshold's edit rule and the selection request.
#include "ui/mainframe/dialogs/SelectBySofDialog.h"

#include "DialogFixture.h"
#include "actions/events/SelectionEvents.h"
#include "ui/mainframe/dialogs/DialogSupport.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// The clamp is checked on plain numbers, then the drawn dialog is confirmed without touching its
// threshold, so the event must carry the starting value of 0.5.
TEST(SelectBySofDialog, ThresholdIsAFractionAndReachesTheSelection)
{
    EXPECT_FLOAT_EQ(clampEdited(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(clampEdited(-0.2f, 0.0f, 1.0f), 0.0f);
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<SelectByValueEvent> selections;
    selections.bind(f.dispatcher);
    auto* dialog = static_cast<SelectBySofDialog*>(openSelectBySofDialog(f.context));
    f.frame();
    // Sent on unchanged as the event's relation, while the boolean below it arrives as the number
    // 1.
    dialog->comparison = 4;
    dialog->replaceSelection = true;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(selections.received.size(), 1u);
    // The event names the structure that was active when the dialog was opened.
    EXPECT_EQ(selections.received[0].structure.lock(), f.structure);
    EXPECT_FLOAT_EQ(selections.received[0].value, 0.5f);
    EXPECT_EQ(selections.received[0].relation, 4);
    EXPECT_EQ(selections.received[0].replaceSelection, 1);
}
