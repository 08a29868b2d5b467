// What the property tabs reach beyond the structure they edit: the actions' dispatcher (events
// and notifications), the open documents and the clipboard; and the helpers their rows share for
// style texts on the clipboard, status messages and undo steps.
#pragma once

#include <cstdint>              // SnapshotKind's underlying type
#include <functional>           // the paste step
#include <memory>               // std::weak_ptr
#include <string>               // notification texts
#include <string_view>          // style keys
#include <vector>               // font families

#include <nlohmann/json.hpp>    // style texts

struct ActionContext;
class ClipboardAccess;
class Structure;
enum class SnapshotKind : std::uint16_t;

namespace Tolmerand::UI {

struct PropertyContext {
    ::ActionContext* actions = nullptr;     // null: no events are posted
    ClipboardAccess* clipboard = nullptr;   // null: the program has no clipboard
    // The font families the text renderer discovered, for the label tab's font combo; empty:
    // none (the combo opens empty).
    std::function<std::vector<std::string>()> fontFamilies;
};

// The owning pointer's weak form, found in the structure's document; empty when it has none.
std::weak_ptr<Structure> weakPointerOf(Structure& structure);

// Triggers NotificationEvent {structure, text, 1.5 s}; its listener runs at once.
void notifyStyle(const PropertyContext& context, Structure& structure, std::string text);

// The clipboard's text parsed without exceptions when it is 1 to 1024 UTF-16 units long; a
// discarded value for anything else (no clipboard, empty, too long, not JSON).
nlohmann::json readClipboardJson(const PropertyContext& context);
// The clipboard's text as a style of `key`, parsed without exceptions: 1 to 1024 UTF-16 units,
// valid JSON, an object holding `key` whose value is an object. Anything else gives a discarded
// value and no message.
nlohmann::json readClipboardStyle(const PropertyContext& context, std::string_view key);
// Writes the style as compact JSON; false without a clipboard.
bool writeClipboardStyle(const PropertyContext& context, const nlohmann::json& style);
// A style row's copy: the style on the clipboard, then "Style copied".
void copyStyle(const PropertyContext& context, Structure& structure, const nlohmann::json& style);
// A style row's paste: the clipboard's style of `key` handed to `apply`; when it succeeds,
// "Style pasted" and true (the row then marks itself edited). Anything else: false, no message.
bool pasteStyle(const PropertyContext& context, Structure& structure, std::string_view key,
                const std::function<bool(const nlohmann::json&)>& apply);

// Whether the value holds `key` as an object: what every style reader needs before it looks in.
bool holdsStyle(const nlohmann::json& value, std::string_view key);

// isValidPeriodicCell read under the shared structure lock.
bool hasPeriodicCell(Structure& structure);

// Marks the structure changed and records an undo step {kind, advance, not as the import state}
// unless the history reports itself busy. The caller holds no structure lock.
void recordUndoStepIfIdle(Structure& structure, SnapshotKind kind);

// Makes each edit through a tab's rows one whole-structure undo step, recorded after the change
// (so that redo brings it back) and only once the widget that made it is let go: a drag in a
// colour picker, a held "+" or typing into a field change the value frame after frame, and they
// are one edit (a text edit ends with Return or when the field loses the keyboard). A row whose
// own follow-up recorded a step needs none from here. The structure is marked changed in the
// frame of the edit, and the step carries that flag.
class RowEditStep {
public:
    // Before a tab's draw: notes how many steps the history had recorded.
    void beforeTab(Structure& structure);
    // After the tab's commit; `changed`: a row had a change waiting for it (then the structure
    // is marked changed).
    void afterTab(const std::shared_ptr<Structure>& structure, bool changed);
    // Once per frame after the tabs: records the waiting step when no widget is held any more,
    // or at once when the Inspector now shows another structure.
    void settle(const std::shared_ptr<Structure>& shown, bool widgetHeld);

private:
    std::weak_ptr<Structure> waiting_;
    std::uint64_t recordedBefore_ = 0;
};

} // namespace Tolmerand::UI
