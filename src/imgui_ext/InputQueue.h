// The input event queue of the later Dear ImGui releases over 1.86's input state: named keys and
// modifier keys, and the Add…Event calls, applied before NewFrame with a trickle so that a press
// and a release within one frame both reach the GUI.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once
#include <cstddef>  // std::size_t
#include <cstdint>  // uint16_t, uint64_t, UINT64_MAX

struct ImGuiContext;

namespace ImGuiExt {

// Named keys and modifier keys, after the later release's ImGuiKey_* and ImGuiMod_* names. The
// values are this layer's own indices into 1.86's io.KeysDown[512]; None is no key.
enum class Key : std::uint16_t {
    None = 0,
    Tab, LeftArrow, RightArrow, UpArrow, DownArrow, PageUp, PageDown, Home, End, Insert, Delete,
    Backspace, Space, Enter, Escape,
    LeftCtrl, LeftShift, LeftAlt, LeftSuper, RightCtrl, RightShift, RightAlt, RightSuper, Menu,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Apostrophe, Comma, Minus, Period, Slash, Semicolon, Equal, LeftBracket, Backslash,
    RightBracket, GraveAccent, CapsLock, ScrollLock, NumLock, PrintScreen, Pause,
    KeypadDecimal, KeypadDivide, KeypadMultiply, KeypadSubtract, KeypadAdd, KeypadEnter, KeypadEqual,
    // Modifier keys (ImGuiMod_*): they drive io.KeyCtrl, KeyShift, KeyAlt and KeySuper.
    ModCtrl, ModShift, ModAlt, ModSuper,
    Count
};

// Whether a key only types while a text field has the keyboard: not a key that edits or leaves
// the field (Tab, arrows, Home, End, Page keys, Insert, Delete, Backspace, Enter, Escape) and
// not Ctrl, Alt, Super or Menu. Shift and Space count as typing keys.
bool IsTextEntryKey(Key key);

// The queue calls work on the current context; without one they do nothing. Events are dropped
// while the application does not accept them, a key event for Key::None is dropped, and so is a
// wheel event whose two values are both 0. A queue holds at most kMaxQueuedEvents; later events
// are dropped until a frame has taken some (a window that runs no frames cannot grow it).
inline constexpr std::size_t kMaxQueuedEvents = 4096;

void AddMousePosEvent(float x, float y);
void AddMouseButtonEvent(int button, bool down); // 0 left, 1 right, 2 middle, 3 and 4 extras
void AddMouseWheelEvent(float wheelX, float wheelY);
void AddKeyEvent(Key key, bool down);
// Typed text, one character per code point other than 0, in order with the other events.
void AddInputCharactersUTF8(const char* text);
// False: every Add… call drops its event (io.AppAcceptingEvents of the later release). Default true.
void SetAppAcceptingEvents(bool accepting);
// The later release's SetNextFrameWantCaptureKeyboard: the next frame's io.WantCaptureKeyboard is
// `want`, also while keyboard navigation of a focused window would capture the keyboard (1.86's
// CaptureKeyboardFromApp gives way to navigation). Takes effect at the next ApplyInputEvents.
void SetNextFrameWantCaptureKeyboard(bool want);

// Applies the queued events to io before ImGui::NewFrame, in order, up to the first one that
// would be a second change of the same button or key within this frame (or would mix a button
// change with a wheel turn, a move after a button change, or text after a key or mouse change);
// the rest wait for the next frame. Also keeps io.KeyMap pointing at this layer's indices and
// hands NewFrame the keyboard capture asked for with SetNextFrameWantCaptureKeyboard.
void ApplyInputEvents();
// Forgets the queue of `context` (when the context is destroyed).
void DiscardInputEvents(ImGuiContext* context);
// Events waiting in the current context's queue.
std::size_t PendingInputEvents();

// Where the events come from: the platform numbers the user's input events in the order they
// were made and, before it adds what one of them becomes, names its number here; every event
// added from then on carries that number (0 before the first call). A later number is input
// made later, whatever number of frames the events take to be applied.
void SetInputEventSource(std::uint64_t number);
// The smallest number carried by an event that the last ApplyInputEvents applied (the current
// frame's input), or kNoInputEventSource when it applied none.
inline constexpr std::uint64_t kNoInputEventSource = UINT64_MAX;
std::uint64_t OldestInputEventSourceOfFrame();

// What the next NewFrame sets io.WantCaptureMouse to if no other input comes: this frame's
// CaptureMouseFromApp, else what this frame's hovered window, held buttons and modal popup make
// of it by 1.86's rule. Called after the frame's windows are drawn, it tells where the next mouse
// event goes a frame before io says it (io's value still follows the previous frame's request).
bool ForecastMouseCapture();

// Whether the key is held in the current frame's input state.
bool IsKeyDown(Key key);

} // namespace ImGuiExt
