// The label under which a structure is listed, the structure selector combo that windows share,
// and activating a structure (current document, active structure, its 3D view opened).
#pragma once

#include <cstddef>      // numbers
#include <functional>   // the viewport lookup
#include <memory>       // weak pointers
#include <mutex>        // the dispatcher mutex
#include <string>       // labels
#include <utility>      // std::pair
#include <vector>       // entries

#include "ecs/Dispatcher.h"   // entt::dispatcher

struct ActionContext;
class Document;
class DocumentList;
class Structure;
struct DocumentEntry;
namespace Scene { struct SceneContext; }

namespace Tolmerand::UI {

// "{:d}.{:d}: {:s}" with both numbers counted from 0 by the caller and shown from 1; the name, or
// "Unnamed Structure" when it is empty.
std::string structureListLabel(const Scene::SceneContext& scene, std::size_t documentNumber, std::size_t structureNumber);

struct StructureListEntry {
    std::string label;
    std::string documentName;
    std::weak_ptr<Document> document;
    std::weak_ptr<Structure> structure;
    bool isCurrent = false;
};

// The selector's entries for this frame: every live structure of every live document, numbered
// among the live ones only.
std::vector<StructureListEntry> structureListEntries(const std::vector<DocumentEntry>& documents,
                                                     const std::weak_ptr<Structure>& current);

// The combo "##StructureList": the entry the user picked in this frame, or two empty pointers.
std::pair<std::weak_ptr<Document>, std::weak_ptr<Structure>>
structureSelector(const std::vector<DocumentEntry>& documents, const std::weak_ptr<Structure>& current, float width);

// What activating a structure reaches beyond the document list.
struct StructureActivation {
    DocumentList* documents = nullptr;
    entt::dispatcher* dispatcher = nullptr;
    std::mutex* dispatcherMutex = nullptr;
    // Sets the open request of the structure's scene viewport window; false when it has none.
    std::function<bool(const std::weak_ptr<Structure>&)> requestOpenViewport;
};

// Makes the structure the active one of its document and the document current; then opens its
// scene viewport, or with `show` asks for one (ShowStructureEvent). False, with the warning
// "Failed to set active structure file!", when the structure is not in the document.
bool activateStructure(const StructureActivation& services, const std::weak_ptr<Document>& document,
                       const std::weak_ptr<Structure>& structure, bool show);

// The selector of a window that follows the active structure: the combo over `documents` with
// `current` chosen; a live pick other than `current` becomes the active structure and is shown
// (ShowStructureEvent queued on `actions`). Answers that pick, or an empty pointer.
std::weak_ptr<Structure> selectActiveStructure(ActionContext& actions, const std::vector<DocumentEntry>& documents,
                                               const std::weak_ptr<Structure>& current, float width);

}  // namespace Tolmerand::UI
