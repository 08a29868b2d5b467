/*
 * Checks how a list hands out documents as weak pointers, numbers them, remembers a current
 * document with its active structure, and answers queries over all structures. The list owns the
 * documents added to it, so a handle expires once its document is removed and no caller holds a
 * shared pointer. The last test runs the queries on several threads under structure locks, which
 * pins down the lock order the list must keep.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "documents/DocumentList.h"
#include "scene/SceneFixture.h"

namespace {

// The document must still be alive, as the result of lock() is dereferenced unchecked. The
// returned shared pointer keeps the structure alive for the test.
std::shared_ptr<Structure> addStructure(const std::weak_ptr<Document>& document,
                                        StructureCreationFlags flags = StructureCreationFlags::NoDefaults)
{
    return document.lock()->structures->addNewStructure(flags).lock();
}

}  // namespace

TEST(DocumentList, EmptyList)
{
    DocumentList list;
    EXPECT_TRUE(list.activeStructure().expired());
    EXPECT_FALSE(list.hasStructures());
    EXPECT_TRUE(list.allStructures().empty());
    EXPECT_TRUE(list.structureEntries().empty());
    bool called = false;
    list.forEachStructure([&](std::weak_ptr<Structure>) { called = true; });
    EXPECT_FALSE(called);
}

TEST(DocumentList, IdsAreNeverReused)
{
    DocumentList list;
    const std::weak_ptr<Document> first = list.addDocument();
    const std::weak_ptr<Document> second = list.addDocument();
    EXPECT_EQ(first.lock()->id, 0);
    EXPECT_EQ(second.lock()->id, 1);
    list.remove(first);
    EXPECT_TRUE(first.expired());
    // Ids 0 and 1 were handed out, so the next is 2 although only one document is left.
    EXPECT_EQ(list.addDocument().lock()->id, 2);
    // Draws from the same id counter but gives the caller ownership.
    std::unique_ptr<Document> loaded = list.createDocument("/data/quartz.cif", 7);
    EXPECT_EQ(loaded->id, 3);
    EXPECT_EQ(loaded->fileName, "quartz.cif");
    EXPECT_EQ(loaded->pathText, "/data/quartz.cif");
    EXPECT_EQ(loaded->format, 7);
}

TEST(DocumentList, NewDocumentRecord)
{
    DocumentList list;
    const std::shared_ptr<Document> a = list.addDocument().lock();
    const std::shared_ptr<Document> b = list.addDocument().lock();
    EXPECT_NE(a->structures->uuid, b->structures->uuid);
    EXPECT_TRUE(std::regex_match(a->structures->created, std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+00:00$)")));
    EXPECT_TRUE(a->structures->lastSaved.empty());
    EXPECT_EQ(a->structures->revision, 0u);
    EXPECT_EQ(a->structures->creationRecord.owner, a->structures.get());
    EXPECT_EQ(a->format, 0);
    EXPECT_TRUE(a->path.empty());

    const std::vector<DocumentEntry> entries = list.structureEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "");
    EXPECT_FALSE(entries[0].modified);
    addStructure(a, StructureCreationFlags::None);   // a new structure is modified
    EXPECT_TRUE(list.structureEntries()[0].modified);
    EXPECT_FALSE(list.structureEntries()[1].modified);
}

TEST(DocumentList, CurrentDocumentAndActiveStructure)
{
    DocumentList list;
    const std::weak_ptr<Document> first = list.addDocument();
    const std::shared_ptr<Structure> s1 = addStructure(first);
    EXPECT_TRUE(list.setCurrent(first, s1));
    EXPECT_EQ(list.activeStructure().lock(), s1);

    // A new document does not become current.
    const std::weak_ptr<Document> second = list.addDocument();
    const std::shared_ptr<Structure> s2 = addStructure(second);
    EXPECT_EQ(list.activeStructure().lock(), s1);

    // A structure of another document: current is replaced, the answer is false.
    EXPECT_FALSE(list.setCurrent(second, s1));
    EXPECT_EQ(list.currentDocument().lock(), second.lock());
    // s1 was active before the call, yet it belongs to the first document, so it does not stay
    // active beside the second.
    EXPECT_TRUE(list.activeStructure().expired());
    // An expired document clears the current one instead of leaving the last choice in place.
    EXPECT_FALSE(list.setCurrent(std::weak_ptr<Document>{}, s1));
    EXPECT_TRUE(list.currentDocument().expired());

    EXPECT_TRUE(list.findDocumentOf(std::weak_ptr<Structure>{}).expired());
    EXPECT_EQ(list.findDocumentOf(s2).lock(), second.lock());

    const std::vector<DocumentStructureRef> all = list.allStructures();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].structure.lock(), s1);
    EXPECT_EQ(all[1].document.lock(), second.lock());
    EXPECT_TRUE(list.hasStructures());
}

TEST(DocumentList, RemovingTheCurrentDocument)
{
    DocumentList list;
    std::weak_ptr<Structure> structure;
    std::weak_ptr<Document> document = list.addDocument();
    // Held weakly, so the document stays the only owner and the expiry check at the end can
    // succeed.
    structure = addStructure(document);
    ASSERT_TRUE(list.setCurrent(document, structure));
    {
        const std::shared_ptr<Document> keep = document.lock();
        list.remove(document);
        EXPECT_EQ(list.activeStructure().lock(), structure.lock());   // current still names it
    }
    // With keep gone the document and its structure are destroyed, and the weak current reference
    // expires by itself.
    EXPECT_TRUE(list.activeStructure().expired());
    EXPECT_FALSE(list.hasStructures());
}

// forEachStructure on one thread while workers hold structure locks and ask the list and the
// structure lists about modified structures: with the callback run under the list's locks this
// inverted the lock order and deadlocked.
TEST(DocumentList, ForEachStructureWhileWorkersHoldStructureLocks)
{
    DocumentList list;
    std::vector<std::shared_ptr<Structure>> structures;
    for (int d = 0; d < 3; ++d) {
        const std::weak_ptr<Document> document = list.addDocument();
        for (int k = 0; k < 3; ++k)
            structures.push_back(addStructure(document));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> visits{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&, w] {
            // Worker w starts at w and steps by 3 over 9 structures: worker 0 locks 0, 3, 6 and
            // worker 1 locks 1, 4, 7, so no two workers lock the same structure here.
            std::size_t i = static_cast<std::size_t>(w);
            while (!stop.load()) {
                Structure& s = *structures[i % structures.size()];
                // Held exclusively through both queries below, so the order is structure lock
                // first, list locks second.
                std::unique_lock hold(s.lock);
                (void)s.document->isAnyStructureModified();
                (void)list.structureEntries();
                i += 3;
            }
        });
    }
    for (int round = 0; round < 300; ++round) {
        list.forEachStructure([&](std::weak_ptr<Structure> weak) {
            const std::shared_ptr<Structure> s = weak.lock();
            std::shared_lock hold(s->lock);
            (void)getSceneContext(*s).number;
            visits.fetch_add(1);
        });
    }
    // Must come before the joins, since the workers loop until they see it.
    stop.store(true);
    for (std::thread& t : workers)
        t.join();
    // 3 documents of 3 structures, each visited once in each of the 300 rounds: 2700.
    EXPECT_EQ(visits.load(), 300 * 9);
}
