/*
 * Checks labels from creation through setters, placement changes and style records. A label of
 * type 0 is placed by fractions of the view, while types 1 and 2 hold a point in structure space,
 * so a switch between the two kinds has to convert the position through the active camera. The
 * helpers set up that camera, write positions straight into the registry and read the results
 * back. Plain setters run under a lock that the test holds; createLabel, setType and the style
 * functions are called with the lock released, as are the helpers, which lock for themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/labels/LabelManager.h"
#include "scene/camera/CameraMath.h"

using scenetest::Document;
using scenetest::parseJson;

namespace {

// Returns a copy, so the result can be read after the lock is gone, but it does not follow later
// changes: fetch it again after every edit.
Scene::LabelDataComponent dataOf(Structure& s, const LabelEntity& label)
{
    std::shared_lock hold(s.lock);
    return s.registry.get<Scene::LabelDataComponent>(label.entity);
}

// Locks for itself, so a caller must not already hold the structure's lock.
std::array<double, 3> positionOf(Structure& s, const LabelEntity& label)
{
    std::shared_lock hold(s.lock);
    const auto& c = s.registry.get<Scene::CoordinateComponent>(label.entity);
    return {c.x, c.y, c.z};
}

// Writes the coordinates directly, bypassing the label's own setters, so a test can choose the
// exact starting point of a placement switch. The label must already have a coordinate component,
// since replace does not add one.
void place(Structure& s, LabelEntity& label, double x, double y, double z)
{
    std::unique_lock hold(s.lock);
    s.registry.replace<Scene::CoordinateComponent>(label.entity, x, y, z);
}

// A view looking at (1, 2, 3) from 20 Å, turned by the view rotation, in the given projection.
void setCamera(Structure& s, std::int32_t projection)
{
    const CameraEntity camera(&s, getActiveCamera(s));
    // A failed ASSERT leaves this helper but not the test that called it, which would then go on
    // with an unprepared camera.
    ASSERT_TRUE(camera.withLockedData([&](Scene::CameraData& c) {
        c.projectionType = projection;
        c.lookAt[0] = 1.0f;
        c.lookAt[1] = 2.0f;
        c.lookAt[2] = 3.0f;
        c.position[0] = 1.0f;
        c.position[1] = 2.0f;
        c.position[2] = 23.0f;
        c.rotationCenter[0] = 1.0f;
        c.rotationCenter[1] = 2.0f;
        c.rotationCenter[2] = 3.0f;
        // The order matters: the turn changes the view rotation, the view vector is then brought
        // in line with it, and the matrices are rebuilt last so that they hold the final state.
        // Projections through stale matrices would put labels in the wrong place.
        rotateView(c, {0.3f, 1.0f, 0.2f}, 35.0f);
        updateViewVector(c);
        rebuildCameraMatrices(c);
    }));
}

}  // namespace

TEST(LabelEntity, CreationShowsTheNameWithTheDefaults)
{
    Document doc;
    Structure& s = doc.add();
    const LabelEntity label = s.labelManager.createLabel(0);
    const LabelEntity odd = s.labelManager.createLabel(7);   // any type is taken
    EXPECT_EQ(label.getTag(), "Label 1");
    EXPECT_EQ(odd.getTag(), "Label 2");
    EXPECT_TRUE(s.labelManager.isLabel(label.entity));
    EXPECT_FALSE(s.labelManager.isLabel(entt::null));
    std::shared_lock hold(s.lock);
    EXPECT_EQ(label.getText(), "Label 1");
    EXPECT_EQ(label.structure->registry.get<Scene::LabelDataComponent>(label.entity).font, "Roboto Bold");
    EXPECT_EQ(label.getType(), 0);
    EXPECT_EQ(odd.getType(), 7);
    EXPECT_EQ(label.getColor(), (ColorRgba{0, 0, 0, 1}));
    // The default place is the middle of the view, given as fractions of its width and height.
    EXPECT_EQ(s.getLabelPositionF(label.entity), (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(label.getPivot(), (std::pair{0.5f, 0.5f}));
    const auto& d = s.registry.get<Scene::LabelDataComponent>(label.entity);
    EXPECT_EQ(d.fontSize, 0.4f);
    EXPECT_EQ(d.fontSizePx, 48.0f);
    EXPECT_EQ(d.kerning, 1.0f);
    EXPECT_EQ(d.lineSpacing, 1.0f);
    EXPECT_EQ(label.getOffset(), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(label.getRotation(), 0.0f);
}

TEST(LabelEntity, SettersClampAndDropZeroOffsets)
{
    Document doc;
    Structure& s = doc.add();
    LabelEntity label = s.labelManager.createLabel(1);
    std::unique_lock hold(s.lock);
    // The reference shows the stored fields after each setter. The exclusive lock above covers the
    // whole test, because the setters write to the registry.
    const auto& d = s.registry.get<Scene::LabelDataComponent>(label.entity);
    struct Case {
        float given, size, sizePx, factor;
    };
    // One input goes through four setters with different limits: 0.01 to 512 for the size, 4 to
    // 512 for the pixel size, 0.5 to 2 for both factors. So 1.5 is kept as size and factor but
    // raised to 4 pixels.
    for (const Case c : {Case{0.0f, 0.01f, 4.0f, 0.5f}, Case{1000.0f, 512.0f, 512.0f, 2.0f}, Case{1.5f, 1.5f, 4.0f, 1.5f}}) {
        label.setFontSize(c.given);
        label.setFontSizePx(c.given);
        label.setKerning(c.given);
        label.setLineSpacing(c.given);
        EXPECT_EQ(d.fontSize, c.size) << c.given;
        EXPECT_EQ(d.fontSizePx, c.sizePx) << c.given;
        EXPECT_EQ(d.kerning, c.factor) << c.given;
        EXPECT_EQ(d.lineSpacing, c.factor) << c.given;
    }
    label.setPivot(-1.0f, 3.0f);
    EXPECT_EQ(label.getPivot(), (std::pair{0.0f, 1.0f}));
    // Angles are clamped, not wrapped: 360 stops just below the full turn instead of becoming 0,
    // and −10 becomes 0 instead of 350.
    for (const auto& [given, stored] : {std::pair{360.0f, 359.999f}, std::pair{-10.0f, 0.0f}, std::pair{90.0f, 90.0f}}) {
        label.setRotation(given);
        EXPECT_EQ(label.getRotation(), stored) << given;
    }

    label.setOffset(0.5, 0.0, -0.25);
    EXPECT_EQ(label.getOffset(), (std::array<double, 3>{0.5, 0.0, -0.25}));
    EXPECT_EQ(label.getOffsetF(), (std::array<float, 3>{0.5f, 0.0f, -0.25f}));
    label.setOffset(1e-5, 0.0, 0.0);   // squared length 1e-10
    // A negligible offset removes the component instead of storing near-zero values, and getOffset
    // reports zeros when it is absent. The setter on the structure follows the same rule below.
    EXPECT_FALSE(s.registry.all_of<Scene::SpatialShiftComponent>(label.entity));
    EXPECT_EQ(label.getOffset(), (std::array<double, 3>{0, 0, 0}));
    s.setLabelOffset(label.entity, 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(label.getOffset(), (std::array<double, 3>{0, 2, 0}));
    s.setLabelOffset(label.entity, 0.0f, 0.0f, 1e-5f);
    EXPECT_FALSE(s.registry.all_of<Scene::SpatialShiftComponent>(label.entity));

    const char text[] = "a\nbc";
    // The length counts characters without the terminator: a, the line break, b and c make 4.
    s.setLabelText(label.entity, text, 4);
    EXPECT_EQ(label.getText(), "a\nbc");
    label.setText("moved in");
    s.setLabelFont(label.entity, "Roboto");
    EXPECT_EQ(label.getText(), "moved in");
    EXPECT_EQ(label.structure->registry.get<Scene::LabelDataComponent>(label.entity).font, "Roboto");
    label.setPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(s.getLabelPositionF(label.entity), (std::array<float, 3>{1, 2, 3}));
}

TEST(LabelEntity, PlacementSwitchReprojectsOnlyAcrossScreenAndStructure)
{
    Document doc;
    // setCamera needs an active view, and this flag leaves the default one in place. A plain add()
    // creates a structure without views.
    Structure& s = doc.add(StructureCreationFlags::NoDefaultLights);
    for (const std::int32_t projection : {0, 1}) {
        SCOPED_TRACE(projection);
        setCamera(s, projection);
        LabelEntity label = s.labelManager.createLabel(1);
        place(s, label, 1.0, 2.0, 3.0);   // the look-at point: the middle of the view
        label.setType(2);                 // still in the structure: not moved
        EXPECT_EQ(positionOf(s, label), (std::array<double, 3>{1, 2, 3}));
        label.setType(0);
        std::array<double, 3> p = positionOf(s, label);
        // The look-at point projects to the centre in both projections, whatever the turn of the
        // view. The tolerance covers float matrix arithmetic, while the depth of an on-screen
        // label is set to exactly 0.
        EXPECT_NEAR(p[0], 0.5, 1e-5);
        EXPECT_NEAR(p[1], 0.5, 1e-5);
        EXPECT_EQ(p[2], 0.0);

        // On-screen → in-structure → on-screen comes back to the same place.
        for (const auto& [sx, sy] : {std::pair{0.2, 0.3}, std::pair{0.9, 0.1}, std::pair{0.5, 0.75}}) {
            // Off-centre points with different x and y would expose swapped axes or a missing flip
            // of y, which the centre point cannot show.
            place(s, label, sx, sy, 0.0);
            label.setType(1);
            label.setType(0);
            p = positionOf(s, label);
            EXPECT_NEAR(p[0], sx, 1e-4) << sx << ", " << sy;
            EXPECT_NEAR(p[1], sy, 1e-4) << sx << ", " << sy;
        }
    }
    // Screen y runs downwards: a point above the middle of the view lies in the upper half.
    setCamera(s, 0);
    LabelEntity above = s.labelManager.createLabel(1);
    {
        const CameraEntity camera(&s, getActiveCamera(s));
        float up[3] = {0, 0, 0};
        ASSERT_TRUE(camera.withLockedData([&](const Scene::CameraData& c) {
            // Row 1 of the rotation part is the structure-space direction that the camera maps to
            // its own +y. The matrix is stored by columns, hence the stride of 4.
            for (int k = 0; k < 3; ++k)   // the view's up direction in structure space: row 1 of V·M
                up[k] = c.modelView[4 * k + 1];
        }));
        // One unit along the up direction from the look-at point must land above the centre, that
        // is, at a screen y below 0.5.
        place(s, above, 1.0 + up[0], 2.0 + up[1], 3.0 + up[2]);
    }
    above.setType(0);
    EXPECT_LT(positionOf(s, above)[1], 0.5);
}

TEST(LabelEntity, OnScreenLabelOfAnAtomLandsOnTheAtom)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::NoDefaultLights);
    setCamera(s, 1);
    const AtomEntity atom = s.atomManager.createAtom(8, {1.25, -3.5, 7.0}, "O1", AtomKind::SceneAtom);
    LabelEntity label = s.labelManager.createLabel(0);
    // This place is far from the atom's projection, so the exact match below can come only from
    // the parent's coordinates and not from unprojecting the label.
    place(s, label, 0.1, 0.95, 0.0);
    label.setParent(atom.entity);
    label.setType(1);
    EXPECT_EQ(positionOf(s, label), (std::array<double, 3>{1.25, -3.5, 7.0}));
    EXPECT_EQ(label.getType(), 1);

    // Without a camera the label keeps its stored position and still changes its type.
    Structure& bare = doc.add();
    LabelEntity alone = bare.labelManager.createLabel(0);
    alone.setType(1);
    EXPECT_EQ(positionOf(bare, alone), (std::array<double, 3>{0.5, 0.5, 0.0}));
    EXPECT_EQ(alone.getType(), 1);
}

TEST(LabelEntity, TwoFloatJson)
{
    struct Case {
        const char* text;
        bool ok;
        float x, y;
    };
    // Two leading numbers are needed, integers or floats, and further elements are ignored. On
    // failure neither output is touched: [1, "a"] leaves x at 9 although its first element is
    // valid.
    const Case cases[] = {
        {"[1]", false, 9, 9},          {"[1, \"a\"]", false, 9, 9}, {"[1, 2, 3]", true, 1, 2},
        {"[0.25, -2]", true, 0.25f, -2}, {"{\"x\": 1}", false, 9, 9}, {"[1, null]", false, 9, 9},
    };
    for (const Case& c : cases) {
        float x = 9, y = 9;
        EXPECT_EQ(jsonToVec2(parseJson(c.text), x, y), c.ok) << c.text;
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
    const nlohmann::json v = vec2ToJson(0.5f, 1.0f);
    EXPECT_TRUE(v[0].is_number_float() && v[1].is_number_float());
    EXPECT_EQ(v.dump(), "[0.5,1.0]");
}

TEST(LabelEntity, StyleRecordRoundTripAndItsGuards)
{
    Document doc;
    Structure& s = doc.add();
    LabelEntity screen = s.labelManager.createLabel(0);
    LabelEntity inside = s.labelManager.createLabel(1);
    {
        std::unique_lock hold(s.lock);
        screen.setFontSizePx(20.0f);
        inside.setFontSize(0.123456f);
        inside.setKerning(1.25f);
    }
    // The record has a single fontSize, filled from the field that fits the placement: pixels for
    // type 0, the structure size for type 1.
    EXPECT_EQ(labelStyleToJson(screen)["labelStyle"]["fontSize"], 20.0);
    const nlohmann::json style = labelStyleToJson(inside);
    // The text can be compared whole because the JSON object keeps its keys sorted. The size is
    // rounded to four decimals, 0.123456 to 0.1235, and colour channels are written as 0 to 255.
    EXPECT_EQ(style.dump(),
              R"({"labelStyle":{"color":[0,0,0,255],"font":"Roboto Bold","fontSize":0.1235,"kerning":1.25,)"
              R"("lineSpacing":1.0,"pivot":[0.5,0.5],"style":1}})");

    // Style 1 on an on-screen label: everything but the size.
    const nlohmann::json paste = parseJson(R"({"labelStyle": {"color": [255, 0, 0, 255], "font": "Roboto",
        "pivot": [0, 1], "kerning": 1.5, "lineSpacing": 2.0, "fontSize": 100.0, "style": 1}})");
    // A size in structure units means nothing in pixels, so with differing styles it is dropped
    // while the call still succeeds. Both stored sizes keep their values.
    EXPECT_TRUE(labelStyleFromJson(screen, paste));
    Scene::LabelDataComponent d = dataOf(s, screen);
    EXPECT_EQ(d.font, "Roboto");
    EXPECT_EQ(d.pivotX, 0.0f);
    EXPECT_EQ(d.pivotY, 1.0f);
    EXPECT_EQ(d.kerning, 1.5f);
    EXPECT_EQ(d.lineSpacing, 2.0f);
    EXPECT_EQ(d.fontSizePx, 20.0f);
    EXPECT_EQ(d.fontSize, 0.4f);
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(screen.getColor(), (ColorRgba{1, 0, 0, 1}));
        // The record's style only decides whether the size applies. It does not switch the label's
        // placement, and the text is not part of a style.
        EXPECT_EQ(screen.getType(), 0);
        EXPECT_EQ(screen.getText(), "Label 1");
    }
    // Matching style: the size goes to the placement's own field. Integer factors are skipped.
    EXPECT_TRUE(labelStyleFromJson(screen, parseJson(R"({"labelStyle": {"style": 0, "fontSize": 64.0, "kerning": 1}})")));
    d = dataOf(s, screen);
    EXPECT_EQ(d.fontSizePx, 64.0f);
    EXPECT_EQ(d.kerning, 1.5f);
    EXPECT_TRUE(labelStyleFromJson(screen, style));   // the other label's record, style 1: no size
    d = dataOf(s, screen);
    EXPECT_EQ(d.fontSizePx, 64.0f);
    EXPECT_EQ(d.kerning, 1.25f);
    EXPECT_EQ(d.font, "Roboto Bold");

    // The call fails when there is no labelStyle object to read: a wrong type under the key, a
    // missing key, or a root that is not an object.
    for (const char* text : {R"({"labelStyle": [1]})", R"({"other": {}})", "[]"})
        EXPECT_FALSE(labelStyleFromJson(screen, parseJson(text))) << text;
    // A wrong pivot or colour is ignored.
    EXPECT_TRUE(labelStyleFromJson(screen, parseJson(R"({"labelStyle": {"pivot": [0.1, 0.2, 0.3], "color": "red"}})")));
    d = dataOf(s, screen);
    // 0.5 comes from the record pasted before. A pivot needs exactly two elements here, unlike
    // jsonToVec2, which accepts a longer array.
    EXPECT_EQ(d.pivotX, 0.5f);
}
