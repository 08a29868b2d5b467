// The structure selector's labels and entries over live documents, and activating a structure.
#include "ui/core/StructureSelector.h"

#include <gtest/gtest.h>

#include "actions/events/AppEvents.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/contexts/StructureContexts.h"

using namespace Tolmerand::UI;

namespace {

// The name is written under the structure's own lock. `hold` is declared after `s`, so the lock is
// released before that pointer goes away.
std::shared_ptr<Structure> addNamed(Document& document, const std::string& name)
{
    std::shared_ptr<Structure> s = document.structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    std::unique_lock hold(s->lock);
    getSceneContext(*s).name = name;
    return s;
}

// Reduces the entries to their label texts, in order, so that one comparison covers numbering,
// names and sequence together.
std::vector<std::string> labels(const std::vector<StructureListEntry>& entries)
{
    std::vector<std::string> out;
    for (const StructureListEntry& e : entries)
        out.push_back(e.label);
    return out;
}

// Counts the events that reach the dispatcher's sink; activation reports a missing viewport
// through them and not through its return value.
struct ShowRecorder {
    int shown = 0;
    void onShow(ShowStructureEvent&) { ++shown; }
};

}  // namespace

// A label is the document's position, a dot, the structure's position in it and the name, both
// counted from 1. An empty name shows as "Unnamed Structure".
TEST(StructureSelector, LabelsCountOnlyLiveDocumentsAndStructures)
{
    DocumentList documents;
    const std::shared_ptr<Document> first = documents.addDocument().lock();
    const std::shared_ptr<Document> second = documents.addDocument().lock();
    ASSERT_TRUE(first && second);
    const auto a = addNamed(*first, "A");
    addNamed(*first, "");
    addNamed(*second, "C");
    addNamed(*second, "D");

    const std::vector<StructureListEntry> entries = structureListEntries(documents.structureEntries(), a);
    EXPECT_EQ(labels(entries), (std::vector<std::string>{"1.1: A", "1.2: Unnamed Structure", "2.1: C", "2.2: D"}));
    EXPECT_TRUE(entries[0].isCurrent);
    EXPECT_FALSE(entries[1].isCurrent);

    // `first` still owns the document and `a` its structure, so their entries leave because of the
    // removal and not because a pointer expired. The second document moves up, and "2.1: C"
    // becomes "1.1: C".
    documents.remove(first);
    EXPECT_EQ(labels(structureListEntries(documents.structureEntries(), a)), (std::vector<std::string>{"1.1: C", "1.2: D"}));
}

TEST(StructureSelector, ActivationOpensTheViewportOrAsksForOne)
{
    DocumentList documents;
    const std::shared_ptr<Document> document = documents.addDocument().lock();
    const auto s = addNamed(*document, "S");
    entt::dispatcher dispatcher;
    std::mutex mutex;
    ShowRecorder recorder;
    dispatcher.sink<ShowStructureEvent>().connect<&ShowRecorder::onShow>(recorder);
    bool hasViewport = true;
    int opened = 0;
    // The callback answers whether a viewport for the structure exists. Flipping `hasViewport`
    // later changes its answer without building new services.
    StructureActivation services{&documents, &dispatcher, &mutex, [&](const std::weak_ptr<Structure>&) {
                                     opened += hasViewport ? 1 : 0;
                                     return hasViewport;
                                 }};
    EXPECT_TRUE(activateStructure(services, document, s, true));
    // Queued events reach their sinks only in update(), so the count is read after it; without
    // this call a count of 0 would prove nothing.
    dispatcher.update();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(recorder.shown, 0);   // the window exists: no event
    EXPECT_EQ(documents.activeStructure().lock(), s);

    hasViewport = false;
    // With the last argument false a missing viewport is no failure: the call still succeeds and
    // simply sends no event. The next call passes true and gets exactly one.
    EXPECT_TRUE(activateStructure(services, document, s, false));
    dispatcher.update();
    EXPECT_EQ(recorder.shown, 0);
    EXPECT_TRUE(activateStructure(services, document, s, true));
    dispatcher.update();
    EXPECT_EQ(recorder.shown, 1);

    // A structure that is not in the document fails.
    DocumentList others;
    // The stranger lives in another list and has no structures, so `s` cannot be found in it
    // although both pointers are valid.
    const std::shared_ptr<Document> stranger = others.addDocument().lock();
    EXPECT_FALSE(activateStructure(services, stranger, s, true));
}
