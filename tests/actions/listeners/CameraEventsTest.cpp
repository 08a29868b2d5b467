// The view and camera events: which camera they change, what they record and what they say.
#include "actions/ActionsFixture.h"

#include "scene/contexts/StructureContexts.h"

#include "actions/events/CameraEvents.h"
#include "scene/camera/CameraEntity.h"
#include "history/UndoHistory.h"
#include "scene/contexts/UnitCellContext.h"

#include <QClipboard>
#include <QGuiApplication>

#include <array>
#include <cmath>

namespace {

class CameraEventsTest : public ActionsFixture
{
protected:
    // The base set-up has to run first, since it provides what addStructure() uses. View 0 is
    // activated, so events sent with kNullCameraEntity act on views[0] until a test activates
    // another.
    void SetUp() override
    {
        ActionsFixture::SetUp();
        s = addStructure();
        for (int i = 0; i < 3; ++i)
            views[i] = s->viewManager.createView().entity;
        s->cameraManager.activateCamera(views[0]);
        s->entityLists.sortPools();
    }

    std::uint32_t id(entt::entity e) const { return entt::to_integral(e); }
    // Returns a copy, so a record taken before an event keeps its old values for comparison.
    Scene::CameraData record(entt::entity e) { return *CameraEntity(s.get(), e).data(); }
    std::array<float, 3> position(entt::entity e) { return CameraEntity(s.get(), e).getPosition(); }
    // Reads elements 8 to 10 of the view matrix. For an unrotated camera this is (0, 0, 1), and
    // the alignment tests compare it with the axis that faces the viewer.
    std::array<float, 3> viewAxis(entt::entity e)
    {
        const Scene::CameraData r = record(e);
        return {r.viewRotation[8], r.viewRotation[9], r.viewRotation[10]};
    }
    std::string message() { return services.viewOf(s).message; }
    // Counts just the steps of kind Cameras, so steps of other kinds, such as those from creating
    // atoms, do not disturb the numbers.
    std::size_t cameraSteps()
    {
        std::size_t n = 0;
        for (const UndoStep& step : s->undoHistory->steps)
            n += step.kind == SnapshotKind::Cameras ? 1 : 0;
        return n;
    }

    std::shared_ptr<Structure> s;
    entt::entity views[3] = {entt::null, entt::null, entt::null};
};

} // namespace

// Motion has to mark the structure as modified but leaves no undo step and no message, unlike the
// view commands tested further down.
TEST_F(CameraEventsTest, MotionChangesTheNamedCameraOrTheActiveOneAndRecordsNothing)
{
    const std::array<float, 3> start = position(views[0]);
    app->dispatcher.trigger(CameraPanRightEvent{s, kNullCameraEntity, 2.0f});
    // The camera is still unrotated, so its right is +x and the pan shows unchanged in the first
    // coordinate.
    EXPECT_FLOAT_EQ(position(views[0])[0], start[0] + 2.0f);

    const std::array<float, 3> other = position(views[1]);
    app->dispatcher.trigger(CameraPanLeftEvent{s, id(views[1]), 3.0f});
    EXPECT_FLOAT_EQ(position(views[1])[0], other[0] - 3.0f);
    EXPECT_FLOAT_EQ(position(views[0])[0], start[0] + 2.0f);   // the active one stays

    // Forward moves toward the look-at point, not below the height rule.
    const float before = position(views[0])[2];
    app->dispatcher.trigger(CameraMoveForwardEvent{s, kNullCameraEntity, 5.0f});
    EXPECT_FLOAT_EQ(position(views[0])[2], before - 5.0f);

    app->dispatcher.trigger(CameraRotateUpEvent{s, kNullCameraEntity, 10.0f});
    // Turning by 10° about the camera's x axis leaves cos 10° ≈ 0.985 on the matrix diagonal, at
    // element 5; the event takes degrees.
    EXPECT_NEAR(record(views[0]).viewRotation[5], std::cos(10.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_TRUE(isStructureModified(*s));
    EXPECT_EQ(cameraSteps(), 0u);
    EXPECT_TRUE(message().empty());
}

// Runs 0, then a toggle to 1, then back to 0, so each of the three events really changes the
// projection and leaves one step.
TEST_F(CameraEventsTest, ProjectionEventsSayTheProjectionAfterTheChange)
{
    app->dispatcher.trigger(SetProjectionEvent{s, kNullCameraEntity, 0});
    EXPECT_EQ(message(), "Orthographic Projection");
    app->dispatcher.trigger(ToggleProjectionEvent{s, kNullCameraEntity});
    EXPECT_EQ(message(), "Perspective Projection");
    EXPECT_EQ(record(views[0]).projectionType, 1);
    app->dispatcher.trigger(SetOrthographicEvent{s, kNullCameraEntity});
    EXPECT_EQ(record(views[0]).projectionType, 0);
    EXPECT_EQ(cameraSteps(), 3u);
}

// Separates the parts of the command: the message and the step do not depend on whether the camera
// was moved.
TEST_F(CameraEventsTest, ResetZoomWithoutFramingStillSpeaksAndRecords)
{
    s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom);
    s->atomManager.createAtom(6, {30, 0, 0}, "C2", AtomKind::SceneAtom);
    s->entityLists.sortPools();
    const std::array<float, 3> start = position(views[0]);
    // Mode 0 does no framing, so the position must stay exactly equal even though two atoms 30
    // apart are there to be framed.
    app->dispatcher.trigger(ResetZoomEvent{.structure = s, .fitMode = 0, .notify = 1});
    EXPECT_EQ(position(views[0]), start);
    EXPECT_EQ(message(), "Reset Zoom");
    EXPECT_EQ(cameraSteps(), 1u);
    // Fit mode 1 frames the two atoms: the camera moves.
    app->dispatcher.trigger(ResetZoomEvent{.structure = s});
    EXPECT_NE(position(views[0]), start);
    EXPECT_EQ(cameraSteps(), 2u);
}

TEST_F(CameraEventsTest, CycleViewGoesFromTheLastToTheFirst)
{
    // Starting at the last view makes the first cycle wrap around; the second shows that it then
    // goes on in creation order.
    s->cameraManager.activateCamera(views[2]);
    app->dispatcher.trigger(CycleViewEvent{s});
    EXPECT_EQ(getActiveCamera(*s), views[0]);
    EXPECT_EQ(message(), "Cycle View");
    app->dispatcher.trigger(CycleViewEvent{s});
    EXPECT_EQ(getActiveCamera(*s), views[1]);

    // A single view: nothing happens, nothing is said.
    const std::shared_ptr<Structure> single = addStructure();
    const entt::entity only = single->viewManager.createView().entity;
    single->cameraManager.activateCamera(only);
    single->entityLists.sortPools();
    app->dispatcher.trigger(CycleViewEvent{single});
    EXPECT_EQ(getActiveCamera(*single), only);
    EXPECT_TRUE(services.viewOf(single).message.empty());
}

TEST_F(CameraEventsTest, PastedViewAppliesOnlyTheChosenParts)
{
    // Gives the source camera a rotation and a position that views[1] does not have, so it can be
    // told which of the two was pasted.
    app->dispatcher.trigger(CameraRotateLeftEvent{s, kNullCameraEntity, 30.0f});
    app->dispatcher.trigger(CameraPanUpEvent{s, kNullCameraEntity, 4.0f});
    app->dispatcher.trigger(CopyViewEvent{s, kNullCameraEntity});
    EXPECT_EQ(message(), "Copy View");
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    // The copied text is compact, with no space anywhere in it.
    EXPECT_EQ(copied.find(' '), std::string::npos);
    EXPECT_NE(copied.find("\"viewData\""), std::string::npos);

    const Scene::CameraData source = record(views[0]);
    const std::array<float, 3> target = position(views[1]);
    PasteViewEvent onlyRotation{s, id(views[1])};
    // Switches off five parts and leaves the rotation at its default, so that is the one part
    // applied.
    onlyRotation.position = onlyRotation.lookAt = onlyRotation.rotationCenter = onlyRotation.projection =
        onlyRotation.fieldOfView = 0;
    app->dispatcher.trigger(onlyRotation);
    EXPECT_EQ(message(), "Paste View");
    EXPECT_EQ(position(views[1]), target);
    const Scene::CameraData pasted = record(views[1]);
    // Compares the first 12 of the 16 elements. The tolerance allows for the values having gone
    // through text on the clipboard.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(pasted.viewRotation[i], source.viewRotation[i], 1e-5f) << i;
    // The turn, the pan and the copy left no step, so this one is from the paste.
    EXPECT_EQ(cameraSteps(), 1u);

    // A malformed part is skipped, and the rest of the paste still counts.
    QGuiApplication::clipboard()->setText("{\"viewData\":{\"pos\":[1,2]}}");
    app->dispatcher.trigger(PasteViewToActiveEvent{s, kNullCameraEntity});
    EXPECT_EQ(message(), "Paste View");
    EXPECT_EQ(cameraSteps(), 2u);

    // Texts that are not a view, or too long, change nothing.
    for (const QString& bad : {QString("{\"viewData\":5}"), QString("not json"),
                               QString("{\"viewData\":{}}") + QString(1100, ' ')}) {
        QGuiApplication::clipboard()->setText(bad);
        app->dispatcher.trigger(PasteViewToActiveEvent{s, kNullCameraEntity});
        EXPECT_EQ(message(), "Paste View: Format Error.");
    }
    EXPECT_EQ(cameraSteps(), 2u);
}

TEST_F(CameraEventsTest, CycleAlignmentStepsThroughTheSixAxes)
{
    // Non-periodic, from the identity: forward looks along +x, reverse along −y.
    app->dispatcher.trigger(CycleAlignmentEvent{s, kNullCameraEntity, 0});
    EXPECT_EQ(message(), "Cycle Alignment");
    std::array<float, 3> axis = viewAxis(views[0]);
    EXPECT_NEAR(axis[0], 1.0f, 1e-6f);
    app->dispatcher.trigger(CycleAlignmentEvent{s, kNullCameraEntity, 1});
    // The first reverse step takes back the forward one and the second goes on past the starting
    // direction, which leads to −y.
    app->dispatcher.trigger(CycleAlignmentEvent{s, kNullCameraEntity, 1});
    EXPECT_EQ(message(), "Cycle Alignment (Reverse)");
    axis = viewAxis(views[0]);
    EXPECT_NEAR(axis[1], -1.0f, 1e-6f);
    for (int i = 0; i < 6; ++i)
        app->dispatcher.trigger(CycleAlignmentEvent{s, kNullCameraEntity, 0});
    // Six steps close the cycle. The comparison is exact, so repeated steps must not build up
    // rounding errors.
    EXPECT_EQ(viewAxis(views[0]), axis);
    // One step for each event: one forward, two reverse and six forward.
    EXPECT_EQ(cameraSteps(), 9u);
}

// The structure has no periodic cell here, so there is no c axis or lattice direction to turn to,
// and both events must leave the matrix and the history untouched.
TEST_F(CameraEventsTest, CellAxisEventsNeedAPeriodicCell)
{
    const Scene::CameraData before = record(views[0]);
    app->dispatcher.trigger(ViewAlongCAxisEvent{s, kNullCameraEntity, 0});
    app->dispatcher.trigger(ViewAlongDirectionEvent{s, kNullCameraEntity, 1, 1, 0});
    EXPECT_EQ(cameraSteps(), 0u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record(views[0]).viewRotation[i], before.viewRotation[i]);

    // The Cartesian default axis works everywhere: with the flag, −x faces the viewer.
    app->dispatcher.trigger(ViewAlongDefaultAxisEvent{s, kNullCameraEntity, 1});
    EXPECT_NEAR(viewAxis(views[0])[0], -1.0f, 1e-6f);
    EXPECT_EQ(cameraSteps(), 1u);
}

TEST_F(CameraEventsTest, CreatedViewCopiesTheCameraAndBecomesActive)
{
    // Moves the active camera away from where a new view would start, so equal positions below
    // show a copy and not two defaults.
    app->dispatcher.trigger(CameraPanRightEvent{s, kNullCameraEntity, 7.0f});
    app->dispatcher.trigger(CreateViewEvent{s, kNullCameraEntity});
    EXPECT_EQ(message(), "View Created");
    const entt::entity created = getActiveCamera(*s);
    EXPECT_NE(created, views[0]);
    EXPECT_EQ(position(created), position(views[0]));

    // Names the view by id while the newly created one is active. The text says View 3 because
    // views[2] was the third view made in the set-up.
    app->dispatcher.trigger(ActivateViewEvent{s, id(views[2]), 1});
    EXPECT_EQ(getActiveCamera(*s), views[2]);
    EXPECT_EQ(message(), "Activated View: View 3");
    EXPECT_EQ(services.viewOf(s).camera, id(views[2]));   // the render view follows
}

TEST_F(CameraEventsTest, CommandsMarkModifiedButCopyingDoesNot)
{
    // Cleared first, since the set-up may already have marked the structure as modified.
    setStructureModified(*s, false);
    app->dispatcher.trigger(CopyViewEvent{s, kNullCameraEntity});
    EXPECT_FALSE(isStructureModified(*s));
    // A pan by 0 moves nothing, yet it still marks the structure: the mark follows the command and
    // not a comparison of the camera.
    app->dispatcher.trigger(CameraPanLeftEvent{s, kNullCameraEntity, 0.0f});   // unchanged camera
    EXPECT_TRUE(isStructureModified(*s));

    // An entity that is no camera, or a closed structure, changes nothing.
    const entt::entity other = s->createEntity();
    const std::array<float, 3> start = position(views[0]);
    app->dispatcher.trigger(CameraPanLeftEvent{s, id(other), 3.0f});
    EXPECT_EQ(position(views[0]), start);
    // There is no structure left to check, so the test is that the event returns without using the
    // expired pointer.
    app->dispatcher.trigger(CameraPanLeftEvent{std::weak_ptr<Structure>(), kNullCameraEntity, 3.0f});

    // The projection notification names the projection after the change; each records a step.
    app->dispatcher.trigger(SetProjectionEvent{s, kNullCameraEntity, 1});
    // Setting the projection it already has still records a step, which makes three together with
    // the toggle.
    app->dispatcher.trigger(SetProjectionEvent{s, kNullCameraEntity, 1});
    EXPECT_EQ(message(), "Perspective Projection");
    app->dispatcher.trigger(ToggleProjectionEvent{s, kNullCameraEntity});
    EXPECT_EQ(message(), "Orthographic Projection");
    EXPECT_EQ(cameraSteps(), 3u);
}

TEST_F(CameraEventsTest, RotationKeysTurnOnceAndKeepTheirEulerSlot)
{
    app->dispatcher.trigger(CameraRollLeftEvent{s, kNullCameraEntity, 30.0f});
    // δ = 30 about (0, 0, −1): the angle shows in a0 (a1 = 0), and only once.
    EXPECT_NEAR(record(views[0]).eulerAngles[0], 30.0f, 1e-3f);
    app->dispatcher.trigger(SetEulerAngleEvent{s, kNullCameraEntity, 0.0f, 2});
    EXPECT_TRUE(std::isfinite(record(views[0]).eulerAngles[0]));

    // ViewAlongDirection in a cubic cell along [0 0 1] faces c towards the viewer.
    {
        // Held while the cell is written, and released by the end of the scope before the
        // periodicity check and the events below.
        std::unique_lock hold(s->lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(*s);
        setSpaceGroup(cell.spaceGroupData, 1);
        cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = 4.0;
        // The angles are in radians, so π/2 makes the cell cubic and puts c along z.
        cell.cellParameters.alpha = cell.cellParameters.beta = cell.cellParameters.gamma = 3.14159265358979323846 / 2.0;
        // The matrices and the volume are derived from the parameters, so both calls have to come
        // after the edges and angles are set.
        computeCellMatrices(cell.cellParameters, cell.cellMatrices);
        cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
    }
    if (!isValidPeriodicCell(*s))
        GTEST_SKIP() << "fixture cell not periodic";
    // A zero direction has no length to normalise and so names no axis. The count of 0 that
    // follows also shows that the roll and the Euler event above left no step.
    app->dispatcher.trigger(ViewAlongDirectionEvent{s, kNullCameraEntity, 0, 0, 0});   // zero: nothing
    EXPECT_EQ(cameraSteps(), 0u);
    app->dispatcher.trigger(ViewAlongDirectionEvent{s, kNullCameraEntity, 0, 0, 1});
    EXPECT_NEAR(viewAxis(views[0])[2], 1.0f, 1e-6f);
    EXPECT_EQ(cameraSteps(), 1u);
}
