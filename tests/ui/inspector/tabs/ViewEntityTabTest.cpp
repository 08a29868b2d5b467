// The view tab: the aspect texts and the ratio rule (limited before the viewport follows), the
// field of view as the stored full angle, the view moved and its Undo moving it back whole, the
// outline width's limits, and the rows' commits in the frame loop.
#include "ui/inspector/tabs/ViewEntityTab.h"

#include <cmath>

#include "TabHost.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/ViewManager.h"
#include "scene/contexts/SceneContext.h"
#include "ui/properties/TypedPropertyRow.h"

namespace {

using namespace Tolmerand::UI;

// Checks the view tab and the functions behind its rows on a structure with a single view, created
// in SetUp. Tests change the camera either directly through those functions or through the tab's
// rows, whose snapshots and commits happen as drawTab runs frames. They then read the stored
// camera record back with field and vec, which copy values out while the record is locked. Several
// tests build on the value left by the step before, so the order of statements matters.
class ViewTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
        camera = structure->viewManager.createView().entity;
        CameraEntity(structure.get(), camera).refresh();
        requestPoolResort(*structure);
    }
    // T stands only in the return type and cannot be deduced, so callers name it, as in
    // field<float>. The record is reached only inside the callback, and the result is copied out
    // of it. Should the callback not run, the caller gets T{}, which is 0 for a number.
    template <typename T, typename Fn>
    T field(Fn&& fn)
    {
        T value{};
        CameraEntity(structure.get(), camera).withLockedData([&](const Scene::CameraData& r) {
            value = fn(r);
            return true;
        });
        return value;
    }
    // Takes a pointer to member so that one helper serves position, lookAt, rotationCenter and
    // viewVector. The copy into std::array is needed because C arrays cannot be returned, and ==
    // on them would compare addresses instead of elements.
    std::array<float, 3> vec(const float (Scene::CameraData::*member)[3])
    {
        return field<std::array<float, 3>>([&](const Scene::CameraData& r) {
            return std::array<float, 3>{(r.*member)[0], (r.*member)[1], (r.*member)[2]};
        });
    }
    float aspect() { return CameraEntity(structure.get(), camera).getAspect(); }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    entt::entity camera = entt::null;
};

TEST_F(ViewTabTest, AspectTextsReadAndShownBack)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The text is rebuilt from the float ratio alone, so it comes back reduced: 16:10 is 1.6 and
    // shows as 8:5, and 2.35 is 235/100, so 47:20. A denominator of 1 is left out, and 1.41421
    // falls back to a decimal with three places.
    const Case cases[] = {{"16/9", "16:9"}, {"16:10", "8:5"}, {"2.35", "47:20"}, {"21/9", "7:3"}, {"1.41421", "1.414"},
                          {"+3", "3"}};
    for (const Case& c : cases) {
        float ratio = 0.0f;
        ASSERT_TRUE(parseAspectText(c.typed, ratio)) << c.typed;
        applyAspectRatio(*structure, camera, ratio);
        EXPECT_EQ(aspectText(aspect()), c.shown) << c.typed;
    }
    // The ratio left by the last case, "+3". The check after "-2" relies on it.
    EXPECT_NEAR(aspect(), 3.0f, 1e-6f);
    // A zero denominator, no number, a missing half on either side, no text, and a value beyond
    // the float range of about 3.4e38.
    for (const char* refused : {"4:0", "abc", ":9", "16:", "", "1e50"}) {
        float ratio = 0.0f;
        EXPECT_FALSE(parseAspectText(refused, ratio)) << refused;
    }
    // Read but not positive: the ratio rule changes nothing.
    float ratio = 0.0f;
    // Parsing and applying have separate rules: the sign is accepted here and only
    // applyAspectRatio turns the negative ratio away.
    ASSERT_TRUE(parseAspectText("-2", ratio));
    applyAspectRatio(*structure, camera, ratio);
    EXPECT_NEAR(aspect(), 3.0f, 1e-6f);
}

TEST_F(ViewTabTest, RatioIsLimitedBeforeTheViewportFollows)
{
    // A known height of 600 makes the expected widths below simple products.
    CameraEntity(structure.get(), camera).modify([](Scene::CameraData& r) {
        r.viewportWidth = 800;
        r.viewportHeight = 600;
    });
    // 20 is cut to 10 first, and then the width becomes 600 * 10 = 6000. Computed from the typed
    // ratio it would be 12000.
    applyAspectRatio(*structure, camera, 20.0f);
    EXPECT_FLOAT_EQ(aspect(), 10.0f);
    EXPECT_EQ(field<std::uint32_t>([](const Scene::CameraData& r) { return r.viewportWidth; }), 6000u);
    // The lower limit works the same way: 0.01 is raised to 0.1, and 600 * 0.1 = 60 rather than 6.
    applyAspectRatio(*structure, camera, 0.01f);
    EXPECT_FLOAT_EQ(aspect(), 0.1f);
    EXPECT_EQ(field<std::uint32_t>([](const Scene::CameraData& r) { return r.viewportWidth; }), 60u);
}

TEST_F(ViewTabTest, FieldOfViewIsTheStoredFullAngle)
{
    EXPECT_FLOAT_EQ(field<float>([](const Scene::CameraData& r) { return r.fieldOfView; }), 30.0f);
    // Read before the angle changes, because the change moves the eye as well.
    const float distance = field<float>([](const Scene::CameraData& r) { return r.distance; });
    setViewFieldOfView(*structure, camera, 60.0f);
    EXPECT_FLOAT_EQ(field<float>([](const Scene::CameraData& r) { return r.fieldOfView; }), 60.0f);
    // The visible extent stays: the eye comes closer by tan(15°) / tan(30°).
    const float expected = distance * std::tan(15.0f * 3.14159265f / 180.0f) / std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(field<float>([](const Scene::CameraData& r) { return r.distance; }), expected, 1e-3f);
    // The angle is kept within 10° to 90°: 180 ends at 90, and 5 below ends at 10.
    setViewFieldOfView(*structure, camera, 180.0f);
    EXPECT_FLOAT_EQ(field<float>([](const Scene::CameraData& r) { return r.fieldOfView; }), 90.0f);
    setViewFieldOfView(*structure, camera, 5.0f);
    EXPECT_FLOAT_EQ(field<float>([](const Scene::CameraData& r) { return r.fieldOfView; }), 10.0f);
}

TEST_F(ViewTabTest, MovingTheViewAndItsUndoMoveTheWholeView)
{
    ViewEntityTab tab(context);
    EXPECT_EQ(tab.listTitle, "List of Views");
    // Drawn before the move so that the Position row holds the starting position for its Undo.
    drawTab(tab, *structure, camera, true, {camera});
    const auto position = vec(&Scene::CameraData::position);
    const auto lookAt = vec(&Scene::CameraData::lookAt);
    const auto centre = vec(&Scene::CameraData::rotationCenter);
    const auto viewVector = vec(&Scene::CameraData::viewVector);

    // Moving is a pure translation: lookAt and the rotation centre shift by the same 1 along x,
    // and the viewing direction stays exactly as it was.
    moveView(*structure, camera, {position[0] + 1.0f, position[1], position[2]});
    EXPECT_FLOAT_EQ(vec(&Scene::CameraData::lookAt)[0], lookAt[0] + 1.0f);
    EXPECT_FLOAT_EQ(vec(&Scene::CameraData::rotationCenter)[0], centre[0] + 1.0f);
    EXPECT_EQ(vec(&Scene::CameraData::viewVector), viewVector);

    auto& row = static_cast<Vec3Row&>(*tab.rowGroups[2][2]);
    ASSERT_EQ(row.label, "Position");
    // The move went through moveView and not through the row, so the row is marked by hand before
    // its Undo.
    row.modified = true;
    row.undo(*structure, camera);
    EXPECT_EQ(vec(&Scene::CameraData::position), position);
    // Compared exactly: going 1 forward and back may leave no rounding residue in the points that
    // moved along.
    EXPECT_EQ(vec(&Scene::CameraData::lookAt), lookAt);
    EXPECT_EQ(vec(&Scene::CameraData::rotationCenter), centre);
    {
        // Cleared after the move and the Undo, so that the 1 found below can only come from the
        // draw in between.
        std::unique_lock hold(structure->lock);
        getSceneContext(*structure).redrawRequested = 0;
    }
    drawTab(tab, *structure, camera, false, {camera});
    EXPECT_EQ(getSceneContext(*structure).redrawRequested, 1);   // the Undo's commit asks for a redraw
}

TEST_F(ViewTabTest, OutlineWidthLimits)
{
    // Stored widths run from 0 to 3. The limit has to act on the signed number: -2 turned into an
    // unsigned value first would be 4294967294 and end at 3 instead of 0.
    for (const auto& [typed, stored] : {std::pair{-2, 0u}, std::pair{2, 2u}, std::pair{7, 3u}}) {
        setViewOutlineWidth(*structure, camera, typed);
        const int width = CameraEntity(structure.get(), camera).queryInt(
            [](const Scene::CameraData& r) { return static_cast<int>(r.outlineWidth); });
        EXPECT_EQ(static_cast<std::uint32_t>(width), stored) << typed;
    }
}

TEST_F(ViewTabTest, FieldOfViewRowFollowsTheProjection)
{
    ViewEntityTab tab(context);
    // The row belongs to the tab, so this reference stays good over the draws below.
    PropertyRow& fov = *tab.rowGroups[2][1];
    ASSERT_EQ(fov.label, "Field of View");
    drawTab(tab, *structure, camera, true, {camera});
    EXPECT_FALSE(fov.shown);   // orthographic by default
    CameraEntity(structure.get(), camera).setProjectionType(1);
    // The same view is drawn again, not a newly chosen one, so the row has to read the projection
    // anew for its visibility to follow.
    drawTab(tab, *structure, camera, false, {camera});
    EXPECT_TRUE(fov.shown);
    // A further frame without any change must not hide the row again.
    drawTab(tab, *structure, camera, false, {camera});
    EXPECT_TRUE(fov.shown);
    CameraEntity(structure.get(), camera).setProjectionType(0);
    drawTab(tab, *structure, camera, false, {camera});
    EXPECT_FALSE(fov.shown);
}

} // namespace

namespace {

using namespace Tolmerand::UI;

// Typed into the aspect field through the GUI's input queue, then left with Enter.
TEST_F(ViewTabTest, TypedAspectIsAppliedWhenTheFieldIsLeft)
{
    ViewEntityTab tab(context);
    CameraEntity(structure.get(), camera).setFixedAspect(true);
    drawTab(tab, *structure, camera, true, {camera});
    // What one GUI frame contains. The commit follows the draw, so text accepted by the field in a
    // frame is applied in that same frame. locate and typeInto are both handed this body.
    const auto body = [&] {
        tab.draw(*structure, camera);
        tab.commit(*structure, camera);
    };
    // In ImGui only the part of a label from ### on enters the ID, so the visible caption may
    // change without breaking this lookup.
    const ImGuiID id = itemId("PROPERTIES", {}, "###aspect");
    ImVec2 at;
    // Fills in the field's position, which both typeInto calls below use.
    ASSERT_TRUE(locate(id, 400.0f, body, at));
    ASSERT_TRUE(typeInto(id, at, "16:10", body));
    // 16 / 10 = 1.6. The typed 16:10 is not kept as text, so it reads back as 8:5.
    EXPECT_FLOAT_EQ(aspect(), 1.6f);
    EXPECT_EQ(aspectText(aspect()), "8:5");
    ASSERT_TRUE(typeInto(id, at, "4:0", body));   // refused: nothing changes
    EXPECT_FLOAT_EQ(aspect(), 1.6f);
}

TEST_F(ViewTabTest, FramesWithoutALiveViewChangeNothing)
{
    ViewEntityTab tab(context);
    const auto position = vec(&Scene::CameraData::position);
    // Goes from the live view to none, so the rows also meet a null entity after holding a view's
    // values.
    for (entt::entity target : {camera, entt::entity{entt::null}}) {
        drawTab(tab, *structure, target, true, {camera});
        drawTab(tab, *structure, target, false, {camera});
    }
    moveView(*structure, entt::null, {1, 2, 3});
    applyAspectRatio(*structure, entt::null, 2.0f);
    setViewFieldOfView(*structure, entt::null, 45.0f);
    // Exact equality: neither the idle frames nor the calls on the null entity may shift the view.
    EXPECT_EQ(vec(&Scene::CameraData::position), position);
}

} // namespace
