#include "documents/Document.h"

#include <new>

#include "io/document/DocumentReaders.h"  // writeDocumentHeader
#include "scene/StructureList.h"
#include "scene/TimeStamp.h"
#include "scene/Uuid.h"
#include "settings/DocumentServices.h"

bool Document::isModified() const
{
    if (modified.load(std::memory_order_relaxed))
        return true;
    return structures && structures->isAnyStructureModified();
}

std::unique_ptr<Document> createDocument(std::atomic<std::int32_t>& nextDocumentId, const std::filesystem::path& path,
                                         FormatId format)
{
    std::unique_ptr<Document> document(new (std::nothrow) Document);
    if (!document)
        return nullptr;
    document->id = nextDocumentId.fetch_add(1);
    document->format = format;
    document->path = path;
    document->pathText = path.native();
    document->fileName = path.filename().string();

    StructureList* list = new (std::nothrow) StructureList;
    if (list == nullptr)
        return nullptr;
    document->structures.reset(list);
    list->uuid = makeUuid();
    list->created = currentUtcTimeStamp();
    list->services = defaultDocumentServices();
    list->services.writeDocumentHeader = &writeDocumentHeader;  // the settings layer cannot name the document writer
    return document;
}

std::weak_ptr<Structure> addNewStructure(Document& document)
{
    if (!document.structures)
        return {};
    std::weak_ptr<Structure> structure = document.structures->addNewStructure(StructureCreationFlags::None);
    if (!structure.expired())
        document.modified = true;
    return structure;
}
