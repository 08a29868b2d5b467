/*
 * Builds polyhedra in a fresh structure and checks their creation defaults, the link to a centre
 * atom and the style JSON in both directions. Colour, position and line style getters are read
 * under a shared lock on s.lock, whereas the JSON reader and writer are called with that lock
 * released. The JSON test keeps one polyhedron throughout, so each step starts from the style the
 * previous one left.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/DeletionManager.h"
#include "scene/polyhedra/PolyhedronEntity.h"

using nlohmann::json;
using scenetest::Document;

using scenetest::parseJson;

TEST(PolyhedronEntity, NewPolyhedronHasItsDefaults)
{
    Document doc;
    Structure& s = doc.add();
    PolyhedronEntity first = s.polyhedronManager.createPolyhedron();
    EXPECT_EQ(first.getTag(), "Polyhedron 1");
    EXPECT_TRUE(s.polyhedronManager.isPolyhedron(first.entity));
    EXPECT_FALSE(s.polyhedronManager.isPolyhedron(entt::null));
    AtomEntity atom = s.atomManager.createAtom(26, {0, 0, 0}, "", AtomKind::SceneAtom);
    EXPECT_FALSE(s.polyhedronManager.isPolyhedron(atom.entity));
    EXPECT_TRUE(s.registry.all_of<Scene::FlatShadingComponent>(first.entity));
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(first.getColor(), (ColorRgba{1, 1, 1, 1}));
        EXPECT_EQ(first.getPositionF(), (std::array<float, 3>{0, 0, 0}));
        // Width and line colour are fallbacks here: the style JSON of a new polyhedron writes null
        // for both.
        EXPECT_FLOAT_EQ(first.getLineWidth(), 0.04f);
        EXPECT_EQ(first.getLineColor(), (ColorRgba{0, 0, 0, 1}));
        EXPECT_FALSE(s.registry.all_of<Scene::PolyhedronHullComponent>(first.entity));
    }
    // The counter only grows.
    s.polyhedronManager.createPolyhedron();
    EXPECT_EQ(s.polyhedronManager.createPolyhedron().getTag(), "Polyhedron 3");
}

TEST(PolyhedronEntity, CentreAtomBecomesTheParent)
{
    Document doc;
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(26, {1, 2, 3}, "", AtomKind::SceneAtom);
    PolyhedronEntity polyhedron = s.polyhedronManager.createPolyhedron();
    EXPECT_EQ(polyhedron.getCenterAtom(), entt::null);
    // The polyhedron's own entity is not an atom, so the call is refused and the centre stays
    // null.
    polyhedron.setCenterAtom(polyhedron.entity);
    EXPECT_EQ(polyhedron.getCenterAtom(), entt::null);
    polyhedron.setCenterAtom(atom.entity);
    EXPECT_EQ(polyhedron.getCenterAtom(), atom.entity);
}

TEST(PolyhedronEntity, StyleJsonRoundTrip)
{
    Document doc;
    Structure& s = doc.add();
    PolyhedronEntity polyhedron = s.polyhedronManager.createPolyhedron();
    // The result is an object even though out starts as an array.
    json out = json::array();
    EXPECT_EQ(polyhedronStyleToJson(out, polyhedron).dump(),
              R"({"polyhedronStyle":{"color":[255,255,255,255],"flatShading":true,"lineColor":null,"lineWidth":null}})");

    struct Case {
        const char* in;
        bool hasWidth;
        float width;
    };
    // Order matters, as all rows act on the same polyhedron. 0.8 is clamped to 0.5 and -1.0 to 0,
    // 0.25 is stored as given, the integer 1 leaves that 0.25 in place, and null removes the
    // component.
    const Case widths[] = {
        {R"({"polyhedronStyle":{"lineWidth":0.8}})", true, 0.5f},
        {R"({"polyhedronStyle":{"lineWidth":-1.0}})", true, 0.0f},
        {R"({"polyhedronStyle":{"lineWidth":0.25}})", true, 0.25f},
        {R"({"polyhedronStyle":{"lineWidth":1}})", true, 0.25f},   // integers change nothing
        {R"({"polyhedronStyle":{"lineWidth":null}})", false, 0.0f},
    };
    for (const Case& c : widths) {
        SCOPED_TRACE(c.in);
        // True even for the integer row, whose value is ignored.
        EXPECT_TRUE(polyhedronStyleFromJson(polyhedron, parseJson(c.in)));
        std::shared_lock hold(s.lock);
        const auto* width = s.registry.try_get<Scene::LineWidthComponent>(polyhedron.entity);
        ASSERT_EQ(width != nullptr, c.hasWidth);
        if (width) {
            EXPECT_FLOAT_EQ(width->width, c.width);
        }
    }

    // The string "true" is not a boolean, so the flag set at creation stays.
    polyhedronStyleFromJson(polyhedron, parseJson(R"({"polyhedronStyle":{"flatShading":"true"}})"));
    EXPECT_TRUE(s.registry.all_of<Scene::FlatShadingComponent>(polyhedron.entity));
    polyhedronStyleFromJson(polyhedron, parseJson(R"({"polyhedronStyle":{"flatShading":false,
        "color":[255,0,0,128],"lineColor":[0,255,0,255]}})"));
    EXPECT_FALSE(s.registry.all_of<Scene::FlatShadingComponent>(polyhedron.entity));
    {
        std::shared_lock hold(s.lock);
        EXPECT_FLOAT_EQ(polyhedron.getColor().r, 1.0f);
        // Channels are bytes divided by 255, so alpha 128 reads back as about 0.502.
        EXPECT_NEAR(polyhedron.getColor().a, 128.0f / 255.0f, 1e-6f);
        EXPECT_FLOAT_EQ(polyhedron.getLineColor().g, 1.0f);
    }
    polyhedronStyleFromJson(polyhedron, parseJson(R"({"polyhedronStyle":{"lineColor":null}})"));
    // Taken only after the last reader call and then held to the end of the test.
    std::shared_lock hold(s.lock);
    EXPECT_FLOAT_EQ(polyhedron.getColor().r, 1.0f);   // no "color": kept
    EXPECT_EQ(polyhedron.getLineColor(), (ColorRgba{0, 0, 0, 1}));
}
