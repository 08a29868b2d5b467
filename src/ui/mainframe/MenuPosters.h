// The posters the menus, the sidebar and the viewports call: each appends one event to its
// queue on the dispatcher (under the dispatcher mutex) and returns; the listeners run at the
// end of the frame on the GUI thread. Apart from the fill's size, no poster validates its payload.
#pragma once

#include <array>    // fill ranges
#include <cstdint>  // codes
#include <memory>   // std::weak_ptr
#include <string>   // paths

class Structure;
struct GrowStructureEvent;
struct CompleteFragmentsEvent;
struct CreatePolyhedraEvent;
struct ViewAlongAxisEvent;
struct SetProjectionEvent;

namespace Tolmerand::UI {

struct MainFrameContext;

// Background codes of the image posters: 1 black, 2 transparent, 3 white (0 the view's own).
enum class ImageBackground : std::uint8_t { Own = 0, Black = 1, Transparent = 2, White = 3 };

void postNewFile(MainFrameContext& context);
void postShowOpenStructureDialog(MainFrameContext& context);
void postShowSettings(MainFrameContext& context);
void postSetMsaaSamples(MainFrameContext& context, std::uint32_t samples);
void postUpdateHighlightSettings(MainFrameContext& context);
void postCopyImageToClipboard(MainFrameContext& context, std::weak_ptr<Structure> structure,
                              ImageBackground background = ImageBackground::Own);
void postExportImageToFile(MainFrameContext& context, std::weak_ptr<Structure> structure,
                           ImageBackground background = ImageBackground::Own);
// Shows the Render Image to File window for the structure (the one listed, or a new one).
void openRenderImageWindow(MainFrameContext& context, const std::weak_ptr<Structure>& structure);
// Shows the Render Image Sequence dialog for the structure (the one listed, or a new one).
void openRenderImageSequenceDialog(MainFrameContext& context, const std::weak_ptr<Structure>& structure);
// The fit a new view asks for (the importer's request, also when an undo brings it back):
// ResetViewEvent {structure, its active camera, notify 0, clearModified 1, storeAsInitial while
// the history holds no initial camera}. It records no undo step, so the redo steps stay; the
// first fitted view becomes the initial camera of the structure's reset.
void postFirstViewReset(MainFrameContext& context, const std::shared_ptr<Structure>& structure);

// The build, edit and view posters: each takes its record over unchanged.
void postStructureChanged(MainFrameContext& context, std::weak_ptr<Structure> structure);
void postDeleteSelection(MainFrameContext& context, std::weak_ptr<Structure> structure);
void postReduceStructure(MainFrameContext& context, std::weak_ptr<Structure> structure);
void postFillAsymmetricUnit(MainFrameContext& context, std::weak_ptr<Structure> structure, bool determineBonds,
                            bool recentre);
// The FillCellRangeEvent of a quick fill (a menu item, the viewport's supercell items). A range
// whose estimate passes the fill's maximum is not sent: the Fill Cell Range dialog opens with it
// instead and says why it cannot be filled.
void postCellRangeFill(MainFrameContext& context, const std::weak_ptr<Structure>& structure,
                       const std::array<float, 6>& range, bool determineBonds, bool recentre);
void postGrowStructure(MainFrameContext& context, GrowStructureEvent event);
// GrowStructureEvent {structure, no atoms (every visible one), "Grow Structure", mode 0, adjustView 1}.
void postGrowWholeStructure(MainFrameContext& context, std::weak_ptr<Structure> structure);
void postCompleteFragments(MainFrameContext& context, CompleteFragmentsEvent event);
void postCreatePolyhedra(MainFrameContext& context, CreatePolyhedraEvent event);
void postViewAlongAxis(MainFrameContext& context, ViewAlongAxisEvent event);
void postSetProjection(MainFrameContext& context, SetProjectionEvent event);
// ResetViewEvent {active structure, the active camera, notify 0, initial 0, keep 0}: no message,
// and the reset is recorded as a camera undo step.
void postResetView(MainFrameContext& context);

// Starts a task on the file-job pool (base/PoolJobs.h) that triggers OpenFileEvent {path, 0} on that
// worker, so the file loads there; returns at once.
void postOpenFile(MainFrameContext& context, const std::string& path);

} // namespace Tolmerand::UI
