// The GUI's key action: the Qt key table, modifiers, typed text, and keys kept from the
// shortcuts while a text field is active.
#include "ui/viewport/ImGuiKeyInputAction.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <QKeyEvent>

#include "ui/core/UserInterface.h"
#include "ui/viewport/InputController.h"

namespace UI = Tolmerand::UI;
using ImGuiExt::Key;

// Checks the Qt-to-GUI key lookup against a table, then feeds hand-made events to one key action.
// The second test calls handleEvent directly, lets ApplyInputEvents carry the queued input into
// ImGuiIO and reads the result there. No GUI frame runs, so the test sets WantTextInput and
// WantCaptureKeyboard itself. Its steps share one context, so the release depends on the press
// before it.
TEST(ImGuiKeyInputAction, QtKeyTable)
{
    const struct {
        int qt;
        Key gui;
    } cases[] = {
        {Qt::Key_Space, Key::Space},       {Qt::Key_Apostrophe, Key::Apostrophe},
        {Qt::Key_Plus, Key::KeypadAdd},    {Qt::Key_QuoteLeft, Key::None},
        {Qt::Key_AsciiTilde, Key::GraveAccent}, {Qt::Key_0, Key::Digit0},
        {Qt::Key_9, Key::Digit9},          {Qt::Key_A, Key::A},
        {Qt::Key_Z, Key::Z},               {Qt::Key_F1, Key::F1},
        {Qt::Key_F12, Key::F12},           {Qt::Key_F13, Key::None},
        {Qt::Key_Return, Key::Enter},      {Qt::Key_Enter, Key::Enter},
        {Qt::Key_Print, Key::PrintScreen}, {Qt::Key_Left, Key::LeftArrow},
        {Qt::Key_Control, Key::LeftCtrl},  {Qt::Key_AltGr, Key::RightAlt},
        {Qt::Key_Super_R, Key::RightSuper}, {Qt::Key_BracketRight, Key::RightBracket},
        {Qt::Key_ScrollLock, Key::ScrollLock}, {Qt::Key_Eacute, Key::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::guiKeyForQtKey(c.qt), c.gui) << c.qt;
}

TEST(ImGuiKeyInputAction, ModifiersKeysTextAndCapture)
{
    UI::UserInterface ui;
    ui.imgui = ImGui::CreateContext();
    UI::InputController controller;
    controller.ui = &ui;
    UI::ImGuiKeyInputAction action(&controller, 40);
    ImGuiIO& io = ImGui::GetIO();

    // The text differs from the key: E must go down while the queued character is U+00E9, so
    // characters come from the event's text, not its key code.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("\u00e9"));
    EXPECT_FALSE(action.handleEvent(&press)); // no text field, no keyboard capture
    ImGuiExt::ApplyInputEvents();
    EXPECT_TRUE(io.KeyShift);
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_FALSE(io.KeySuper);
    EXPECT_TRUE(ImGuiExt::IsKeyDown(Key::E));
    ASSERT_EQ(io.InputQueueCharacters.Size, 1);
    EXPECT_EQ(io.InputQueueCharacters[0], 0x00E9);

    // A release sends no text; an active text field keeps every key from the later actions.
    io.InputQueueCharacters.resize(0);
    io.WantTextInput = true;
    // Carries text but no modifiers, so the empty character queue shows the text was dropped, and
    // Shift goes up without a Shift key event.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("\u00e9"));
    // Qt events start out accepted; without this the isAccepted check would pass even if the
    // action did nothing.
    release.ignore();
    EXPECT_TRUE(action.handleEvent(&release));
    EXPECT_TRUE(release.isAccepted());
    ImGuiExt::ApplyInputEvents();
    ImGuiExt::ApplyInputEvents();
    EXPECT_FALSE(ImGuiExt::IsKeyDown(Key::E));
    EXPECT_FALSE(io.KeyShift);
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);

    io.WantTextInput = false;
    io.WantCaptureKeyboard = true;
    QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    EXPECT_TRUE(action.handleEvent(&w));
    // Keyboard capture is still on here, so the refusal comes from the event's type.
    QMouseEvent notAKey(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(action.handleEvent(&notAKey));

    // Nothing has applied the W press, so the queue is emptied while its context still exists.
    ImGuiExt::DiscardInputEvents(ui.imgui);
    ImGui::DestroyContext(ui.imgui);
    ui.imgui = nullptr;
}
