/*
 * Tests EntityHandle, a structure pointer plus an entity id through which tags, notes, parent
 * links, flags and update requests are read and changed. Calls on a null or destroyed entity
 * change nothing and read as empty, so one test keeps a handle past its entity's life. Some flag
 * changes are checked through the pending resort level they raise, which requestPoolResort brings
 * back to None between steps.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scene/Components.h"

using scenetest::Document;

TEST(EntityHandle, TagAndNote)
{
    Document doc;
    Structure& s = doc.add();
    EntityHandle handle(&s, s.createEntity());
    handle.setTag("");
    EXPECT_EQ(handle.getTag(), "");
    handle.setTag("Box 7");
    EXPECT_EQ(handle.getTagView(), "Box 7");
    // A default string_view has a null data pointer; it works like an empty text and takes the
    // whole TagComponent away, as the registry check shows.
    handle.setTag(std::string_view{});
    EXPECT_EQ(handle.getTag(), "");
    {
        std::shared_lock hold(s.lock);
        EXPECT_FALSE(s.registry.all_of<Scene::TagComponent>(handle.entity));
    }
    EXPECT_FALSE(handle.hasNote());
    handle.setNote("site of the dopant");
    EXPECT_TRUE(handle.hasNote());
    EXPECT_EQ(handle.getNoteView(), "site of the dopant");
    handle.setNote("");
    EXPECT_FALSE(handle.hasNote());
}

TEST(EntityHandle, NullAndDestroyedHandlesChangeNothing)
{
    Document doc;
    Structure& s = doc.add();
    EntityHandle null(&s, entt::null);
    null.setTag("x");
    null.setVisible(true);
    // The child is a real entity, so it is the null parent alone that turns the call down.
    null.addChild(s.createEntity());
    EXPECT_FALSE(null.isValid());
    EXPECT_EQ(null.getTag(), "");
    EXPECT_EQ(null.getParent(), entt::null);

    EntityHandle gone(&s, s.createEntity());
    gone.setTag("soon gone");
    ASSERT_TRUE(s.deletion.deleteEntityLocked(gone.entity));
    ASSERT_TRUE(s.deletion.purgeDeletedEntities());
    // The handle still holds the old id, but the purge has made that id invalid, so reads give an
    // empty text and the write is dropped.
    EXPECT_EQ(gone.getTag(), "");
    gone.setTag("again");
    EXPECT_EQ(gone.getTag(), "");
}

TEST(EntityHandle, ParentAndChildren)
{
    Document doc;
    Structure& s = doc.add();
    EntityHandle parent(&s, s.createEntity());
    EntityHandle other(&s, s.createEntity());
    EntityHandle child(&s, s.createEntity());
    EXPECT_EQ(child.getParent(), entt::null);

    parent.addChild(entt::entity{4242});   // invalid: nothing happens
    parent.addChild(child);
    // Children are kept as a set, so adding the same child twice leaves one entry.
    parent.addChild(child);
    EXPECT_EQ(child.getParent(), parent.entity);
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(s.registry.get<Scene::ChildrenComponent>(parent.entity).children.size(), 1u);
    }
    // Without removeChild on the old parent first, that parent keeps the child in its set.
    other.addChild(child);
    EXPECT_EQ(child.getParent(), other.entity);
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(s.registry.get<Scene::ChildrenComponent>(parent.entity).children.count(child.entity), 1u);
    }
    // The child now names other as its parent, yet removeChild still clears the stale entry from
    // the old parent's set.
    parent.removeChild(child);
    {
        std::shared_lock hold(s.lock);
        EXPECT_FALSE(s.registry.all_of<Scene::ChildrenComponent>(parent.entity));   // its only child
    }
}

TEST(EntityHandle, FlagsAndTheirResortLevels)
{
    Document doc;
    Structure& s = doc.add();
    const BoxEntity box = s.boxManager.createBox();
    EntityHandle plain(&s, s.createEntity());
    requestPoolResort(s);

    EntityHandle(box).setVisible(true);   // no change
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    EntityHandle(box).setVisible(false);
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::ResortPools);
    // Needed before the selection steps: a ResortPools still pending would hide the lower
    // RebuildLists that toggling the selection raises.
    requestPoolResort(s);

    plain.setSelected(true);   // not selectable
    EXPECT_FALSE(plain.isSelected());
    plain.toggleSelected();
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    EntityHandle(box).toggleSelected();
    EXPECT_TRUE(EntityHandle(box).isSelected());
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::RebuildLists);

    EntityHandle lit(box);
    lit.toggleLighting();
    EXPECT_FALSE(lit.isLightingEnabled());
    lit.setFlatShading(true);
    EXPECT_TRUE(s.registry.all_of<Scene::FlatShadingComponent>(box.entity));
    lit.setActive();
    lit.setActive();
    std::shared_lock hold(s.lock);
    EXPECT_TRUE(s.registry.all_of<Scene::ActiveComponent>(box.entity));
}

TEST(EntityHandle, UpdateRequestsReplaceRatherThanMerge)
{
    Document doc;
    Structure& s = doc.add();
    EntityHandle handle(&s, s.createEntity());
    EXPECT_EQ(handle.getUpdateRequest(), 0);
    {
        std::unique_lock hold(s.lock);
        handle.requestUpdate();
        // The second request overwrites the first, so only 2 is left to read.
        handle.requestUpdate(2);
    }
    EXPECT_EQ(handle.getUpdateRequest(), 2);
}
