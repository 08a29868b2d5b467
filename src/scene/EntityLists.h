// The derived entity lists of a structure: all entities of each kind, the selectable, selected
// and visible ones, and three lists of element numbers. Never edited entry by entry: writers
// raise the pending ResortLevel, and sortPools sorts the atom pools and rebuilds the lists
// wholesale. Every list leaves out entities marked deleted.
//
// Reading rule: a reader either holds the structure lock (shared suffices; no rebuild can run
// meanwhile) while it uses a list, or copies the list under the structure mutex (copyOf). A
// reference into a list must not outlive that hold.
#pragma once

#include <cstdint>                 // ResortLevel, element numbers
#include <vector>                  // the lists

#include "ecs/Entity.h"            // entt::entity
#include "scene/StructureLock.h"   // StructureMutex

class Structure;

// What the next sortPools does; levels only rise until it runs. Every value other than
// RebuildLists (and None) acts as ResortPools.
enum class ResortLevel : std::uint8_t {
    None = 0,           // nothing pending
    RebuildLists = 1,   // rebuild the selection lists and the element lists (after selection changes)
    ResortPools = 3,    // also sort the three atom pools and rebuild every list (after creation, deletion,
                        // visibility changes)
};

class EntityLists {
public:
    using List = std::vector<entt::entity>;
    using ElementList = std::vector<std::uint8_t>;

    explicit EntityLists(Structure* owner);
    EntityLists(const EntityLists&) = delete;
    EntityLists& operator=(const EntityLists&) = delete;

    // Sorts the atom pools unless the level is 1, rebuilds the lists the level asks for, sets the
    // level to 0 and listsChanged to 1. Takes the structure lock exclusively, then the structure
    // mutex, for its whole run: the caller holds neither. On structures of 65,536 entities or
    // more, the independent lists are rebuilt on worker threads; the lists are the same as a
    // rebuild on one thread would make.
    void sortPools();
    // Threads a rebuild may use (at most 16); 0, the default, means the hardware's. For
    // measurements; process-wide.
    static void setRebuildThreads(unsigned threads);

    // resortLevel := max(resortLevel, level), under the structure mutex.
    void raiseResortLevel(ResortLevel level);
    // The pending level, read under the structure mutex.
    ResortLevel pendingResortLevel() const;
    // Reads listsChanged under the structure mutex and clears it; answers the value read.
    bool takeListsChanged();
    bool listsChangedFlag() const;

    // A copy of one list made under the structure mutex, usable after it is released.
    List copyOf(const List EntityLists::*list) const;
    ElementList copyOf(const ElementList EntityLists::*list) const;

    Structure* const owner;

    // 0-15: all entities of a kind (the three atom lists in ascending id order, the others in
    // pool order).
    List allRenderables;
    List allAtoms;                 // ascending atom id
    ElementList presentElements;   // ascending
    List allAsymmetricUnitAtoms;   // ascending site id
    List allUnitCellAtoms;         // ascending site id, then symmetry operation
    List allAxes;
    List allBonds;
    List allBoxes;
    List allCameras;
    List allLabels;
    List allLights;
    List allLines;
    List allMolecules;
    List allPolyhedra;
    List allSurfaces;
    List allVectors;
    // 16-26: selectable (view order; atoms in allAtoms order).
    List selectableRenderables;
    List selectableAtoms;
    List selectableAxes;
    List selectableBonds;
    List selectableBoxes;
    List selectableLabels;
    List selectableLines;
    List selectableMolecules;
    List selectablePolyhedra;
    List selectableSurfaces;
    List selectableVectors;
    // 27-38: selected.
    List selectedRenderables;
    List selectedAtoms;
    ElementList fullySelectedElements;
    List selectedAxes;
    List selectedBonds;
    List selectedBoxes;
    List selectedLabels;
    List selectedLines;
    List selectedMolecules;
    List selectedPolyhedra;
    List selectedSurfaces;
    List selectedVectors;
    // 39-50: visible.
    List visibleRenderables;
    List visibleAtoms;
    ElementList fullyVisibleElements;
    List visibleAxes;
    List visibleBonds;
    List visibleBoxes;
    List visibleLabels;
    List visibleLines;
    List visibleMolecules;
    List visiblePolyhedra;
    List visibleSurfaces;
    List visibleVectors;

    mutable StructureMutex structureMutex;
    ResortLevel resortLevel = ResortLevel::None;
    std::uint8_t listsChanged = 1;

};
