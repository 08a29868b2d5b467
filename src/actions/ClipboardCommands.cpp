// Index: clipboard access · selection · paste · structure · bond style · listeners.
#include "actions/ClipboardCommands.h"

#include "actions/ActionServices.h"       // actionServices, WindowRequest
#include "actions/CommandFrame.h"         // runOnStructure, postNotification, postUndoStep
#include "app/Application.h"              // Application::dispatcher
#include "chemistry/BondStyleJson.h"      // bondStyleToJson, bondStyleFromJson
#include "io/document/DocumentReaders.h"  // writeFileHeader
#include "io/document/StructureJson.h"    // the structure and selection JSON drivers
#include "io/document/StyleJsonSections.h"// StyleJsonReader
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QGuiApplication>

#include <mutex>

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Clipboard access
// ---------------------------------------------------------------------------------------------

namespace {

// Holds no state and asks Qt for the clipboard on every call, so an instance made before the GUI
// application exists starts to work once there is a clipboard.
class QtClipboardAccess final : public ClipboardAccess {
public:
    bool available() override { return QGuiApplication::clipboard() != nullptr; }
    std::string text(std::size_t* utf16Length) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard != nullptr ? clipboard->text(QClipboard::Clipboard) : QString();
        // QString counts UTF-16 code units while the returned string is UTF-8, so the two lengths
        // differ outside ASCII: "é" reports 1 here and takes 2 bytes in the result.
        if (utf16Length != nullptr)
            *utf16Length = static_cast<std::size_t>(text.size());
        return text.toStdString();
    }
    void setText(const std::string& text) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
    }
};

// The replacement for the Qt clipboard, not owned; null means the Qt one is used.
ClipboardAccess* gInstalled = nullptr;

} // namespace

ClipboardAccess& clipboardAccess()
{
    static QtClipboardAccess qt;
    // The choice is made on every call, so a replacement takes effect with the next command.
    // Callers should fetch the reference anew for each command instead of keeping it.
    return gInstalled != nullptr ? *gInstalled : qt;
}

void setClipboardAccess(ClipboardAccess* access)
{
    // Only the pointer is stored: the object must stay alive until another one, or null to return
    // to Qt, is set.
    gInstalled = access;
}

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

namespace {

// Steps 1 to 3 of Copy and Cut: the selection's JSON on the clipboard. False on any early stop.
bool selectionToClipboard(Structure& structure)
{
    // An empty selection stops here, so the clipboard keeps what it held before.
    if (structure.entityLists.copyOf(&EntityLists::selectedRenderables).empty())
        return false;
    json object = json::object();
    SelectionJsonWriter writer(&object);
    if (!writer.execute(structure))
        return false;
    ClipboardAccess& clipboard = clipboardAccess();
    if (!clipboard.available())
        return false;
    clipboard.setText(object.dump());
    // True means the text was handed to the clipboard; cutSelection deletes nothing without it.
    return true;
}

// Takes the structure's lock exclusively by itself, so it is called with that lock free.
void setDirty(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
}

} // namespace

void copySelection(Structure& structure, const std::weak_ptr<Structure>& weak, entt::dispatcher& dispatcher)
{
    if (selectionToClipboard(structure))
        postNotification(dispatcher, weak, "Copy Selection");
}

void cutSelection(Structure& structure, const std::weak_ptr<Structure>& weak, entt::dispatcher& dispatcher)
{
    // The copy comes first and a failed one ends the command: entities must not vanish when no
    // text of them was handed over.
    if (!selectionToClipboard(structure))
        return;
    // Deletion works from a copy of the list, not from the live selection, which may change while
    // its entities are removed.
    const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedRenderables);
    {
        // The deletion mutex covers the removal alone and is released before the undo step and the
        // notification are posted.
        std::lock_guard hold(structure.deletion.deletionMutex);
        (void)structure.deletion.deleteEntityTree(selected);
    }
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    postNotification(dispatcher, weak, "Cut Selection");
}

// ---------------------------------------------------------------------------------------------
// Paste
// ---------------------------------------------------------------------------------------------

bool pasteSelection(Structure& structure, const std::weak_ptr<Structure>& weak, const PasteOptions& options,
                    entt::dispatcher& dispatcher)
{
    // The prefix of every message below, so the user can tell the two commands apart, for example
    // "Paste (Special) Selection: No Clipboard". The option changes nothing but this text here.
    const char* name = options.special != 0 ? "Paste (Special) Selection" : "Paste Selection";
    ClipboardAccess& clipboard = clipboardAccess();
    if (!clipboard.available()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: No Clipboard", name));
        return false;
    }
    const std::string text = clipboard.text();
    if (text.empty()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Clipboard is Empty", name));
        return false;
    }
    // Two cheap tests, then a validating pass that builds nothing, before the real parse.
    if (text.size() < 8 || text.front() != '{' || text.back() != '}' || !json::accept(text)) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Invalid Format", name));
        return false;
    }
    // With the last argument false the parser reports an error as a discarded value instead of
    // throwing, so no exception leaves the command.
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Invalid Format", name));
        return false;
    }
    (void)structure.selection.clearSelection();

    // The old selection is cleared only once the text has parsed, so unusable clipboard content
    // leaves it as it was. The command keeps a pointer to the parsed value, which must therefore
    // outlive it.
    PasteJsonCommand paste(&value);
    paste.shift = options.shift;
    // The names differ between the two sides: fixedShift fills explicitShift, and referenceAxes
    // fills axes further down. A new kind of object needs its switch copied here too, or the
    // user's choice never reaches the command.
    paste.explicitShift = options.fixedShift;
    paste.atoms = options.atoms;
    paste.bonds = options.bonds;
    paste.boxes = options.boxes;
    paste.labels = options.labels;
    paste.lines = options.lines;
    paste.polyhedra = options.polyhedra;
    paste.axes = options.referenceAxes;
    paste.surfaces = options.surfaces;
    paste.vectors = options.vectors;
    // A failure here posts no undo step, although the selection has already been cleared.
    if (!paste.execute(structure)) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Unknown Error", name));
        return false;
    }
    // Posted after the paste has succeeded; the early returns above never get here, so a refused
    // paste adds no step to the history.
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    postNotification(dispatcher, weak, name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------------------------

void copyStructure(Structure& structure)
{
    json object = json::object();
    // The file header goes into the same object that the structure writer then fills, so the
    // clipboard text is laid out like a document and not like a copied selection.
    writeFileHeader(object);
    StructureJsonWriter writer(&object);
    (void)writer.execute(structure);
    ClipboardAccess& clipboard = clipboardAccess();
    // Without a clipboard the text is dropped silently; this command takes no dispatcher and
    // reports nothing.
    if (clipboard.available())
        clipboard.setText(object.dump());
}

void pasteStructure(Structure& structure)
{
    ClipboardAccess& clipboard = clipboardAccess();
    if (!clipboard.available())
        return;
    const json value = json::parse(clipboard.text(), nullptr, false);
    // Empty or malformed text gives a discarded value, and the structure stays untouched.
    if (value.is_discarded())
        return;
    // The readers take the locks their changes need (they serve documents loading into structures
    // that are not shared yet, and this command on the GUI thread alike).
    StyleJsonReader style(&value);
    // The style is read before the structure's sections, and the sections are read only when the
    // style reader succeeds.
    if (style.execute(structure)) {
        LoadDocumentCommand sections(&value);
        (void)sections.structureFromJson(structure);
    }
    // The redraw is requested whichever way the style reader ended. It comes after the readers,
    // which take and release their own locks.
    setDirty(structure);
}

// ---------------------------------------------------------------------------------------------
// Bond style
// ---------------------------------------------------------------------------------------------

void copyBondStyle(Structure& structure, const std::weak_ptr<Structure>& weak, std::uint32_t bond,
                   entt::dispatcher& dispatcher)
{
    const entt::entity entity = static_cast<entt::entity>(bond);
    // The event carries a bare 32-bit number, so it is checked before a BondEntity is built on it;
    // a number that names no bond ends the command without a message.
    if (!structure.bondManager->isBond(entity))
        return;
    const json object = bondStyleToJson(BondEntity(&structure, entity));
    ClipboardAccess& clipboard = clipboardAccess();
    // Stops before the notification, so the user is not told of a copy that did not take place.
    if (!clipboard.available())
        return;
    clipboard.setText(object.dump());
    postNotification(dispatcher, weak, "Bond style copied to the clipboard.");
}

void pasteBondStyle(Structure& structure, const std::weak_ptr<Structure>& weak, std::uint32_t bond,
                    entt::dispatcher& dispatcher)
{
    const entt::entity entity = static_cast<entt::entity>(bond);
    ClipboardAccess& clipboard = clipboardAccess();
    if (!structure.bondManager->isBond(entity) || !clipboard.available())
        return;
    std::size_t length = 0;
    const std::string text = clipboard.text(&length);
    // The limit counts UTF-16 units, not bytes: 1024 units pass and 1025 do not, so 1024 times "é"
    // is accepted although the string holds 2048 bytes. The test precedes the parse, which keeps
    // long clipboard text from being parsed at all.
    if (length == 0 || length > 1024)
        return;
    const json value = json::parse(text, nullptr, false);
    // Valid JSON of another sort, such as a number or an object without the "bondStyle" key, is
    // turned away here. Unlike pasteSelection, this command gives no message for unusable text.
    if (value.is_discarded() || !value.is_object() || !value.contains("bondStyle"))
        return;
    BondEntity handle(&structure, entity);
    (void)bondStyleFromJson(handle, value);
    postNotification(dispatcher, weak, "Bond style pasted from the clipboard.");
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kPasteObjectsDialogKind = 45;

void onCopySelection(Application& app, CopySelectionEvent& e)
{
    // The weak pointer travels along with the locked structure because the posted events name
    // their structure by it.
    runOnStructure(e.structure, [&](Structure& s) { copySelection(s, e.structure, app.dispatcher); });
}

void onCutSelection(Application& app, CutSelectionEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { cutSelection(s, e.structure, app.dispatcher); });
    // Sent after the cut has been run, and also when it stopped early, for instance on an empty
    // selection.
    postStructureUpdateOf(app, e.structure);
}

// The common path of both paste listeners. The answer of pasteSelection is dropped, so the
// structure update is posted after a refused paste as well.
void runAndPostStructureUpdate(Application& app, PasteSpecialApplyEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { (void)pasteSelection(s, e.structure, e.options, app.dispatcher); });
    postStructureUpdateOf(app, e.structure);
}

void onPaste(Application& app, PasteEvent& e)
{
    // A plain paste is the special one with default options; it is run directly instead of being
    // enqueued as a second event.
    PasteSpecialApplyEvent paste{e.structure, PasteOptions{}};
    runAndPostStructureUpdate(app, paste);
}

void onPasteSpecialApply(Application& app, PasteSpecialApplyEvent& e)
{
    runAndPostStructureUpdate(app, e);
}

// FIXME-MAINFRAME: the "Paste Objects" dialog itself is drawn by the main window's dialogs; the
// request carries the structure, and its apply button enqueues PasteSpecialApplyEvent.
void onShowPasteObjectsDialog(Application&, ShowPasteObjectsDialogEvent& e)
{
    WindowRequest request;
    request.kind = kPasteObjectsDialogKind;
    request.structure = e.structure;
    // The request is moved into the window list, and nothing is pasted yet. The structure is
    // passed on as the event's own handle without checking that it still lives.
    actionServices().addWindow(std::move(request));
}

void onCopyStructure(Application&, CopyStructureEvent& e)
{
    // The application is not needed, since copyStructure posts no event.
    runOnStructure(e.structure, [](Structure& s) { copyStructure(s); });
}

void onPasteStructure(Application&, PasteStructureEvent& e)
{
    runOnStructure(e.structure, [](Structure& s) { pasteStructure(s); });
}

void onCopyBondStyle(Application& app, CopyBondStyleEvent& e)
{
    // The bond's number is passed on unchecked; copyBondStyle tests it against the structure, as
    // pasteBondStyle does for the listener below.
    runOnStructure(e.structure, [&](Structure& s) { copyBondStyle(s, e.structure, e.bond, app.dispatcher); });
}

void onPasteBondStyle(Application& app, PasteBondStyleEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { pasteBondStyle(s, e.structure, e.bond, app.dispatcher); });
}

} // namespace

void connectClipboardListeners(Application& app)
{
    // The listeners are free functions bound to the application: the dispatcher passes it as their
    // first argument and the event as the second. It must therefore outlive the connections, and
    // its address is the key by which they can be disconnected together. A new clipboard event
    // needs its line here, or enqueuing it has no effect.
    entt::dispatcher& d = app.dispatcher;
    d.sink<CopySelectionEvent>().connect<&onCopySelection>(app);
    d.sink<CutSelectionEvent>().connect<&onCutSelection>(app);
    d.sink<PasteEvent>().connect<&onPaste>(app);
    d.sink<ShowPasteObjectsDialogEvent>().connect<&onShowPasteObjectsDialog>(app);
    d.sink<PasteSpecialApplyEvent>().connect<&onPasteSpecialApply>(app);
    d.sink<CopyStructureEvent>().connect<&onCopyStructure>(app);
    d.sink<PasteStructureEvent>().connect<&onPasteStructure>(app);
    d.sink<CopyBondStyleEvent>().connect<&onCopyBondStyle>(app);
    d.sink<PasteBondStyleEvent>().connect<&onPasteBondStyle>(app);
}
