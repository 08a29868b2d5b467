/*
 * Turns menu choices into event records and puts them on the context's queue, so a caller returns
 * before anything has acted on them. Three paths differ: the render image windows are opened
 * directly through factories in the context, a cell range fill is measured first and may open a
 * dialog instead, and opening a file triggers its event from a pool job. Structures mostly travel
 * as weak pointers, so a queued event does not keep a closed structure alive.
 */
#include "ui/mainframe/MenuPosters.h"

#include "base/PoolJobs.h"  // startFileJob

#include "actions/events/AppEvents.h"          // SetMsaaSamplesEvent, ShowSettingsEvent, …
#include "actions/events/BuildCommandsEvents.h" // GrowStructureEvent, CompleteFragmentsEvent, …
#include "actions/events/CameraEvents.h"       // ViewAlongAxisEvent, SetProjectionEvent
#include "actions/events/FileEvents.h"         // NewFileEvent, OpenFileEvent, …
#include "actions/events/ImageExportEvents.h"  // CopyImageToClipboardEvent, ShowExportImageDialogEvent
#include "actions/events/ObjectCreationEvents.h" // CreatePolyhedraEvent
#include "actions/events/ResultEvents.h"       // StructureChangedEvent
#include "actions/events/SelectionEvents.h"    // DeleteSelectionEvent
#include "actions/events/UndoEvents.h"         // ResetViewEvent
#include "documents/DocumentList.h"        // activeStructure
#include "scene/Structure.h"                   // Structure
#include "history/UndoHistory.h"         // hasInitialCamera
#include "ui/core/ImGuiLayer.h"                     // ImGuiLayerStack::findOrCreate
#include "ui/core/ImGuiLayerKind.h"                 // ImGuiLayerKind::RenderImage
#include "scene/Structure.h"                   // Structure
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"       // listSize
#include "ui/mainframe/dialogs/FillCellRangeDialog.h" // estimateFill, openFillCellRangeDialog

namespace Tolmerand::UI {

void postNewFile(MainFrameContext& context) { context.enqueue<NewFileEvent>(); }
void postShowOpenStructureDialog(MainFrameContext& context) { context.enqueue<ShowOpenStructureDialogEvent>(); }
void postShowSettings(MainFrameContext& context) { context.enqueue<ShowSettingsEvent>(); }
void postUpdateHighlightSettings(MainFrameContext& context) { context.enqueue<UpdateHighlightSettingsEvent>(); }

void postSetMsaaSamples(MainFrameContext& context, std::uint32_t samples)
{
    context.enqueue<SetMsaaSamplesEvent>(SetMsaaSamplesEvent{samples});
}

// The background travels as a signed 32-bit code with the enum's own value, so `Transparent` is
// sent as 2.
void postCopyImageToClipboard(MainFrameContext& context, std::weak_ptr<Structure> structure, ImageBackground background)
{
    context.enqueue<CopyImageToClipboardEvent>(
        CopyImageToClipboardEvent{.structure = std::move(structure), .backgroundMode = static_cast<std::int32_t>(background)});
}

void postExportImageToFile(MainFrameContext& context, std::weak_ptr<Structure> structure, ImageBackground background)
{
    context.enqueue<ShowExportImageDialogEvent>(
        ShowExportImageDialogEvent{std::move(structure), {}, static_cast<std::int32_t>(background), 0});
}

// Does nothing when the context has no factory for the window or the structure is already gone.
// The lambda holds references to this call's arguments, so it is valid only while `findOrCreate`
// runs.
void openRenderImageWindow(MainFrameContext& context, const std::weak_ptr<Structure>& structure)
{
    if (!context.makeRenderImageWindow || structure.expired())
        return;
    (void)context.layers.findOrCreate(static_cast<std::uint32_t>(ImGuiLayerKind::RenderImage),
                                      [&](ImGuiLayerStack& stack) { return context.makeRenderImageWindow(stack, structure); });
}

// Works like `openRenderImageWindow` but under a window kind of its own, so the two can be listed
// side by side.
void openRenderImageSequenceDialog(MainFrameContext& context, const std::weak_ptr<Structure>& structure)
{
    if (!context.makeRenderImageSequenceDialog || structure.expired())
        return;
    (void)context.layers.findOrCreate(static_cast<std::uint32_t>(ImGuiLayerKind::RenderImageSequence),
                                      [&](ImGuiLayerStack& stack) { return context.makeRenderImageSequenceDialog(stack, structure); });
}

// A null structure posts nothing. Any other must have its `undoHistory`, which is read without a
// test.
void postFirstViewReset(MainFrameContext& context, const std::shared_ptr<Structure>& structure)
{
    if (!structure)
        return;
    ResetViewEvent event;
    event.structure = structure;
    event.camera = kActiveCameraEntity;
    event.notify = 0;
    event.clearModified = 1;
    // Decided now, while posting, and not when the event is handled: 1 if the history holds no
    // initial camera at this moment, otherwise 0.
    event.storeAsInitial = structure->undoHistory->hasInitialCamera() ? 0 : 1;
    context.enqueue<ResetViewEvent>(std::move(event));
}

void postStructureChanged(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    context.enqueue<StructureChangedEvent>(StructureChangedEvent{std::move(structure)});
}

void postDeleteSelection(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    context.enqueue<DeleteSelectionEvent>(DeleteSelectionEvent{std::move(structure)});
}

void postReduceStructure(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    context.enqueue<ReduceStructureEvent>(ReduceStructureEvent{std::move(structure)});
}

// The two switches are stored in the event as bytes, 0 or 1.
void postFillAsymmetricUnit(MainFrameContext& context, std::weak_ptr<Structure> structure, bool determineBonds,
                            bool recentre)
{
    context.enqueue<FillAsymmetricUnitEvent>(FillAsymmetricUnitEvent{
        std::move(structure), static_cast<std::uint8_t>(determineBonds), static_cast<std::uint8_t>(recentre)});
}

// `range` holds two triples: the estimate gets the first three values and the last three
// separately, so {0, 0, 0, 2, 2, 2} is read as (0, 0, 0) and (2, 2, 2). Only `TooLarge` diverts to
// the dialog, which receives the range but not the two switches; with any other status the event
// is posted.
void postCellRangeFill(MainFrameContext& context, const std::weak_ptr<Structure>& structure,
                       const std::array<float, 6>& range, bool determineBonds, bool recentre)
{
    // Locked so that the structure stays alive while its atoms are counted; the event itself still
    // carries the weak pointer. A structure already gone ends the call with nothing posted.
    const std::shared_ptr<Structure> target = structure.lock();
    if (!target)
        return;
    const FillEstimate estimate =
        estimateFill(listSize(*target, &EntityLists::allUnitCellAtoms), range.data(), range.data() + 3);
    if (estimate.status == FillEstimateStatus::TooLarge) {
        (void)openFillCellRangeDialog(context, range);
        return;
    }
    context.enqueue<FillCellRangeEvent>(FillCellRangeEvent{
        structure, range, static_cast<std::uint8_t>(determineBonds), static_cast<std::uint8_t>(recentre)});
}

// The event comes in by value and is moved on, so a caller that moves its record in avoids copying
// the contents. The posters below that take a whole event do the same.
void postGrowStructure(MainFrameContext& context, GrowStructureEvent event)
{
    context.enqueue<GrowStructureEvent>(std::move(event));
}

// Fills in only the fields that differ from the event's defaults and sends it through
// `postGrowStructure`.
void postGrowWholeStructure(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    GrowStructureEvent event;
    event.structure = std::move(structure);
    event.name = "Grow Structure";
    event.mode = 0;
    event.adjustView = 1;
    postGrowStructure(context, std::move(event));
}

void postCompleteFragments(MainFrameContext& context, CompleteFragmentsEvent event)
{
    context.enqueue<CompleteFragmentsEvent>(std::move(event));
}

void postCreatePolyhedra(MainFrameContext& context, CreatePolyhedraEvent event)
{
    context.enqueue<CreatePolyhedraEvent>(std::move(event));
}

void postViewAlongAxis(MainFrameContext& context, ViewAlongAxisEvent event)
{
    context.enqueue<ViewAlongAxisEvent>(std::move(event));
}

void postSetProjection(MainFrameContext& context, SetProjectionEvent event)
{
    context.enqueue<SetProjectionEvent>(std::move(event));
}

// The active structure is looked up now, so switching to another one before the event is handled
// does not redirect the reset. Unlike `postFirstViewReset` it names `kNullCameraEntity` and sends
// both `clearModified` and `storeAsInitial` as 0.
void postResetView(MainFrameContext& context)
{
    ResetViewEvent event;
    event.structure = context.actions.documents.activeStructure();
    event.camera = kNullCameraEntity;
    event.notify = 0;
    event.clearModified = 0;
    event.storeAsInitial = 0;
    context.enqueue<ResetViewEvent>(std::move(event));
}

void postOpenFile(MainFrameContext& context, const std::string& path)
{
    // The job may run after this call has returned, so it takes its own copy of the path and a
    // plain pointer to the dispatcher, which must outlive the job. `trigger` calls the listeners
    // at once on the worker's thread, whereas the other posters' events wait in the queue.
    entt::dispatcher* dispatcher = &context.actions.dispatcher;
    [[maybe_unused]] const bool started =   // a refusal is said by startFileJob
        startFileJob(path, [dispatcher, copy = path] { dispatcher->trigger(OpenFileEvent{copy, 0, {}, 0}); });
}

} // namespace Tolmerand::UI
