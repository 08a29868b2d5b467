#include "scene/StructureList.h"

#include <new>

#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

StructureList::StructureList() : creationRecord(this) {}

StructureList::~StructureList() = default;

std::weak_ptr<Structure> StructureList::addNewStructure(StructureCreationFlags flags)
{
    // Built before the list mutex is taken. Building takes the new structure's locks; doing that
    // under the list mutex would order the list mutex before a structure lock, while threads that
    // hold a structure lock ask this list (isAnyStructureModified), which is the reverse order.
    Structure* created = createStructure(creationRecord, {}, flags);
    if (created == nullptr)
        return {};
    std::shared_ptr<Structure> owner(created);
    std::lock_guard lock(listMutex);
    structures.push_back(owner);
    return owner;
}

void StructureList::appendStructure(std::shared_ptr<Structure> structure)
{
    if (!structure)
        return;
    std::lock_guard lock(listMutex);
    structures.push_back(std::move(structure));
}

std::shared_ptr<Structure> StructureList::removeStructure(const std::weak_ptr<Structure>& structure)
{
    const std::shared_ptr<Structure> target = structure.lock();
    if (!target)
        return {};
    std::lock_guard lock(listMutex);
    for (auto it = structures.begin(); it != structures.end(); ++it) {
        if (it->get() == target.get()) {
            std::shared_ptr<Structure> removed = std::move(*it);
            structures.erase(it);
            return removed;
        }
    }
    return {};
}

namespace {

// Same control block: neither owner-before the other.
bool sharesOwner(const std::shared_ptr<Structure>& a, const std::weak_ptr<Structure>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

bool StructureList::setActiveStructure(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(listMutex);
    for (const std::shared_ptr<Structure>& element : structures) {
        if (sharesOwner(element, structure)) {
            active = structure;
            return true;
        }
    }
    return false;
}

std::weak_ptr<Structure> StructureList::getActiveStructure() const
{
    std::lock_guard lock(listMutex);
    return active;
}

std::weak_ptr<Structure> StructureList::getStructureAt(std::size_t index) const
{
    std::lock_guard lock(listMutex);
    if (index >= structures.size())
        return {};
    return structures[index];
}

std::size_t StructureList::structureCount() const
{
    std::lock_guard lock(listMutex);
    return structures.size();
}

bool StructureList::isAnyStructureModified() const
{
    std::lock_guard lock(listMutex);
    for (const std::shared_ptr<Structure>& structure : structures) {
        // Atomic read: the flag is written without the structure lock, whose holder may be
        // waiting for this list right now.
        if (isStructureModified(*structure))
            return true;
    }
    return false;
}
