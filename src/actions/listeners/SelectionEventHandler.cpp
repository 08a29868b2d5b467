// Index: wiring · selection commands · mode and filter · rectangle.
#include "actions/listeners/SelectionEventHandler.h"

#include "actions/ActionContext.h"                     // ActionContext
#include "actions/CommandFrame.h"                      // runOnStructure, postStructureUpdateOf
#include "actions/PlatformServices.h"                  // viewOrCurrent, selectionTarget, shiftHeld
#include "actions/commands/SelectionCommands.h"        // the command bodies
#include "actions/commands/SelectionRectangleState.h"  // selectionRectangleOf
#include "actions/events/DisplayEvents.h"              // SortPoolsEvent
#include "crystal/LargeDisplacementCommand.h"          // SelectByValueCommand
#include "scene/Structure.h"                           // Structure
#include "settings/RendererSettings.h"                 // rendererSettings

#include <algorithm>

using Tolmerand::Vulkan::RenderView;

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void SelectionEventHandler::connect(entt::dispatcher& d)
{
    using H = SelectionEventHandler;
    // Each connection stores a pointer to this handler, not a copy, so the handler must stay at
    // the same address and outlive the dispatcher's use of it. The event type picks the method: an
    // event without a line here reaches no method of this class, so a new handler method needs its
    // own line as well as its definition.
    d.sink<SelectAllEvent>().connect<&H::onSelectAll>(*this);
    d.sink<DeselectAllEvent>().connect<&H::onDeselectAll>(*this);
    d.sink<InvertSelectionEvent>().connect<&H::onInvertSelection>(*this);
    d.sink<DeleteSelectionEvent>().connect<&H::onDeleteSelection>(*this);
    d.sink<SelectMoleculesEvent>().connect<&H::onSelectMolecules>(*this);
    d.sink<GrowSelectionEvent>().connect<&H::onGrowSelection>(*this);
    d.sink<ReduceSelectionEvent>().connect<&H::onReduceSelection>(*this);
    d.sink<SelectAtomsEvent>().connect<&H::onSelectAtoms>(*this);
    d.sink<DeselectAtomsEvent>().connect<&H::onDeselectAtoms>(*this);
    d.sink<SelectBondsEvent>().connect<&H::onSelectBonds>(*this);
    d.sink<DeselectBondsEvent>().connect<&H::onDeselectBonds>(*this);
    d.sink<SelectBoxesEvent>().connect<&H::onSelectBoxes>(*this);
    d.sink<DeselectBoxesEvent>().connect<&H::onDeselectBoxes>(*this);
    d.sink<SelectElementEvent>().connect<&H::onSelectElement>(*this);
    d.sink<DeselectElementEvent>().connect<&H::onDeselectElement>(*this);
    d.sink<SelectMetalAtomsEvent>().connect<&H::onSelectMetalAtoms>(*this);
    d.sink<DeselectMetalAtomsEvent>().connect<&H::onDeselectMetalAtoms>(*this);
    d.sink<SelectNonMetalAtomsEvent>().connect<&H::onSelectNonMetalAtoms>(*this);
    d.sink<DeselectNonMetalAtomsEvent>().connect<&H::onDeselectNonMetalAtoms>(*this);
    d.sink<SelectPolyhedraEvent>().connect<&H::onSelectPolyhedra>(*this);
    d.sink<DeselectPolyhedraEvent>().connect<&H::onDeselectPolyhedra>(*this);
    d.sink<SelectAtomsInUnitCellEvent>().connect<&H::onSelectAtomsInUnitCell>(*this);
    d.sink<DeselectAtomsInUnitCellEvent>().connect<&H::onDeselectAtomsInUnitCell>(*this);
    d.sink<SelectVectorsEvent>().connect<&H::onSelectVectors>(*this);
    d.sink<DeselectVectorsEvent>().connect<&H::onDeselectVectors>(*this);
    d.sink<SetSelectionModeEvent>().connect<&H::onSetSelectionMode>(*this);
    d.sink<SelectionModeOffEvent>().connect<&H::onSelectionModeOff>(*this);
    d.sink<SelectionModeReplaceEvent>().connect<&H::onSelectionModeReplace>(*this);
    d.sink<SelectionModeAddEvent>().connect<&H::onSelectionModeAdd>(*this);
    d.sink<SelectionModeSubtractEvent>().connect<&H::onSelectionModeSubtract>(*this);
    d.sink<CycleSelectionModeEvent>().connect<&H::onCycleSelectionMode>(*this);
    d.sink<SelectByValueEvent>().connect<&H::onSelectByValue>(*this);
    d.sink<SetSelectionFilterEvent>().connect<&H::onSetSelectionFilter>(*this);
    d.sink<SelectionFilterNoneEvent>().connect<&H::onSelectionFilterNone>(*this);
    d.sink<SelectionFilterAtomsEvent>().connect<&H::onSelectionFilterAtoms>(*this);
    d.sink<SelectionFilterBondsEvent>().connect<&H::onSelectionFilterBonds>(*this);
    d.sink<CycleSelectionFilterEvent>().connect<&H::onCycleSelectionFilter>(*this);
    d.sink<ShowSelectionRectangleEvent>().connect<&H::onShowSelectionRectangle>(*this);
    d.sink<HideSelectionRectangleEvent>().connect<&H::onHideSelectionRectangle>(*this);
    d.sink<SetSelectionRectangleEvent>().connect<&H::onSetSelectionRectangle>(*this);
    d.sink<SelectInRectangleEvent>().connect<&H::onSelectInRectangle>(*this);
}

// ---------------------------------------------------------------------------------------------
// Selection commands
// ---------------------------------------------------------------------------------------------

void SelectionEventHandler::runList(const std::weak_ptr<Structure>& structure,
                                    const EntityLists::List EntityLists::*list, AtomClass atoms, bool select,
                                    std::string_view message)
{
    // The lambda captures the parameters by reference, so it is valid only while runList is on the
    // stack; runOnStructure must not keep it for later. The list travels as a pointer to member,
    // which lets one body serve atoms, bonds, boxes, polyhedra and vectors: the command picks the
    // actual list out of an EntityLists object.
    runOnStructure(structure,
                   [&](Structure& s) { selectListCommand(context_->dispatcher, structure, s, list, atoms, select, message); });
    // Posted outside the lambda, so this call does not depend on what the command found or
    // changed. It comes second so that listeners see the selection as the command left it.
    postStructureUpdateOf(context_->dispatcher, structure);
}

// Hands runList a message of its own, as onDeselectAll does; the narrower list commands below
// leave that argument at its default.
void SelectionEventHandler::onSelectAll(SelectAllEvent& e)
{
    runList(e.structure, &EntityLists::selectableRenderables, AtomClass::Any, true, "Select All");
}

void SelectionEventHandler::onDeselectAll(DeselectAllEvent& e)
{
    // Starts from the same selectable list as onSelectAll and differs only in the flag and the
    // message, whereas onDeselectAtoms and onDeselectBonds start from a list of what is selected.
    runList(e.structure, &EntityLists::selectableRenderables, AtomClass::Any, false, "Deselect All");
}

void SelectionEventHandler::onSelectAtoms(SelectAtomsEvent& e)
{
    runList(e.structure, &EntityLists::selectableAtoms, AtomClass::Any, true);
}

void SelectionEventHandler::onDeselectAtoms(DeselectAtomsEvent& e)
{
    // Takes the list of selected atoms, so the work follows the size of the selection and not the
    // number of atoms that could be selected.
    runList(e.structure, &EntityLists::selectedAtoms, AtomClass::Any, false);
}

void SelectionEventHandler::onSelectBonds(SelectBondsEvent& e)
{
    runList(e.structure, &EntityLists::selectableBonds, AtomClass::Any, true);
}

void SelectionEventHandler::onDeselectBonds(DeselectBondsEvent& e)
{
    runList(e.structure, &EntityLists::selectedBonds, AtomClass::Any, false);
}

void SelectionEventHandler::onSelectBoxes(SelectBoxesEvent& e)
{
    runList(e.structure, &EntityLists::selectableBoxes, AtomClass::Any, true);
}

void SelectionEventHandler::onDeselectBoxes(DeselectBoxesEvent& e)
{
    // Passes the selectable list, as onDeselectAll does; the atom, bond, polyhedra and vector
    // counterparts pass a selected list.
    runList(e.structure, &EntityLists::selectableBoxes, AtomClass::Any, false);
}

void SelectionEventHandler::onSelectPolyhedra(SelectPolyhedraEvent& e)
{
    runList(e.structure, &EntityLists::selectablePolyhedra, AtomClass::Any, true);
}

void SelectionEventHandler::onDeselectPolyhedra(DeselectPolyhedraEvent& e)
{
    runList(e.structure, &EntityLists::selectedPolyhedra, AtomClass::Any, false);
}

void SelectionEventHandler::onSelectVectors(SelectVectorsEvent& e)
{
    runList(e.structure, &EntityLists::selectableVectors, AtomClass::Any, true);
}

void SelectionEventHandler::onDeselectVectors(DeselectVectorsEvent& e)
{
    runList(e.structure, &EntityLists::selectedVectors, AtomClass::Any, false);
}

void SelectionEventHandler::onSelectMetalAtoms(SelectMetalAtomsEvent& e)
{
    // Uses the list of onSelectAtoms; the narrowing to one kind of atom comes from the AtomClass
    // argument alone, so the list and the class have to be chosen together.
    runList(e.structure, &EntityLists::selectableAtoms, AtomClass::Metal, true);
}

void SelectionEventHandler::onDeselectMetalAtoms(DeselectMetalAtomsEvent& e)
{
    runList(e.structure, &EntityLists::selectedAtoms, AtomClass::Metal, false);
}

void SelectionEventHandler::onSelectNonMetalAtoms(SelectNonMetalAtomsEvent& e)
{
    runList(e.structure, &EntityLists::selectableAtoms, AtomClass::NonMetal, true);
}

void SelectionEventHandler::onDeselectNonMetalAtoms(DeselectNonMetalAtomsEvent& e)
{
    // Combines the selected list with the class filter: selected atoms of the other class are not
    // what this command asks for and keep their state.
    runList(e.structure, &EntityLists::selectedAtoms, AtomClass::NonMetal, false);
}


// Does not go through runList because the choice depends on a value carried by the event. It
// repeats the same two steps by hand: the command inside runOnStructure, then the structure
// update.
void SelectionEventHandler::onSelectElement(SelectElementEvent& event)
{
    runOnStructure(event.structure,
                   [&](Structure& s) { selectElementCommand(context_->dispatcher, event.structure, s, event.element, true); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onDeselectElement(DeselectElementEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) {
        // The same command as in onSelectElement, with the last argument false to deselect; a
        // change to how elements are matched therefore affects both directions.
        selectElementCommand(context_->dispatcher, event.structure, s, event.element, false);
    });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onInvertSelection(InvertSelectionEvent& event)
{
    // The weak pointer is passed along with the Structure reference: the reference is for work
    // during the call, while the weak pointer can be put into events without keeping the structure
    // alive.
    runOnStructure(event.structure, [&](Structure& s) { invertSelection(context_->dispatcher, event.structure, s); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onDeleteSelection(DeleteSelectionEvent& event)
{
    // The Structure reference is meant for use inside the lambda only. The update that follows
    // goes by the weak pointer, so it holds no reference to anything the command has deleted.
    runOnStructure(event.structure, [&](Structure& s) { deleteSelection(context_->dispatcher, event.structure, s); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onSelectAtomsInUnitCell(SelectAtomsInUnitCellEvent& event)
{
    // One command covers both directions; true selects here and false deselects in
    // onDeselectAtomsInUnitCell.
    runOnStructure(event.structure,
                   [&](Structure& s) { selectAtomsInUnitCell(context_->dispatcher, event.structure, s, true); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onDeselectAtomsInUnitCell(DeselectAtomsInUnitCellEvent& event)
{
    runOnStructure(event.structure,
                   [&](Structure& s) { selectAtomsInUnitCell(context_->dispatcher, event.structure, s, false); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onGrowSelection(GrowSelectionEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) { growSelection(context_->dispatcher, event.structure, s); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onReduceSelection(ReduceSelectionEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) { reduceSelection(context_->dispatcher, event.structure, s); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

// Differs from its neighbours in leaving out postStructureUpdateOf. Adding that call here would
// post an update on top of the command's own, and also when the selection stayed as it was.
void SelectionEventHandler::onSelectMolecules(SelectMoleculesEvent& event)
{
    // The command posts StructureChangedEvent itself, and only when the selection changed.
    runOnStructure(event.structure, [&](Structure& s) { selectMolecules(context_->dispatcher, event.structure, s); });
}

void SelectionEventHandler::onSelectByValue(SelectByValueEvent& event)
{
    // A copy of the weak pointer, so the lambda and the update below use the same handle whatever
    // happens to the event. It does not keep the structure alive.
    const std::weak_ptr<Structure> structure = event.structure;
    runOnStructure(structure, [&](Structure& s) {
        // The command object is built anew for each event and carries no state from one selection
        // to the next. The flag arrives as a number: 0 keeps the existing selection, while 1 or
        // any other nonzero value asks for replacement.
        SelectByValueCommand command(event.value, event.relation, event.replaceSelection != 0);
        // Its answer says whether the selection changed; the update is posted either way.
        (void)command.execute(s);
    });
    postStructureUpdateOf(context_->dispatcher, structure);
}

// ---------------------------------------------------------------------------------------------
// Mode and filter
// ---------------------------------------------------------------------------------------------

void SelectionEventHandler::onSetSelectionMode(SetSelectionModeEvent& event)
{
    // The mode handlers end after the command and post no structure update themselves, in contrast
    // to onSetSelectionFilter.
    runOnStructure(event.structure, [&](Structure& s) { setSelectionMode(s, event.mode); });
}

void SelectionEventHandler::onSelectionModeOff(SelectionModeOffEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionMode(s, SelectionMode::Off); });
}

void SelectionEventHandler::onSelectionModeReplace(SelectionModeReplaceEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionMode(s, SelectionMode::Replace); });
}

void SelectionEventHandler::onSelectionModeAdd(SelectionModeAddEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionMode(s, SelectionMode::Add); });
}

void SelectionEventHandler::onSelectionModeSubtract(SelectionModeSubtractEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionMode(s, SelectionMode::Subtract); });
}

void SelectionEventHandler::onCycleSelectionMode(CycleSelectionModeEvent& event)
{
    // Passes kCycleSelection in place of a concrete mode, which leaves the choice of the next mode
    // to setSelectionMode. The same constant serves setSelectionFilter, so it must stay distinct
    // from the real values of both.
    runOnStructure(event.structure, [](Structure& s) { setSelectionMode(s, kCycleSelection); });
}

void SelectionEventHandler::onSetSelectionFilter(SetSelectionFilterEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) { setSelectionFilter(s, event.filter); });
    // The update is posted even when the requested filter equals the current one, since the result
    // of the command is not looked at.
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onSelectionFilterNone(SelectionFilterNoneEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionFilter(s, SelectionFilter::NoFilter); });
}

void SelectionEventHandler::onSelectionFilterAtoms(SelectionFilterAtomsEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionFilter(s, SelectionFilter::Atoms); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onSelectionFilterBonds(SelectionFilterBondsEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionFilter(s, SelectionFilter::Bonds); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SelectionEventHandler::onCycleSelectionFilter(CycleSelectionFilterEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setSelectionFilter(s, kCycleSelection); });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

// ---------------------------------------------------------------------------------------------
// Rectangle
// ---------------------------------------------------------------------------------------------

void SelectionEventHandler::onShowSelectionRectangle(ShowSelectionRectangleEvent& event)
{
    // Without a view nothing happens. Otherwise only the shown flag changes: the corners keep
    // their last values, so a caller that wants a fresh rectangle has to send
    // SetSelectionRectangleEvent as well. The shared pointer keeps the view alive during the
    // write.
    if (const std::shared_ptr<RenderView> view = context_->platform->viewOrCurrent(event.view))
        selectionRectangleOf(view).shown = 1;
}

void SelectionEventHandler::onHideSelectionRectangle(HideSelectionRectangleEvent& event)
{
    // Hiding leaves the corners in place, and onSelectInRectangle does not look at the shown flag,
    // so the selection can be carried out after the rectangle has been hidden.
    if (const std::shared_ptr<RenderView> view = context_->platform->viewOrCurrent(event.view))
        selectionRectangleOf(view).shown = 0;
}

// Turns two drag corners in window coordinates into an ordered rectangle relative to the view and
// stores it in the view's state, where onSelectInRectangle later reads it.
void SelectionEventHandler::onSetSelectionRectangle(SetSelectionRectangleEvent& event)
{
    const std::shared_ptr<RenderView> view = context_->platform->viewOrCurrent(event.view);
    if (!view)
        return;
    // A reference into the stored state, so the assignments below take effect directly. The origin
    // is read from it and not written here; it must already be in the same units as the event's
    // corners.
    SelectionRectangleState& r = selectionRectangleOf(view);
    // The tool clamps to the whole window's extent, not to this view: a rectangle dragged past
    // the view's edge is clamped to the view here, so it selects up to that edge.
    ViewSelectionTarget target;
    // When this fails the view's size is unknown. The flag then keeps the lambda from using the
    // target's width and height, and only the lower bound at the view's origin is applied.
    const bool sized = context_->platform->selectionTarget(view, target);
    // With origin 100 and extent 800, an input of 50 gives -50 and becomes 0, 400 gives 300, and
    // 950 gives 850 and becomes 800. Without a known size the last one stays 850. The upper bound
    // is the extent itself, not extent minus one.
    const auto inView = [](std::int32_t v, std::uint32_t origin, std::uint32_t extent, bool sized) {
        // Both operands are widened first: in 32 bits the signed value would be converted to
        // unsigned, and 50 minus 100 would wrap to 4294967246 instead of giving -50. The clamp to
        // zero must come before the cast back to unsigned for the same reason.
        std::int64_t relative = static_cast<std::int64_t>(v) - static_cast<std::int64_t>(origin);
        relative = std::max<std::int64_t>(relative, 0);
        if (sized)
            relative = std::min<std::int64_t>(relative, extent);
        return static_cast<std::uint32_t>(std::min<std::int64_t>(relative, 0xFFFFFFFFll));
    };
    const std::uint32_t x0 = inView(event.x0, r.originX, target.width, sized);
    const std::uint32_t x1 = inView(event.x1, r.originX, target.width, sized);
    const std::uint32_t y0 = inView(event.y0, r.originY, target.height, sized);
    const std::uint32_t y1 = inView(event.y1, r.originY, target.height, sized);
    // A drag may run in any direction, so the corners are sorted after clamping: 300 and 120 give
    // a minimum of 120 and a maximum of 300. If both ends lie beyond the same edge they clamp to
    // one value, which leaves a rectangle of zero extent.
    r.minX = std::min(x0, x1);
    r.minY = std::min(y0, y1);
    r.maxX = std::max(x0, x1);
    r.maxY = std::max(y0, y1);
    // Set on each call that finds a view, even if the corners come out unchanged. The shown flag
    // is left alone, so setting a rectangle does not make it visible.
    r.overlayChanged = 1;
    // Copied from the settings each time the rectangle is set; a change of the setting reaches
    // this state with the next SetSelectionRectangleEvent.
    r.fxaa = rendererSettings().hasFeature(RendererFeature::Fxaa) ? 1u : 0u;
}

// Completes the drag: it combines the corners stored by onSetSelectionRectangle with the view's
// present size, camera and structure, and runs the selection on that structure. The event itself
// supplies only the view.
void SelectionEventHandler::onSelectInRectangle(SelectInRectangleEvent& event)
{
    // Locks the event's own view and does not go through viewOrCurrent as the other rectangle
    // handlers do, so an expired view ends the command.
    const std::shared_ptr<RenderView> view = event.view.lock();
    PlatformServices& platform = *context_->platform;
    ViewSelectionTarget target;
    // The null test comes first so that selectionTarget is asked only about a real view. The
    // target may be read only after that call has succeeded.
    if (!view || !platform.selectionTarget(view, target))
        return;
    const std::weak_ptr<Structure> structure = target.structure;
    // Leaving here also skips the sort request and the structure update. The weak pointer is not
    // locked by this test, so the structure's lifetime during the command is up to runOnStructure.
    if (structure.expired())
        return;
    const SelectionRectangleState& state = selectionRectangleOf(view);
    RectangleSelection rectangle;
    rectangle.minX = state.minX;
    rectangle.minY = state.minY;
    rectangle.maxX = state.maxX;
    rectangle.maxY = state.maxY;
    // The size is that of this moment, while the corners were clamped when they were set. If the
    // view shrank from 800 to 600 in between, a stored maximum of 800 now lies outside the width
    // passed here.
    rectangle.width = target.width;
    rectangle.height = target.height;
    rectangle.camera = target.camera;
    // Samples the key when the selection is carried out, not when the drag began, so pressing or
    // releasing shift during the drag still counts.
    rectangle.shift = platform.shiftHeld();
    runOnStructure(structure, [&](Structure& s) {
        // Filled in by selectInRectangle and read after it. The condition below relies on
        // left-to-right evaluation: with its operands swapped the flag would still be false and
        // the surfaces would not be refreshed.
        bool surfaceRefresh = false;
        // A refused rectangle (empty, beyond the view, no camera) selects and records nothing;
        // the sort request and the structure update below follow all the same.
        if (selectInRectangle(*context_, structure, s, rectangle, surfaceRefresh) && surfaceRefresh)
            platform.refreshSurfaces(view);
    });
    // trigger runs its listeners at once, so the sort request has been handled before the
    // structure update is posted on the next line. Both sit outside the lambda because they do not
    // depend on its result.
    context_->dispatcher.trigger(SortPoolsEvent{structure});
    postStructureUpdateOf(context_->dispatcher, structure);
}
