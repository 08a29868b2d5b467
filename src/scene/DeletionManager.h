// Deferred deletion: deleting marks entities, their children and the bonds of deleted atoms
// with Scene::DeletedComponent; marked entities stay valid until purgeDeletedEntities destroys
// them. Lock order: deletion mutex, structure lock, then (after release) the structure mutex.
#pragma once

#include <mutex>          // the deletion mutex
#include <vector>         // entity lists

#include "scene/StructureCommand.h"     // StructureCommand
#include "ecs/Entity.h"   // entt::entity

class Structure;

class DeletionManager {
public:
    explicit DeletionManager(Structure* owner) : owner(owner) {}
    DeletionManager(const DeletionManager&) = delete;
    DeletionManager& operator=(const DeletionManager&) = delete;

    // Marks the live, not yet marked entities of the list, then (in at most 9 passes) their
    // children and the bonds of marked atoms, and unlinks marked entities from surviving parents.
    // True when anything was marked. The caller holds the deletion mutex and not the structure
    // lock, which this takes exclusively.
    bool deleteEntityTree(const std::vector<entt::entity>& entities);
    // deleteEntityTree under the deletion mutex.
    bool deleteEntitiesLocked(const std::vector<entt::entity>& entities);
    bool deleteEntityLocked(entt::entity entity);
    // Destroys every marked entity with all its components; the ids are released with a raised
    // version. True when at least one was destroyed; then the structure is marked modified and
    // the ResortLevel raised to ResortPools. The caller holds no lock of the structure.
    bool purgeDeletedEntities();

    Structure* const owner;
    std::mutex deletionMutex;
};

// Deletes and purges every asymmetric-unit atom with what depends on it.
void removeAsymmetricUnitAtoms(Structure& structure);
// Deletes and purges every unit-cell atom with what depends on it, then empties the periodic
// connectivity table (also when there were no unit-cell atoms).
void removeUnitCellAtoms(Structure& structure);

// removeAsymmetricUnitAtoms; always true.
class RemoveAsymmetricUnitAtomsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};

// removeUnitCellAtoms; always true.
class RemoveUnitCellAtomsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};
