// Listeners of the selection commands, modes, filters and region selection. Every structure
// command runs through runOnStructure; most listeners then post StructureChangedEvent.
#pragma once

#include "actions/commands/SelectionCommands.h"  // AtomClass
#include "actions/events/SelectionEvents.h"      // the selection events
#include "ecs/Dispatcher.h"                      // entt::dispatcher
#include "scene/EntityLists.h"                   // EntityLists::List

#include <memory>                       // std::weak_ptr
#include <string_view>                  // status texts

// Only a pointer to the context is held here, so this forward declaration is enough; a source file
// that reaches through the pointer has to include the full type.
struct ActionContext;

// The class holds no selection state of its own, as its single field is the context pointer. The
// listeners return nothing, so a caller learns the outcome only from what they change or post.
class SelectionEventHandler {
public:
    // The pointer is stored unchecked and not owned, so the context has to outlive this handler.
    explicit SelectionEventHandler(ActionContext* context) : context_(context) {}

    // entt picks listeners by event type, so a dispatcher reaches a listener declared below only
    // once it is connected; adding a listener means adding its connection too.
    void connect(entt::dispatcher& dispatcher);

    void onSelectAll(SelectAllEvent& event);
    void onDeselectAll(DeselectAllEvent& event);
    void onInvertSelection(InvertSelectionEvent& event);
    void onDeleteSelection(DeleteSelectionEvent& event);
    void onSelectMolecules(SelectMoleculesEvent& event);
    void onGrowSelection(GrowSelectionEvent& event);
    void onReduceSelection(ReduceSelectionEvent& event);
    // Select and deselect are separate event types and so need separate listeners. The private
    // runList takes the target list as a member pointer and the direction as a bool, which lets
    // the two halves of a pair differ in one argument.
    void onSelectAtoms(SelectAtomsEvent& event);
    void onDeselectAtoms(DeselectAtomsEvent& event);
    void onSelectBonds(SelectBondsEvent& event);
    void onDeselectBonds(DeselectBondsEvent& event);
    void onSelectBoxes(SelectBoxesEvent& event);
    void onDeselectBoxes(DeselectBoxesEvent& event);
    void onSelectElement(SelectElementEvent& event);
    void onDeselectElement(DeselectElementEvent& event);
    void onSelectMetalAtoms(SelectMetalAtomsEvent& event);
    void onDeselectMetalAtoms(DeselectMetalAtomsEvent& event);
    void onSelectNonMetalAtoms(SelectNonMetalAtomsEvent& event);
    void onDeselectNonMetalAtoms(DeselectNonMetalAtomsEvent& event);
    void onSelectPolyhedra(SelectPolyhedraEvent& event);
    void onDeselectPolyhedra(DeselectPolyhedraEvent& event);
    void onSelectAtomsInUnitCell(SelectAtomsInUnitCellEvent& event);
    void onDeselectAtomsInUnitCell(DeselectAtomsInUnitCellEvent& event);
    void onSelectVectors(SelectVectorsEvent& event);
    void onDeselectVectors(DeselectVectorsEvent& event);
    // The fixed modes have event types of their own beside this general one, because a dispatcher
    // tells events apart by type and not by content.
    void onSetSelectionMode(SetSelectionModeEvent& event);
    void onSelectionModeOff(SelectionModeOffEvent& event);
    void onSelectionModeReplace(SelectionModeReplaceEvent& event);
    void onSelectionModeAdd(SelectionModeAddEvent& event);
    void onSelectionModeSubtract(SelectionModeSubtractEvent& event);
    void onCycleSelectionMode(CycleSelectionModeEvent& event);
    void onSelectByValue(SelectByValueEvent& event);
    void onSetSelectionFilter(SetSelectionFilterEvent& event);
    void onSelectionFilterNone(SelectionFilterNoneEvent& event);
    void onSelectionFilterAtoms(SelectionFilterAtomsEvent& event);
    void onSelectionFilterBonds(SelectionFilterBondsEvent& event);
    void onCycleSelectionFilter(CycleSelectionFilterEvent& event);
    void onShowSelectionRectangle(ShowSelectionRectangleEvent& event);
    void onHideSelectionRectangle(HideSelectionRectangleEvent& event);
    void onSetSelectionRectangle(SetSelectionRectangleEvent& event);
    void onSelectInRectangle(SelectInRectangleEvent& event);

private:
    // A list command with its structure update.
    void runList(const std::weak_ptr<Structure>& structure, const EntityLists::List EntityLists::*list,
                 AtomClass atoms, bool select, std::string_view message = {});

    // Not owned; no destructor here releases it.
    ActionContext* context_;
};
