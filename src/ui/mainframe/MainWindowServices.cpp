/*
 * Answers window and viewport requests from the GUI's own objects and hands the rest to `next_`,
 * so the two services form a chain. A viewport request looks up the structure's scene view, locks
 * its viewport window and writes to it directly; without a living viewport the same request goes
 * to `next_` unchanged. `addWindow` picks the window by kind, and a kind it handles ends there
 * even when nothing is opened. The save and reset popups are also noted in `popups_`, which
 * `popupListedFor` consults before another one is made.
 */
#include "ui/mainframe/MainWindowServices.h"

#include <algorithm>  // std::erase_if

#include "render/SceneViewList.h"                       // findRenderView, SceneViewEntry
#include "ui/core/ImGuiLayer.h"                              // ImGuiLayerStack
#include "ui/mainframe/ImGuiLayerAbout.h"               // openAboutWindow
#include "ui/mainframe/ImGuiLayerExitConfirmation.h"    // ImGuiLayerExitConfirmation
#include "ui/mainframe/ImGuiLayerResetStructure.h"      // ImGuiLayerResetStructure
#include "ui/mainframe/ImGuiLayerSaveFileConfirmation.h" // ImGuiLayerSaveFileConfirmation
#include "ui/mainframe/ImGuiLayerSceneViewport.h"       // ImGuiLayerSceneViewport
#include "ui/mainframe/MainFrameContext.h"              // MainFrameContext
#include "ui/mainframe/dialogs/PasteObjectsDialog.h"    // openPasteObjectsDialog

namespace Tolmerand::UI {

namespace {

// Null covers two cases the callers treat alike: no scene view is listed for the structure, or its
// entry remains but the viewport window is gone. The returned shared pointer keeps the viewport
// alive while the caller writes to it.
std::shared_ptr<ImGuiLayerSceneViewport> viewportOf(MainFrameContext& context, const std::weak_ptr<Structure>& structure)
{
    const std::shared_ptr<Vulkan::SceneViewEntry> entry = Vulkan::findRenderView(context.sceneViews, structure);
    return entry ? entry->viewport.lock() : nullptr;
}

} // namespace

// Both arguments are held by reference, so the context and the next service must outlive this
// object.
MainWindowServices::MainWindowServices(MainFrameContext& context, ActionServices& next)
    : context_(context), next_(next)
{
}

void MainWindowServices::restartFrameTasks(const std::weak_ptr<Structure>& s, std::span<const std::uint16_t> ids)
{
    next_.restartFrameTasks(s, ids);
}
void MainWindowServices::restartAllFrameTasks(std::span<const std::uint16_t> ids) { next_.restartAllFrameTasks(ids); }
void MainWindowServices::openSceneView(const std::weak_ptr<Document>& d, const std::weak_ptr<Structure>& s)
{
    next_.openSceneView(d, s);
}
bool MainWindowServices::releaseRenderView(const std::weak_ptr<Structure>& s) { return next_.releaseRenderView(s); }
bool MainWindowServices::hasRenderView(const std::weak_ptr<Structure>& s) { return next_.hasRenderView(s); }
void MainWindowServices::refreshViewData(const std::weak_ptr<Structure>& s) { next_.refreshViewData(s); }
void MainWindowServices::resetTimeMarks() { next_.resetTimeMarks(); }
void MainWindowServices::pointRenderViewAt(const std::weak_ptr<Structure>& s, std::uint32_t camera)
{
    next_.pointRenderViewAt(s, camera);
}
void MainWindowServices::changePendingJobs(WindowKind kind, int delta) { next_.changePendingJobs(kind, delta); }
void MainWindowServices::postFatalError(const std::string& text) { next_.postFatalError(text); }
void MainWindowServices::postWarning(const std::string& text) { next_.postWarning(text); }
bool MainWindowServices::confirmLargeFile(const std::string& path) { return next_.confirmLargeFile(path); }
bool MainWindowServices::waitForRenderer() { return next_.waitForRenderer(); }

// Overwrites the text, expiry and shown mark together, so a new message replaces an earlier one at
// once and nothing is queued. True means the viewport took the message; without a viewport the
// answer is the one from `next_`.
bool MainWindowServices::setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                                            double expirySeconds)
{
    const std::shared_ptr<ImGuiLayerSceneViewport> viewport = viewportOf(context_, structure);
    if (!viewport)
        return next_.setViewportMessage(structure, text, expirySeconds);
    viewport->messageText = text;
    viewport->messageExpiry = expirySeconds;
    viewport->messageShown = 1;
    return true;
}

bool MainWindowServices::requestViewportOpen(const std::weak_ptr<Structure>& structure)
{
    const std::shared_ptr<ImGuiLayerSceneViewport> viewport = viewportOf(context_, structure);
    if (!viewport)
        return next_.requestViewportOpen(structure);
    viewport->open();
    return true;
}

// Only raises the flag on the window and destroys nothing here, so the caller may still be using
// the viewport. True therefore means the request was placed, not that the window is gone.
bool MainWindowServices::requestViewportClose(const std::weak_ptr<Structure>& structure)
{
    const std::shared_ptr<ImGuiLayerSceneViewport> viewport = viewportOf(context_, structure);
    if (!viewport)
        return next_.requestViewportClose(structure);
    viewport->closeRequested = true;
    return true;
}

// Tells whether a popup of this kind for the same target is still up. A popup already asked to
// close does not count, so a new one may be made beside it. Targets are compared as locked
// pointers: an expired target locks to null, and so equals the target of a popup whose own
// document or structure has gone too.
bool MainWindowServices::popupListedFor(std::uint32_t kind, const std::weak_ptr<void>& target)
{
    // Has to come first: the records hold plain pointers owned by the window list, and the search
    // below reads through them. Dropping those the list no longer holds keeps that search off
    // destroyed windows.
    std::erase_if(popups_, [&](const MadePopup& made) { return !context_.layers.holds(made.window); });
    const std::shared_ptr<void> wanted = target.lock();
    return std::any_of(popups_.begin(), popups_.end(), [&](const MadePopup& made) {
        // The window's own kind is compared besides the recorded one, because a new layer may be
        // allocated at the address of a destroyed one and then pass for it in the list.
        return made.kind == kind && made.window->kind == kind && !made.window->closeRequested && made.target.lock() == wanted;
    });
}

void MainWindowServices::addWindow(WindowRequest request)
{
    ImGuiLayerStack& layers = context_.layers;
    switch (request.kind) {
    case WindowKind::ExitConfirmation:
        (void)layers.findOrCreate(kExitConfirmationWindowKind, [&](ImGuiLayerStack& stack) {
            return std::make_unique<ImGuiLayerExitConfirmation>(&stack, context_);
        });
        return;
    case WindowKind::SaveFileConfirmation: {
        if (popupListedFor(kSaveFileConfirmationWindowKind, request.document))
            return;
        // The window is made first and recorded by address, and only then handed over: after the
        // move `window` is null and there would be no pointer left to record. The list owns the
        // popup from there on, and the record in `popups_` merely observes it.
        auto window = std::make_unique<ImGuiLayerSaveFileConfirmation>(&layers, context_, request.document);
        popups_.push_back({window.get(), kSaveFileConfirmationWindowKind, request.document});
        layers.addPendingLayer(std::move(window));
        return;
    }
    case WindowKind::ResetStructure: {
        if (popupListedFor(kResetStructureWindowKind, request.structure))
            return;
        auto window = std::make_unique<ImGuiLayerResetStructure>(&layers, context_, request.structure);
        popups_.push_back({window.get(), kResetStructureWindowKind, request.structure});
        layers.addPendingLayer(std::move(window));
        return;
    }
    // Without an installed factory the request ends here and is not passed on to `next_`.
    case WindowKind::Settings:
        // While the window exists a further request leaves it (pages, edits, selection) as it is.
        if (context_.makeSettingsWindow)
            (void)layers.findOrCreate(static_cast<std::uint32_t>(WindowKind::Settings), context_.makeSettingsWindow);
        return;
    case WindowKind::About:
        (void)openAboutWindow(context_);
        return;
    case WindowKind::PasteObjectsDialog:
        (void)openPasteObjectsDialog(context_, request.structure);
        return;
    default:
        // The request can be moved out whole, since the cases above only read from it and none of
        // them falls through to here.
        next_.addWindow(std::move(request));
    }
}

} // namespace Tolmerand::UI
