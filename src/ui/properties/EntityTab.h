// A property tab of the Inspector: collapsible framed sections of property rows, and an optional
// drop-down of every entity of the tab's kind through which the user picks the one to inspect.
// Concrete tabs only build their sections and rows. Owner's order every frame: refresh when the
// target changed, then drawList, draw and commit, holding no structure lock.
#pragma once

#include <cstdint>                      // the tab number, tree flags
#include <functional>                   // the on-select callback
#include <memory>                       // owned rows
#include <string>                       // titles, labels
#include <string_view>                  // constructor arguments
#include <vector>                       // sections, rows, the list cache

#include "ecs/Entity.h"                 // entt::entity
#include "ui/properties/PropertyRow.h"  // PropertyRow

class Structure;

namespace Tolmerand::UI {

struct Section {
    std::string header;           // upper-cased
    std::int32_t treeFlags = 0;   // ImGuiTreeNodeFlags; DefaultOpen for every section
};

struct ListEntry {
    std::string label;            // "{name}##Entry{k}", k counted from 1
    std::uint32_t entity = 0;     // an entity id, or another value (an atomic number)
};

class EntityTab {
public:
    EntityTab(std::string_view title, std::int32_t tabNumber, std::string_view identifier);
    virtual ~EntityTab() = default;
    EntityTab(const EntityTab&) = delete;
    EntityTab& operator=(const EntityTab&) = delete;

    // Stores the entity, then refreshes every row of every section in order.
    virtual void refresh(Structure& structure, entt::entity entity);
    virtual void draw(Structure& structure, entt::entity entity);
    // The entity drop-down; the labels are formatted only when the cache is rebuilt (the number of
    // entities changed, an entry was picked, the owner cleared it, or the drop-down opens, so that
    // it lists the names of the moment). The preview follows the inspected entity's name.
    virtual void drawList(Structure& structure, const std::vector<entt::entity>& entities,
                          const std::function<void(entt::entity)>& onSelect);
    // Commits every row, drawn or not; answers whether any row had a change waiting.
    virtual bool commit(Structure& structure, entt::entity entity);

    void addSection(std::string_view name);
    // Into the last section; a section must have been added first.
    void addRow(std::unique_ptr<PropertyRow> row);
    // Destroys the cached entries from `first` on; 0 empties the cache.
    void clearEntityListCache(std::size_t first = 0);

    std::string title;
    std::string identifier;
    std::int32_t tabNumber = 0;
    std::vector<std::vector<std::unique_ptr<PropertyRow>>> rowGroups;
    std::vector<Section> sections;
    entt::entity entity = entt::null;
    std::string listTitle;
    std::string selectedLabel;
    std::vector<ListEntry> listCache;
    std::size_t selectedEntry = kNoEntry;   // the inspected entity's place in listCache
    bool hasList = false;

    static constexpr std::size_t kNoEntry = ~std::size_t{0};

private:
    void rebuildListCache(Structure& structure, const std::vector<entt::entity>& entities);
    // The inspected entity's entry and the preview given its present name.
    void followInspectedName(Structure& structure);
};

// The combo of a cached list: preview `selectedLabel`, entries never drawn as selected, the entry
// equal to the preview focused. `onOpen` runs in the frame the drop-down opens, before its
// entries are drawn, and may rebuild them. Answers the position of the clicked entry, or -1.
int drawListCombo(const std::string& listTitle, const std::string& selectedLabel, const std::vector<ListEntry>& entries,
                  const std::function<void(const ListEntry&)>& entryTooltip = {}, const std::function<void()>& onOpen = {});

} // namespace Tolmerand::UI
