// The Center of Rotation dialog: the method chosen on opening, the new centre and its camera
// step on OK, and non-finite input.
#include "ui/mainframe/dialogs/CenterOfRotationDialog.h"

#include <limits>

#include "DialogFixture.h"
#include "actions/events/CameraEvents.h"
#include "actions/events/ResultEvents.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/CameraManager.h"
#include "history/UndoHistory.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

CameraEntity activeCamera(DialogFrame& f) { return CameraEntity(f.structure.get(), getActiveCamera(*f.structure)); }

std::array<float, 3> rotationCenter(const CameraEntity& camera)
{
    return camera.queryVector3([](const Scene::CameraData& d) {
        return std::array<float, 3>{d.rotationCenter[0], d.rotationCenter[1], d.rotationCenter[2]};
    });
}

} // namespace

TEST(CenterOfRotationDialog, StartsFromTheCameraAndSetsTheNewCentre)
{
    DialogFrame f;
    f.addStructure();
    (void)f.addAtoms(3);   // centre of gravity (1.5, 0, 0)
    const CameraEntity camera = activeCamera(f);
    ASSERT_FALSE(camera.isNull());
    ASSERT_TRUE(f.structure->cameraManager.isCamera(camera.entity));
    dialog_test::Payloads<RecordUndoStepEvent> steps;
    steps.bind(f.dispatcher);

    auto* dialog = static_cast<CenterOfRotationDialog*>(openCenterOfRotationDialog(f.context));
    f.frame();
    EXPECT_EQ(dialog->centerMethod, CenterMethod::Cartesian);   // the centre is 1.5 Å away
    EXPECT_EQ(openCenterOfRotationDialog(f.context), dialog);

    const std::array<float, 3> viewBefore = camera.getViewVector();
    dialog->rotationCenter[0] = 2.0f;
    dialog->rotationCenter[1] = std::numeric_limits<float>::quiet_NaN();
    dialog->rotationCenter[2] = 1.0f;
    dialog->triggerOk = true;
    f.frame();
    EXPECT_EQ(rotationCenter(camera), (std::array<float, 3>{2.0f, 0.0f, 1.0f}));
    EXPECT_EQ(camera.getLookAt(), (std::array<float, 3>{2.0f, 0.0f, 1.0f}));
    const std::array<float, 3> viewAfter = camera.getViewVector();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(viewAfter[i], viewBefore[i], 1e-5f);
    ASSERT_EQ(steps.received.size(), 1u);   // triggered at once, not queued
    EXPECT_EQ(steps.received[0].kind, static_cast<std::uint16_t>(SnapshotKind::Cameras));
    EXPECT_EQ(f.layers.size(), 0u);

    // Opened again on that very centre of gravity it starts on the automatic method.
    camera.setRotationCenter({1.5f, 0.0f, 0.0f});
    auto* again = static_cast<CenterOfRotationDialog*>(openCenterOfRotationDialog(f.context));
    f.frame();
    EXPECT_EQ(again->centerMethod, CenterMethod::CenterOfGravity);
}
