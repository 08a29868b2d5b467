// The view reset: its camera steps, its text and the initial camera.
#include "actions/ActionsFixture.h"

#include "actions/events/UndoEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "history/UndoHistory.h"

using ViewEventHandlerTest = ActionsFixture;

TEST_F(ViewEventHandlerTest, ResetViewRecordsOneCameraStepAndCanStoreTheInitialCamera)
{
    const std::shared_ptr<Document> document = context->documents.addDocument().lock();
    const std::shared_ptr<Structure> s = document->structures->addNewStructure(StructureCreationFlags::NoDefaultLights).lock();
    services.openSceneView(document, s);
    ASSERT_NE(getActiveCamera(*s), entt::null);
    s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom);
    s->atomManager.createAtom(6, {1.5, 0, 0}, "C2", AtomKind::SceneAtom);
    s->entityLists.sortPools();

    // The viewport's first fit: no text, the modified flag cleared, the initial camera stored.
    setStructureModified(*s, true);
    app->dispatcher.trigger(ResetViewEvent{.structure = s, .clearModified = 1, .storeAsInitial = 1});
    EXPECT_FALSE(isStructureModified(*s));
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::Cameras);
    EXPECT_EQ(s->undoHistory->initialCamera.kind, SnapshotKind::Cameras);
    EXPECT_TRUE(services.viewOf(s).message.empty());

    // The menu's reset: one camera step, taken after the fit.
    app->dispatcher.trigger(ResetViewEvent{.structure = s, .notify = 1});
    ASSERT_EQ(s->undoHistory->steps.size(), 2u);
    EXPECT_EQ(s->undoHistory->steps[1].kind, SnapshotKind::Cameras);
    EXPECT_EQ(services.viewOf(s).message, "Reset View");
    EXPECT_TRUE(isStructureModified(*s));
}
