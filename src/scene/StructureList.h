// StructureList: the structures of one document in their order, the document's active
// structure, the creation record through which every structure of the document is created and
// numbered, and the document's identity texts and service entries.
//
// Every operation takes the list mutex for its whole run and never the lock of a structure, so
// they may be called while holding one. Lock order: the document list's lock, then the list
// mutex. The creation mutex and the locks of a structure under construction are taken with no
// list mutex held (addNewStructure builds the structure first, then appends it).
#pragma once

#include <cstddef>                        // indices
#include <cstdint>                        // counters
#include <memory>                         // std::shared_ptr, std::weak_ptr
#include <mutex>                          // the list and creation mutexes
#include <string>                         // identity texts
#include <vector>                         // the structures

#include "scene/StructureCreationFlags.h"  // StructureCreationFlags
#include "settings/DocumentServices.h"    // DocumentServices

class Structure;
class StructureList;

struct StructureCreationRecord {
    explicit StructureCreationRecord(StructureList* owner) : owner(owner) {}
    StructureCreationRecord(const StructureCreationRecord&) = delete;
    StructureCreationRecord& operator=(const StructureCreationRecord&) = delete;

    StructureList* const owner;          // handed to every structure created through the record
    std::mutex creationMutex;            // held by createStructure for one whole construction
    std::uint64_t structureCounter = 0;  // the number of the last structure created; never decreased
};

class StructureList {
public:
    StructureList();
    StructureList(const StructureList&) = delete;
    StructureList& operator=(const StructureList&) = delete;
    ~StructureList();

    // Creates an empty structure with the document's creation record, an empty name and the
    // flags, then appends it and answers it; empty when it could not be allocated. Structures
    // added by two threads at once may be appended in the other order than they were numbered.
    std::weak_ptr<Structure> addNewStructure(StructureCreationFlags flags);
    // Appends a structure built elsewhere (by a reader through creationRecord); ignores null.
    void appendStructure(std::shared_ptr<Structure> structure);
    // Takes the structure out of the list (the later ones move up) and hands back its owning
    // pointer; empty when expired or not in the list. The active structure is not changed.
    std::shared_ptr<Structure> removeStructure(const std::weak_ptr<Structure>& structure);
    // Makes the structure active when the list holds it (same owner); false otherwise.
    bool setActiveStructure(const std::weak_ptr<Structure>& structure);
    std::weak_ptr<Structure> getActiveStructure() const;
    // Empty when the index is not below the number of structures.
    std::weak_ptr<Structure> getStructureAt(std::size_t index) const;
    std::size_t structureCount() const;
    // Whether any structure's Scene::SceneContext has its modified flag set; stops at the first.
    bool isAnyStructureModified() const;

    mutable std::mutex listMutex;             // guards structures, active and activeIndex
    StructureCreationRecord creationRecord;
    std::vector<std::shared_ptr<Structure>> structures;
    std::weak_ptr<Structure> active;
    std::uint64_t activeIndex = 0;            // among the structures of one import, the one to activate

    std::string uuid;                         // version-4 UUID made at creation
    std::string created;                      // UTC creation time
    std::string lastSaved;                    // written by the document reader and writer
    std::uint64_t revision = 0;
    StructureCreationFlags structureFlags = StructureCreationFlags::None;   // for every structure added here
    DocumentServices services;
};
