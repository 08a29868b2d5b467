// EntityHandle: a value {structure, entity} made on the stack that names one entity of one
// structure and offers what every object kind shares: validity, parent and children links, tag
// and note, the flags, and the one-shot update requests to the renderer. Kind handles derive
// from it. A handle owns nothing and does not keep its structure alive.
//
// Locking: unless marked "no lock", an operation takes the structure lock itself (shared for
// tests and reads, exclusive for changes, one short section at a time), so it must not be called
// by a thread that holds the structure lock. Operations on a null handle change nothing and
// answer the empty result.
#pragma once

#include <cstdint>          // update-request flags
#include <string>           // tags and notes
#include <string_view>      // tag and note views

#include "ecs/Entity.h"     // entt::entity
#include "settings/Color.h" // ColorRgba

class Structure;

class EntityHandle {
public:
    EntityHandle() = default;
    EntityHandle(Structure* structure, entt::entity entity) : structure(structure), entity(entity) {}
    EntityHandle(const EntityHandle&) = default;
    EntityHandle& operator=(const EntityHandle&) = default;
    virtual ~EntityHandle() = default;

    // Hierarchy. addChild and setParent do not detach an entity from a previous parent: a caller
    // that moves an entity calls removeChild on the old parent first.
    virtual void addChild(entt::entity child);
    virtual void addChild(const EntityHandle& child);
    virtual void removeChild(entt::entity child);
    virtual void removeChild(const EntityHandle& child);
    virtual void setParent(entt::entity parent);
    virtual void setParent(const EntityHandle& parent);

    bool isNull() const { return structure == nullptr || entity == entt::null; }
    bool isValid() const;
    entt::entity getParent() const;

    std::string getTag() const;
    // Points into the component: valid only until the tag changes; racing callers use getTag.
    std::string_view getTagView() const;
    void setTag(std::string_view tag);   // an empty text removes the tag
    void removeTag();

    bool hasNote() const;
    std::string_view getNoteView() const;
    void setNote(std::string_view note);   // an empty text removes the note
    void removeNote();

    void setActive();                 // adds Scene::ActiveComponent; never removes it
    void setSelected(bool selected);  // selectable entities only; the ResortLevel is untouched
    void toggleSelected();            // then raises the ResortLevel to at least RebuildLists
    bool isSelected() const;
    void setVisible(bool visible);    // when it changes: then raises the ResortLevel to ResortPools
    void toggleVisible();
    void toggleVisibleIfValid();
    bool isVisible() const;
    void setLighting(bool enabled);
    void toggleLighting();
    bool isLightingEnabled() const;
    void setFlatShading(bool flat);

    // No lock: the caller holds the structure lock exclusively.
    void setColor(const ColorRgba& color);
    // Replaces the request with exactly these flags (no merge). No lock.
    void requestUpdate(std::int32_t flags = 1);
    std::int32_t getUpdateRequest() const;

    Structure* structure = nullptr;
    entt::entity entity = entt::null;
};
