// The selection of a structure: Scene::SelectedComponent flags on its entities, and how picking
// changes them (the mode) and which kinds may be selected (the filter). Every operation takes
// the structure lock itself and raises the ResortLevel to at least RebuildLists after releasing
// it, so none may be called by a thread that holds the structure lock.
#pragma once

#include <cstdint>        // mode and filter bytes
#include <mutex>          // the selection mutex
#include <vector>         // entity lists

#include "ecs/Entity.h"   // entt::entity

class Structure;

enum class SelectionMode : std::uint8_t { Off = 0, Replace = 1, Add = 2, Subtract = 3 };
enum class SelectionFilter : std::uint8_t { NoFilter = 0, Atoms = 1, Bonds = 2, Polyhedra = 3 };

class SelectionState {
public:
    explicit SelectionState(Structure* owner) : owner(owner) {}
    SelectionState(const SelectionState&) = delete;
    SelectionState& operator=(const SelectionState&) = delete;

    bool isSelected(entt::entity entity) const;
    // Selects or deselects one selectable entity; selecting needs a mode other than Off and an
    // entity the filter admits; deselecting works in every mode. True when the state changed.
    bool setSelected(entt::entity entity, bool select);
    bool setSelectedList(const std::vector<entt::entity>& entities, bool select);
    bool selectByMode(entt::entity entity, bool select);
    bool selectListByMode(const std::vector<entt::entity>& entities, bool select);
    void selectAtomsOfElement(std::uint8_t element, bool select);
    bool clearSelection();   // always true
    void applyFilter();
    void deselectAllAtoms();
    void deselectAllBonds();
    void deselectAllPolyhedra();

    Structure* const owner;
    std::mutex selectionMutex;   // taken by the commands that change mode or filter
    SelectionMode mode = SelectionMode::Add;
    SelectionFilter filter = SelectionFilter::NoFilter;

private:
    template<typename Kind>
    void deselectAllOfKind();
    void raiseToSelectionLevel();
};
