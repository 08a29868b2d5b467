/*
 * Holds input in one queue per GUI context and feeds it to 1.86's io fields once a frame, taking
 * as much as can share a frame. The Add… calls check their arguments and go through push, which
 * stamps each event with the current source number. ApplyInputEvents, due before ImGui::NewFrame,
 * takes events from the front until one clashes with what this frame has already changed, and
 * leaves the rest in order. The queues sit in one map under one mutex, keyed by context pointer,
 * so the entry of a destroyed context stays until DiscardInputEvents removes it.
 */
#include "imgui_ext/InputQueue.h"

#include <algorithm>      // std::min
#include <bitset>         // std::bitset
#include <cstring>        // std::strlen
#include <imgui.h>        // ImGuiIO
#include <imgui_internal.h> // ImTextCharFromUtf8
#include <mutex>          // std::mutex
#include <unordered_map>  // std::unordered_map
#include <vector>         // std::vector

namespace ImGuiExt {

namespace {

enum class EventType : std::uint8_t { MousePos, MouseButton, MouseWheel, Key, Text };

struct InputEvent {
    EventType type = EventType::MousePos;
    float x = 0.0f;           // position or wheel
    float y = 0.0f;
    int index = 0;            // mouse button, Key value or code point
    bool down = false;
    std::uint64_t source = 0; // the platform's number of the input it stands for
};

struct Queue {
    std::vector<InputEvent> events;
    bool accepting = true;
    int keyboardCapture = -1;           // SetNextFrameWantCaptureKeyboard: -1 none, else 0 or 1
    // Remembered so that the flag is cleared again only when this layer set it; an application
    // that set it itself keeps it.
    bool navigationCaptureOff = false;  // this layer set ImGuiConfigFlags_NavNoCaptureKeyboard
    std::uint64_t source = 0;           // SetInputEventSource: carried by the events added now
    std::uint64_t oldestApplied = kNoInputEventSource;  // of the last ApplyInputEvents
};

struct Queues {
    std::mutex mutex;  // the GUI thread fills and applies; the lock keeps a stray caller safe
    std::unordered_map<ImGuiContext*, Queue> byContext;
};

Queues& queues()
{
    static Queues all;
    return all;
}

constexpr int kKeyCount = static_cast<int>(Key::Count);
static_assert(kKeyCount <= 512, "the keys index 1.86's io.KeysDown[512]");

// The map entry is created by the first event or setting of a context. When the queue is full the
// newest event is the one dropped, so those already waiting keep their order.
void push(const InputEvent& event)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    Queue& queue = all.byContext[context];
    if (!queue.accepting || queue.events.size() >= kMaxQueuedEvents)
        return;
    queue.events.push_back(event);
    // The callers leave source at 0 in their initialisers; the number current at the time of
    // queuing is filled in here, under the same lock.
    queue.events.back().source = queue.source;
}

// 1.86 looks up its navigation and editing keys through io.KeyMap, so each entry must hold the
// same index that keyState uses in KeysDown.
void mapNavigationKeys(ImGuiIO& io)
{
    const auto map = [&](ImGuiKey_ navKey, Key key) { io.KeyMap[navKey] = static_cast<int>(key); };
    map(ImGuiKey_Tab, Key::Tab);
    map(ImGuiKey_LeftArrow, Key::LeftArrow);
    map(ImGuiKey_RightArrow, Key::RightArrow);
    map(ImGuiKey_UpArrow, Key::UpArrow);
    map(ImGuiKey_DownArrow, Key::DownArrow);
    map(ImGuiKey_PageUp, Key::PageUp);
    map(ImGuiKey_PageDown, Key::PageDown);
    map(ImGuiKey_Home, Key::Home);
    map(ImGuiKey_End, Key::End);
    map(ImGuiKey_Insert, Key::Insert);
    map(ImGuiKey_Delete, Key::Delete);
    map(ImGuiKey_Backspace, Key::Backspace);
    map(ImGuiKey_Space, Key::Space);
    map(ImGuiKey_Enter, Key::Enter);
    map(ImGuiKey_Escape, Key::Escape);
    map(ImGuiKey_KeyPadEnter, Key::KeypadEnter);
    map(ImGuiKey_A, Key::A);
    map(ImGuiKey_C, Key::C);
    map(ImGuiKey_V, Key::V);
    map(ImGuiKey_X, Key::X);
    map(ImGuiKey_Y, Key::Y);
    map(ImGuiKey_Z, Key::Z);
}

// The io field a key drives: a modifier flag or its KeysDown entry.
bool& keyState(ImGuiIO& io, Key key)
{
    // The default branch indexes KeysDown unchecked: callers must have ruled out values from
    // Key::Count on, as AddKeyEvent and IsKeyDown do.
    switch (key) {
    case Key::ModCtrl: return io.KeyCtrl;
    case Key::ModShift: return io.KeyShift;
    case Key::ModAlt: return io.KeyAlt;
    case Key::ModSuper: return io.KeySuper;
    default: return io.KeysDown[static_cast<int>(key)];
    }
}

} // namespace

bool IsTextEntryKey(Key key)
{
    // Whatever is not listed counts as typing, so a new Key value that edits or leaves a field
    // must be added to the list. Function keys and both Shift keys, with ModShift, take the
    // default.
    switch (key) {
    case Key::None:
    case Key::Tab: case Key::LeftArrow: case Key::RightArrow: case Key::UpArrow: case Key::DownArrow:
    case Key::PageUp: case Key::PageDown: case Key::Home: case Key::End: case Key::Insert: case Key::Delete:
    case Key::Backspace: case Key::Enter: case Key::Escape: case Key::KeypadEnter:
    case Key::LeftCtrl: case Key::LeftAlt: case Key::LeftSuper: case Key::RightCtrl: case Key::RightAlt:
    case Key::RightSuper: case Key::Menu: case Key::ModCtrl: case Key::ModAlt: case Key::ModSuper:
    case Key::Count: return false;
    default: return true;
    }
}

void AddMousePosEvent(float x, float y) { push({EventType::MousePos, x, y, 0, false}); }

void AddMouseButtonEvent(int button, bool down)
{
    // ApplyInputEvents uses the index unchecked, in a shift and in io.MouseDown, so the range has
    // to be enforced here.
    if (button < 0 || button >= ImGuiMouseButton_COUNT)
        return;
    push({EventType::MouseButton, 0.0f, 0.0f, button, down});
}

void AddMouseWheelEvent(float wheelX, float wheelY)
{
    if (wheelX == 0.0f && wheelY == 0.0f)
        return;
    push({EventType::MouseWheel, wheelX, wheelY, 0, false});
}

void AddKeyEvent(Key key, bool down)
{
    if (key == Key::None || key >= Key::Count)
        return;
    push({EventType::Key, 0.0f, 0.0f, static_cast<int>(key), down});
}

void AddInputCharactersUTF8(const char* text)
{
    if (text == nullptr)
        return;
    const char* end = text + std::strlen(text);
    while (text < end) {
        unsigned int codePoint = 0;
        const int length = ImTextCharFromUtf8(&codePoint, text, end);
        if (length <= 0)
            break;
        text += length;
        // Every code point is an event of its own and counts towards kMaxQueuedEvents, so a very
        // long text can be cut off at the limit.
        if (codePoint != 0)
            push({EventType::Text, 0.0f, 0.0f, static_cast<int>(codePoint), false});
    }
}

namespace {

// Changes the current context's queue under the lock; nothing without a context.
template <class Change>
void changeCurrentQueue(Change change)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    // Runs with the mutex held, and std::mutex is not recursive: the change must not call anything
    // that locks the queues again, such as push.
    change(all.byContext[context]);
}

} // namespace

void SetAppAcceptingEvents(bool accepting)
{
    // Only later events are affected; those already queued are still applied.
    changeCurrentQueue([accepting](Queue& queue) { queue.accepting = accepting; });
}

void SetInputEventSource(std::uint64_t number)
{
    changeCurrentQueue([number](Queue& queue) { queue.source = number; });
}

void SetNextFrameWantCaptureKeyboard(bool want)
{
    changeCurrentQueue([want](Queue& queue) { queue.keyboardCapture = want ? 1 : 0; });
}

namespace {

// Read by NewFrame: the request before it, and navigation kept from overriding a release.
void applyKeyboardCapture(ImGuiIO& io, Queue& queue)
{
    // The request is taken once and reset, so it holds for a single frame unless it is made again.
    const int capture = queue.keyboardCapture;
    queue.keyboardCapture = -1;
    if (queue.navigationCaptureOff && capture != 0) {
        io.ConfigFlags &= ~ImGuiConfigFlags_NavNoCaptureKeyboard;
        queue.navigationCaptureOff = false;
    }
    // With a request of false in two frames running, the first sets the flag, the second finds it
    // set and leaves navigationCaptureOff true, and the first frame without such a request clears
    // both.
    if (capture == 0 && (io.ConfigFlags & ImGuiConfigFlags_NavNoCaptureKeyboard) == 0) {
        io.ConfigFlags |= ImGuiConfigFlags_NavNoCaptureKeyboard;
        queue.navigationCaptureOff = true;
    }
    if (capture != -1)
        ImGui::CaptureKeyboardFromApp(capture != 0);
}

} // namespace

void ApplyInputEvents()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    ImGuiIO& io = ImGui::GetIO();
    mapNavigationKeys(io);
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    const auto found = all.byContext.find(context);
    if (found == all.byContext.end())
        return;
    applyKeyboardCapture(io, found->second);
    std::vector<InputEvent>& events = found->second.events;
    unsigned buttonsChanged = 0;
    // While a text field has the keyboard (and no Ctrl, Alt or Super is down) only the text
    // of the keys that type reaches it: their press and release may share a frame with the
    // characters, so that a line typed during a slow frame arrives in one.
    const bool typing = io.WantTextInput && !io.KeyCtrl && !io.KeyAlt && !io.KeySuper;
    bool moved = false;
    bool editKeyChanged = false;   // a key the field acts on: text after it waits (ImGui reads text first)
    bool wheeled = false;
    bool textAdded = false;
    std::bitset<kKeyCount> keysChanged;
    std::size_t applied = 0;
    // On leaving the loop, applied is the index of the event that must wait, or the queue's size.
    // The first event meets no earlier change and so cannot stop, which means a queue that holds
    // events shrinks with each call.
    for (; applied < events.size(); ++applied) {
        const InputEvent& e = events[applied];
        bool stop = false;
        switch (e.type) {
        // Moves in a row overwrite each other and only the last position counts. A move after a
        // press waits, so that the press is seen where it happened.
        case EventType::MousePos:
            stop = buttonsChanged != 0 || wheeled || keysChanged.any() || textAdded;
            if (!stop) {
                io.MousePos = ImVec2(e.x, e.y);
                moved = true;
            }
            break;
        case EventType::MouseButton: {
            const unsigned bit = 1u << e.index;
            // Press and release of button 0 in the queue: the press sets bit 1, the release finds
            // it set and waits for the next frame. Another button has its own bit and may change
            // in the same frame.
            stop = (buttonsChanged & bit) != 0 || wheeled;
            if (!stop && io.MouseDown[e.index] != e.down) {
                io.MouseDown[e.index] = e.down;
                buttonsChanged |= bit;
            }
            break;
        }
        case EventType::MouseWheel:
            // Notches in a row add up: a burst scrolls as far in one frame as in many.
            stop = buttonsChanged != 0;
            if (!stop) {
                io.MouseWheelH += e.x;
                io.MouseWheel += e.y;
                wheeled = true;
            }
            break;
        case EventType::Key: {
            bool& state = keyState(io, static_cast<Key>(e.index));
            if (state == e.down)
                break;  // no change: never holds the queue back
            // Neither keysChanged nor editKeyChanged is touched here, so 'a' down, its text and
            // 'a' up all go through in one frame and hold back nothing behind them.
            if (typing && IsTextEntryKey(static_cast<Key>(e.index))) {
                state = e.down;
                break;
            }
            // A key after text waits, so that for text followed by Enter the field has the text
            // before the Enter acts.
            stop = keysChanged.test(static_cast<std::size_t>(e.index)) || textAdded || buttonsChanged != 0;
            if (!stop) {
                state = e.down;
                keysChanged.set(static_cast<std::size_t>(e.index));
                editKeyChanged = true;
            }
            break;
        }
        case EventType::Text:
            // Backspace followed by a typed letter: in one frame the field would read the letter
            // first and the Backspace would then delete it, so the letter waits. Outside a text
            // field, a key change does not hold text back.
            stop = buttonsChanged != 0 || moved || wheeled || (typing && editKeyChanged);
            if (!stop) {
                io.AddInputCharacter(static_cast<unsigned int>(e.index));
                textAdded = true;
            }
            break;
        }
        // The break inside the switch leaves only the switch; this one ends the loop before
        // applied counts the waiting event.
        if (stop)
            break;
    }
    // Starts at the largest value, so it stays kNoInputEventSource when nothing was applied.
    // Events with sources 7, 7 and 9 give 7. Events that changed no state count too.
    std::uint64_t oldest = kNoInputEventSource;
    for (std::size_t i = 0; i < applied; ++i)
        oldest = std::min(oldest, events[i].source);
    found->second.oldestApplied = oldest;
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(applied));
}

void DiscardInputEvents(ImGuiContext* context)
{
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    // Drops the settings along with the events; otherwise a new context at the same address would
    // inherit them.
    all.byContext.erase(context);
}

std::size_t PendingInputEvents()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    // Looks up without creating an entry. No queue is ever stored under a null context, so without
    // a context the answer is 0.
    const auto found = all.byContext.find(context);
    return found == all.byContext.end() ? 0 : found->second.events.size();
}

std::uint64_t OldestInputEventSourceOfFrame()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    const auto found = all.byContext.find(context);
    return found == all.byContext.end() ? kNoInputEventSource : found->second.oldestApplied;
}

bool ForecastMouseCapture()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return false;
    // A value of -1 means that this frame made no explicit request; any other value overrides the
    // rule below.
    if (context->WantCaptureMouseNextFrame != -1)
        return context->WantCaptureMouseNextFrame != 0;
    const ImGuiIO& io = context->IO;
    // The earliest held button decides whether the mouse is the GUI's (it was pressed over it).
    int earliest = -1;
    // With left held since 2.0 s and right since 2.5 s, left decides. At equal times the lower
    // button number wins.
    for (int i = 0; i < IM_ARRAYSIZE(io.MouseDown); ++i)
        if (io.MouseDown[i] && (earliest == -1 || io.MouseClickedTime[i] < io.MouseClickedTime[earliest]))
            earliest = i;
    const bool available = earliest == -1 || io.MouseDownOwned[earliest];
    // A button pressed outside the GUI makes available false, so dragging over a window does not
    // capture the mouse; an open modal popup captures it regardless.
    return (available && (context->HoveredWindow != nullptr || earliest != -1)) || ImGui::GetTopMostPopupModal() != nullptr;
}

bool IsKeyDown(Key key)
{
    // Key::None would otherwise read KeysDown[0], and a value from Key::Count on could read past
    // the array.
    if (ImGui::GetCurrentContext() == nullptr || key == Key::None || key >= Key::Count)
        return false;
    return keyState(ImGui::GetIO(), key);
}

} // namespace ImGuiExt
