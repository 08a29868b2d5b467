// The Determine Bonds dialog: the edit rules of its rows, loading the structure's values on the
// first frame, and Apply and OK writing them and queueing one determination per click.
#include "ui/mainframe/dialogs/DetermineBondsDialog.h"

#include <limits>
#include <shared_mutex>

#include "DialogFixture.h"
#include "actions/events/AnalysisEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Starts with the clamping functions for single values, then follows a set of values from the
// structure into the dialog, back on Apply or OK, and out as an event. The dialog edits its own
// copy, so the structure changes only on a trigger. Triggers are handled by the next frame, and
// the events wait until deliver is called.
TEST(DetermineBondsDialog, RowsClampWhatIsTyped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float typed;
        float maximum;
        float kept;
    };
    // The limit is passed per call, so 2 is kept as 1 under a maximum of 1. NaN fails every
    // ordered comparison and would slip through a plain clamp, hence its own row, which expects 0.
    const Case values[] = {{-1.0f, 5.0f, 0.0f}, {7.0f, 5.0f, 5.0f}, {0.3f, 5.0f, 0.3f}, {2.0f, 1.0f, 1.0f}, {nan, 1.0f, 0.0f}};
    for (const Case& c : values)
        EXPECT_FLOAT_EQ(clampBondValue(c.typed, c.maximum), c.kept) << c.typed;
    // Angles are held between 90 and 180 degrees; the middle number is unused here because the
    // function takes no maximum.
    const Case angles[] = {{200.0f, 0, 180.0f}, {30.0f, 0, 90.0f}, {120.0f, 0, 120.0f}, {-1.0f, 0, 90.0f}};
    for (const Case& c : angles)
        EXPECT_FLOAT_EQ(clampHBondAngle(c.typed), c.kept) << c.typed;
}

TEST(DetermineBondsDialog, ApplyWritesTheValuesAndQueuesOneDeterminationPerClick)
{
    DialogFrame f;
    f.addStructure();
    {
        std::unique_lock hold(f.structure->lock);
        // Set before the dialog opens, so that finding 3.25 after the first frame shows the value
        // came from the structure.
        getBondDeterminationSettings(*f.structure).maxDist = 3.25f;
    }
    dialog_test::Payloads<DetermineBondsEvent> runs;
    runs.bind(f.dispatcher);

    auto* dialog = static_cast<DetermineBondsDialog*>(openDetermineBondsDialog(f.context));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowName, "Determine Bonds###DetermineBonds");
    EXPECT_TRUE(dialog->showThird);
    f.frame();
    EXPECT_FLOAT_EQ(dialog->values.maxDist, 3.25f);

    // Edited values survive later frames and reach the structure only on Apply.
    dialog->values.thrCov = 0.45f;
    dialog->replaceBonds = false;
    f.frame();
    f.frame();
    EXPECT_FLOAT_EQ(dialog->values.thrCov, 0.45f);
    // The structure still holds 0.3 while the dialog shows 0.45.
    EXPECT_FLOAT_EQ(getBondDeterminationSettings(*f.structure).thrCov, 0.3f);

    dialog->triggerThird = true;
    f.frame();
    dialog->values.thrCov = 0.5f;
    // The trigger is set anew for the second click, with no delivery in between, so both requests
    // are waiting together.
    dialog->triggerThird = true;
    f.frame();
    EXPECT_EQ(f.layers.size(), 1u);   // Apply leaves the dialog open
    EXPECT_FLOAT_EQ(getBondDeterminationSettings(*f.structure).thrCov, 0.5f);
    f.deliver();
    ASSERT_EQ(runs.received.size(), 2u);
    // Each event carries its own copy of the settings: the first still says 0.45 although the
    // structure already holds 0.5 when it is delivered.
    EXPECT_FLOAT_EQ(runs.received[0].settings.thrCov, 0.45f);
    EXPECT_FLOAT_EQ(runs.received[1].settings.thrCov, 0.5f);
    EXPECT_EQ(runs.received[0].replaceExistingBonds, 0);
    EXPECT_EQ(runs.received[0].updateMoleculeDefinitions, 1);

    // OK queues one more request like Apply, making three, and also closes the dialog.
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    EXPECT_EQ(runs.received.size(), 3u);
    EXPECT_EQ(f.layers.size(), 0u);
}

TEST(DetermineBondsDialog, AnExpiredStructureStillQueuesAnEmptyRequest)
{
    // No structure is added, so the dialog opens with nothing to load from or write to.
    DialogFrame f;
    dialog_test::Payloads<DetermineBondsEvent> runs;
    runs.bind(f.dispatcher);
    auto* dialog = static_cast<DetermineBondsDialog*>(openDetermineBondsDialog(f.context));
    f.frame();
    EXPECT_FLOAT_EQ(dialog->values.thrHBondAngle, 120.0f);   // the defaults stay
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(runs.received.size(), 1u);
    // A receiver of this event has to expect a structure reference that no longer leads anywhere.
    EXPECT_TRUE(runs.received[0].structure.expired());
}
