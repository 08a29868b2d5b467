/*
 * Checks that a new light starts with a fixed default record and is numbered after the lights its
 * structure already has. Lights carry none of the flags for drawing or selection, which keeps them
 * out of those entity lists after a resort.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/lights/LightManager.h"

using scenetest::Document;

TEST(LightEntity, NewLightHasTheDefaultRecordAndNoFlags)
{
    Document doc;
    Structure& s = doc.add();
    const LightEntity light = s.lightManager.createLight();
    EXPECT_EQ(light.getTag(), "Light 1");
    // getData takes the structure's lock itself, so it is called before the shared lock below.
    // Under a held lock getDataNoLock is the one to use.
    Scene::LightDataComponent* d = light.getData();
    ASSERT_NE(d, nullptr);
    std::shared_lock hold(s.lock);
    EXPECT_EQ(d->enabled, 1);
    EXPECT_EQ(d->intensity, 1.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(d->position[k], 1000.0f);
        EXPECT_EQ(d->color[k], 1.0f);
    }
    EXPECT_EQ(d->ambient, 0.5f);
    EXPECT_EQ(d->diffuse, 0.5f);
    EXPECT_EQ(d->specular, 1.5f);
    EXPECT_EQ(d->shininess, 96.0f);
    EXPECT_FALSE((s.registry.any_of<Scene::RenderableComponent, Scene::VisibleComponent, Scene::SelectableComponent,
                                    Scene::EnableLightingComponent>(light.entity)));
    // A caller that holds the lock reaches the same record without taking it again.
    EXPECT_EQ(light.getDataNoLock(), d);
}

TEST(LightEntity, NumbersFollowTheDefaultLightsAndStayOutOfTheLists)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::NoDefaultView);
    const LightEntity third = s.lightManager.createLight();
    // This structure keeps its two default lights, so the next number is 3.
    EXPECT_EQ(third.getTag(), "Light 3");
    (void)requestPoolResort(s);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allLights).size(), 3u);
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::visibleRenderables).empty());
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::selectableRenderables).empty());
    // An empty handle and an entity without a light record both give null instead of failing.
    EXPECT_EQ(LightEntity().getData(), nullptr);
    EXPECT_EQ(LightEntity(&s, s.createEntity()).getData(), nullptr);
}
