// Structure: one open crystal or molecular structure. One registry holds every object as an
// entity with Scene components and the context records that describe the structure as a whole;
// the structure lock makes it safe to share between the GUI thread, file loaders and the
// renderer's tasks; a fixed set of members keeps per-structure state of other subsystems. The
// members whose types belong to the layers above (bond manager, molecule list, undo history)
// are UpperLayerMembers: owned the same, made on first use and reached with ->.
//
// Lock order within a structure: the undo-history mutexes and the deletion mutex, then the
// structure lock (shared for queries, exclusive for changes; not recursive), then the structure
// mutex of the entity lists (innermost, held briefly). The members with mutexes of their own
// (bond-angle job, periodic connectivity, molecule list, cell-tuple index, metadata map) guard
// only their own data. Operations that take the structure lock themselves (the kind tests, the
// flag operations, createEntity, isValidEntity, ...) must not be called with it held; misuse
// ends the program with a message instead of deadlocking.
// Layering: scene/ may use settings/ and kernel/crystal/ and what those use (src/Layers.txt).
#pragma once

#include <array>                            // line end points
#include <cstdint>                          // flags
#include <mutex>                            // std::unique_lock
#include <shared_mutex>                     // std::shared_lock
#include <string>                           // label fonts
#include <string_view>                      // names
#include <utility>                          // std::pair

#include "ecs/Registry.h"                   // entt::registry
#include "scene/DeletionManager.h"          // DeletionManager
#include "scene/EntityFactory.h"            // EntityFactory
#include "scene/EntityLists.h"              // EntityLists
#include "scene/SelectionState.h"           // SelectionState
#include "scene/StructureCreationFlags.h"   // StructureCreationFlags
#include "scene/StructureLock.h"            // StructureLock
#include "scene/UpperLayerMember.h"         // UpperLayerMember
#include "scene/atoms/AtomKind.h"           // AtomKind
#include "scene/atoms/AtomManager.h"        // AtomManager
#include "scene/axes/AxesManager.h"         // AxesManager
#include "scene/boxes/BoxManager.h"         // BoxManager
#include "scene/camera/CameraManager.h"     // CameraManager
#include "scene/camera/ViewManager.h"       // ViewManager
#include "scene/labels/LabelManager.h"      // LabelManager
#include "scene/lights/LightManager.h"      // LightManager
#include "scene/lines/LineManager.h"        // LineManager
#include "scene/polyhedra/PolyhedronManager.h"  // PolyhedronManager
#include "scene/surfaces/SurfaceManager.h"  // SurfaceManager
#include "scene/tables/BondAngleJob.h"      // BondAngleJob
#include "scene/tables/CellTupleIndex.h"    // CellTupleIndex
#include "scene/tables/PeriodicConnectivity.h"  // PeriodicConnectivity
#include "scene/vectors/VectorManager.h"    // VectorManager

// Members of types from the layers above, reached through UpperLayerMember: include the type's
// own header where the member is used.
class BondManager;     // chemistry/BondManager.h
class MoleculeList;    // chemistry/MoleculeList.h
class UndoHistory;     // history/UndoHistory.h

class StructureList;
struct StructureCreationRecord;

class Structure {
public:
    virtual ~Structure();
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;

    // EntityFactory::createEntity and EntityFactory::isValidEntity.
    entt::entity createEntity() { return entityFactory.createEntity(); }
    bool isValidEntity(entt::entity entity) const { return entityFactory.isValidEntity(entity); }

    // Under one shared hold: the entity carries any of the three atom kind components.
    bool isAnyAtom(entt::entity entity) const;
    // Adds the flag components of the kind; the caller holds the structure lock exclusively.
    void addAtomKindFlags(AtomKind kind, entt::entity entity);
    // The same for `count` fresh entities (none carries a flag yet), each flag storage filled in
    // one bulk step on up to `threads` threads: the result of addAtomKindFlags per entity in order.
    void addAtomKindFlags(AtomKind kind, const entt::entity* entities, std::size_t count, unsigned threads);

    // False for the null entity; otherwise valid (shared lock) and carrying Kind (shared lock
    // again): the kind test of every kind manager.
    template<typename Kind>
    bool isEntityOfKind(entt::entity entity) const
    {
        if (entity == entt::null || !isValidEntity(entity))
            return false;
        std::shared_lock hold(lock);
        return registry.all_of<Kind>(entity);
    }

    // The entity carries a polyhedron hull whose last build succeeded. No lock: the caller
    // holds the structure lock.
    static bool hasValidHull(const entt::registry& registry, entt::entity entity);
    // A line's start and end as floats; zeros for an entity without line data. No lock.
    std::pair<std::array<float, 3>, std::array<float, 3>> getLineEndpointsF(entt::entity line) const;
    // Label fields by entity (the label's own rules; LabelEntity.cpp). No lock: the caller holds
    // the structure lock. setLabelOffset removes the offset below a squared length of 1e-8.
    void setLabelFont(entt::entity label, std::string font);
    void setLabelText(entt::entity label, const char* text, std::size_t count);
    std::array<float, 3> getLabelPositionF(entt::entity label) const;
    void setLabelOffset(entt::entity label, float x, float y, float z);

    mutable StructureLock lock;
    StructureList* const document;   // the document's record; null for a structure made without one
    entt::registry registry;
    UpperLayerMember<UndoHistory> undoHistory;
    BondAngleJob bondAngleJob;
    PeriodicConnectivity periodicConnectivity;
    UpperLayerMember<MoleculeList> moleculeList;
    CellTupleIndex cellTupleIndex;
    EntityFactory entityFactory;
    EntityLists entityLists;
    AtomManager atomManager;
    AxesManager axesManager;
    UpperLayerMember<BondManager> bondManager;
    BoxManager boxManager;
    CameraManager cameraManager;
    ViewManager viewManager;
    LabelManager labelManager;
    LightManager lightManager;
    LineManager lineManager;
    PolyhedronManager polyhedronManager;
    SurfaceManager surfaceManager;
    VectorManager vectorManager;
    DeletionManager deletion;
    SelectionState selection;

private:
    explicit Structure(StructureList* document);
    friend Structure* createStructure(StructureCreationRecord& record, std::string_view name,
                                      StructureCreationFlags flags);
};

// Builds a complete structure under the creation record's mutex: storages, context records, the
// default view (unless NoDefaultView) and lights (unless NoDefaultLights), the lists, number,
// name, creation time, background and bond settings. Returns an owning pointer (delete through
// the virtual destructor), or null when it could not be allocated (nothing changes then, not even
// the counter).
Structure* createStructure(StructureCreationRecord& record, std::string_view name, StructureCreationFlags flags);

template<typename Fn>
bool CameraEntity::withLockedData(Fn&& fn) const
{
    if (isNull())
        return false;
    std::shared_lock hold(structure->lock);
    Scene::CameraData* record = structure->registry.try_get<Scene::CameraData>(entity);
    if (record == nullptr)
        return false;
    std::lock_guard guard(record->mutex.get());
    fn(*record);
    return true;
}
