// Index: drag protocol · click rule.
#include "ui/viewport/SelectTool.h"

#include <QMouseEvent>    // QMouseEvent
#include <algorithm>      // std::max
#include <cmath>          // std::abs
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock

#include "actions/events/AppEvents.h"           // InspectEntityEvent
#include "actions/events/ResultEvents.h"        // RecordUndoStepEvent
#include "actions/events/SelectionEvents.h"     // the rectangle events
#include "crystal/MoleculeCommands.h"           // SelectMoleculeCommand
#include "scene/Components.h"                   // Scene::SelectableComponent
#include "scene/Structure.h"                    // Structure
#include "scene/contexts/StructureContexts.h"   // getSceneContext
#include "history/UndoHistory.h"          // SnapshotKind
#include "ui/viewport/MouseButtonBinding.h"     // MouseButtonBinding, setButtonPressed

namespace Tolmerand::UI {

namespace {

// The larger of the two distances counts and must exceed this: 4 pixels in x and 4 in y is still a
// click, 5 in x alone starts a rectangle.
constexpr int kDragThreshold = 4;   // pixels in x or y

}  // namespace

SelectTool::SelectTool(MouseButtonBinding* binding) : MouseTool(MouseToolId::SelectObjects), binding(binding) {}

MouseInputHost& SelectTool::host() const
{
    return *binding->controller;
}

// The selection tool never changes the cursor.
void SelectTool::reset()
{
    renderView.reset();
    startCursor = currentCursor = {};
    dragging = false;
    armed_ = false;
}

void SelectTool::activate(std::uint32_t)
{
    reset();
}

void SelectTool::deactivate(std::uint32_t)
{
    reset();
}

// The press only records where a rectangle could start. Without a live hovered render view the
// tool stays unarmed and drag does nothing, but dragEnd can still apply the click rule.
bool SelectTool::dragBegin(QMouseEvent* event)
{
    reset();
    // The reset before this test matters: a refused press must not leave the start point or armed
    // state of an earlier one.
    if (event == nullptr || (event->flags() & Qt::MouseEventCreatedDoubleClick) != 0 || !host().hasStructures())
        return false;
    renderView = host().hoveredRenderView();
    if (!renderView.expired()) {
        startCursor = currentCursor = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
        armed_ = true;
    }
    return false;
}

bool SelectTool::drag(QMouseEvent* event)
{
    if (event == nullptr || !armed_)
        return false;
    const PixelPosition now = clampToViewportExtent(host(), cursorPixelPosition(event, host().devicePixelRatio()));
    // The threshold guards only the start. Once dragging is set, moving back to within 4 pixels
    // still updates the rectangle and the release never counts as a click.
    if (!dragging) {
        if (std::max(std::abs(now.x - startCursor.x), std::abs(now.y - startCursor.y)) <= kDragThreshold)
            return false;
        dragging = true;
        setButtonPressed(*binding, true);
    }
    currentCursor = now;
    // trigger calls the handlers at once, so the rectangle has its corners before the next event
    // shows it.
    host().dispatcher().trigger(SetSelectionRectangleEvent{startCursor.x, startCursor.y, currentCursor.x, currentCursor.y, renderView});
    host().dispatcher().trigger(ShowSelectionRectangleEvent{renderView});
    event->accept();
    return false;
}

bool SelectTool::dragEnd(QMouseEvent*)
{
    // The rectangle is hidden before the selection is made, and the tool's state is cleared only
    // after both events have been handled.
    if (dragging) {
        // The release position was clamped with the last move: a release outside the view
        // selects up to its edge.
        const std::weak_ptr<Vulkan::RenderView> view = renderView;
        host().dispatcher().trigger(HideSelectionRectangleEvent{view});
        host().dispatcher().trigger(SelectInRectangleEvent{view});
        reset();
        return true;
    }
    reset();
    if (binding->button != Qt::LeftButton)
        return false;   // a right click is left to the context menu
    return clickRule();
}

// Applies a click to the hovered entity and returns false when there is nothing selectable, so
// that dragEnd reports the release as unused.
bool SelectTool::clickRule()
{
    const std::weak_ptr<Structure> weak = host().hoveredViewportStructure();
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return false;
    entt::entity e = entt::null;
    {
        // The lock covers reading the hovered entity and checking it against the registry, and
        // ends before the selection is changed.
        std::shared_lock hold(structure->lock);
        e = getSceneContext(*structure).hoveredEntity;
        // The order matters: all_of may only be asked about a valid entity, and the hovered one
        // may be null or already destroyed.
        if (e == entt::null || !structure->registry.valid(e) || !structure->registry.all_of<Scene::SelectableComponent>(e))
            return false;
    }
    const GuiModifiers keys = guiModifiers();
    SelectionState& selection = structure->selection;
    // Read before any change, because it decides the direction below: a selected entity is
    // deselected, an unselected one selected.
    const bool wasSelected = selection.isSelected(e);
    const InspectEntityEvent inspect{InspectTarget{weak, entt::to_integral(e)}};
    if (!keys.ctrl) {
        selection.selectByMode(e, !wasSelected);
        host().enqueue(inspect);
        return true;
    }
    // The clicked entity's state decides for the whole molecule: one selected atom makes the
    // command deselect, even if its neighbours are unselected.
    SelectMoleculeCommand command(e, static_cast<std::int32_t>(wasSelected ? MoleculeSelectMode::Deselect : MoleculeSelectMode::Select));
    if (keys.shift) {
        // Add mode is set only for this command. The mutex is free while the command runs, so a
        // return added between the two locked blocks would leave the mode changed.
        SelectionMode previous;
        {
            std::lock_guard hold(selection.selectionMutex);
            previous = selection.mode;
            selection.mode = SelectionMode::Add;
        }
        (void)command.execute(*structure);
        std::lock_guard hold(selection.selectionMutex);
        selection.mode = previous;
    } else {
        // Without Shift the old selection goes first; the command was already chosen from the
        // state before this clearing.
        if (!structure->entityLists.copyOf(&EntityLists::selectedRenderables).empty())
            selection.clearSelection();
        (void)command.execute(*structure);
    }
    // With Ctrl, only a click that selects asks for inspection, while the plain click above asks
    // in both directions.
    if (!wasSelected)
        host().enqueue(inspect);
    host().enqueue(RecordUndoStepEvent{.structure = weak, .kind = static_cast<std::uint16_t>(SnapshotKind::Selection)});
    return true;
}

}  // namespace Tolmerand::UI
