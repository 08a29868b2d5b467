/*
 * Gathers a set of flags from the active structure and the clipboard, then draws the menu items
 * those flags enable. The rules for undo, view text and model export are separate functions that
 * drawEditMenu calls before the items they govern. Most chosen items queue an event carrying the
 * active structure; the model copies and the special view paste make direct calls. The caller must
 * have pushed one style variable and opened the menu, since the drawing code pops the one and
 * closes the other.
 */
#include "ui/mainframe/EditMenu.h"

#include <mutex>    // the history's mutexes

#include <QClipboard>        // the clipboard's text
#include <QGuiApplication>   // QGuiApplication::clipboard
#include <QString>           // the text

#include <fmt/format.h>        // icon labels
#include <imgui.h>             // menus
#include <nlohmann/json.hpp>   // the view test

#include "actions/events/CameraEvents.h"       // CopyViewEvent, PasteViewToActiveEvent
#include "actions/events/ClipboardEvents.h"    // CutSelectionEvent, CopySelectionEvent, PasteEvent, …
#include "actions/events/UndoEvents.h"         // UndoEvent, RedoEvent, ShowResetStructureDialogEvent
#include "documents/DocumentList.h"        // hasStructures, activeStructure
#include "scene/Structure.h"                   // Structure
#include "ui/mainframe/Icons.h"                // glyphs
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"     // hoverTooltip
#include "ui/mainframe/MenuPosters.h"          // postDeleteSelection, postCopyImageToClipboard
#include "ui/mainframe/dialogs/DialogSupport.h"    // listEmpty
#include "ui/mainframe/dialogs/PasteViewDialog.h"  // openPasteViewDialog

namespace Tolmerand::UI {

namespace {

constexpr const char* kReply = "\xef\x84\x92";   // U+F112
constexpr const char* kShare = "\xef\x81\xa4";   // U+F064
// The upper limit is inclusive: 1023 units are still parsed, 1024 are not.
constexpr int kMaximumViewText = 1023;

// The clipboard's text; empty when there is no GUI application or clipboard.
QString clipboardText()
{
    // The cast gives null both without an application object and with a plain QCoreApplication, so
    // the clipboard is asked for only under a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text() : QString();
}

} // namespace

UndoRedo undoRedoAvailable(UndoHistory& history)
{
    // Starts as true so that a failed try_lock reads as busy. Trying instead of waiting keeps the
    // menu from stalling a frame behind a long record or restore.
    bool busy = true;
    // A record or restore that holds the busy mutex right now makes the history busy as well.
    if (history.busyMutex.try_lock()) {
        // The counter is read only with the mutex held; any count above zero switches both items
        // off.
        busy = history.busyCounter > 0;
        // Released before canUndo and canRedo are asked, so the answer is a snapshot for drawing
        // and the history may become busy again right after.
        history.busyMutex.unlock();
    }
    if (busy)
        return {};
    return {history.canUndo(), history.canRedo()};
}

bool clipboardHoldsView(const QString& text)
{
    // The length is tested on the UTF-16 text before conversion, so a huge clipboard costs neither
    // a copy to UTF-8 nor a parse.
    if (text.isEmpty() || text.size() > kMaximumViewText)
        return false;
    const std::string utf8 = text.toStdString();
    // The false argument turns parse exceptions off, and malformed text comes back as a discarded
    // value. Only the syntax is tested: a clipboard holding just 42 passes as well as an object
    // does.
    return !nlohmann::json::parse(utf8, nullptr, false).is_discarded();
}

bool model3dExportAvailable(const MainFrameContext& context, const std::weak_ptr<Structure>& active)
{
    // The callback is tested here because the menus call it directly; an item enabled without it
    // would call an empty function.
    return !active.expired() && context.export3dModel != nullptr;
}

void drawEditMenu(MainFrameContext& context)
{
    // Comes before any item so that they are laid out with the spacing that was in force before
    // the bar's push.
    ImGui::PopStyleVar();
    DocumentList& documents = context.actions.documents;
    const bool any = documents.hasStructures();
    bool selection = false;
    bool clipboard = false;
    bool view = false;
    UndoRedo history;
    const std::weak_ptr<Structure> weak = documents.activeStructure();
    // Without a structure every flag keeps its false default and the clipboard is not read at all.
    if (any) {
        // The active structure can be gone although the list reported one; undo, cut and paste
        // then stay off, while the view test below still runs.
        if (const std::shared_ptr<Structure> structure = weak.lock()) {
            history = undoRedoAvailable(*structure->undoHistory);
            selection = !listEmpty(*structure, &EntityLists::selectedRenderables);
            clipboard = !clipboardText().isEmpty();
        }
        view = clipboardHoldsView(clipboardText());
    }

    // The shortcut is display text only, as ImGui does not act on it. The false after it is the
    // check mark and the last argument enables the item; a disabled item never returns true, so no
    // event is queued for it.
    if (ImGui::MenuItem(fmt::format("{:s} Undo", kReply).c_str(), "Ctrl+Z", false, history.undo))
        context.enqueue<UndoEvent>(UndoEvent{documents.activeStructure()});
    if (ImGui::MenuItem(fmt::format("{:s} Redo", kShare).c_str(), "Ctrl+Shift+Z", false, history.redo))
        context.enqueue<RedoEvent>(RedoEvent{documents.activeStructure()});
    ImGui::Separator();
    if (ImGui::MenuItem("Cut", "Ctrl+X", false, selection))
        context.enqueue<CutSelectionEvent>(CutSelectionEvent{documents.activeStructure()});
    if (ImGui::MenuItem("Copy", "Ctrl+C", false, selection))
        context.enqueue<CopySelectionEvent>(CopySelectionEvent{documents.activeStructure()});
    if (ImGui::MenuItem("Paste", "Ctrl+V", false, clipboard))
        context.enqueue<PasteEvent>(PasteEvent{documents.activeStructure()});
    if (ImGui::MenuItem("Paste (Special)…", "Ctrl+Shift+V", false, clipboard))
        context.enqueue<ShowPasteObjectsDialogEvent>(ShowPasteObjectsDialogEvent{documents.activeStructure()});
    if (ImGui::MenuItem("Delete", "Del", false, selection))
        postDeleteSelection(context, documents.activeStructure());
    hoverTooltip("Deletes the selected objects from the structure.");
    ImGui::Separator();
    if (ImGui::MenuItem(fmt::format("{:s} Copy Image to Clipboard", Icon::kCameraRetro).c_str(), "Ctrl+Shift+C", false, any))
        postCopyImageToClipboard(context, documents.activeStructure());
    // These labels continue the wording of the item above, which passes no background of its own.
    static constexpr std::pair<const char*, ImageBackground> kBackgrounds[] = {
        {"… with Black Background", ImageBackground::Black},
        {"… with Transparent Background", ImageBackground::Transparent},
        {"… with White Background", ImageBackground::White},
    };
    for (const auto& [label, background] : kBackgrounds)
        if (ImGui::MenuItem(label, nullptr, false, any))
            postCopyImageToClipboard(context, documents.activeStructure(), background);
    ImGui::Separator();
    // One answer serves both model items, which differ only in the destination they hand to the
    // callback.
    const bool model = model3dExportAvailable(context, weak);
    if (ImGui::MenuItem(fmt::format("{:s} Copy 3D Model to Clipboard (GLB)", Icon::kCubes).c_str(), nullptr, false, model))
        context.export3dModel(documents.activeStructure(), Model3dDestination::ClipboardGlb);
    if (ImGui::MenuItem(fmt::format("{:s} Copy 3D Model to Clipboard (USD)", Icon::kCubes).c_str(), nullptr, false, model))
        context.export3dModel(documents.activeStructure(), Model3dDestination::ClipboardUsda);
    ImGui::Separator();
    if (ImGui::MenuItem("Copy View", nullptr, false, any))
        context.enqueue<CopyViewEvent>(CopyViewEvent{documents.activeStructure(), kNullCameraEntity});
    if (ImGui::MenuItem("Paste View", nullptr, false, view))
        context.enqueue<PasteViewToActiveEvent>(PasteViewToActiveEvent{documents.activeStructure(), kNullCameraEntity});
    // Opens its dialog at once instead of queueing an event; the result is dropped on purpose.
    if (ImGui::MenuItem("Paste View (Special)…", nullptr, false, view))
        (void)openPasteViewDialog(context);
    ImGui::Separator();
    if (ImGui::MenuItem("Reset Structure", nullptr, false, any))
        context.enqueue<ShowResetStructureDialogEvent>(ShowResetStructureDialogEvent{documents.activeStructure()});
    hoverTooltip("Discards all temporary changes and restores the initial structure.");
    // The matching BeginMenu is the caller's, so an early return added above would leave the menu
    // open and unbalance ImGui's stack.
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
