// The object dialogs: Add Vector's direction rule and payload, Paste Objects' kinds and shifts,
// and Select By SOF's threshold rule and payload.
#include "ui/mainframe/dialogs/AddVectorDialog.h"
#include "ui/mainframe/dialogs/PasteObjectsDialog.h"
#include "ui/mainframe/dialogs/SelectBySofDialog.h"

#include <limits>

#include "DialogFixture.h"
#include "actions/events/ClipboardEvents.h"
#include "actions/events/ObjectCreationEvents.h"
#include "actions/events/SelectionEvents.h"
#include "ui/mainframe/dialogs/DialogSupport.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Checks the direction rule on its own first, then through the drawn dialog, where the same rule
// decides whether OK is enabled.
TEST(AddVectorDialog, NeedsADirectionAndSendsItsValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double zero[3] = {0, 0, 0};
    // One NaN component is enough to reject the direction, even though another component is a
    // usable 1.
    const double broken[3] = {nan, 1, 0};
    EXPECT_FALSE(vectorDirectionValid(zero));
    EXPECT_FALSE(vectorDirectionValid(broken));

    DialogFrame f;
    f.addStructure();
    {
        // The style is written under the exclusive lock, and the block releases it before the
        // dialog is opened and drawn on the same thread.
        std::unique_lock hold(f.structure->lock);
        getSceneContext(*f.structure).vectorStyle = 4;
    }
    dialog_test::Payloads<AddVectorEvent> made;
    made.bind(f.dispatcher);
    // The 7 is no entity made here; it is only a number that has to come back unchanged in the
    // payload.
    auto* dialog = static_cast<AddVectorDialog*>(openAddVectorDialog(f.context, f.structure, 7));
    f.frame();
    EXPECT_EQ(dialog->vectorType, 4);   // the structure's default
    // The dialog opens without a usable direction, so OK waits until a component is entered.
    EXPECT_FALSE(dialog->okEnabled);
    // The structure has no cell, so lattice coordinates cannot be converted; the next frame puts
    // the choice back to 0.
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
    // The direction is sent as entered, not scaled to unit length; the length of 1.5 travels in
    // its own field.
    EXPECT_EQ(made.received[0].direction, (std::array<double, 3>{0, 0, 2}));
    EXPECT_DOUBLE_EQ(made.received[0].length, 1.5);
    EXPECT_EQ(made.received[0].vectorType, 4u);
    // The type number is filled in, yet hasType stays 0 when the type was left at the structure's
    // default.
    EXPECT_EQ(made.received[0].hasType, 0);
    // A new dialog on every use.
    EXPECT_NE(openAddVectorDialog(f.context, f.structure, 7), openAddVectorDialog(f.context, f.structure, 7));
}

// Feeds pasteOptions from a dialog on the stack that is never listed or drawn, so only the
// conversion from its fields to the options is tested.
TEST(PasteObjectsDialog, ShiftsAndKindsReachTheOptions)
{
    DialogFrame f;
    f.addStructure();
    PasteObjectsDialog dialog(&f.layers, f.context, f.structure);
    dialog.shift[0] = 1.0;
    dialog.shift[1] = 0.5;
    // The lattice case converts through the matrices, so they have to be computed from the lengths
    // before the cell is used.
    Scene::UnitCellContext cell;
    cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = 4.0;
    computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    struct Case {
        const char* name;
        PasteShift type;
        std::int32_t coordinates;
        bool withCell;
        std::array<double, 3> shift;
        std::uint8_t fixed;
    };
    // The dialog's shift stays at (1, 0.5, 0) for all rows. In the 4 Å cell that lattice shift
    // becomes (4, 2, 0) Å; without a cell the numbers pass through unconverted. Only the automatic
    // shift leaves fixedShift at 0, and "no shift" is a fixed shift of zero, not an automatic one.
    const Case cases[] = {
        {"no shift is a zero custom shift", PasteShift::None, 0, true, {0, 0, 0}, 1},
        {"automatic keeps the values", PasteShift::Automatic, 0, true, {1, 0.5, 0}, 0},
        {"custom Cartesian", PasteShift::Custom, 0, true, {1, 0.5, 0}, 1},
        {"custom lattice in Å", PasteShift::Custom, 1, true, {4, 2, 0}, 1},
        {"custom lattice without a cell", PasteShift::Custom, 1, false, {1, 0.5, 0}, 1},
    };
    for (const Case& c : cases) {
        dialog.shiftType = c.type;
        dialog.shiftCoordinates = c.coordinates;
        // A null cell stands for a structure that has none.
        const PasteOptions options = pasteOptions(dialog, c.withCell ? &cell : nullptr);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(options.shift[i], c.shift[i], 1e-9) << c.name;
        EXPECT_EQ(options.fixedShift, c.fixed) << c.name;
        EXPECT_EQ(options.special, 1) << c.name;
    }
}

// Runs the listed dialog through three states: no kind chosen, one kind chosen and applied, and
// its structure gone.
TEST(PasteObjectsDialog, ApplyNeedsOneKindAndTheDialogLeavesWithItsStructure)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<PasteSpecialApplyEvent> pastes;
    pastes.bind(f.dispatcher);
    auto* dialog = static_cast<PasteObjectsDialog*>(openPasteObjectsDialog(f.context, f.structure));
    f.frame();
    EXPECT_EQ(dialog->windowName, "Paste Objects###Paste");
    for (bool& kind : dialog->kinds)
        kind = false;
    // The kinds were cleared behind the dialog's back, so a frame has to pass before OK shows the
    // change.
    f.frame();
    EXPECT_FALSE(dialog->okEnabled);
    dialog->kinds[4] = true;   // lines only
    f.frame();
    ASSERT_TRUE(dialog->okEnabled);
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(pastes.received.size(), 1u);
    // The flags of the other eight kinds are added up, so a sum of 0 shows in one check that
    // nothing but lines was requested.
    const PasteOptions& options = pastes.received[0].options;
    EXPECT_EQ(options.lines, 1);
    EXPECT_EQ(options.atoms + options.bonds + options.boxes + options.labels + options.polyhedra +
                  options.referenceAxes + options.surfaces + options.vectors,
              0);

    (void)openPasteObjectsDialog(f.context, f.structure);
    f.frame();
    EXPECT_EQ(f.layers.size(), 1u);
    // The document's removal is not enough while the fixture still holds its shared pointers; once
    // they are reset, the next frame takes the dialog off the list.
    f.documents.remove(f.document);
    f.document.reset();
    f.structure.reset();
    f.frame();
    EXPECT_EQ(f.layers.size(), 0u);
}

TEST(SelectBySofDialog, ThresholdIsAFractionAndReachesTheSelection)
{
    // clampEdited takes its bounds as arguments; the range 0 to 1 used here makes the threshold a
    // fraction, so 1.5 becomes 1 and -0.2 becomes 0.
    EXPECT_FLOAT_EQ(clampEdited(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(clampEdited(-0.2f, 0.0f, 1.0f), 0.0f);
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<SelectByValueEvent> selections;
    selections.bind(f.dispatcher);
    auto* dialog = static_cast<SelectBySofDialog*>(openSelectBySofDialog(f.context));
    f.frame();
    // The number of the comparison is passed on as it is and arrives as the event's relation.
    dialog->comparison = 4;
    dialog->replaceSelection = true;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(selections.received.size(), 1u);
    EXPECT_EQ(selections.received[0].structure.lock(), f.structure);
    // The threshold was not edited, so 0.5 is the value the dialog starts with.
    EXPECT_FLOAT_EQ(selections.received[0].value, 0.5f);
    EXPECT_EQ(selections.received[0].relation, 4);
    EXPECT_EQ(selections.received[0].replaceSelection, 1);
}
