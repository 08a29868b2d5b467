// The Paste Objects dialog: its shifts and kinds in the paste options, the need for one kind,
// closing with its structure, and the paste-special request that opens it.
#include "ui/mainframe/dialogs/PasteObjectsDialog.h"

#include "DialogFixture.h"
#include "actions/StandInActionServices.h"
#include "actions/commands/ClipboardCommands.h"
#include "actions/events/ClipboardEvents.h"
#include "ui/core/ImGuiLayerKind.h"
#include "ui/mainframe/MainWindowServices.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Tests pasteOptions alone: the dialog is a local object that supplies the fields, and no frame is
// drawn or event queued.
TEST(PasteObjectsDialog, ShiftsAndKindsReachTheOptions)
{
    DialogFrame f;
    f.addStructure();
    PasteObjectsDialog dialog(&f.layers, f.context, f.structure);
    dialog.shift[0] = 1.0;
    dialog.shift[1] = 0.5;
    Scene::UnitCellContext cell;
    // A cell with 4 Å edges makes the conversion easy to follow: a lattice shift of 1 along a is 4
    // Å and 0.5 along b is 2 Å.
    cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = 4.0;
    computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    struct Case {
        const char* name;
        PasteShift type;
        std::int32_t coordinates;
        bool withCell;
        std::array<double, 3> shift;
        // Expected to be 0 for the automatic shift alone; the other types fix the shift, even when
        // it is zero.
        std::uint8_t fixed;
    };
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
        // Passing null takes the path without a cell, where a lattice shift keeps its numbers
        // because there are no matrices to convert it with.
        const PasteOptions options = pasteOptions(dialog, c.withCell ? &cell : nullptr);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(options.shift[i], c.shift[i], 1e-9) << c.name;
        EXPECT_EQ(options.fixedShift, c.fixed) << c.name;
        EXPECT_EQ(options.special, 1) << c.name;
    }
}

TEST(PasteObjectsDialog, ApplyNeedsOneKindAndTheDialogLeavesWithItsStructure)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<PasteSpecialApplyEvent> pastes;
    pastes.bind(f.dispatcher);
    auto* dialog = static_cast<PasteObjectsDialog*>(openPasteObjectsDialog(f.context, f.structure));
    f.frame();
    EXPECT_EQ(dialog->windowName, "Paste Objects###Paste");
    // Clears every kind, so the result does not depend on which ones are ticked when the dialog
    // opens.
    for (bool& kind : dialog->kinds)
        kind = false;
    f.frame();
    EXPECT_FALSE(dialog->okEnabled);
    dialog->kinds[4] = true;   // lines only
    f.frame();
    ASSERT_TRUE(dialog->okEnabled);
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(pastes.received.size(), 1u);
    const PasteOptions& options = pastes.received[0].options;
    EXPECT_EQ(options.lines, 1);
    // Adding the flags gives 0 only if none of these kinds was carried along with the lines.
    EXPECT_EQ(options.atoms + options.bonds + options.boxes + options.labels + options.polyhedra +
                  options.referenceAxes + options.surfaces + options.vectors,
              0);

    (void)openPasteObjectsDialog(f.context, f.structure);
    f.frame();
    EXPECT_EQ(f.layers.size(), 1u);
    // Three owners have to let go: the document list and the fixture's two shared pointers. The
    // frame after that finds the structure gone and closes the dialog.
    f.documents.remove(f.document);
    f.document.reset();
    f.structure.reset();
    f.frame();
    EXPECT_EQ(f.layers.size(), 0u);
}

// Follows the whole path of a request: the queued event reaches the clipboard listener, the
// listener asks the services, and the services open the dialog.
TEST(PasteObjectsDialog, ThePasteSpecialRequestOpensItForItsStructure)
{
    DialogFrame f;
    f.addStructure();
    StandInActionServices below;
    MainWindowServices services(f.context, below);
    f.actions.services = &services;
    connectClipboardListeners(f.actions);
    f.context.enqueue<ShowPasteObjectsDialogEvent>(ShowPasteObjectsDialogEvent{f.structure});
    // Delivery runs the listener and with it the opening; the frame after it lets the pending
    // dialog enter the window list, where it can be found by its kind.
    f.deliver();
    f.frame();
    auto* dialog = static_cast<PasteObjectsDialog*>(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::Paste)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowName, "Paste Objects###Paste");
    EXPECT_EQ(dialog->structure.lock(), f.structure);
    // `services` is destroyed before the fixture, being declared later, so the pointer to it is
    // cleared while it is still valid.
    f.actions.services = nullptr;
}
