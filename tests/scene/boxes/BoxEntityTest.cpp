/*
 * Checks boxes on a structure: how they are named, where colour and line width come from, and how
 * the setters limit or convert their input. A new box carries no colour or width component, so its
 * getters fall back to the structure's scene context until the box has a value of its own. Boxes
 * are created and removed before the test takes the structure's lock, which it then holds for the
 * reads and writes of components.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/boxes/BoxManager.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

using scenetest::Document;

TEST(BoxEntity, NamedBoxesLeaveTheCounterAlone)
{
    Document doc;
    Structure& s = doc.add();
    // Created first on purpose: had a named box used up a number, the next box would be "Box 2".
    const BoxEntity cell = s.boxManager.createBox("Unit Cell");
    const BoxEntity first = s.boxManager.createBox();
    const BoxEntity second = s.boxManager.createBox("");
    EXPECT_EQ(cell.getTag(), "Unit Cell");
    EXPECT_EQ(first.getTag(), "Box 1");
    EXPECT_EQ(second.getTag(), "Box 2");
    std::shared_lock hold(s.lock);
    EXPECT_EQ(cell.getCoordinateSystem(), 0);
    EXPECT_EQ(cell.getOriginF(), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(cell.getLength(), (std::array<float, 3>{1, 1, 1}));
    // The absence of colour and width components is what lets the box follow the structure's
    // defaults, as the next test shows.
    EXPECT_FALSE((s.registry.any_of<Scene::ColorComponent, Scene::LineWidthComponent, Scene::UpdateRequestComponent>(
        cell.entity)));
}

TEST(BoxEntity, ColourAndRadiusFollowTheStructureUntilSetOwn)
{
    Document doc;
    Structure& s = doc.add();
    BoxEntity box = s.boxManager.createBox();
    std::unique_lock hold(s.lock);
    EXPECT_EQ(box.getColor(), (ColorRgba{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_FLOAT_EQ(box.getLineWidth(), 0.04f);
    // A reference to the live context, not a copy. The box reads it on each call, so the changes
    // below show up without touching the box.
    Scene::SceneContext& defaults = getSceneContext(s);
    defaults.boxColor = {0.9f, 0.1f, 0.1f, 1.0f};
    defaults.boxRadius = 0.1f;
    EXPECT_EQ(box.getColor(), defaults.boxColor);
    EXPECT_FLOAT_EQ(box.getLineWidth(), 0.1f);
    box.setColor({0, 1, 0, 1});
    // emplace requires that the component is absent, which holds because setColor adds no line
    // width and a new box has none.
    s.registry.emplace<Scene::LineWidthComponent>(box.entity, 0.3f);
    // The defaults change once more, to show that a box's own values now win over them.
    defaults.boxColor = {0, 0, 0, 1};
    defaults.boxRadius = 0.5f;
    EXPECT_EQ(box.getColor(), (ColorRgba{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(box.getLineWidth(), 0.3f);
}

TEST(BoxEntity, SettersAndKindTest)
{
    Document doc;
    Structure& s = doc.add();
    BoxEntity box = s.boxManager.createBox();
    const LineEntity line = s.lineManager.createLine({0, 0, 0}, {1, 0, 0}, {1, 1, 1, 1}, 0.1f);
    const BoxEntity gone = s.boxManager.createBox();
    ASSERT_TRUE(s.deletion.deleteEntityTree({gone.entity}));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_TRUE(s.boxManager.isBox(box.entity));
    // Null, a purged box and a live entity of another kind must each be refused.
    for (const entt::entity e : {entt::entity{entt::null}, gone.entity, line.entity})
        EXPECT_FALSE(s.boxManager.isBox(e));
    std::unique_lock hold(s.lock);
    // Coordinate systems are limited to 0 to 2, so 3 becomes 2 and -1 becomes 0.
    for (const auto& [given, stored] : {std::pair{3, 2}, std::pair{-1, 0}, std::pair{1, 1}}) {
        box.setCoordinateSystem(given);
        EXPECT_EQ(box.getCoordinateSystem(), stored) << given;
    }
    box.setLength(2.5, 3.0, 0.25);
    EXPECT_EQ(box.getLength(), (std::array<float, 3>{2.5f, 3.0f, 0.25f}));
    // Written straight into the component, which must already exist for replace. The numbers are
    // exact in float, so the narrowed result can be compared with ==.
    s.registry.replace<Scene::OriginComponent>(box.entity, 0.5, -1.0, 2.0);
    EXPECT_EQ(box.getOriginF(), (std::array<float, 3>{0.5f, -1.0f, 2.0f}));
}
