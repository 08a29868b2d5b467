// Selection mode and filter events, the select tool's drag threshold, and the region selection
// of a render view: bounds, Shift, the surface refresh and the listeners' rectangle bookkeeping.
#include "actions/ActionsFixture.h"

#include "actions/commands/SelectionCommands.h"
#include "actions/commands/SelectionRectangleState.h"
#include "actions/events/DisplayEvents.h"
#include "actions/events/SelectionEvents.h"
#include "chemistry/BondManager.h"
#include "render/RenderView.h"
#include "render/SceneViewList.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/CameraMath.h"

namespace {

// Drives selection through the app's dispatcher or straight into selectInRectangle, then reads
// back the structure's selection, the stored rectangle and the undo-step and sort events caught by
// a recorder on the same dispatcher. One structure with one active camera serves each test, and
// pixel rectangles are measured against a view of 1000 × 1000. New entities reach the entity lists
// through sortPools, so the helpers sort before they select or read, and tests that call
// setSelected directly sort first.
struct StepRecorder
{
    std::vector<std::uint16_t> steps;
    int sorts = 0;
    void onStep(RecordUndoStepEvent& e) { steps.push_back(e.kind); }
    void onSort(SortPoolsEvent&) { ++sorts; }
};

class SelectionModeTest : public ActionsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the dispatcher, the structure and its managers hang
        // off what it creates.
        ActionsFixture::SetUp();
        app->dispatcher.sink<RecordUndoStepEvent>().connect<&StepRecorder::onStep>(recorder);
        app->dispatcher.sink<SortPoolsEvent>().connect<&StepRecorder::onSort>(recorder);
        s = addStructure();
        camera = s->viewManager.createView().entity;
        s->cameraManager.activateCamera(camera);
        // The camera's derived data is computed here, the view vector before the matrices, because
        // the region tests rely on where atoms land in the view: an atom at the origin is expected
        // at its centre.
        CameraEntity(s.get(), camera).withLockedData([](Scene::CameraData& c) {
            updateViewVector(c);
            rebuildCameraMatrices(c);
        });
    }
    void TearDown() override
    {
        // The dispatcher holds a plain pointer to the recorder, a member of this fixture, so it is
        // disconnected while both still exist. The structure is then released before the base
        // class tears down its own state.
        app->dispatcher.disconnect(&recorder);
        s.reset();
        ActionsFixture::TearDown();
    }

    entt::entity atom(double x, double y = 0.0)
    {
        return s->atomManager.createAtom(6, {x, y, 0.0}, "C", AtomKind::SceneAtom).entity;
    }
    std::vector<entt::entity> selected()
    {
        // Sorting first brings the list up to date with the latest selection changes.
        s->entityLists.sortPools();
        std::vector<entt::entity> out = s->entityLists.copyOf(&EntityLists::selectedRenderables);
        // Ascending entity order makes comparisons independent of pool order. Expected lists must
        // be ascending too, which is why tests with two entities build them with std::min and
        // std::max.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A 1000 × 1000 view; the rectangle in pixels of the view.
    bool region(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, bool shift,
                bool* refresh = nullptr)
    {
        s->entityLists.sortPools();
        // The camera is read from the fixture at each call, so a test can swap it for another
        // entity before selecting.
        RectangleSelection r{x0, y0, x1, y1, 1000, 1000, camera, shift};
        bool surfaces = false;
        // The return value says whether the rectangle was accepted, not whether it hit anything:
        // empty space still gives true.
        const bool ran = selectInRectangle(app->actionContext, s, *s, r, surfaces);
        if (refresh != nullptr)
            *refresh = surfaces;
        return ran;
    }

    StepRecorder recorder;
    std::shared_ptr<Structure> s;
    entt::entity camera = entt::null;
};

} // namespace

TEST_F(SelectionModeTest, ModeCycleRunsOffReplaceAddSubtractAndOffClears)
{
    const entt::entity a = atom(0);
    s->entityLists.sortPools();
    ASSERT_TRUE(s->selection.setSelected(a, true));
    s->selection.mode = SelectionMode::Subtract;
    // Starting from Subtract, the last mode of the cycle, one event wraps round to Off and the
    // next one leads to Replace.
    app->dispatcher.trigger(CycleSelectionModeEvent{s});
    EXPECT_EQ(s->selection.mode, SelectionMode::Off);
    EXPECT_TRUE(selected().empty()) << "switching off clears the selection";
    app->dispatcher.trigger(CycleSelectionModeEvent{s});
    EXPECT_EQ(s->selection.mode, SelectionMode::Replace);
    app->dispatcher.trigger(SetSelectionModeEvent{s, 9});
    EXPECT_EQ(s->selection.mode, SelectionMode::Replace) << "a value that is no mode changes nothing";
    app->dispatcher.trigger(SelectionModeSubtractEvent{s});
    EXPECT_EQ(s->selection.mode, SelectionMode::Subtract);
    EXPECT_TRUE(recorder.steps.empty()) << "mode changes record no step";
}

TEST_F(SelectionModeTest, FilterCycleAndWhatEachFilterKeeps)
{
    struct Case {
        SelectionFilter from;
        SelectionFilter to;
    };
    // Atoms, Bonds and NoFilter form the ring. Polyhedra lies outside it and leads back in at
    // Atoms, just as NoFilter does.
    for (const Case c : {Case{SelectionFilter::NoFilter, SelectionFilter::Atoms},
                         Case{SelectionFilter::Atoms, SelectionFilter::Bonds},
                         Case{SelectionFilter::Bonds, SelectionFilter::NoFilter},
                         Case{SelectionFilter::Polyhedra, SelectionFilter::Atoms}}) {
        s->selection.filter = c.from;
        app->dispatcher.trigger(CycleSelectionFilterEvent{s});
        EXPECT_EQ(s->selection.filter, c.to) << "from " << int(c.from);
    }

    s->selection.filter = SelectionFilter::NoFilter;
    const entt::entity a = atom(0), b = atom(1.5);
    const entt::entity ab = s->bondManager->createBond(a, b, 1, BondCreationMode::Create).entity;
    const entt::entity box = s->boxManager.createBox().entity;
    s->entityLists.sortPools();
    // All four are selected under NoFilter, so whatever is missing after the next event was
    // dropped by the filter.
    for (const entt::entity e : {a, b, ab, box})
        ASSERT_TRUE(s->selection.setSelected(e, true));
    app->dispatcher.trigger(SetSelectionFilterEvent{s, 2});
    EXPECT_EQ(selected(), (std::vector<entt::entity>{std::min(ab, box), std::max(ab, box)}))
        << "Bonds keeps the bond and the box, drops the atoms";

    // The bond and the box are still selected here, and NoFilter would have no reason to drop
    // them, so the empty result comes from the mode being Off.
    s->selection.mode = SelectionMode::Off;
    app->dispatcher.trigger(SelectionFilterNoneEvent{s});
    EXPECT_TRUE(selected().empty()) << "any filter with the mode off clears the selection";
}

TEST_F(SelectionModeTest, DragStartsBeyondFourPixels)
{
    struct Case {
        std::int32_t dx, dy;
        bool starts;
    };
    // The threshold is strict and applies to each axis alone: (4, -4) is about 5.7 pixels long and
    // still does not start a drag, while 5 pixels along one axis do, in either direction.
    for (const Case c : {Case{4, 0, false}, Case{4, -4, false}, Case{-5, 0, true}, Case{0, 5, true}}) {
        SelectionDrag drag;
        drag.press(100, 100);
        EXPECT_EQ(drag.drag(100 + c.dx, 100 + c.dy), c.starts) << c.dx << ", " << c.dy;
        // The release reports whether a drag had started and resets that state, so the result has
        // to be taken from this call rather than from started() afterwards.
        EXPECT_EQ(drag.release(), c.starts);
        EXPECT_FALSE(drag.started()) << "the release forgets the drag";
    }
    SelectionDrag drag;
    drag.press(0, 0);
    EXPECT_TRUE(drag.drag(10, 0));
    // One pixel from the press point would not start a drag by itself; the true result comes from
    // the earlier move of 10.
    EXPECT_TRUE(drag.drag(1, 0)) << "once started it stays started until the release";
}

TEST_F(SelectionModeTest, RegionBoundsAndEmptyRectangles)
{
    const entt::entity centre = atom(0);
    // The atom at the origin projects to about pixel (500, 500), inside this rectangle.
    EXPECT_TRUE(region(400, 400, 600, 600, false));
    EXPECT_EQ(selected(), std::vector<entt::entity>{centre});
    EXPECT_EQ(recorder.steps, std::vector<std::uint16_t>{4});

    // Clearing the steps makes the counts below start from zero: the full-view rectangle adds the
    // first step and the replace over empty space the second.
    recorder.steps.clear();
    s->selection.clearSelection();
    EXPECT_TRUE(region(0, 0, 1000, 1000, false)) << "edges on the view's edge (fraction 1) still select";
    EXPECT_EQ(selected(), std::vector<entt::entity>{centre});
    // Three ways to be refused: a right edge of 1001 in a view 1000 wide, a width of zero (10 to
    // 10), and a left edge of 4294967280, which is what -16 becomes as an unsigned value.
    for (const auto& r : {std::array<std::uint32_t, 4>{0, 0, 1001, 500}, std::array<std::uint32_t, 4>{10, 10, 10, 500},
                          std::array<std::uint32_t, 4>{0xfffffff0u, 0, 500, 500}})
        EXPECT_FALSE(region(r[0], r[1], r[2], r[3], false)) << r[0] << " " << r[2];
    EXPECT_EQ(recorder.steps.size(), 1u) << "refused rectangles record nothing";

    // Replace over empty space clears the selection and still records.
    s->selection.mode = SelectionMode::Replace;
    // The centre atom is still selected from the full-view rectangle, so the empty selection
    // afterwards shows that Replace removed it.
    EXPECT_TRUE(region(0, 0, 100, 100, false));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(recorder.steps.size(), 2u);

    // A camera that is gone refuses too.
    camera = atom(50);
    // The same full-view rectangle was accepted above, so the refusal is due to the camera alone,
    // which is now the entity of an atom.
    EXPECT_FALSE(region(0, 0, 1000, 1000, false));
}

TEST_F(SelectionModeTest, ShiftAddsInEveryModeAndRestoresIt)
{
    const entt::entity a = atom(0), b = atom(0.5);
    s->entityLists.sortPools();
    ASSERT_TRUE(s->selection.setSelected(a, true));
    // The first pass starts with only a selected and must add b even though the mode is Subtract.
    // The second starts with both selected and shows that Off neither removes them nor blocks the
    // call.
    for (const SelectionMode mode : {SelectionMode::Subtract, SelectionMode::Off}) {
        s->selection.mode = mode;
        EXPECT_TRUE(region(400, 400, 600, 600, true));
        EXPECT_EQ(selected(), (std::vector<entt::entity>{std::min(a, b), std::max(a, b)}));
        EXPECT_EQ(s->selection.mode, mode);
    }
    s->selection.mode = SelectionMode::Subtract;
    EXPECT_TRUE(region(400, 400, 600, 600, false));
    EXPECT_TRUE(selected().empty()) << "without Shift, Subtract takes them away";
}

TEST_F(SelectionModeTest, SurfacesAskForARefreshWhetherOrNotSelected)
{
    // Starts as true so that the false below must have been written by the call.
    bool refresh = true;
    EXPECT_TRUE(region(0, 0, 10, 10, false, &refresh));
    EXPECT_FALSE(refresh);
    s->surfaceManager.createSurface();
    // The rectangle is the same as before; the only difference is that the structure now has a
    // surface.
    EXPECT_TRUE(region(0, 0, 10, 10, false, &refresh));
    EXPECT_TRUE(refresh);
}

TEST_F(SelectionModeTest, ListenersStoreTheRectangleRelativeToTheViewAndSelectOnRelease)
{
    Tolmerand::Vulkan::SceneViewList list(&app->renderViews);
    auto view = std::make_shared<Tolmerand::Vulkan::RenderView>(&app->vulkan, 7);
    view->extent = Tolmerand::Vulkan::packExtent(1000, 1000);
    // The entry ties the view to its structure and camera. The events below carry only the view,
    // so this is the link from a view to what it shows.
    auto entry = std::make_unique<Tolmerand::Vulkan::SceneViewEntry>();
    entry->view = view;
    entry->structure = s;
    entry->camera = static_cast<std::int32_t>(entt::to_integral(camera));
    (void)Tolmerand::Vulkan::addSceneViewEntry(list, std::move(entry));
    Tolmerand::Vulkan::activatePendingEntries(list);
    // Held by reference, so the checks below see what the listeners write. The origin is the
    // view's top left corner in window pixels.
    SelectionRectangleState& state = selectionRectangleOf(view);
    state.originX = 100;
    state.originY = 50;

    const entt::entity centre = atom(0);
    s->entityLists.sortPools();
    // Dragged from bottom right to top left, in window pixels.
    app->dispatcher.trigger(SetSelectionRectangleEvent{700, 650, 500, 450, view});
    app->dispatcher.trigger(ShowSelectionRectangleEvent{view});
    EXPECT_EQ(state.shown, 1u);
    // The origin is subtracted and the corners are put in order: x 700 - 100 = 600 and 500 - 100 =
    // 400, y 650 - 50 = 600 and 450 - 50 = 400.
    EXPECT_EQ((std::array<std::uint32_t, 4>{state.minX, state.minY, state.maxX, state.maxY}),
              (std::array<std::uint32_t, 4>{400, 400, 600, 600}));
    EXPECT_EQ(state.overlayChanged, 1);
    // Hiding clears only the shown flag as far as selection is concerned: the bounds must survive
    // it, because the select event that follows works from them.
    app->dispatcher.trigger(HideSelectionRectangleEvent{view});
    app->dispatcher.trigger(SelectInRectangleEvent{view});
    EXPECT_EQ(state.shown, 0u);
    EXPECT_EQ(selected(), std::vector<entt::entity>{centre});
    EXPECT_EQ(recorder.steps, std::vector<std::uint16_t>{4});
    EXPECT_EQ(recorder.sorts, 1);

    // A rectangle dragged past the view's edges is clamped to the view and still selects.
    s->selection.clearSelection();
    // Relative to the view this is x -50 to 1800 and y -30 to 600, clamped to 0 to 1000 and 0 to
    // 600.
    app->dispatcher.trigger(SetSelectionRectangleEvent{50, 20, 1900, 650, view});
    EXPECT_EQ((std::array<std::uint32_t, 4>{state.minX, state.minY, state.maxX, state.maxY}),
              (std::array<std::uint32_t, 4>{0, 0, 1000, 600}));
    app->dispatcher.trigger(SelectInRectangleEvent{view});
    EXPECT_EQ(selected(), std::vector<entt::entity>{centre});
    EXPECT_EQ(recorder.steps.size(), 2u);

    // An empty rectangle selects nothing; the sort request follows all the same.
    s->selection.clearSelection();
    // Relative to the view, x runs from -80 to -40. Both ends clamp to 0, which leaves a width of
    // zero, so the rectangle is refused and the step count stays at 2.
    app->dispatcher.trigger(SetSelectionRectangleEvent{20, 450, 60, 650, view});   // both left of the view
    app->dispatcher.trigger(SelectInRectangleEvent{view});
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(recorder.steps.size(), 2u);
    // Three select events have been sent, one sort request for each, while only two of them
    // recorded a step.
    EXPECT_EQ(recorder.sorts, 3) << "the sort request follows also a refused rectangle";
}
