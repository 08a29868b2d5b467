/*
 * Checks reference axes from creation through editing to deletion: the components and numbers a
 * new one gets, the ranges its setters enforce, and how handles behave on entities that are not
 * axes. A handle is only a structure pointer and an entity, so its accessors must cope with a
 * missing component. Entities are removed in two steps, deleteEntityTree and then
 * purgeDeletedEntities, and the tests hold no lock of their own during either.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/axes/AxesManager.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

using scenetest::Document;

// Pins the look of new axes and shows that the number in the tag comes from a counter, not from
// how many axes exist.
TEST(AxesEntity, CreationGivesTheDefaultsAndNumbersNeverReturn)
{
    Document doc;
    Structure& s = doc.add();
    const AxesEntity first = s.axesManager.createReferenceAxes();
    const AxesEntity second = s.axesManager.createReferenceAxes();
    EXPECT_EQ(first.getTag(), "Reference Axes 1");
    EXPECT_EQ(second.getTag(), "Reference Axes 2");
    {
        std::shared_lock hold(s.lock);
        const entt::registry& r = s.registry;
        EXPECT_TRUE((r.all_of<Scene::RenderableComponent, Scene::VisibleComponent, Scene::SelectableComponent,
                              Scene::EnableLightingComponent>(first.entity)));
        // Creation leaves no redraw request on the entity.
        EXPECT_FALSE(r.all_of<Scene::UpdateRequestComponent>(first.entity));
        EXPECT_EQ(r.get<Scene::UnionStyleComponent>(first.entity).style, 0);
        const auto& colors = r.get<Scene::AxesColorComponent>(first.entity).colors;
        EXPECT_EQ(colors[0], (ColorRgba{1, 0, 0, 1}));
        EXPECT_EQ(colors[1], (ColorRgba{0, 1, 0, 1}));
        EXPECT_EQ(colors[2], (ColorRgba{0, 0, 1, 1}));
        // Three 3×3 blocks of nine numbers, one after the other. The first exchanges the first and
        // third coordinates, the second is a quarter turn about the first axis, and the third is
        // the identity. The entries are whole numbers, so they can be compared exactly.
        const float rotations[27] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        const auto& stored = r.get<Scene::AxesRotationsComponent>(first.entity).m;
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(stored[i], rotations[i]) << "element " << i;
        const Scene::AxesStyleComponent& style = first.getAxesStyle();
        EXPECT_EQ(style.arrowSize, 3.0f);
        EXPECT_EQ(style.length, 2.5f);
        EXPECT_EQ(style.width, 0.12f);
        EXPECT_EQ(style.pivotX, 0.5f);
        EXPECT_EQ(style.pivotY, 0.5f);
        EXPECT_EQ(first.getScreenPosition(), (std::pair{0.875f, 0.135f}));
        const auto& type = r.get<Scene::AxesTypeComponent>(first.entity);
        EXPECT_EQ(type.type, 0);
        EXPECT_EQ(type.arrows[0] + type.arrows[1] + type.arrows[2], 3);
    }
    // With both axes purged, numbers 1 and 2 are free again, yet the next axes get 3. A number
    // derived from the live entities would give 1 here.
    ASSERT_TRUE(s.deletion.deleteEntityTree({first.entity, second.entity}));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_EQ(s.axesManager.createReferenceAxes().getTag(), "Reference Axes 3");
}

TEST(AxesEntity, SettersClampToTheirRanges)
{
    Document doc;
    Structure& s = doc.add();
    AxesEntity axes = s.axesManager.createReferenceAxes();
    std::unique_lock hold(s.lock);
    // This reference is taken once and read after each setter, so the test relies on the setters
    // changing the component in place.
    const Scene::AxesStyleComponent& style = axes.getAxesStyle();
    // Pairs a setter with the field it writes, both as member pointers, so one loop covers setters
    // of different fields.
    struct Case {
        void (AxesEntity::*set)(float);
        float given;
        const float Scene::AxesStyleComponent::*field;
        float stored;
    };
    const Case cases[] = {
        {&AxesEntity::setLength, 0.5f, &Scene::AxesStyleComponent::length, 1.0f},
        {&AxesEntity::setLength, 12.0f, &Scene::AxesStyleComponent::length, 8.0f},
        {&AxesEntity::setLength, 4.0f, &Scene::AxesStyleComponent::length, 4.0f},
        {&AxesEntity::setWidth, 0.5f, &Scene::AxesStyleComponent::width, 0.3f},
        {&AxesEntity::setWidth, 0.0f, &Scene::AxesStyleComponent::width, 0.01f},
        {&AxesEntity::setArrowSize, 0.0f, &Scene::AxesStyleComponent::arrowSize, 1.0f},
        {&AxesEntity::setArrowSize, 9.0f, &Scene::AxesStyleComponent::arrowSize, 8.0f},
    };
    // The cases run on the same axes. No stored value equals the default of its field (2.5, 0.12
    // and 3), so a setter that did nothing would fail its first case.
    for (const Case& c : cases) {
        (axes.*c.set)(c.given);
        EXPECT_EQ(style.*c.field, c.stored) << "given " << c.given;
    }
    // Screen position and pivot are limited to 0 to 1 in each coordinate separately.
    axes.setScreenPosition(-0.2f, 1.4f);
    EXPECT_EQ(axes.getScreenPosition(), (std::pair{0.0f, 1.0f}));
    axes.setPivot(1.5f, -3.0f);
    EXPECT_EQ(style.pivotX, 1.0f);
    EXPECT_EQ(style.pivotY, 0.0f);
    // The style is limited to 0 to 2 and sits in a component of its own, UnionStyleComponent, so
    // it is read from the registry and not through getAxesStyle.
    for (const auto& [given, stored] : {std::pair{5, 2}, std::pair{-1, 0}, std::pair{1, 1}}) {
        axes.setStyle(given);
        EXPECT_EQ(s.registry.get<Scene::UnionStyleComponent>(axes.entity).style, stored) << given;
    }
    axes.setAxesType(200);   // stored as given
    EXPECT_EQ(axes.getAxesType(), 200);
}

TEST(AxesEntity, KindTestAndHandlesOfOtherEntities)
{
    Document doc;
    Structure& s = doc.add();
    const AxesEntity axes = s.axesManager.createReferenceAxes();
    const AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom);
    // Created and then purged, to give an identifier that once did belong to axes.
    const AxesEntity gone = s.axesManager.createReferenceAxes();
    ASSERT_TRUE(s.deletion.deleteEntityTree({gone.entity}));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_TRUE(s.axesManager.isAxes(axes.entity));
    EXPECT_FALSE(s.axesManager.isAxes(entt::null));
    EXPECT_FALSE(s.axesManager.isAxes(gone.entity));
    EXPECT_FALSE(s.axesManager.isAxes(atom.entity));
    // A wrong entity reaching the accessors changes nothing and reads the defaults.
    std::unique_lock hold(s.lock);
    // A handle built by hand over an atom. Its setters must not add axes components to the atom,
    // and its getters must return the defaults, so the length reads 2.5 and not 5.
    AxesEntity wrong(&s, atom.entity);
    wrong.setLength(5.0f);
    wrong.setAxesType(2);
    EXPECT_EQ(wrong.getAxesStyle().length, 2.5f);
    EXPECT_EQ(wrong.getAxesType(), 0);
    EXPECT_FALSE(s.registry.all_of<Scene::AxesStyleComponent>(atom.entity));
}
