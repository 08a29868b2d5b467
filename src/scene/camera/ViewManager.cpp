/*
 * Builds a view in two stages: the entity is created first, then its components are attached under
 * one exclusive hold of the structure lock. The counter rises before the name is formatted, so a
 * structure's first view is "View 1".
 */
#include "scene/camera/ViewManager.h"

#include <fmt/format.h>        // the view names
#include <mutex>               // std::unique_lock

#include "scene/Components.h"  // Scene::CameraComponent, Scene::TagComponent
#include "scene/Structure.h"   // Structure

void ViewManager::initView(entt::entity entity)
{
    owner->registry.emplace_or_replace<Scene::CameraComponent>(entity);
    ++counter;
    owner->registry.emplace_or_replace<Scene::TagComponent>(entity, fmt::format("View {:d}", counter));
}

CameraEntity ViewManager::createView()
{
    const entt::entity entity = owner->createEntity();
    {
        std::unique_lock hold(owner->lock);
        initView(entity);
        owner->registry.emplace<Scene::CameraData>(entity);
        owner->registry.emplace<Scene::CameraOSDDrawingComponent>(entity);
    }
    CameraEntity view(owner, entity);
    // Checked after the lock is released; an active camera keeps its place.
    if (owner->cameraManager.getActiveCamera() == entt::null)
        view.setActive();
    return view;
}
