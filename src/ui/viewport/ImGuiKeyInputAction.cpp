/*
 * Translates Qt key events into GUI queue entries and decides whether later actions in the routing
 * list still see them. For each press or release the handler selects the GUI context, queues
 * modifiers and key, adds a press's text, and then reads the GUI's want flags to choose its
 * answer. While a text field has input, a text entry key with no modifier but Shift also calls
 * keepRouting, so a run of queued typing is routed in one pass instead of one event per frame.
 */
#include "ui/viewport/ImGuiKeyInputAction.h"

#include <imgui.h>      // ImGui::GetIO (WantCaptureKeyboard, WantTextInput)
#include <QKeyEvent>    // QKeyEvent

#include "ui/core/UserInterface.h"             // UserInterface: the GUI context
#include "ui/viewport/InputController.h"  // InputController

namespace Tolmerand::UI {

using ImGuiExt::Key;

Key guiKeyForQtKey(int qtKey)
{
    // The three range mappings rely on both enums numbering these keys consecutively: Key_3 is
    // Key_0 + 3 and so becomes Digit0 + 3.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Apostrophe: return Key::Apostrophe;
    case Qt::Key_Plus: return Key::KeypadAdd;
    case Qt::Key_Comma: return Key::Comma;
    case Qt::Key_Minus: return Key::Minus;
    case Qt::Key_Period: return Key::Period;
    case Qt::Key_Slash: return Key::Slash;
    case Qt::Key_Semicolon: return Key::Semicolon;
    case Qt::Key_Equal: return Key::Equal;
    case Qt::Key_BracketLeft: return Key::LeftBracket;
    case Qt::Key_Backslash: return Key::Backslash;
    case Qt::Key_BracketRight: return Key::RightBracket;
    case Qt::Key_AsciiTilde: return Key::GraveAccent;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Tab: return Key::Tab;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Pause: return Key::Pause;
    case Qt::Key_Print: return Key::PrintScreen;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Left: return Key::LeftArrow;
    case Qt::Key_Up: return Key::UpArrow;
    case Qt::Key_Right: return Key::RightArrow;
    case Qt::Key_Down: return Key::DownArrow;
    // Qt uses one code for both Shift keys, and likewise for Control, so either side is reported
    // to the GUI as the left one.
    case Qt::Key_Shift: return Key::LeftShift;
    case Qt::Key_Control: return Key::LeftCtrl;
    case Qt::Key_Alt: return Key::LeftAlt;
    case Qt::Key_AltGr: return Key::RightAlt;
    case Qt::Key_Super_L: return Key::LeftSuper;
    case Qt::Key_Super_R: return Key::RightSuper;
    case Qt::Key_Menu: return Key::Menu;
    case Qt::Key_CapsLock: return Key::CapsLock;
    case Qt::Key_NumLock: return Key::NumLock;
    case Qt::Key_ScrollLock: return Key::ScrollLock;
    // A key without a mapping can still type: its text is queued separately from the key in
    // handleEvent.
    default: return Key::None;
    }
}

bool ImGuiKeyInputAction::handleEvent(QEvent* event)
{
    if (event == nullptr || controller == nullptr || controller->ui == nullptr || controller->ui->imgui == nullptr)
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // The queue calls and GetIO below work on the current context, so it has to be selected first.
    ImGui::SetCurrentContext(controller->ui->imgui);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool press = event->type() == QEvent::KeyPress;
    const Key guiKey = guiKeyForQtKey(key->key());
    // A held key stays down for the GUI through its repeats (it repeats by itself where it
    // wants to): only the repeats' text goes in, so that they never take a frame each.
    if (!key->isAutoRepeat()) {
        // Modifiers go in ahead of the key, so that Ctrl+C is queued as Ctrl down and then C down.
        ImGuiExt::AddKeyEvent(Key::ModShift, modifiers.testFlag(Qt::ShiftModifier));
        ImGuiExt::AddKeyEvent(Key::ModCtrl, modifiers.testFlag(Qt::ControlModifier));
        ImGuiExt::AddKeyEvent(Key::ModAlt, modifiers.testFlag(Qt::AltModifier));
        ImGuiExt::AddKeyEvent(Key::ModSuper, modifiers.testFlag(Qt::MetaModifier));
        ImGuiExt::AddKeyEvent(guiKey, press);
    }
    // Only presses add text, since a release can carry the same text and would type it twice. The
    // temporary UTF-8 buffer lives until the call returns.
    if (press && !key->text().isEmpty())
        ImGuiExt::AddInputCharactersUTF8(key->text().toUtf8().constData());
    // ImGui works these flags out when it starts a frame, so they reflect the state before the key
    // just queued.
    const ImGuiIO& io = ImGui::GetIO();
    const bool wanted = io.WantCaptureKeyboard || io.WantTextInput;
    if (wanted)
        event->accept();
    // Typing into a text field: the next keys go to the same field, in this frame.
    if (io.WantTextInput && ImGuiExt::IsTextEntryKey(guiKey) && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        keepRouting();
    // True ends the routing pass, so a key the GUI wants does not reach the shortcut action, which
    // has a later priority.
    return wanted;
}

} // namespace Tolmerand::UI
