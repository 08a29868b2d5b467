/*
 * Draws the file tabs as a fixed strip and turns clicks on them into events. Each frame it places
 * the strip from the sidebar's width and the menu bar's height, publishes its own size in the
 * shared context, and rebuilds the tabs from the document list. It changes no document itself:
 * activating and closing go through the queue, and the selected tab follows the list's current
 * document.
 */
#include "ui/mainframe/ImGuiLayerToolBar.h"

#include <fmt/format.h>      // tab ids
#include <imgui_internal.h>  // FindWindowByName

#include "actions/events/DocumentEvents.h"  // CloseFileEvent
#include "actions/events/FileEvents.h"      // SetActiveDocumentEvent
#include "documents/DocumentList.h"     // DocumentList, DocumentEntry
#include "scene/StructureList.h"            // StructureList::getActiveStructure
#include "ui/mainframe/Icons.h"             // the home glyph
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"  // hoverTooltip

namespace Tolmerand::UI {

namespace {
// Used both for the pushed item spacing and in toolBarHeight, so the two must change together.
constexpr float kStripItemSpacingY = 4.0f;
}

// A font size of 13 with a vertical frame padding of 3 gives 13 + 6 + 8 = 27.
float toolBarHeight(float fontSize, float framePaddingY)
{
    return fontSize + 2.0f * framePaddingY + 2.0f * kStripItemSpacingY;
}

ImGuiLayerToolBar::ImGuiLayerToolBar(ImGuiLayerStack* owner, MainFrameContext& context)
    : ImGuiLayer(owner, kToolBarKind, 15), context_(context)
{
    visible = true;
}

void ImGuiLayerToolBar::draw()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kStripItemSpacingY));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 4));
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float sw = context_.sidebarSize[0];
    const ImGuiWindow* menuBar = ImGui::FindWindowByName("##MainMenuBar");
    // A menu bar window that does not exist yet counts as height 0, which puts the strip at the
    // top of the viewport.
    const float h = menuBar != nullptr ? menuBar->Size.y : 0.0f;
    const ImVec2 size(viewport->Size.x - sw, toolBarHeight(ImGui::GetFontSize(), ImGui::GetStyle().FramePadding.y));
    context_.toolBarSize[0] = size.x;
    context_.toolBarSize[1] = size.y;
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + sw, viewport->Pos.y + h), ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    const bool shown = ImGui::Begin("(Files)##ToolBar", nullptr,
                                    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
                                        | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
                                        | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (shown && ImGui::BeginTabBar("##TabBarFiles")) {
        DocumentList& documents = context_.actions.documents;
        const std::shared_ptr<Document> current = documents.currentDocument().lock();
        ImGuiTabItemFlags homeFlags = ImGuiTabItemFlags_Leading | ImGuiTabItemFlags_NoReorder
            | ImGuiTabItemFlags_NoCloseWithMiddleMouseButton;
        // With no current document, the Home tab takes the selection.
        if (!current)
            homeFlags |= ImGuiTabItemFlags_SetSelected;
        // 1.86 has no minimum tab width: the label is padded to about 30 pixels instead.
        if (ImGui::BeginTabItem(fmt::format(" {:s} ###HomeTab", Icon::kHome).c_str(), nullptr, homeFlags))
            ImGui::EndTabItem();
        hoverTooltip("Home");
        const std::vector<DocumentEntry> entries = documents.structureEntries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const DocumentEntry& entry = entries[i];
            // The index keeps the tab ids of two files with the same name apart.
            ImGui::PushID(fmt::format("##fileListEntry{:d}", i).c_str());
            const std::shared_ptr<Document> document = entry.document.lock();
            ImGuiTabItemFlags flags = ImGuiTabItemFlags_NoReorder | ImGuiTabItemFlags_NoPushId;
            // Requested every frame, so the selection comes from the document list and not from
            // the last tab clicked.
            if (document && document == current)
                flags |= ImGuiTabItemFlags_SetSelected;
            if (entry.modified)
                flags |= ImGuiTabItemFlags_UnsavedDocument;
            bool open = true;
            const std::string label = entry.fileName.empty() ? std::string("Unnamed File") : entry.fileName;
            if (ImGui::BeginTabItem(label.c_str(), &open, flags))
                ImGui::EndTabItem();
            // Tests the tab just submitted, whether or not its BeginTabItem returned true; that
            // result only says which tab is selected.
            if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && document)
                context_.enqueue<SetActiveDocumentEvent>(
                    SetActiveDocumentEvent{.document = document,
                                           .structure = document->structures->getActiveStructure(),
                                           .show = 1});
            if (!entry.pathText.empty())
                hoverTooltip(entry.pathText);
            // ImGui clears the flag when the tab's close button is used. The tab is submitted
            // again each frame until its entry leaves the list.
            if (!open)
                context_.enqueue<CloseFileEvent>(CloseFileEvent{entry.document, 0});
            ImGui::PopID();
        }
        ImGui::EndTabBar();
    }
    // Begin needs its End even when it returned false, unlike the tab bar, which is ended only if
    // it began.
    ImGui::End();
    ImGui::PopStyleVar(2);
}

} // namespace Tolmerand::UI
