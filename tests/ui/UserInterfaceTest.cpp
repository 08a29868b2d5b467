// The user interface's cursor map (Dear ImGui's cursors to Qt shapes).
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace UI = Tolmerand::UI;

TEST(UserInterface, CursorTableMapsByName)
{
    EXPECT_EQ(UI::cursorShapeForUi(-1), Qt::BlankCursor);
    EXPECT_EQ(UI::cursorShapeForUi(1), Qt::IBeamCursor);
    EXPECT_EQ(UI::cursorShapeForUi(7), Qt::PointingHandCursor);
    EXPECT_EQ(UI::cursorShapeForUi(8), Qt::ForbiddenCursor); // NotAllowed in this Dear ImGui
    EXPECT_EQ(UI::cursorShapeForUi(99), Qt::ArrowCursor);
}
