// Duplicating and removing structures, and the render views' time marks.
#include "actions/ActionsFixture.h"

#include "actions/events/DocumentEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "history/UndoHistory.h"

using IoEventHandlerTest = ActionsFixture;

TEST_F(IoEventHandlerTest, ADuplicateJoinsTheSameDocumentWithItsOwnInitialStep)
{
    std::shared_ptr<Document> document;
    const std::shared_ptr<Structure> s = addStructure(&document);
    s->atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom);
    s->atomManager.createAtom(1, {0.96, 0, 0}, "H1", AtomKind::SceneAtom);
    s->entityLists.sortPools();

    app->enqueue<DuplicateStructureEvent>(DuplicateStructureEvent{s});
    app->deliverQueuedEvents();
    ASSERT_EQ(document->structures->structureCount(), 2u);
    const std::shared_ptr<Structure> copy = document->structures->getStructureAt(1).lock();
    // The entity lists are sorted before they are copied out, here as for the source above, so
    // that the count covers both atoms.
    copy->entityLists.sortPools();
    EXPECT_EQ(copy->entityLists.copyOf(&EntityLists::allAtoms).size(), 2u);
    {
        std::shared_lock hold(copy->lock);
        EXPECT_EQ(getSceneContext(*copy).name, "Structure 2");
    }
    // The copy starts a history of its own: a single step with current at 0, the mark of an
    // initial state.
    EXPECT_EQ(copy->undoHistory->steps.size(), 1u);
    EXPECT_EQ(copy->undoHistory->current, 0);
    EXPECT_FALSE(copy->undoHistory->initial.data.empty());
    EXPECT_TRUE(services.hasRenderView(copy));
    EXPECT_TRUE(context->documents.activeStructure().expired()) << "not activated";
}

TEST_F(IoEventHandlerTest, RemovingFreesTheViewAtOnceAndKeepsTheDocument)
{
    std::shared_ptr<Document> document;
    // Held weakly on purpose. The pointer returned by addStructure ends with this statement, so s
    // expires as soon as the removal lets go, and a reference kept by the render view or elsewhere
    // would show up in the check below.
    std::weak_ptr<Structure> s = addStructure(&document);
    app->enqueue<RemoveStructureEvent>(RemoveStructureEvent{s});
    app->deliverQueuedEvents();
    EXPECT_TRUE(s.expired());
    EXPECT_FALSE(services.hasRenderView(s));
    EXPECT_EQ(document->structures->structureCount(), 0u);
    // The document stays listed although it now holds no structure.
    EXPECT_EQ(context->documents.structureEntries().size(), 1u);
}
