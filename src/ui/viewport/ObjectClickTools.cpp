// Index: shared · inspect · expand · delete · draw · measure.
#include "ui/viewport/ObjectClickTools.h"

#include <QMouseEvent>    // QMouseEvent
#include <algorithm>      // std::find
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock

#include "actions/events/AppEvents.h"           // InspectEntityEvent
#include "actions/events/BuildCommandsEvents.h" // GrowStructureEvent, CompleteFragmentsEvent
#include "actions/events/ResultEvents.h"        // NotificationEvent, RecordUndoStepEvent
#include "crystal/MoleculeCommands.h"           // DeleteMoleculeCommand
#include "scene/Structure.h"                    // Structure
#include "scene/contexts/StructureContexts.h"   // getSceneContext
#include "history/UndoHistory.h"          // SnapshotKind
#include "ui/viewport/MouseButtonBinding.h"     // MouseButtonBinding

namespace Tolmerand::UI {

namespace {

// Passes the structure on as a weak pointer, so a queued undo step does not prolong its life.
void postUndoStep(MouseInputHost& host, const std::weak_ptr<Structure>& structure, SnapshotKind kind)
{
    host.enqueue(RecordUndoStepEvent{.structure = structure, .kind = static_cast<std::uint16_t>(kind)});
}

entt::entity hoveredEntityOf(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    return getSceneContext(structure).hoveredEntity;
}

// The structure of the view under the mouse and the entity under the cursor.
struct ClickTarget {
    // The tools unpack this struct with structured bindings, which go by position. Reordering the
    // members would change what each name in the click methods refers to.
    std::weak_ptr<Structure> weak;
    std::shared_ptr<Structure> structure;   // null when there is none
    entt::entity entity = entt::null;
};

// Keeps both pointers: the shared one holds the structure alive while the click is handled, the
// weak one goes into the events. The entity is read under a lock that is released before
// returning, so it may no longer be valid when a tool uses it; it stays entt::null when there is
// no structure.
ClickTarget clickTarget(const MouseInputHost& host)
{
    ClickTarget target;
    target.weak = host.hoveredViewportStructure();
    target.structure = target.weak.lock();
    if (target.structure)
        target.entity = hoveredEntityOf(*target.structure);
    return target;
}

// Runs fn with the selection mode set to Add, restoring the mode afterwards.
template<typename Fn>
void withAddMode(SelectionState& selection, Fn&& fn)
{
    SelectionMode previous;
    {
        // The mutex is held only while the mode is swapped, not while fn runs, so fn can take it
        // itself.
        std::lock_guard hold(selection.selectionMutex);
        previous = selection.mode;
        selection.mode = SelectionMode::Add;
    }
    fn();
    std::lock_guard hold(selection.selectionMutex);
    selection.mode = previous;
}

// Marks the click as handled and returns the true that the tools pass on; a null event is
// tolerated.
bool accept(QMouseEvent* event)
{
    if (event != nullptr)
        event->accept();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Inspect
// ---------------------------------------------------------------------------------------------

bool InspectTool::click(QMouseEvent* event)
{
    if (host == nullptr || !host->sceneMouseChannelOpen())
        return false;
    const auto [weak, structure, e] = clickTarget(*host);
    // A click outside every structure is still consumed, so it does not go on as unhandled.
    if (!structure)
        return accept(event);
    if (e == entt::null) {
        // An undo step is recorded only if there was a selection to clear, so repeated clicks into
        // empty space do not fill the history.
        if (!structure->entityLists.copyOf(&EntityLists::selectedRenderables).empty()) {
            structure->selection.clearSelection();
            postUndoStep(*host, weak, SnapshotKind::Selection);
        }
        // Sent even when nothing was selected, because a plain click inspects an object without
        // selecting it and the Inspector may still show it.
        host->enqueue(InspectEntityEvent{InspectTarget{weak, 0xFFFFFFFFu}});
    } else if (structure->isValidEntity(e)) {
        if (guiModifiers().shift) {
            SelectionState& selection = structure->selection;
            // Read before the toggle, as it decides both the new state and whether to inspect. The
            // first Shift click on an object selects and inspects it; the second deselects it and
            // returns early.
            const bool wasSelected = selection.isSelected(e);
            const entt::entity picked = e;   // clang 14 cannot capture a structured binding
            withAddMode(selection, [&] { selection.selectByMode(picked, !wasSelected); });
            postUndoStep(*host, weak, SnapshotKind::Selection);
            if (wasSelected)
                return accept(event);   // deselected: the Inspector keeps what it shows
        }
        host->enqueue(InspectEntityEvent{InspectTarget{weak, entt::to_integral(e)}});
    }
    return accept(event);
}

// ---------------------------------------------------------------------------------------------
// Expand
// ---------------------------------------------------------------------------------------------

bool ExpandAtomsTool::click(QMouseEvent* event)
{
    if (host == nullptr || !host->sceneMouseChannelOpen())
        return false;
    const auto [weak, structure, e] = clickTarget(*host);
    if (!structure)
        return accept(event);
    // Unlike inspecting, a click into empty space is reported as unhandled and the event is not
    // accepted.
    if (e == entt::null)
        return false;
    // Both commands take a list of atom ids, here with the single clicked atom. They are queued,
    // so nothing has grown yet when this returns; other kinds of object only produce the
    // notification.
    if (structure->atomManager.isAtom(e)) {
        const std::vector<std::uint32_t> atoms{entt::to_integral(e)};
        if (guiModifiers().ctrl)
            host->enqueue(CompleteFragmentsEvent{weak, atoms, 0});
        else
            host->enqueue(GrowStructureEvent{.structure = weak, .atoms = atoms, .name = "Expand"});
    } else {
        host->enqueue(NotificationEvent{weak, "Expand Atoms: Object is not an atom.", 1.5});
    }
    return accept(event);
}

// ---------------------------------------------------------------------------------------------
// Delete
// ---------------------------------------------------------------------------------------------

bool DeleteObjectsTool::click(QMouseEvent* event)
{
    if (host == nullptr || !host->sceneMouseChannelOpen())
        return false;
    const auto [weak, structure, e] = clickTarget(*host);
    if (!structure)
        return accept(event);
    if (e == entt::null)
        return false;
    // An entity that disappeared after it was hovered is skipped without a message or an undo
    // step, yet the click is still consumed.
    if (structure->isValidEntity(e)) {
        if (guiModifiers().ctrl) {
            // The command runs right here instead of being queued, so its result is known and the
            // message appears only on success.
            DeleteMoleculeCommand command(e);
            if (command.execute(*structure))
                host->dispatcher().trigger(NotificationEvent{weak, "Deleted Molecule", 1.5});
        } else {
            (void)structure->deletion.deleteEntityLocked(e);
            host->dispatcher().trigger(NotificationEvent{weak, "Deleted Object", 1.5});
        }
        postUndoStep(*host, weak, SnapshotKind::WholeStructure);
    }
    return accept(event);
}

// ---------------------------------------------------------------------------------------------
// Draw on screen
// ---------------------------------------------------------------------------------------------

bool DrawOnScreenTool::click(QMouseEvent* event)
{
    if (binding == nullptr || binding->controller == nullptr || !binding->controller->sceneMouseChannelOpen())
        return false;
    MouseInputHost& host = *binding->controller;
    const std::weak_ptr<Structure> weak = host.hoveredViewportStructure();
    // Nothing is read from the structure, so the weak pointer is enough and no lock is taken.
    // Without a structure under the cursor, no step is recorded but the click is consumed.
    if (!weak.expired())
        postUndoStep(host, weak, SnapshotKind::Cameras);
    return accept(event);
}

// ---------------------------------------------------------------------------------------------
// Measure
// ---------------------------------------------------------------------------------------------

MeasureTool::MeasureTool(MouseInputHost* host) : MouseTool(MouseToolId::Measure), host(host)
{
    pickedAtoms.reserve(16);
}

void MeasureTool::activate(std::uint32_t)
{
    pickedAtoms.clear();
}

// Requires a non-null target and host, which click() has checked. Empties the list and the
// structure's selection together, so that the two stay in step.
void MeasureTool::clearAll(const std::shared_ptr<Structure>& target)
{
    pickedAtoms.clear();
    target->selection.clearSelection();
    postUndoStep(*host, target, SnapshotKind::Selection);
}

bool MeasureTool::click(QMouseEvent* event)
{
    if (host == nullptr)
        return false;
    const auto [weak, target, e] = clickTarget(*host);
    if (!target) {
        pickedAtoms.clear();
        return accept(event);
    }
    // Entity ids mean something only within their own structure, so picks never carry over to
    // another one. If the earlier structure is gone, lock() gives null, which also differs from
    // target and empties the list.
    if (structure.lock() != target) {
        pickedAtoms.clear();
        structure = target;
    }
    if (target->atomManager.isAtom(e)) {
        const std::uint32_t id = entt::to_integral(e);
        // Picking 7, 9, 7 leaves 7, 9: a repeated atom is ignored, as is a fifth one. In both
        // cases the existing picks stay and no undo step is added.
        if (pickedAtoms.size() < 4 && std::find(pickedAtoms.begin(), pickedAtoms.end(), id) == pickedAtoms.end()) {
            pickedAtoms.push_back(id);
            SelectionState& selection = target->selection;
            const entt::entity picked = e;   // likewise
            withAddMode(selection, [&] { selection.selectByMode(picked, true); });
            postUndoStep(*host, weak, SnapshotKind::Selection);
        }
    } else {
        clearAll(target);
    }
    // Atoms picked by earlier clicks may have been deleted since. One missing atom discards the
    // whole measurement, including the atom just picked.
    for (const std::uint32_t id : pickedAtoms)
        if (!target->atomManager.isAtom(static_cast<entt::entity>(id))) {
            clearAll(target);
            // Required, not just a shortcut: clearAll has emptied the vector this loop iterates
            // over.
            break;
        }
    // Runs after every click that had a structure, so the receiver also gets the empty list and
    // can drop its display.
    if (publishPickedAtoms)
        publishPickedAtoms(weak, pickedAtoms);
    return accept(event);
}

}  // namespace Tolmerand::UI
