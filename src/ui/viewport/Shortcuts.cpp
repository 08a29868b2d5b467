// Index: edit keys · application shortcuts and bookmarks · camera and tool keys.
#include "ui/viewport/Shortcuts.h"

#include <QKeyEvent>      // QKeyEvent
#include <fmt/format.h>   // bookmark messages
#include <mutex>          // std::unique_lock

#include "actions/events/AppEvents.h"            // ShowSettingsEvent
#include "actions/events/BuildCommandsEvents.h"  // GrowStructureEvent, ReduceStructureEvent, CompleteFragmentsEvent
#include "actions/events/CameraEvents.h"         // the camera keys' events, CycleAlignmentEvent, ResetZoomEvent
#include "actions/events/ClipboardEvents.h"      // CopySelectionEvent, CutSelectionEvent, PasteEvent
#include "actions/events/DisplayEvents.h"        // ToggleHydrogenAtomsEvent, ToggleLabelsEvent, ApplyBackgroundEvent
#include "actions/events/DocumentEvents.h"       // OpenManualEvent, SelectNextStructureEvent
#include "actions/events/FileEvents.h"           // NewFileEvent, NewStructureEvent, ShowOpenStructureDialogEvent
#include "actions/events/ImageExportEvents.h"    // CopyImageToClipboardEvent
#include "actions/events/ObjectCreationEvents.h" // AddBondEvent
#include "actions/events/ResultEvents.h"         // NotificationEvent, RecordUndoStepEvent, StructureChangedEvent
#include "actions/events/SelectionEvents.h"      // the selection events
#include "actions/events/UndoEvents.h"           // UndoEvent, RedoEvent, ResetViewEvent
#include "actions/events/WindowEvents.h"         // full-screen and maximise events
#include "scene/Structure.h"                     // Structure
#include "scene/camera/CameraEntity.h"           // CameraEntity::requestRedraw
#include "scene/camera/CameraManager.h"          // getActiveCamera
#include "history/UndoHistory.h"           // SnapshotKind
#include "settings/RendererSettings.h"           // RendererFeature
#include "ui/viewport/MouseButtonBinding.h"      // setMouseTool

namespace Tolmerand::UI {

namespace {

// The limit is inclusive: presses at 10.0 and 10.5 seconds are a double press, presses at 10.0 and
// 10.6 are two single ones.
constexpr double kDoublePress = 0.5;   // seconds between two presses

// Gives null for a null event and for event types other than key press and release, so callers
// test the result once before using it.
QKeyEvent* asKeyEvent(QEvent* event)
{
    if (event == nullptr || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return nullptr;
    return static_cast<QKeyEvent*>(event);
}

// Modifiers without the keypad flag, which the tables ignore where they allow it.
Qt::KeyboardModifiers mods(const QKeyEvent* event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}

// Compares the whole modifier set: Ctrl+Shift does not pass a test for Ctrl, while Ctrl on a
// keypad key does.
bool exactly(const QKeyEvent* event, Qt::KeyboardModifiers wanted)
{
    return mods(event) == wanted;
}

// Tests one modifier and ignores the rest, so Ctrl+Alt passes a test for Ctrl. Use exactly where
// an extra modifier must change the meaning.
bool with(const QKeyEvent* event, Qt::KeyboardModifier modifier)
{
    return event->modifiers().testFlag(modifier);
}

// A null structure counts as having no selection, so callers can pass the result of lock()
// directly.
bool hasSelection(const std::shared_ptr<Structure>& structure)
{
    return structure && !structure->entityLists.copyOf(&EntityLists::selectedRenderables).empty();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Edit keys
// ---------------------------------------------------------------------------------------------

EditKeyAction::EditKeyAction(ShortcutHost* host, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::SceneKeyboard), host(host)
{
}

namespace {

// While a GUI text field takes text it keeps its own keys: typing and its editing and moving keys,
// and with Ctrl select all, copy, paste, cut, undo, redo and the word moves. Keys with Alt or
// Meta and the function keys are never its.
bool textFieldKey(const QKeyEvent* event)
{
    if (with(event, Qt::AltModifier) || with(event, Qt::MetaModifier))
        return false;
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return false;
    // Without Ctrl all remaining keys belong to the field, including Delete, Escape and the
    // arrows, with or without Shift.
    if (!with(event, Qt::ControlModifier))
        return true;
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert: return true;
    // Other Ctrl combinations pass through, so Ctrl+S still saves while a text field has the
    // typing.
    default: return false;
    }
}

}  // namespace

// Tries the edit keys first and falls back to the application shortcuts. True means the key is
// used up; false lets later actions see it.
bool EditKeyAction::handleEvent(QEvent* raw)
{
    QKeyEvent* event = asKeyEvent(raw);
    if (event == nullptr || host == nullptr)
        return false;
    // Every key acts on its press, with the modifiers held at that moment: a modifier let go
    // before the key, or keys as fast as a script types them, change nothing.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    if (host->guiWantsTextInput() && textFieldKey(event))
        return false;
    // The edit keys need a focused scene viewport; the application shortcuts work without one.
    if (!host->sceneViewportFocused())
        return handleApplicationShortcuts(*this, event);
    const std::weak_ptr<Structure> structure = host->activeStructure();
    const bool ctrlShift = with(event, Qt::ControlModifier) && with(event, Qt::ShiftModifier);
    // Ctrl+Shift+G and Ctrl+Shift+R are taken before the switch, whose cases for G and R accept
    // Ctrl alone and would reject them.
    if (ctrlShift && host->hasStructures() && event->key() == Qt::Key_G) {
        event->accept();
        host->enqueue(GrowSelectionEvent{structure});
        return true;
    }
    if (ctrlShift && host->hasStructures() && event->key() == Qt::Key_R) {
        event->accept();
        host->enqueue(ReduceSelectionEvent{structure});
        return true;
    }
    // Being exact keeps Ctrl+Shift+C out of the copy case below, so it reaches the image copy
    // among the application shortcuts.
    const bool ctrl = exactly(event, Qt::ControlModifier);
    // Each case overwrites this with its own condition, by an assignment inside the if. A case
    // whose condition fails leaves the key to the application shortcuts instead of swallowing it.
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_A:
        if ((handled = ctrl))
            host->dispatcher().trigger(SelectAllEvent{structure});
        break;
    case Qt::Key_B:
        if ((handled = ctrl)) {
            // The change notice is queued after the bond request, so it follows the edit it
            // reports.
            host->enqueue(AddBondEvent{structure});
            host->enqueue(StructureChangedEvent{structure});
        }
        break;
    case Qt::Key_C:
        // With nothing selected, Ctrl+C is not handled here and stays available to later actions.
        if ((handled = ctrl && hasSelection(structure.lock())))
            host->enqueue(CopySelectionEvent{structure});
        break;
    case Qt::Key_X:
        if ((handled = ctrl && hasSelection(structure.lock())))
            host->enqueue(CutSelectionEvent{structure});
        break;
    case Qt::Key_D:
        if ((handled = ctrl))
            host->dispatcher().trigger(DeselectAllEvent{structure});
        break;
    case Qt::Key_I:
        if ((handled = ctrl))
            host->dispatcher().trigger(InvertSelectionEvent{structure});
        break;
    case Qt::Key_M:
        if ((handled = ctrl))
            host->dispatcher().trigger(SelectMoleculesEvent{structure});
        break;
    case Qt::Key_V:
        // Shift is allowed here because it chooses the dialog instead of the direct paste. An
        // empty clipboard text leaves both combinations unhandled.
        if ((handled = with(event, Qt::ControlModifier) && !host->clipboardText().empty())) {
            if (with(event, Qt::ShiftModifier))
                host->enqueue(ShowPasteObjectsDialogEvent{structure});
            else
                host->enqueue(PasteEvent{structure});
        }
        break;
    case Qt::Key_G:
        if ((handled = ctrl))
            host->enqueue(GrowStructureEvent{.structure = structure, .atoms = {}, .name = "Grow Structure"});
        break;
    case Qt::Key_R:
        if ((handled = ctrl))
            host->enqueue(ReduceStructureEvent{structure});
        break;
    case Qt::Key_Delete:
        // Only plain Delete removes the selection; Shift+Delete must get through, as
        // ShortcutAction uses it to choose the delete tool.
        if ((handled = mods(event) == Qt::NoModifier))
            host->enqueue(DeleteSelectionEvent{structure});
        break;
    default:
        handled = false;
    }
    if (handled) {
        event->accept();
        return true;
    }
    return handleApplicationShortcuts(*this, event);
}

// ---------------------------------------------------------------------------------------------
// Application shortcuts and bookmarks
// ---------------------------------------------------------------------------------------------

namespace {

// Toggles one slot: Alt+3 clears slot 3 if it already holds the active structure, and otherwise
// overwrites whatever it held. The digit indexes the slots directly, so it must be 0 to 9.
bool bookmark(EditKeyAction& action, int digit)
{
    ShortcutHost& host = *action.host;
    std::weak_ptr<Structure>& slot = action.structureBookmarks[digit];
    const std::shared_ptr<Structure> active = host.activeStructure().lock();
    // The slots are weak, so a bookmark does not keep a structure alive. Both sides are locked so
    // that the comparison is between live objects.
    const std::shared_ptr<Structure> held = slot.lock();
    if (held && held == active) {
        slot.reset();
        host.dispatcher().trigger(NotificationEvent{active, fmt::format("Bookmark #{:d} removed", digit), 1.5});
    } else {
        slot = active;
        host.dispatcher().trigger(NotificationEvent{active, fmt::format("Bookmark #{:d} set", digit), 1.5});
    }
    return true;
}

}  // namespace

// Returns true only for a key it has used and accepted. It repeats the null and auto-repeat tests,
// so it does not depend on its caller having made them.
bool handleApplicationShortcuts(EditKeyAction& action, QKeyEvent* event)
{
    if (event == nullptr || action.host == nullptr || event->isAutoRepeat())
        return false;
    ShortcutHost& host = *action.host;
    const std::weak_ptr<Structure> structure = host.activeStructure();
    const int key = event->key();
    const bool none = mods(event) == Qt::NoModifier;
    const bool ctrl = with(event, Qt::ControlModifier);
    const bool shift = with(event, Qt::ShiftModifier);
    // Returns true so that a branch can accept the event and report it as used in one statement.
    const auto accept = [event] {
        event->accept();
        return true;
    };
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt numbers the digit keys consecutively, so Key_7 minus Key_0 gives slot 7. The keypad
        // digits use the same codes and work too.
        const int digit = key - Qt::Key_0;
        if (exactly(event, Qt::AltModifier)) {
            event->accept();
            return bookmark(action, digit);
        }
        if (exactly(event, Qt::ControlModifier)) {
            // The locked pointer keeps the structure alive until activateStructure has returned.
            const std::shared_ptr<Structure> marked = action.structureBookmarks[digit].lock();
            if (!marked)
                return false;   // a closed structure's bookmark is empty: the key goes on
            event->accept();
            host.activateStructure(marked);
            return true;
        }
        // Digits with other modifiers, or none, end here and never reach the switch.
        return false;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape is taken only when there is a full screen to leave; otherwise it stays free for
        // other uses.
        if (none && host.isFullScreen()) {
            host.dispatcher().trigger(LeaveFullScreenEvent{});
            return accept();
        }
        return false;
    case Qt::Key_Comma:
        if (ctrl) {
            host.enqueue(ShowSettingsEvent{});
            return accept();
        }
        return false;
    case Qt::Key_C:
        // Shift is required, because Ctrl+C alone means copying the selection and is decided by
        // the edit keys.
        if (ctrl && shift && host.hasStructures()) {
            host.enqueue(CopyImageToClipboardEvent{.structure = structure});
            return accept();
        }
        return false;
    case Qt::Key_N:
        if (!ctrl)
            return false;
        if (shift)
            host.enqueue(NewStructureEvent{});
        else
            host.enqueue(NewFileEvent{});
        return accept();
    case Qt::Key_O:
        if (!ctrl)
            return false;
        host.enqueue(ShowOpenStructureDialogEvent{});
        return accept();
    case Qt::Key_S:
        // The test is exact, so Ctrl+Shift+S does not save, and plain S remains a camera key.
        if (!exactly(event, Qt::ControlModifier))
            return false;
        host.saveCurrentDocument();
        return accept();
    case Qt::Key_F4:
        // File › Exit; a window manager usually takes the key itself and closes the window.
        if (exactly(event, Qt::AltModifier)) {
            host.enqueue(ShowExitDialogEvent{});
            return accept();
        }
        // Alt+F4 has already returned above. What remains is plain F4, which sends 1, and F4 with
        // Shift, which sends 0.
        if (!none && !shift)
            return false;
        host.enqueue(ApplyBackgroundEvent{structure, static_cast<std::uint8_t>(shift ? 0 : 1)});
        return accept();
    case Qt::Key_Z:
        if (!ctrl)
            return false;
        // Ctrl+Z undoes and Ctrl+Shift+Z redoes, so Shift must be looked at before choosing the
        // event.
        if (shift)
            host.enqueue(RedoEvent{structure});
        else
            host.enqueue(UndoEvent{structure});
        return accept();
    case Qt::Key_F1:
        if (!none)
            return false;
        host.dispatcher().trigger(OpenManualEvent{});
        return accept();
    case Qt::Key_F2:
        // Plain F2 must be tested first only for clarity of order: none excludes Shift, so the two
        // branches cannot overlap.
        if (none)
            host.enqueue(ToggleHydrogenAtomsEvent{structure});
        else if (shift)
            host.enqueue(ToggleLabelsEvent{structure});
        else
            return false;
        return accept();
    case Qt::Key_F3:
        if (!none)
            return false;
        host.enqueue(ToggleProjectionEvent{structure, kNullCameraEntity});
        return accept();
    case Qt::Key_F11:
        // Plain F11 switches full screen and Shift+F11 maximising; with any other modifier the key
        // is left alone.
        if (none)
            host.dispatcher().trigger(ToggleFullScreenEvent{});
        else if (exactly(event, Qt::ShiftModifier))
            host.dispatcher().trigger(ToggleMaximizedEvent{});
        else
            return false;
        return accept();
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Camera and tool keys
// ---------------------------------------------------------------------------------------------

ShortcutAction::ShortcutAction(ShortcutHost* host, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::SceneKeyboard), host(host)
{
}

// Unlike the edit keys, this action needs both halves of a keystroke: the press moves the camera
// and the release records the undo step.
bool ShortcutAction::handleEvent(QEvent* raw)
{
    QKeyEvent* event = asKeyEvent(raw);
    if (event == nullptr || host == nullptr)
        return false;
    return event->type() == QEvent::KeyPress ? press(event) : release(event);
}

// Works in a fixed order: camera steps, then the auto-repeat filter, then select all and delete,
// then the tool keys. Moving the filter up would stop the camera from moving while a key is held.
bool ShortcutAction::press(QKeyEvent* event)
{
    const std::weak_ptr<Structure> s = host->activeStructure();
    // The key names no particular camera, so each camera event carries the null entity.
    constexpr std::uint32_t cam = kNullCameraEntity;
    const bool none = mods(event) == Qt::NoModifier;
    const bool shift = with(event, Qt::ShiftModifier);
    const bool ctrl = with(event, Qt::ControlModifier);
    const float arrowStep = shift ? 10.0f : 1.0f;
    // Starts true and is cleared by each case that triggers nothing, so that a key with unsuitable
    // modifiers can still act as a tool key below.
    bool camera = true;
    entt::dispatcher& d = host->dispatcher();
    switch (event->key()) {
    case Qt::Key_W:
        if (shift)
            d.trigger(CameraMoveForwardEvent{s, cam, 1.0f});
        else if (none)
            d.trigger(CameraPanUpEvent{s, cam, 1.0f});
        else
            camera = false;
        break;
    case Qt::Key_S:
        // Ctrl+S matches neither branch, so saving does not also pan the camera.
        if (shift)
            d.trigger(CameraMoveBackwardEvent{s, cam, 1.0f});
        else if (none)
            d.trigger(CameraPanDownEvent{s, cam, 1.0f});
        else
            camera = false;
        break;
    case Qt::Key_A:
        // Only the bare key pans; Ctrl+A has to fall through to the select-all test further down.
        if ((camera = none))
            d.trigger(CameraPanLeftEvent{s, cam, 1.0f});
        break;
    case Qt::Key_D:
        if ((camera = none))
            d.trigger(CameraPanRightEvent{s, cam, 1.0f});
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ctrl without Shift, or other modifiers alone, do nothing.
        if (none || shift) {
            // Shift makes the step ten times larger: Up rotates by 1, Shift+Up by 10.
            if (event->key() == Qt::Key_Up)
                d.trigger(CameraRotateUpEvent{s, cam, arrowStep});
            else
                d.trigger(CameraRotateDownEvent{s, cam, arrowStep});
        } else {
            camera = false;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        // Ctrl is tested before Shift, so Ctrl+Shift+Left rolls by 30 instead of rotating by 10.
        // Ctrl+Left alone rolls by 1.
        if (ctrl) {
            const float rollStep = shift ? 30.0f : 1.0f;
            if (left)
                d.trigger(CameraRollLeftEvent{s, cam, rollStep});
            else
                d.trigger(CameraRollRightEvent{s, cam, rollStep});
        } else if (none || shift) {
            if (left)
                d.trigger(CameraRotateLeftEvent{s, cam, arrowStep});
            else
                d.trigger(CameraRotateRightEvent{s, cam, arrowStep});
        } else {
            camera = false;
        }
        break;
    }
    default:
        camera = false;
    }
    if (camera) {
        event->accept();
        keepRouting();   // a camera step: the keys after it go in this frame too
        return false;   // the GUI and later actions still see the key
    }
    // From here on each keystroke counts once: holding M chooses the tool one time, and holding
    // Delete queues one deletion.
    if (event->isAutoRepeat())
        return false;
    if (event->key() == Qt::Key_A && exactly(event, Qt::ControlModifier)) {
        event->accept();
        d.trigger(SelectAllEvent{s});
        return true;
    }
    // Plain Delete ends here, which is why toolKey only has to deal with the Shift form.
    if (event->key() == Qt::Key_Delete && none) {
        event->accept();
        host->enqueue(DeleteSelectionEvent{s});
        return true;
    }
    return toolKey(event);
}

// Empties the strokes of the active camera. It does nothing when there is no active structure or
// its active entity is not a camera.
void ShortcutAction::clearPenStrokes()
{
    const std::shared_ptr<Structure> structure = host->activeStructure().lock();
    if (!structure)
        return;
    const entt::entity camera = getActiveCamera(*structure);
    if (!structure->cameraManager.isCamera(camera))
        return;
    {
        // The renderer reads the strokes under the structure lock: clear them under it, exclusively.
        std::unique_lock hold(structure->lock);
        // try_get gives null for a camera without a drawing component, and none is created just to
        // be emptied.
        if (auto* drawing = structure->registry.try_get<Scene::CameraOSDDrawingComponent>(camera))
            drawing->strokes.clear();
    }
    // The inner block has ended, so the exclusive lock is released before the redraw request and
    // before the undo handlers run.
    CameraEntity(structure.get(), camera).requestRedraw();
    // Pen strokes are undoable: clearing them is one camera step.
    host->dispatcher().trigger(RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(SnapshotKind::Cameras)});
}

// Records one camera undo step when a movement key is let go. Holding Left through thirty repeats
// therefore gives one step to undo, not thirty.
bool ShortcutAction::release(QKeyEvent* event)
{
    // Qt can report releases between the repeats of a held key; counting them would split one
    // movement into many undo steps.
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    const bool none = mods(event) == Qt::NoModifier;
    const bool wasd = key == Qt::Key_W || key == Qt::Key_A || key == Qt::Key_S || key == Qt::Key_D;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // The modifiers are those held at the release. Letters allow none or Shift alone, so releasing
    // S while Ctrl is down records nothing; arrows also allow Ctrl, because it rolls the camera.
    if ((wasd && (none || exactly(event, Qt::ShiftModifier)))
        || (arrow && (none || with(event, Qt::ControlModifier) || with(event, Qt::ShiftModifier)))) {
        host->dispatcher().trigger(RecordUndoStepEvent{.structure = host->activeStructure(),
                                                       .kind = static_cast<std::uint16_t>(SnapshotKind::Cameras)});
        keepRouting();
    }
    return false;
}

// Reached only from press, after camera keys and repeats are sorted out. A break leads to the
// accept at the end, while return false leaves the event untouched for later actions.
bool ShortcutAction::toolKey(QKeyEvent* event)
{
    const std::weak_ptr<Structure> s = host->activeStructure();
    const int key = event->key();
    const bool none = mods(event) == Qt::NoModifier;
    const bool onlyShift = exactly(event, Qt::ShiftModifier);
    // V cycles the alignment: the bare key sends 0 and Shift+V sends 1. Ctrl+V is not matched and
    // remains the paste key.
    if (key == Qt::Key_V && (none || onlyShift)) {
        event->accept();
        host->enqueue(CycleAlignmentEvent{s, kNullCameraEntity, static_cast<std::uint8_t>(onlyShift ? 1 : 0)});
        return true;
    }
    MouseButtonBinding& tools = host->toolBinding();
    const auto tool = [&tools](MouseToolId id) { setMouseTool(tools, static_cast<std::uint32_t>(id)); };
    // Read once, so the time compared with the last press is the same one stored for the next.
    const double now = host->now();
    switch (key) {
    case Qt::Key_Q:
        if (!none)
            return false;
        tool(MouseToolId::SelectObjects);
        break;
    case Qt::Key_R:
        // Shift picks rolling instead of rotating; Ctrl+R falls out here and does not change the
        // tool.
        if (none)
            tool(MouseToolId::RotateCamera);
        else if (onlyShift)
            tool(MouseToolId::RollCamera);
        else
            return false;
        break;
    case Qt::Key_T:
        if (!none)
            return false;
        tool(MouseToolId::PanCamera);
        break;
    case Qt::Key_Z:
        if (!none)
            return false;
        tool(MouseToolId::ZoomCamera);
        break;
    case Qt::Key_M:
        if (!none)
            return false;
        tool(MouseToolId::MoveObjects);
        break;
    case Qt::Key_P:
        if (!none)
            return false;
        // The first press has already chosen the drawing tool. With presses at 20.0, 20.4 and 20.8
        // seconds the second and third both clear the strokes, since each is measured from the
        // press before it.
        if (now - lastPPress <= kDoublePress)
            clearPenStrokes();
        else
            tool(MouseToolId::DrawOnScreen);
        lastPPress = now;
        break;
    case Qt::Key_I:
        if (!none)
            return false;
        tool(MouseToolId::Measure);
        break;
    case Qt::Key_E:
        if (!none)
            return false;
        tool(MouseToolId::ExpandAtoms);
        break;
    case Qt::Key_Delete:
        // Shift+Delete chooses the tool that deletes objects and does not itself delete the
        // selection.
        if (!onlyShift)
            return false;
        tool(MouseToolId::DeleteObjects);
        break;
    case Qt::Key_C:
        if (!none)
            return false;
        // The renderer setting is read at the moment of the key press and travels with the event
        // as 1 or 0.
        host->enqueue(CompleteFragmentsEvent{
            s, {}, static_cast<std::uint8_t>(host->rendererFeatures().hasFeature(RendererFeature::AdjustCameraOnGrow) ? 1 : 0)});
        break;
    case Qt::Key_X:
        if (!none)
            return false;
        // The first press acts at once instead of waiting for a second, so a double press resets
        // the zoom and then the whole view.
        if (now - lastXPress <= kDoublePress)
            host->enqueue(ResetViewEvent{.structure = s, .camera = kNullCameraEntity, .notify = 1});
        else
            host->enqueue(ResetZoomEvent{.structure = s, .notify = 1});
        lastXPress = now;
        break;
    // Qt usually reports Shift+Tab as Backtab, so both codes are accepted and the direction comes
    // from the modifier: 0 without Shift, 1 with it.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (none)
            host->enqueue(SelectNextStructureEvent{0});
        else if (onlyShift)
            host->enqueue(SelectNextStructureEvent{1});
        else
            return false;
        break;
    default:
        return false;
    }
    // Only keys that did something arrive here; accepting them and returning true keeps later
    // actions from using them again.
    event->accept();
    return true;
}

}  // namespace Tolmerand::UI
