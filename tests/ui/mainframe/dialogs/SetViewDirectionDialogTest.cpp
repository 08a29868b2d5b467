// The Set View Direction dialog: the frame built from a Cartesian direction, the lattice methods
// and their fallbacks, the method chosen on opening, and one view change per Apply.
#include "ui/mainframe/dialogs/SetViewDirectionDialog.h"

#include <limits>
#include <shared_mutex>

#include "DialogFixture.h"
#include "actions/events/CameraEvents.h"
#include "actions/events/ResultEvents.h"
#include "scene/camera/CameraMath.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

using Rows = std::array<float, 9>;

// Compares the nine elements row by row within 1e-6, since the rotations come from float
// arithmetic; the message gives the case and the index of the element that differs.
void expectRows(const Rows& actual, const Rows& expected, const char* name)
{
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << name << " element " << i;
}

// Only the edges are set, and the angles keep their defaults; the matrices have to be computed
// here because the rotation functions take them and not the parameters.
CellMatrices cubicCell(double a)
{
    CellParameters p;
    p.a = p.b = p.c = a;
    CellMatrices m;
    computeCellMatrices(p, m);
    return m;
}

} // namespace

// The third column, elements 2, 5 and 8, is the direction scaled to unit length: for x it reads 1,
// 0, 0, and for -y it reads 0, -1, 0. The other two columns fix how the view is turned about that
// direction, so the table also pins the choice of "up". The length does not matter, and (0, 0, 7)
// gives the same frame as z.
TEST(SetViewDirectionDialog, CartesianAxesGiveTheSixFixedViews)
{
    struct Case {
        const char* name;
        Vec3f direction;
        Rows rows;
    };
    const Case cases[] = {
        {"x", {1, 0, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        {"y", {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"z", {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"-x", {-1, 0, 0}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        {"-y", {0, -1, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        {"-z", {0, 0, -1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
        {"scaled z", {0, 0, 7}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        expectRows(rotationRows(viewRotationFromDirection(c.direction)), c.rows, c.name);
}

// Input that cannot be used either falls back to the view along z or gives no rotation at all,
// depending on whether the method needs a cell.
TEST(SetViewDirectionDialog, ApplyFallsBackOnUnusableInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rows identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const CellMatrices cell = cubicCell(4.0);
    struct Case {
        const char* name;
        DirectionMethod method;
        Vec3f direction;
        bool withCell;
        bool rotates;
        Rows rows;
    };
    // The expected rows come from the functions for planes and directions themselves, so these
    // cases test which function is chosen and with what arguments, not its arithmetic. Indices
    // 1.4, 0 and 0.6 must round to 1, 0 and 1.
    const Rows plane101 = rotationRows(viewRotationForPlane(cell, 1, 0, 1));
    const Rows crystal110 = rotationRows(viewRotationForDirection(cell, {1, 1, 0}));
    // A NaN component counts as 0, so (NaN, 0, 1) is the z direction and gives the identity. The
    // two lattice methods return nothing without a cell, and their rows are left empty because
    // they are not compared.
    const Case cases[] = {
        {"zero direction looks along z", DirectionMethod::Cartesian, {0, 0, 0}, false, true, identity},
        {"NaN components become 0", DirectionMethod::Cartesian, {nan, 0, 1}, false, true, identity},
        {"plane indices are rounded", DirectionMethod::PlaneNormal, {1.4f, 0.0f, 0.6f}, true, true, plane101},
        {"crystal direction", DirectionMethod::CrystalDirection, {1, 1, 0}, true, true, crystal110},
        {"crystal direction without a cell", DirectionMethod::CrystalDirection, {1, 1, 0}, false, false, {}},
        {"plane normal without a cell", DirectionMethod::PlaneNormal, {1, 0, 0}, false, false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<Mat3f> rotation = viewDirectionRotation(c.method, c.direction, c.withCell ? &cell : nullptr);
        // Asserted before the rows are compared, so a missing rotation ends the test instead of
        // being skipped by the check below.
        ASSERT_EQ(rotation.has_value(), c.rotates) << c.name;
        if (rotation)
            expectRows(rotationRows(*rotation), c.rows, c.name);
    }
}

TEST(SetViewDirectionDialog, EachApplyQueuesOneViewChangeAndNoExtraUndoStep)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<ViewAlongAxisEvent> views;
    // Recorded only to prove that it stays empty.
    dialog_test::Payloads<RecordUndoStepEvent> steps;
    views.bind(f.dispatcher);
    steps.bind(f.dispatcher);

    auto* dialog = static_cast<SetViewDirectionDialog*>(openSetViewDirectionDialog(f.context));
    f.frame();
    EXPECT_EQ(dialog->directionMethod, DirectionMethod::Cartesian);   // no cell
    // Turns the view direction to x; the z component has to be cleared as well, or the result
    // would be a slanted view.
    dialog->direction[0] = 1.0f;
    dialog->direction[2] = 0.0f;
    // This is the Apply button: it queues a view change and leaves the dialog open. The flag has
    // to be set again for the second Apply, because one frame uses it up.
    dialog->triggerThird = true;
    f.frame();
    dialog->triggerThird = true;
    f.frame();
    // A lattice method on a structure without a cell changes nothing.
    dialog->directionMethod = DirectionMethod::CrystalDirection;
    // OK with a lattice method and no cell queues nothing but still closes the dialog, so two
    // events are expected and not three.
    dialog->triggerOk = true;
    f.frame();
    f.deliver();
    ASSERT_EQ(views.received.size(), 2u);
    EXPECT_EQ(views.received[0].structure.lock(), f.structure);
    EXPECT_EQ(views.received[0].camera, kNullCameraEntity);
    // The same rows as for x in the table of fixed views above.
    const Rows x{0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(views.received[1].rotation[i], x[i], 1e-6f);
    // The view listener records the camera step itself.
    EXPECT_TRUE(steps.received.empty());
    EXPECT_EQ(f.layers.size(), 0u);
}

TEST(SetViewDirectionDialog, OpensOnCrystalDirectionsWithACell)
{
    DialogFrame f;
    f.addStructure();
    // Set before the dialog opens, since the starting method is picked then: Cartesian without a
    // cell, crystal directions with one.
    f.setCell(4, 5, 6);
    auto* dialog = static_cast<SetViewDirectionDialog*>(openSetViewDirectionDialog(f.context));
    f.frame();
    EXPECT_EQ(dialog->directionMethod, DirectionMethod::CrystalDirection);
    EXPECT_EQ(openSetViewDirectionDialog(f.context), dialog);
    EXPECT_EQ(f.layers.size(), 1u);
}
