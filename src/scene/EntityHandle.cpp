// EntityHandle: the operations every object kind shares. Each takes the structure lock itself,
// one short section at a time (see the header); raising the ResortLevel follows the release.
#include "scene/EntityHandle.h"

#include "scene/Components.h"
#include "scene/Structure.h"

namespace {

// Presence test for one component under the shared lock. A dead entity answers false, so callers
// cannot tell it from a live one without the flag.
template<typename Flag>
bool hasFlag(const Structure& structure, entt::entity entity)
{
    std::shared_lock hold(structure.lock);
    return structure.registry.valid(entity) && structure.registry.all_of<Flag>(entity);
}

// Adds or removes a flag when its presence differs from the request; answers whether it changed.
template<typename Flag>
bool setFlag(Structure& structure, entt::entity entity, bool present)
{
    // A request that changes nothing ends here, having taken only the shared lock. For a dead
    // entity the test reads false, so clearing stops here while setting goes on to the validity
    // check below.
    if (hasFlag<Flag>(structure, entity) == present)
        return false;
    std::unique_lock hold(structure.lock);
    // The lock was released after the test, so the entity may have been destroyed in between.
    if (!structure.registry.valid(entity))
        return false;
    if (present)
        structure.registry.emplace_or_replace<Flag>(entity);
    else
        structure.registry.remove<Flag>(entity);
    return true;
}

}  // namespace

bool EntityHandle::isValid() const
{
    // The null test comes first because it also covers a null structure pointer, which the call
    // would dereference.
    return !isNull() && structure->isValidEntity(entity);
}

entt::entity EntityHandle::getParent() const
{
    if (isNull())
        return entt::null;
    std::shared_lock hold(structure->lock);
    if (!structure->registry.valid(entity))
        return entt::null;
    const auto* parent = structure->registry.try_get<Scene::ParentComponent>(entity);
    return parent ? parent->parent : entt::entity{entt::null};
}

// ---- Tag and note ---------------------------------------------------------------------------

std::string EntityHandle::getTag() const
{
    return std::string(getTagView());
}

std::string_view EntityHandle::getTagView() const
{
    if (isNull())
        return {};
    std::shared_lock hold(structure->lock);
    if (!structure->registry.valid(entity))
        return {};
    const auto* tag = structure->registry.try_get<Scene::TagComponent>(entity);
    return tag ? std::string_view(tag->tag) : std::string_view();
}

void EntityHandle::setTag(std::string_view tag)
{
    if (isNull())
        return;
    // removeTag takes the structure lock itself, so this branch has to come before the exclusive
    // lock below.
    if (tag.empty()) {
        removeTag();
        return;
    }
    std::unique_lock hold(structure->lock);
    if (structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::TagComponent>(entity, std::string(tag));
}

void EntityHandle::removeTag()
{
    if (isNull())
        return;
    {
        // Tests under the shared lock, so that removing an absent tag does not shut out readers.
        // The scope ends before the exclusive lock is requested, since waiting for it while
        // holding the shared one would never end; validity is tested again after the gap.
        std::shared_lock test(structure->lock);
        if (!structure->registry.valid(entity) || !structure->registry.all_of<Scene::TagComponent>(entity))
            return;
    }
    std::unique_lock hold(structure->lock);
    if (structure->registry.valid(entity))
        structure->registry.remove<Scene::TagComponent>(entity);
}

bool EntityHandle::hasNote() const
{
    return !isNull() && hasFlag<Scene::NoteComponent>(*structure, entity);
}

std::string_view EntityHandle::getNoteView() const
{
    if (isNull())
        return {};
    std::shared_lock hold(structure->lock);
    if (!structure->registry.valid(entity))
        return {};
    const auto* note = structure->registry.try_get<Scene::NoteComponent>(entity);
    // The view points into the component, so it lasts no longer than the note stays unchanged.
    return note ? std::string_view(note->note) : std::string_view();
}

void EntityHandle::setNote(std::string_view note)
{
    if (isNull())
        return;
    if (note.empty()) {
        removeNote();
        return;
    }
    std::unique_lock hold(structure->lock);
    if (structure->registry.valid(entity))
        structure->registry.emplace_or_replace<Scene::NoteComponent>(entity, std::string(note));
}

void EntityHandle::removeNote()
{
    // hasNote covers the null handle, the dead entity and the missing note, and has released its
    // shared lock on return.
    if (!hasNote())
        return;
    std::unique_lock hold(structure->lock);
    if (structure->registry.valid(entity))
        structure->registry.remove<Scene::NoteComponent>(entity);
}

// ---- Flags ----------------------------------------------------------------------------------

void EntityHandle::setActive()
{
    if (!isNull())
        setFlag<Scene::ActiveComponent>(*structure, entity, true);
}

void EntityHandle::setSelected(bool selected)
{
    // The guard holds for deselecting as well as for selecting.
    if (isNull() || !hasFlag<Scene::SelectableComponent>(*structure, entity))
        return;
    setFlag<Scene::SelectedComponent>(*structure, entity, selected);
}

void EntityHandle::toggleSelected()
{
    // Repeats the guard of setSelected so that an entity that is not selectable does not cause a
    // list rebuild below.
    if (isNull() || !hasFlag<Scene::SelectableComponent>(*structure, entity))
        return;
    setSelected(!isSelected());
    // RebuildLists is enough for a selection change: at that level sortPools refills the selected
    // lists and the element lists, but neither sorts the atom pools nor refills the kind,
    // selectable and visible lists.
    structure->entityLists.raiseResortLevel(ResortLevel::RebuildLists);
}

bool EntityHandle::isSelected() const
{
    return !isNull() && hasFlag<Scene::SelectedComponent>(*structure, entity);
}

void EntityHandle::setVisible(bool visible)
{
    if (isNull())
        return;
    // The visible lists are refilled only by a full sortPools, which RebuildLists alone would not
    // bring about, hence the higher level. A call that changes nothing raises no level.
    if (setFlag<Scene::VisibleComponent>(*structure, entity, visible))
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
}

void EntityHandle::toggleVisible()
{
    // For a dead entity isVisible answers false, so this calls setVisible(true); setFlag then
    // stops at its validity check, and no level is raised.
    if (!isNull())
        setVisible(!isVisible());
}

void EntityHandle::toggleVisibleIfValid()
{
    if (!isNull())
        toggleVisible();
}

bool EntityHandle::isVisible() const
{
    return !isNull() && hasFlag<Scene::VisibleComponent>(*structure, entity);
}

void EntityHandle::setLighting(bool enabled)
{
    // Raises no ResortLevel, since none of the lists that sortPools fills depends on lighting.
    if (!isNull())
        setFlag<Scene::EnableLightingComponent>(*structure, entity, enabled);
}

void EntityHandle::toggleLighting()
{
    if (!isNull())
        setLighting(!isLightingEnabled());
}

bool EntityHandle::isLightingEnabled() const
{
    return !isNull() && hasFlag<Scene::EnableLightingComponent>(*structure, entity);
}

void EntityHandle::setFlatShading(bool flat)
{
    if (!isNull())
        setFlag<Scene::FlatShadingComponent>(*structure, entity, flat);
}

// ---- No-lock accessors ----------------------------------------------------------------------

void EntityHandle::setColor(const ColorRgba& color)
{
    // Neither locks nor tests validity: besides holding the lock, the caller must know that the
    // entity is live.
    if (!isNull())
        structure->registry.emplace_or_replace<Scene::ColorComponent>(entity, color);
}

void EntityHandle::requestUpdate(std::int32_t flags)
{
    // A second request replaces one still pending: flags 2 after flags 1 leave 2, not 3.
    if (!isNull())
        structure->registry.emplace_or_replace<Scene::UpdateRequestComponent>(entity, flags);
}

std::int32_t EntityHandle::getUpdateRequest() const
{
    if (isNull())
        return 0;
    // Unlike requestUpdate this locks, so it cannot be called from the exclusive section that
    // requestUpdate needs.
    std::shared_lock hold(structure->lock);
    if (!structure->registry.valid(entity))
        return 0;
    const auto* request = structure->registry.try_get<Scene::UpdateRequestComponent>(entity);
    return request ? request->flags : 0;
}

// ---- Hierarchy ------------------------------------------------------------------------------

void EntityHandle::addChild(entt::entity child)
{
    // isValidEntity takes the shared lock, so it has to run before the exclusive lock; both ids
    // are tested again below because either may be destroyed in between.
    if (isNull() || !structure->isValidEntity(child))
        return;
    std::unique_lock hold(structure->lock);
    entt::registry& registry = structure->registry;
    if (!registry.valid(entity) || !registry.valid(child))
        return;
    // Both sides of the link change under one exclusive lock, so a reader holding the shared lock
    // does not see one without the other.
    registry.emplace_or_replace<Scene::ParentComponent>(child, entity);
    registry.get_or_emplace<Scene::ChildrenComponent>(entity).children.insert(child);
}

void EntityHandle::addChild(const EntityHandle& child)
{
    // Only the id is passed on and the child's structure pointer is not compared: both handles
    // must name the same structure.
    addChild(child.entity);
}

void EntityHandle::removeChild(entt::entity child)
{
    if (isNull())
        return;
    std::unique_lock hold(structure->lock);
    entt::registry& registry = structure->registry;
    if (!registry.valid(entity))
        return;
    auto* children = registry.try_get<Scene::ChildrenComponent>(entity);
    if (children == nullptr)
        return;
    children->children.erase(child);
    // An emptied ChildrenComponent is removed, so its presence after this call means that children
    // are left.
    if (children->children.empty())
        registry.remove<Scene::ChildrenComponent>(entity);
    // The child may be destroyed already while its id was still listed; then only the parent's
    // side needs clearing.
    if (registry.valid(child))
        registry.remove<Scene::ParentComponent>(child);
}

void EntityHandle::removeChild(const EntityHandle& child)
{
    removeChild(child.entity);
}

void EntityHandle::setParent(entt::entity parent)
{
    if (isNull() || !structure->isValidEntity(parent))
        return;
    std::unique_lock hold(structure->lock);
    entt::registry& registry = structure->registry;
    if (!registry.valid(entity) || !registry.valid(parent))
        return;
    // Writes the same two-sided link as addChild with the roles swapped: here this entity is the
    // child.
    registry.emplace_or_replace<Scene::ParentComponent>(entity, parent);
    registry.get_or_emplace<Scene::ChildrenComponent>(parent).children.insert(entity);
}

void EntityHandle::setParent(const EntityHandle& parent)
{
    setParent(parent.entity);
}
