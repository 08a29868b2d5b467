// Quit, restart and the restart question, through the application's dispatcher; the windows
// opened on request (find-or-create) and the inspection targets handed to the windows.
#include "actions/ActionsFixture.h"

#include "actions/events/AppEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "ui/inspector/ImGuiLayerInspector.h"
#include "ui/tools/ImGuiLayerBVS.h"
#include "ui/tools/ImGuiLayerCShM.h"
#include "ui/tools/ImGuiLayerVSA.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

using AppEventHandlerTest = ApplicationFixture;

// Checks the flag on both sides of the delivery, and that a plain quit leaves the restart flag
// alone, since the two share the same way out.
TEST_F(AppEventHandlerTest, QuitSetsTheQuitFlagAtTheEndOfTheFrame)
{
    app->enqueue<QuitEvent>();
    EXPECT_EQ(app->vulkan.quitRequested.load(), 0) << "queued events wait for the end of the frame";
    app->deliverQueuedEvents();
    EXPECT_EQ(app->vulkan.quitRequested.load(), 1);
    EXPECT_EQ(gRestartRequested, 0);
}

TEST_F(AppEventHandlerTest, RestartKeepsTheGeometryAndQuits)
{
    // Set before the event is posted, because the restart is expected to carry the window's
    // current rectangle over into gRestartGeometry.
    app->mainWindow()->setGeometry(QRect(40, 50, 640, 480));
    app->enqueue<RestartEvent>();
    app->deliverQueuedEvents();
    app->deliverQueuedEvents();  // the quit it enqueued, should it wait for the next frame
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(gRestartGeometry, QRect(40, 50, 640, 480));
    EXPECT_EQ(app->vulkan.quitRequested.load(), 1);
}

namespace {

// Answers the next restart question with the given button once it is shown.
void answerRestartPrompt(QMessageBox::StandardButton answer)
{
    // Must be armed before the prompt appears: the box blocks in its own event loop, and the timer
    // fires inside that loop. The caller's next statement would not run until the box had been
    // answered.
    QTimer::singleShot(50, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves just the lambda, so it guards the uses of box
        // below but does not end the test.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("A restart of Quorvin is required for changes to take effect. "
                                              "Do you want to restart now?"));
        // The cast brings both sides to the same pointer type: defaultButton() returns a
        // QPushButton, button() a QAbstractButton.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
        box->button(answer)->click();
    });
}

} // namespace

// Goes through the prompt twice in one application. The No round comes first because the flags are
// still clear then; after a Yes they would stay set and hide a wrong restart.
TEST_F(AppEventHandlerTest, RestartPromptYesPostsOneRestartAndNoNothing)
{
    answerRestartPrompt(QMessageBox::No);
    app->enqueue<ShowRestartPromptEvent>();
    app->deliverQueuedEvents();
    QApplication::processEvents();  // the queued prompt runs its own loop until answered
    // Delivers whatever the answer may have posted. Without this pass the zeros below would prove
    // nothing, since a wrongly posted restart would still be waiting in the queue.
    app->deliverQueuedEvents();
    EXPECT_EQ(gRestartRequested, 0);
    EXPECT_EQ(app->vulkan.quitRequested.load(), 0);

    // Takes one step per stage: the first delivery queues the prompt, processEvents shows it and
    // clicks Yes, the next delivery handles the restart, and the last one handles the quit that
    // the restart enqueued.
    answerRestartPrompt(QMessageBox::Yes);
    app->enqueue<ShowRestartPromptEvent>();
    app->deliverQueuedEvents();
    QApplication::processEvents();
    app->deliverQueuedEvents();
    app->deliverQueuedEvents();
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(app->vulkan.quitRequested.load(), 1);
}

using AppWindowEventsTest = ActionsFixture;

TEST_F(AppWindowEventsTest, AWindowOpenedTwiceIsBroughtForwardNotMadeAgain)
{
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing; it
        // lets one loop post events of different types.
        void (*post)(Application&);
        WindowKind kind;
        std::int32_t drawOrder;
    };
    const Case cases[] = {
        {[](Application& a) { a.enqueue<ShowSettingsEvent>(); }, WindowKind::Settings, 222},
        {[](Application& a) { a.enqueue<ShowExitDialogEvent>(); }, WindowKind::ExitConfirmation, 99},
        {[](Application& a) { a.enqueue<ShowAboutEvent>(); }, WindowKind::About, 100},
    };
    // Covers both ways of asking again: once after the window was listed in an earlier frame, and
    // twice within the same frame. Nine posts in total must leave three windows.
    for (const Case& c : cases) {
        c.post(*app);
        frame();
        c.post(*app);
        c.post(*app);
        frame();
    }
    const std::vector<WindowRequest> windows = services.windows();
    ASSERT_EQ(windows.size(), 3u) << "one window per kind";
    // Windows are compared by position, so this also relies on the list keeping the order in which
    // the kinds were first asked for.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(windows[i].kind, cases[i].kind);
        EXPECT_EQ(windows[i].drawOrder, cases[i].drawOrder) << static_cast<int>(cases[i].kind);
        EXPECT_TRUE(windows[i].openRequested) << static_cast<int>(cases[i].kind);
    }
}

TEST_F(AppWindowEventsTest, PlainWindowRequestsStayOnePerRequest)
{
    // Per-structure windows (the reset question, the save question) are not find-or-create.
    const std::shared_ptr<Structure> s = addStructure();
    // Two equal requests for the same structure go straight to addWindow, so they are not merged,
    // and openRequested stays false because nothing asks for the window to be brought forward.
    services.addWindow(WindowRequest{WindowKind::ResetStructure, 101, s, {}});
    services.addWindow(WindowRequest{WindowKind::ResetStructure, 101, s, {}});
    ASSERT_EQ(services.windows().size(), 2u);
    EXPECT_FALSE(services.windows()[0].openRequested);
}

namespace {

using namespace Tolmerand::UI;

// The value expected in an atom field once it has been reset or the target names no atom.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// A mark for fields an event should leave alone. It works as long as no test targets an entity
// with this index.
constexpr std::uint32_t kUntouched = 12345;

// One window of each inspected kind in the application's window list, with marks that show
// whether an event reached it.
struct InspectedWindows
{
    ImGuiLayerInspector* inspector;
    ImGuiLayerBVS* bvs;
    ImGuiLayerCShM* cshm;
    ImGuiLayerVSA* vsa;

    // The Application lists one of each at start-up (among the pending windows until the first
    // window pass).
    explicit InspectedWindows(ImGuiLayerStack& list)
        : inspector(ImGuiLayerInspector::firstIn(list))   // the Application always lists one
        , bvs(ImGuiLayerBVS::firstIn(list))
        , cshm(ImGuiLayerCShM::firstIn(list))
        , vsa(ImGuiLayerVSA::firstIn(list))
    {
        // ASSERT macros return from the function and cannot be used in a constructor. A missing
        // window is therefore reported here, and the test has to stop itself through complete()
        // before it calls mark().
        EXPECT_NE(inspector, nullptr);
        EXPECT_NE(bvs, nullptr);
        EXPECT_NE(cshm, nullptr);
        EXPECT_NE(vsa, nullptr);
    }
    bool complete() const { return inspector != nullptr && bvs != nullptr && cshm != nullptr && vsa != nullptr; }

    // Fills the fields with values that a reset would visibly change, such as a non-empty list, a
    // state of 3 or a computed atom of 7. It has to run before each event, or the traces of the
    // previous one would be taken for the current one's.
    void mark()
    {
        inspector->target.index = kUntouched;
        inspector->needsRefresh = false;
        bvs->atom = entt::entity{kUntouched};
        bvs->bondIds = {entt::entity{1}};
        bvs->cachedOxidationState = 3;
        cshm->environment.atom = entt::entity{kUntouched};
        cshm->environment.computedAtom = entt::entity{7};
        cshm->environment.donorBonds = {entt::entity{1}, entt::entity{2}};
        cshm->environment.coordinationNumber = 2;
        cshm->atomLabel = "C1";
        vsa->vsa.atom = entt::entity{kUntouched};
        vsa->vsa.computedAtom = entt::entity{7};
        vsa->vsa.neighbourAtoms = {entt::entity{1}};
        vsa->atomLabel = "C1";
    }
};

} // namespace

TEST_F(AppWindowEventsTest, EachInspectionEventRetargetsItsWindows)
{
    const std::shared_ptr<Structure> s = addStructure();
    const entt::entity atom = s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
    const std::uint32_t index = entt::to_integral(atom);
    InspectedWindows windows(app->userInterface.layers);
    ASSERT_TRUE(windows.complete());

    struct Case {
        const char* name;
        // Lets a case choose its own route: InspectEntity is triggered and handled at once, while
        // the other four wait in the queue until frame() is called.
        void (*post)(Application&, InspectTarget);
        // The windows this event should retarget. A false entry is checked too: that window must
        // still carry its marks.
        bool inspector, bvs, cshm, vsa;
    };
    const Case cases[] = {
        {"InspectEntity", [](Application& a, InspectTarget t) { a.dispatcher.trigger(InspectEntityEvent{t}); }, true, true, true, true},
        {"SetInspectorEntity", [](Application& a, InspectTarget t) { a.enqueue<SetInspectorEntityEvent>(SetInspectorEntityEvent{t}); }, true, false, false, false},
        {"BvsAtomUpdate", [](Application& a, InspectTarget t) { a.enqueue<BvsAtomUpdateEvent>(BvsAtomUpdateEvent{t}); }, false, true, false, false},
        {"CshmAtomUpdate", [](Application& a, InspectTarget t) { a.enqueue<CshmAtomUpdateEvent>(CshmAtomUpdateEvent{t}); }, false, false, true, false},
        {"VsaAtomUpdate", [](Application& a, InspectTarget t) { a.enqueue<VsaAtomUpdateEvent>(VsaAtomUpdateEvent{t}); }, false, false, false, true},
    };
    for (const Case& c : cases) {
        windows.mark();
        {
            std::unique_lock hold(s->lock);
            // Cleared for each case, so an atom left by the previous event cannot satisfy the
            // check that this event made it current. The scope gives the lock back before the
            // event is posted, so it cannot block a handler on the same thread.
            getSceneContext(*s).currentEntity = entt::null;
        }
        c.post(*app, InspectTarget{s, index});
        frame();
        // Expected for all five events, including those that reach a single window.
        EXPECT_EQ(getSceneContext(*s).currentEntity, atom) << c.name;

        EXPECT_EQ(windows.inspector->target.index, c.inspector ? index : kUntouched) << c.name;
        EXPECT_EQ(windows.inspector->needsRefresh, c.inspector) << c.name;
        // Checked just for targeted cases, because mark() does not touch the structure pointer,
        // which may still be the one from an earlier case.
        if (c.inspector) {
            EXPECT_EQ(windows.inspector->target.structure.lock(), s) << c.name;
        }

        EXPECT_EQ(entt::to_integral(windows.bvs->atom), c.bvs ? index : kUntouched) << c.name;
        // Comparing with the flag tests both directions in one line: the list is emptied when the
        // window is targeted and keeps its one marked bond when it is not.
        EXPECT_EQ(windows.bvs->bondIds.empty(), c.bvs) << c.name;
        EXPECT_EQ(windows.bvs->cachedOxidationState == 0, c.bvs) << c.name;

        EXPECT_EQ(entt::to_integral(windows.cshm->environment.atom), c.cshm ? index : kUntouched) << c.name;
        // The atom takes the new index while computedAtom goes back to none, so results held for
        // the old atom cannot pass for those of the new one.
        EXPECT_EQ(entt::to_integral(windows.cshm->environment.computedAtom), c.cshm ? kNone : 7u) << c.name;
        EXPECT_EQ(windows.cshm->environment.donorBonds.empty() && windows.cshm->environment.coordinationNumber == 0, c.cshm)
            << c.name;
        // The label falls back to the placeholder even though an atom has just been set; the event
        // does not fill in the new atom's name.
        EXPECT_EQ(windows.cshm->atomLabel, c.cshm ? "(No atom selected)" : "C1") << c.name;

        EXPECT_EQ(entt::to_integral(windows.vsa->vsa.atom), c.vsa ? index : kUntouched) << c.name;
        EXPECT_EQ(entt::to_integral(windows.vsa->vsa.computedAtom), c.vsa ? kNone : 7u) << c.name;
        EXPECT_EQ(windows.vsa->vsa.neighbourAtoms.empty(), c.vsa) << c.name;
        EXPECT_EQ(windows.vsa->atomLabel, c.vsa ? "(No atom selected)" : "C1") << c.name;
    }
}

// Covers two targets that have no atom to make current: one of another kind, and one whose
// structure is gone. Both events are triggered, so the results can be read without a frame.
TEST_F(AppWindowEventsTest, UnitCellTargetsAndClosedStructuresStillRetarget)
{
    const std::shared_ptr<Structure> s = addStructure();
    const entt::entity atom = s->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
    InspectedWindows windows(app->userInterface.layers);
    ASSERT_TRUE(windows.complete());

    // A unit-cell target (kind 2) names no atom.
    windows.mark();
    {
        std::unique_lock hold(s->lock);
        // Starts from a real atom, so the null expected below has to come from the event.
        getSceneContext(*s).currentEntity = atom;
    }
    app->dispatcher.trigger(InspectEntityEvent{InspectTarget{s, entt::to_integral(atom), InspectKind::UnitCell}});
    EXPECT_EQ(getSceneContext(*s).currentEntity, entt::null);
    EXPECT_EQ(windows.inspector->target.kind, InspectKind::UnitCell);
    EXPECT_EQ(windows.inspector->target.index, entt::to_integral(atom)) << "the Inspector keeps the target as given";
    // The index passed in belongs to a real atom, so finding none here shows that the kind is
    // looked at before the index is used.
    for (const entt::entity a : {windows.bvs->atom, windows.cshm->environment.atom, windows.vsa->vsa.atom})
        EXPECT_EQ(entt::to_integral(a), kNone);
    EXPECT_EQ(windows.cshm->atomLabel, "(No atom selected)");
    EXPECT_EQ(windows.vsa->atomLabel, "(No atom selected)");

    // A structure closed since the event was posted: the windows are still retargeted (their
    // pointer is then expired); only the current entity has nowhere to go.
    std::weak_ptr<Structure> closed;
    windows.mark();
    // The kind is left at its default, so 3 is taken as an atom index and reaches the windows
    // without a structure to look it up in.
    app->dispatcher.trigger(InspectEntityEvent{InspectTarget{closed, 3}});
    EXPECT_EQ(windows.inspector->target.index, 3u);
    EXPECT_TRUE(windows.inspector->target.structure.expired());
    EXPECT_EQ(entt::to_integral(windows.cshm->environment.atom), 3u);
    EXPECT_EQ(entt::to_integral(windows.vsa->vsa.atom), 3u);
}

namespace {

// Stands in as the listener for the create event and counts the requests that reach it.
struct DesktopEntryRequests
{
    int count = 0;
    void onCreate(CreateDesktopEntryEvent&) { ++count; }
};

} // namespace

TEST_F(AppEventHandlerTest, DesktopEntryQuestionRunsAfterTheFrameAndOkAsksForTheEntry)
{
    // Counted instead of installed: the test must not write the user's menu entries.
    app->dispatcher.sink<CreateDesktopEntryEvent>().disconnect(&app->appEvents);
    // Connected after the application's own handler has been removed from this event, so a request
    // ends in the counter and nowhere else.
    DesktopEntryRequests requests;
    app->dispatcher.sink<CreateDesktopEntryEvent>().connect<&DesktopEntryRequests::onCreate>(requests);
    struct Case {
        QMessageBox::StandardButton answer;
        std::uint8_t welcome;   // the first-start form greets before it asks
        int requested;
    };
    // Cancel must ask for nothing, and Ok must ask once with or without the greeting.
    for (const Case c : {Case{QMessageBox::Cancel, 1, 0}, Case{QMessageBox::Ok, 1, 1}, Case{QMessageBox::Ok, 0, 1}}) {
        // Armed before the question is queued, because the click has to come from inside the box's
        // own loop. The case is captured by value, so the lambda does not depend on the loop
        // variable.
        QTimer::singleShot(50, [c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Create Desktop Entry"));
            EXPECT_EQ(box->text().startsWith(QStringLiteral("Welcome to Quorvin!")), c.welcome != 0) << box->text().toStdString();
            EXPECT_TRUE(box->text().contains(QStringLiteral("You can create a desktop entry")));
            box->button(c.answer)->click();
        });
        // Reset for each case, so the expected number is per question and not a running total.
        requests.count = 0;
        app->enqueue<ShowDesktopEntryPromptEvent>(ShowDesktopEntryPromptEvent{c.welcome});
        app->deliverQueuedEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box inside the delivery";
        QApplication::processEvents();   // the queued question runs its own loop until answered
        // Clicking Ok posts the create event rather than calling the handler, so a second delivery
        // is needed before the counter can see it.
        app->deliverQueuedEvents();
        EXPECT_EQ(requests.count, c.requested) << c.answer;
    }
}
