// The Paste View dialog: the paste request with its switches, one dialog at a time, and closing
// with its structure.
#include "ui/mainframe/dialogs/PasteViewDialog.h"

#include "DialogFixture.h"
#include "actions/events/CameraEvents.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

TEST(PasteViewDialog, QueuesItsSwitchesAndLeavesWithItsStructure)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<PasteViewEvent> pastes;
    pastes.bind(f.dispatcher);
    auto* dialog = static_cast<PasteViewDialog*>(openPasteViewDialog(f.context));
    f.frame();
    EXPECT_EQ(dialog->windowName, "Paste View###PasteView");
    EXPECT_EQ(openPasteViewDialog(f.context), dialog);
    dialog->pastePosition = dialog->pasteTarget = dialog->pasteRotation = false;
    dialog->pasteRotationCenter = dialog->pasteProjection = dialog->pasteZoom = false;
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(pastes.received.size(), 1u);   // with every box cleared, still sent
    const PasteViewEvent& paste = pastes.received[0];
    EXPECT_EQ(paste.camera, kNullCameraEntity);
    EXPECT_EQ(paste.position + paste.lookAt + paste.rotation + paste.rotationCenter + paste.projection + paste.fieldOfView, 0);

    (void)openPasteViewDialog(f.context);
    f.frame();
    f.documents.remove(f.document);
    f.document.reset();
    f.structure.reset();
    f.frame();
    EXPECT_EQ(f.layers.size(), 0u);
}
