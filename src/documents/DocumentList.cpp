#include "documents/DocumentList.h"

#include <algorithm>  // std::any_of
#include <mutex>

#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

bool sameOwner(const std::weak_ptr<Structure>& a, const std::weak_ptr<Structure>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// Walks the structures of one list by index, reading the count before every index, so that a
// list that shrinks meanwhile ends the walk early.
template<typename Fn>
void walkStructures(const StructureList& list, Fn&& fn)
{
    for (std::size_t i = 0; i < list.structureCount(); ++i) {
        const std::weak_ptr<Structure> structure = list.getStructureAt(i);
        if (structure.expired())
            continue;
        if (!fn(structure))
            return;
    }
}

}  // namespace

std::unique_ptr<Document> DocumentList::createDocument(const std::filesystem::path& path, FormatId format)
{
    return ::createDocument(nextDocumentId_, path, format);
}

std::weak_ptr<Document> DocumentList::addDocument()
{
    std::unique_lock hold(lock_);
    std::unique_ptr<Document> created = ::createDocument(nextDocumentId_, {}, 0);
    if (!created)
        return {};
    std::shared_ptr<Document> document(std::move(created));
    documents_.push_back(document);
    return document;
}

std::weak_ptr<Document> DocumentList::addDocument(std::shared_ptr<Document> document)
{
    if (!document)
        return {};
    std::unique_lock hold(lock_);
    documents_.push_back(document);
    return document;
}

bool DocumentList::setCurrent(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure)
{
    std::unique_lock hold(lock_);
    current_ = document;
    const std::shared_ptr<Document> alive = document.lock();
    if (!alive)
        return false;
    return alive->structures->setActiveStructure(structure);
}

std::weak_ptr<Document> DocumentList::currentDocument()
{
    std::unique_lock hold(lock_);
    return current_;
}

std::weak_ptr<Structure> DocumentList::activeStructure()
{
    std::unique_lock hold(lock_);
    const std::shared_ptr<Document> document = current_.lock();
    if (!document)
        return {};
    return document->structures->getActiveStructure();
}

std::weak_ptr<Document> DocumentList::findDocumentOf(const std::weak_ptr<Structure>& structure)
{
    if (structure.expired())
        return {};
    std::unique_lock hold(lock_);
    for (const std::shared_ptr<Document>& document : documents_) {
        bool found = false;
        walkStructures(*document->structures, [&](const std::weak_ptr<Structure>& s) {
            found = sameOwner(s, structure);
            return !found;
        });
        if (found)
            return document;
    }
    return {};
}

void DocumentList::remove(const std::weak_ptr<Document>& document)
{
    const std::shared_ptr<Document> target = document.lock();
    if (!target)
        return;
    std::unique_lock hold(lock_);
    std::erase_if(documents_, [&](const std::shared_ptr<Document>& d) { return d == target; });
}

std::vector<DocumentStructureRef> DocumentList::allStructures()
{
    std::vector<DocumentStructureRef> result;
    std::unique_lock hold(lock_);
    for (const std::shared_ptr<Document>& document : documents_)
        walkStructures(*document->structures, [&](const std::weak_ptr<Structure>& s) {
            result.push_back({document, s});
            return true;
        });
    return result;
}

std::vector<DocumentEntry> DocumentList::structureEntries()
{
    std::vector<DocumentEntry> result;
    std::unique_lock hold(lock_);
    result.reserve(documents_.size());
    for (const std::shared_ptr<Document>& document : documents_)
        result.push_back({document->id, document->pathText, document->fileName, document, document->isModified()});
    return result;
}

bool DocumentList::hasUnsavedChanges()
{
    std::unique_lock hold(lock_);
    return std::any_of(documents_.begin(), documents_.end(),
                       [](const std::shared_ptr<Document>& document) { return document->isModified(); });
}

bool DocumentList::hasStructures()
{
    std::unique_lock hold(lock_);
    bool any = false;
    for (const std::shared_ptr<Document>& document : documents_) {
        walkStructures(*document->structures, [&](const std::weak_ptr<Structure>&) {
            any = true;
            return false;
        });
        if (any)
            return true;
    }
    return false;
}

void DocumentList::forEachStructure(const std::function<void(std::weak_ptr<Structure>)>& fn)
{
    std::vector<std::shared_ptr<Structure>> structures;
    {
        std::unique_lock hold(lock_);
        for (const std::shared_ptr<Document>& document : documents_) {
            std::lock_guard listHold(document->structures->listMutex);
            structures.insert(structures.end(), document->structures->structures.begin(),
                              document->structures->structures.end());
        }
    }
    for (std::shared_ptr<Structure>& structure : structures) {
        fn(structure);
        structure.reset();   // released right after its call, as if held only for the call
    }
}
