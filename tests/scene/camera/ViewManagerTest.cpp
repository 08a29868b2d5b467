// Views of a structure: numbering, the first view active, switching and deleting the active one.
#include "scene/camera/ViewManager.h"

#include <gtest/gtest.h>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/camera/CameraManager.h"

using scenetest::Document;

TEST(ViewManager, NumberingAndTheActiveCamera)
{
    Document doc;
    Structure& s = doc.add();
    EXPECT_EQ(entt::to_integral(getActiveCamera(s)), 0xFFFFFFFFu);   // no views yet
    const CameraEntity first = s.viewManager.createView();
    const CameraEntity second = s.viewManager.createView();
    EXPECT_EQ(first.getTag(), "View 1");
    EXPECT_EQ(second.getTag(), "View 2");
    EXPECT_EQ(getActiveCamera(s), first.entity);   // only the first becomes active by itself

    s.cameraManager.activateCamera(second.entity);
    EXPECT_EQ(getActiveCamera(s), second.entity);
    {
        std::shared_lock hold(s.lock);
                std::size_t active = 0;
        for (const entt::entity e : s.registry.view<Scene::CameraComponent, Scene::ActiveComponent>())
            active += e == second.entity ? 1 : 0;
        EXPECT_EQ(active, 1u);
        EXPECT_FALSE(s.registry.all_of<Scene::ActiveComponent>(first.entity));
    }

    // A stale or non-camera id leaves the active view as it is.
    s.cameraManager.activateCamera(s.createEntity());
    s.cameraManager.activateCamera(entt::null);
    EXPECT_EQ(getActiveCamera(s), second.entity);
    EXPECT_FALSE(s.cameraManager.isCamera(static_cast<entt::entity>(0x00FFFFFFu)));

    // Deleting the active view leaves none active; numbers are not reused.
    ASSERT_TRUE(s.deletion.deleteEntityLocked(second.entity));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_EQ(getActiveCamera(s), entt::null);
    const CameraEntity third = s.viewManager.createView();
    EXPECT_EQ(third.getTag(), "View 3");
    EXPECT_EQ(getActiveCamera(s), third.entity);

    const auto* pen = s.registry.try_get<Scene::CameraOSDDrawingComponent>(third.entity);
    ASSERT_NE(pen, nullptr);
    EXPECT_FLOAT_EQ(pen->lineWidth, 4.0f);
    EXPECT_EQ(pen->lineColor, 0xFF0000FFu);
    EXPECT_TRUE(pen->strokes.empty());

    // A copied camera record gets a mutex of its own.
    Scene::CameraData* record = first.data();
    ASSERT_NE(record, nullptr);
    const Scene::CameraData copy = *record;
    EXPECT_NE(&copy.mutex.get(), &record->mutex.get());
}
