// The keyboard of the main window: edit keys, application shortcuts, the ten structure bookmarks
// and the tool keys act on the key's press with the modifiers held then; camera keys move while
// held (one camera undo step on release); double presses of X and P are measured between presses.
#pragma once

#include <cstdint>   // priorities
#include <memory>                           // bookmark references
#include <string>                           // clipboard text

#include "ui/viewport/MouseTool.h"          // MouseInputHost
#include "ui/viewport/InputAction.h" // InputAction

class QKeyEvent;

namespace Tolmerand::UI {

class MouseButtonBinding;

// What the key actions need beyond the mouse host: focus, GUI text input, the clipboard, the
// window state, the process clock, the tool binding and structure activation.
class ShortcutHost : public MouseInputHost {
public:
    virtual bool sceneViewportFocused() const = 0;    // a scene viewport had keyboard focus last frame
    virtual bool guiWantsTextInput() const = 0;
    virtual std::string clipboardText() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual double now() const = 0;                   // seconds since program start, steady
    virtual MouseButtonBinding& toolBinding() = 0;   // binding 0
    // Finds the document holding the structure and activates it with the show flag set.
    virtual bool activateStructure(const std::shared_ptr<Structure>& structure) = 0;
    // File › Save File on the current document; hosts without documents do nothing.
    virtual void saveCurrentDocument() {}
};

// Priority 10, key presses: a GUI text field's own keys pass on to it; with a scene viewport focused
// the selection and edit keys; else (or when none took the key) the application shortcuts.
class EditKeyAction final : public InputAction {
public:
    explicit EditKeyAction(ShortcutHost* host, std::uint32_t priority = 10);
    bool handleEvent(QEvent* event) override;

    ShortcutHost* const host;
    std::weak_ptr<Structure> structureBookmarks[10];   // never keep a structure alive
};

// Key presses: window, file, undo, display shortcuts and the bookmarks.
bool handleApplicationShortcuts(EditKeyAction& action, QKeyEvent* event);

// Priority 60: camera keys, tool keys and view resets on press, camera undo steps on release.
class ShortcutAction final : public InputAction {
public:
    explicit ShortcutAction(ShortcutHost* host, std::uint32_t priority = 60);
    bool handleEvent(QEvent* event) override;

    ShortcutHost* const host;
    double lastXPress = 0.0;
    double lastPPress = 0.0;

private:
    bool press(QKeyEvent* event);
    bool release(QKeyEvent* event);
    bool toolKey(QKeyEvent* event);
    void clearPenStrokes();
};

}  // namespace Tolmerand::UI
