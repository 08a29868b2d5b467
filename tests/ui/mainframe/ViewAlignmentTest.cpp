// The view alignments: the fixed Cartesian rotations, the cell axes only with a valid cell, and
// the posted event looking along the chosen axis.
#include "ui/mainframe/ViewAlignment.h"

#include "actions/events/CameraEvents.h"
#include "dialogs/DialogFixture.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// The menu's axes in its order.
constexpr ViewAxis kAxes[] = {ViewAxis::A, ViewAxis::B, ViewAxis::C, ViewAxis::MinusA, ViewAxis::MinusB,
                              ViewAxis::MinusC, ViewAxis::X, ViewAxis::Y, ViewAxis::Z, ViewAxis::MinusX,
                              ViewAxis::MinusY, ViewAxis::MinusZ};

} // namespace

TEST(ViewAlignment, CellAxesNeedACellAndCartesianAxesAreFixed)
{
    DialogFrame f;
    f.addStructure();
    dialog_test::Payloads<ViewAlongAxisEvent> posted;
    posted.bind(f.dispatcher);
    for (const ViewAxis axis : kAxes)
        postViewAlong(f.context, f.structure, axis);
    f.deliver();
    ASSERT_EQ(posted.received.size(), 6u);   // x, y, z and their negatives only
    const std::array<float, 9> minusY{1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(posted.received[4].rotation[i], minusY[i]) << i;
    EXPECT_EQ(posted.received[4].camera, kNullCameraEntity);
    EXPECT_EQ(posted.received[4].structure.lock(), f.structure);
    EXPECT_FALSE(viewAxisRotation(ViewAxis::MinusC, nullptr).has_value());

    // With a cell, ±a, ±b, ±c look along the axis: the view's third column is the axis.
    f.setCell(5, 6, 7);
    posted.received.clear();
    for (const ViewAxis axis : kAxes)
        if (isCellAxis(axis))
            postViewAlong(f.context, f.structure, axis);
    f.deliver();
    ASSERT_EQ(posted.received.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const float sign = k < 3 ? 1.0f : -1.0f;
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_NEAR(posted.received[k].rotation[3 * r + 2], r == k % 3 ? sign : 0.0f, 1e-5f) << k << " " << r;
    }
}
