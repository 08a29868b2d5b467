// The Create Box dialog: its coordinate system with and without a cell, the request it sends and
// closing when no structure is active.
#include "ui/mainframe/dialogs/CreateBoxDialog.h"

#include "DialogFixture.h"
#include "actions/events/ObjectCreationEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

TEST(CreateBoxDialog, CartesianWithoutACellAndTheBoxAsTyped)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<CreateBoxEvent> boxes;
    boxes.bind(f.dispatcher);
    // Opened as if periodic, the structure without a cell holds it at Cartesian.
    auto* dialog = static_cast<CreateBoxDialog*>(openCreateBoxDialog(f.context, true));
    EXPECT_EQ(dialog->coordinateSystem, 0);
    f.frame();
    EXPECT_EQ(dialog->coordinateSystem, 1);
    EXPECT_DOUBLE_EQ(dialog->boxLength[0], 0.0);   // the flat default box
    dialog->boxOrigin[2] = -1.0;
    dialog->boxLength[0] = 2.0;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(boxes.received.size(), 1u);
    EXPECT_EQ(boxes.received[0].origin, (std::array<double, 3>{0, 0, -1}));
    EXPECT_EQ(boxes.received[0].lengths, (std::array<double, 3>{2, 1, 1}));
    EXPECT_EQ(boxes.received[0].coordinates, 1u);
}

TEST(CreateBoxDialog, LatticeWithACellAndClosedWithoutAStructure)
{
    DialogFrame f;
    f.addStructure();
    f.setCell(3, 3, 3);
    auto* dialog = static_cast<CreateBoxDialog*>(openCreateBoxDialog(f.context, true));
    f.frame();
    EXPECT_EQ(dialog->coordinateSystem, 0);
    f.documents.remove(f.document);
    f.document.reset();
    f.structure.reset();
    f.frame();
    EXPECT_EQ(f.layers.size(), 0u);
}
