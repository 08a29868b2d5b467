// Index: labels and entries · the selector combo · activation.
#include "ui/core/StructureSelector.h"

#include <QLoggingCategory> // qCWarning
#include <fmt/format.h>   // labels
#include <imgui.h>        // the combo

#include "actions/ActionContext.h"             // ActionContext
#include "actions/events/AppEvents.h"          // ShowStructureEvent
#include "base/Logging.h"                  // logCategoryApp
#include "documents/Document.h"            // Document
#include "documents/DocumentList.h"        // DocumentList, DocumentEntry
#include "scene/Structure.h"                   // Structure
#include "scene/StructureList.h"               // StructureList
#include "scene/contexts/SceneContext.h"       // Scene::SceneContext
#include "scene/contexts/StructureContexts.h"  // getSceneContext

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Labels and entries
// ---------------------------------------------------------------------------------------------

std::string structureListLabel(const Scene::SceneContext& scene, std::size_t documentNumber, std::size_t structureNumber)
{
    // Numbers 0 and 2 with an empty name give "1.3: Unnamed Structure".
    return fmt::format("{:d}.{:d}: {:s}", documentNumber + 1, structureNumber + 1,
                       scene.name.empty() ? std::string("Unnamed Structure") : scene.name);
}

std::vector<StructureListEntry> structureListEntries(const std::vector<DocumentEntry>& documents,
                                                     const std::weak_ptr<Structure>& current)
{
    std::vector<StructureListEntry> entries;
    // Null when the current structure is gone; as the structures listed below are never null, no
    // entry is then marked current.
    const std::shared_ptr<Structure> chosen = current.lock();
    std::size_t liveDocuments = 0;
    for (const DocumentEntry& entry : documents) {
        const std::shared_ptr<Document> document = entry.document.lock();
        if (!document)
            continue;   // gone documents are not counted
        // Counted before the check for a structure list, so a live document without one still uses
        // up a number. Of a gone document, A and B, A is 1 and B is 2.
        const std::size_t documentNumber = liveDocuments++;
        if (!document->structures)
            continue;
        std::size_t count = 0;
        {
            // Covers only the reading of the count. The list may change while the loop below runs,
            // which is why each structure is locked and tested before use.
            std::lock_guard hold(document->structures->listMutex);
            count = document->structures->structures.size();
        }
        std::size_t liveStructures = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<Structure> structure = document->structures->getStructureAt(i).lock();
            if (!structure)
                continue;
            StructureListEntry item;
            {
                // Guards the scene's name while the label is built. The number rises only for live
                // structures, so live, gone, live are numbered 1 and 2.
                std::shared_lock hold(structure->lock);
                item.label = structureListLabel(getSceneContext(*structure), documentNumber, liveStructures++);
            }
            item.documentName = entry.fileName;
            // Both pointers are stored as weak ones, so an entry does not keep its document or
            // structure alive.
            item.document = document;
            item.structure = structure;
            item.isCurrent = structure == chosen;
            entries.push_back(std::move(item));
        }
    }
    return entries;
}

// ---------------------------------------------------------------------------------------------
// The selector combo
// ---------------------------------------------------------------------------------------------

std::pair<std::weak_ptr<Document>, std::weak_ptr<Structure>>
structureSelector(const std::vector<DocumentEntry>& documents, const std::weak_ptr<Structure>& current, float width)
{
    std::pair<std::weak_ptr<Document>, std::weak_ptr<Structure>> picked;
    const std::vector<StructureListEntry> entries = structureListEntries(documents, current);
    // Stays null when the current structure is not among the entries, and the combo then shows an
    // empty preview. Otherwise it points into `entries`, which must not change before the combo is
    // drawn.
    const char* preview = nullptr;
    for (const StructureListEntry& entry : entries)
        if (entry.isCurrent)
            preview = entry.label.c_str();
    // A width of 0 or less keeps ImGui's own item width; the pop below must repeat this condition
    // to stay balanced.
    if (width > 0.0f)
        ImGui::PushItemWidth(width);
    if (entries.empty()) {
        ImGui::BeginDisabled();
        if (ImGui::BeginCombo("##StructureList", "No Structures"))
            ImGui::EndCombo();
        ImGui::EndDisabled();
    } else if (ImGui::BeginCombo("##StructureList", preview)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const StructureListEntry& entry = entries[i];
            // Selectable is true only in the frame of the click, so `picked` is empty in the
            // others. Clicking the current entry also counts as a pick here; selectActiveStructure
            // sorts that out.
            if (ImGui::Selectable(fmt::format("{:s}##StructureListEntry{:d}", entry.label, i).c_str(), entry.isCurrent))
                picked = {entry.document, entry.structure};
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", entry.documentName.c_str());
            // Gives the current entry the focus when the list opens, so a long list starts out at
            // it.
            if (entry.isCurrent)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    if (width > 0.0f)
        ImGui::PopItemWidth();
    // A disabled combo is hovered only with this flag.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Selected Structure");
    return picked;
}

// ---------------------------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------------------------

bool activateStructure(const StructureActivation& services, const std::weak_ptr<Document>& document,
                       const std::weak_ptr<Structure>& structure, bool show)
{
    // Comes first, so a structure that cannot be made current neither opens a viewport nor queues
    // an event.
    if (services.documents == nullptr || !services.documents->setCurrent(document, structure)) {
        qCWarning(logCategoryApp(), "Failed to set active structure file!");
        return false;
    }
    // A structure that already has a viewport window is done here: no ShowStructureEvent follows,
    // even with `show`.
    if (services.requestOpenViewport && services.requestOpenViewport(structure))
        return true;
    if (show && services.dispatcher != nullptr) {
        if (services.dispatcherMutex != nullptr) {
            // This is a plain std::mutex, so the caller must not already hold it.
            std::lock_guard hold(*services.dispatcherMutex);
            services.dispatcher->enqueue(ShowStructureEvent{structure});
        } else {
            services.dispatcher->enqueue(ShowStructureEvent{structure});
        }
    }
    return true;
}

std::weak_ptr<Structure> selectActiveStructure(ActionContext& actions, const std::vector<DocumentEntry>& documents,
                                               const std::weak_ptr<Structure>& current, float width)
{
    const auto [pickedDocument, picked] = structureSelector(documents, current, width);
    // Holds the picked structure alive until the function ends, so it cannot vanish between the
    // test and the activation.
    const std::shared_ptr<Structure> pickedLive = picked.lock();
    // Covers frames without a pick, a pick that is gone by now, and the current structure picked
    // again; none of them activates anything.
    if (!pickedLive || pickedLive == current.lock())
        return {};
    // The dispatcher's mutex is recursive, so the event is enqueued here under it.
    const StructureActivation activation{&actions.documents, nullptr, nullptr, {}};
    // With no dispatcher, no viewport lookup and `show` false, this call only changes the document
    // list; the event is queued separately, and only if that succeeded.
    if (activateStructure(activation, pickedDocument, picked, false))
        actions.enqueue<ShowStructureEvent>(ShowStructureEvent{picked});
    return picked;
}

}  // namespace Tolmerand::UI
