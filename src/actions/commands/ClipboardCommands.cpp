// Index: selection · paste · structure · bond style · listeners.
#include "actions/commands/ClipboardCommands.h"

#include "actions/ActionContext.h"                   // ActionContext
#include "actions/ActionServices.h"                  // addWindow, WindowRequest
#include "actions/ClipboardAccess.h"                 // ClipboardAccess
#include "actions/CommandFrame.h"                    // runOnStructure, postNotification, postUndoStep
#include "actions/PlatformServices.h"                // clipboard
#include "actions/commands/ObjectCreationResults.h"  // setSceneDirty
#include "chemistry/BondStyleJson.h"                 // bondStyleToJson, bondStyleFromJson
#include "io/document/DocumentReaders.h"             // writeFileHeader
#include "io/document/StructureJson.h"               // the structure and selection JSON drivers
#include "io/document/sections/StyleJsonSections.h"           // StyleJsonReader
#include "scene/Structure.h"                         // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <mutex>

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

namespace {

// Steps 1 to 3 of Copy and Cut: the selection's JSON on the clipboard. False on any early stop.
bool selectionToClipboard(ClipboardAccess& clipboard, Structure& structure)
{
    // The clipboard is written last, after the selection has proved non-empty and its JSON
    // complete, so an early stop leaves the previous clipboard content in place.
    if (structure.entityLists.copyOf(&EntityLists::selectedRenderables).empty())
        return false;
    json object = json::object();
    SelectionJsonWriter writer(&object);
    if (!writer.execute(structure))
        return false;
    if (!clipboard.available())
        return false;
    clipboard.setText(object.dump());
    return true;
}

} // namespace

// The message appears only when the text was really handed to the clipboard; an empty selection or
// an absent clipboard ends silently.
void copySelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                   entt::dispatcher& dispatcher)
{
    if (selectionToClipboard(clipboard, structure))
        postNotification(dispatcher, weak, "Copy Selection");
}

void cutSelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                  entt::dispatcher& dispatcher)
{
    // Deletion depends on this answer: without a clipboard the cut stops here, and the objects
    // stay in the structure instead of being lost.
    if (!selectionToClipboard(clipboard, structure))
        return;
    // Works on a copy of the list, so the deletion does not walk a list that it may itself be
    // changing.
    const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedRenderables);
    {
        // The deletion mutex is held just for the removal and released before the events are
        // posted.
        std::lock_guard hold(structure.deletion.deletionMutex);
        structure.deletion.deleteEntityTree(selected);
    }
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    postNotification(dispatcher, weak, "Cut Selection");
}

// ---------------------------------------------------------------------------------------------
// Paste
// ---------------------------------------------------------------------------------------------

void pasteSelection(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                    const PasteOptions& options, entt::dispatcher& dispatcher)
{
    // The name starts every message of this command, so the plain and the special paste can be
    // told apart although they share all the code below.
    const char* name = options.special != 0 ? "Paste (Special) Selection" : "Paste Selection";
    if (!clipboard.available()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: No Clipboard", name));
        return;
    }
    const std::string text = clipboard.text();
    if (text.empty()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Clipboard is Empty", name));
        return;
    }
    // Two cheap tests, then a validating pass that builds nothing, before the real parse.
    if (text.size() < 8 || text.front() != '{' || text.back() != '}' || !json::accept(text)) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Invalid Format", name));
        return;
    }
    // The text has already passed accept, but this form is kept free of exceptions too: a failure
    // would give a discarded value and the same message as above.
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Invalid Format", name));
        return;
    }
    // Done only once the text has parsed, so a useless clipboard leaves the selection as it was.
    // If the paste itself fails further down, the selection has already been cleared.
    structure.selection.clearSelection();

    // The command holds a pointer to `value`, which must therefore live until execute has
    // returned.
    PasteJsonCommand paste(&value);
    paste.shift = options.shift;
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
    // A failed paste returns before the undo step is posted.
    if (!paste.execute(structure)) {
        postNotification(dispatcher, weak, fmt::format("{:s}: Unknown Error", name));
        return;
    }
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    postNotification(dispatcher, weak, name);
}

// ---------------------------------------------------------------------------------------------
// Structure
// ---------------------------------------------------------------------------------------------

void copyStructure(ClipboardAccess& clipboard, Structure& structure)
{
    // The file header and the structure's sections go into the same object, so the clipboard holds
    // one document that pasteStructure can read back. The clipboard is asked for at the end;
    // without one the text is simply not produced.
    json object = json::object();
    writeFileHeader(object);
    StructureJsonWriter writer(&object);
    writer.execute(structure);   // always true: every section writes what it has
    if (clipboard.available())
        clipboard.setText(object.dump());
}

void pasteStructure(ClipboardAccess& clipboard, Structure& structure)
{
    if (!clipboard.available())
        return;
    // Empty or malformed clipboard text gives a discarded value here, and the structure is left
    // alone without a message.
    const json value = json::parse(clipboard.text(), nullptr, false);
    if (value.is_discarded())
        return;
    // The readers take the locks their changes need (they serve documents loading into structures
    // that are not shared yet, and this command on the GUI thread alike).
    StyleJsonReader style(&value);
    // The style is read first, and the remaining sections are read from the same value only if
    // that succeeds. Both readers point to `value` and do not own it.
    if (style.execute(structure)) {
        // Sections the structure cannot take are left out; what was read stays.
        LoadDocumentCommand sections(&value);
        sections.structureFromJson(structure);
    }
    // Reached for any text that parses, also when the style reader answers false. No undo step is
    // posted in this function.
    setSceneDirty(structure);
}

// ---------------------------------------------------------------------------------------------
// Bond style
// ---------------------------------------------------------------------------------------------

void copyBondStyle(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                   std::uint32_t bond, entt::dispatcher& dispatcher)
{
    // The event carries a bare number, so it has to be checked as a bond before a BondEntity is
    // built from it.
    const entt::entity entity = static_cast<entt::entity>(bond);
    if (!structure.bondManager->isBond(entity))
        return;
    // The style is turned into JSON by value before the clipboard is touched, and an absent
    // clipboard ends the command without a message.
    const json object = bondStyleToJson(BondEntity(&structure, entity));
    if (!clipboard.available())
        return;
    clipboard.setText(object.dump());
    postNotification(dispatcher, weak, "Bond style copied to the clipboard.");
}

void pasteBondStyle(ClipboardAccess& clipboard, Structure& structure, const std::weak_ptr<Structure>& weak,
                    std::uint32_t bond, entt::dispatcher& dispatcher)
{
    const entt::entity entity = static_cast<entt::entity>(bond);
    if (!structure.bondManager->isBond(entity) || !clipboard.available())
        return;
    std::size_t length = 0;
    const std::string text = clipboard.text(&length);
    // The limit applies to the length that the clipboard reports through the argument, not to
    // text.size(). A length of 1024 is still accepted, 1025 is not; text over the limit is never
    // parsed.
    if (length == 0 || length > 1024)
        return;
    const json value = json::parse(text, nullptr, false);
    // The key must exist at the top level, which keeps other JSON, such as a copied view, from
    // being taken for a bond style. The whole value, not just that member, is passed on to the
    // reader.
    if (value.is_discarded() || !value.is_object() || !value.contains("bondStyle"))
        return;
    BondEntity handle(&structure, entity);
    bondStyleFromJson(handle, value);   // always true: absent or mistyped keys change nothing
    postNotification(dispatcher, weak, "Bond style pasted from the clipboard.");
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------

namespace {

// Dereferences the platform pointer, so context.platform must be set before any of the clipboard
// events is dispatched. The listeners call this inside their lambdas, so the clipboard is fetched
// only when runOnStructure runs the command.
ClipboardAccess& clipboardOf(ActionContext& context)
{
    return context.platform->clipboard();
}

void onCopySelection(ActionContext& context, CopySelectionEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { copySelection(clipboardOf(context), s, e.structure, context.dispatcher); });
}

void onCutSelection(ActionContext& context, CutSelectionEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { cutSelection(clipboardOf(context), s, e.structure, context.dispatcher); });
    // Posted after the command has finished, and also when it stopped early, as cutSelection
    // reports no result.
    postStructureUpdateOf(context.dispatcher, e.structure);
}

// The shared path of both paste events: it runs the paste with the event's options and then posts
// the structure update, whatever the outcome was.
void runAndPostStructureUpdate(ActionContext& context, PasteSpecialApplyEvent& e)
{
    runOnStructure(e.structure,
                   [&](Structure& s) { pasteSelection(clipboardOf(context), s, e.structure, e.options, context.dispatcher); });
    postStructureUpdateOf(context.dispatcher, e.structure);
}

void onPaste(ActionContext& context, PasteEvent& e)
{
    // A plain paste is a special paste with default options. The event is a local that is passed
    // on by a direct call, not through the dispatcher, so the paste is complete when this listener
    // returns.
    PasteSpecialApplyEvent paste{e.structure, PasteOptions{}};
    runAndPostStructureUpdate(context, paste);
}

void onPasteSpecialApply(ActionContext& context, PasteSpecialApplyEvent& e)
{
    runAndPostStructureUpdate(context, e);
}

// The "Paste Objects" dialog itself is drawn by the main window's dialogs; the request carries
// the structure, and its apply button enqueues PasteSpecialApplyEvent.
void onShowPasteObjectsDialog(ActionContext& context, ShowPasteObjectsDialogEvent& e)
{
    // Nothing is pasted here. The request keeps the event's structure reference, so that the later
    // apply event can reach the same structure.
    WindowRequest request;
    request.kind = WindowKind::PasteObjectsDialog;
    request.structure = e.structure;
    context.services->addWindow(std::move(request));
}

void onCopyStructure(ActionContext& context, CopyStructureEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { copyStructure(clipboardOf(context), s); });
}

void onPasteStructure(ActionContext& context, PasteStructureEvent& e)
{
    // Unlike the selection paste, no structure update is posted here; pasteStructure marks the
    // scene dirty itself.
    runOnStructure(e.structure, [&](Structure& s) { pasteStructure(clipboardOf(context), s); });
}

void onCopyBondStyle(ActionContext& context, CopyBondStyleEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { copyBondStyle(clipboardOf(context), s, e.structure, e.bond, context.dispatcher); });
}

void onPasteBondStyle(ActionContext& context, PasteBondStyleEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { pasteBondStyle(clipboardOf(context), s, e.structure, e.bond, context.dispatcher); });
}

} // namespace

// Each listener is a free function whose first parameter is the bound context. The sinks keep its
// address, not a copy, so the context has to stay alive until the listeners are disconnected.
void connectClipboardListeners(ActionContext& context)
{
    entt::dispatcher& d = context.dispatcher;
    d.sink<CopySelectionEvent>().connect<&onCopySelection>(context);
    d.sink<CutSelectionEvent>().connect<&onCutSelection>(context);
    d.sink<PasteEvent>().connect<&onPaste>(context);
    d.sink<ShowPasteObjectsDialogEvent>().connect<&onShowPasteObjectsDialog>(context);
    d.sink<PasteSpecialApplyEvent>().connect<&onPasteSpecialApply>(context);
    d.sink<CopyStructureEvent>().connect<&onCopyStructure>(context);
    d.sink<PasteStructureEvent>().connect<&onPasteStructure>(context);
    d.sink<CopyBondStyleEvent>().connect<&onCopyBondStyle>(context);
    d.sink<PasteBondStyleEvent>().connect<&onPasteBondStyle>(context);
}
