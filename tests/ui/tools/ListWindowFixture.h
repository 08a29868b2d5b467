// A headless GUI context with one document and structure for the list windows: frames draw the
// window at a fixed place, the table's sort keys are set as a header click would set them, and
// rows are clicked by their place under the header.
#pragma once

#include <memory>
#include <shared_mutex>

#include "../GuiFrameFixture.h"
#include "actions/ActionContext.h"
#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "ecs/Dispatcher.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "imgui_ext/InputQueue.h"
#include "ui/tools/TableWindowFrame.h"

struct ListWindowFixture : GuiFrameFixture {
    void SetUp() override
    {
        GuiFrameFixture::SetUp();
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        ASSERT_TRUE(documents.setCurrent(document, structure));
    }
    // One frame of `draw` with the window placed at (0, 0), 600 × 500.
    template <class Window>
    void drawFrame(Window& window)
    {
        (void)sortPoolsIfRequested(*structure);
        frame([] {}, [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 500));
            window.draw();
        });
    }
    // The sort keys of every table as if its header had been clicked on the column with `userId`.
    static void sortBy(std::uint32_t userId, bool ascending)
    {
        ImGuiContext& g = *GImGui;
        for (int n = 0; n < g.Tables.GetMapSize(); ++n) {
            ImGuiTable* table = g.Tables.TryGetMapData(n);
            if (table == nullptr)
                continue;
            for (int c = 0; c < table->ColumnsCount; ++c) {
                ImGuiTableColumn& column = table->Columns[c];
                column.SortOrder = column.UserID == userId ? 0 : -1;
                column.SortDirection = ascending ? ImGuiSortDirection_Ascending : ImGuiSortDirection_Descending;
            }
            table->IsSortSpecsDirty = true;
        }
    }
    // The centre of body row `row` of the (only) list table, from the table's top and its rows'
    // height (the font and the cell padding).
    static ImVec2 rowCentre(int row)
    {
        ImGuiContext& g = *GImGui;
        for (int n = 0; n < g.Tables.GetMapSize(); ++n) {
            if (ImGuiTable* table = g.Tables.TryGetMapData(n)) {
                const float h = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().CellPadding.y;
                return ImVec2(table->OuterRect.Min.x + 30.0f,
                              table->OuterRect.Min.y + h * (static_cast<float>(row) + 1.5f));
            }
        }
        return ImVec2(-1, -1);
    }
    // A left click at `p` with the modifier keys held: two frames over the place before the
    // press, as a hand would give them, then the press and the release.
    template <class Window>
    void clickAt(Window& window, ImVec2 p, std::initializer_list<ImGuiExt::Key> mods = {})
    {
        for (const ImGuiExt::Key k : mods)
            ImGuiExt::AddKeyEvent(k, true);
        drawFrame(window);
        ImGuiExt::AddMousePosEvent(p.x, p.y);
        drawFrame(window);
        drawFrame(window);
        ImGuiExt::AddMouseButtonEvent(0, true);
        drawFrame(window);
        ImGuiExt::AddMouseButtonEvent(0, false);
        drawFrame(window);
        for (const ImGuiExt::Key k : mods)
            ImGuiExt::AddKeyEvent(k, false);
        drawFrame(window);
    }
    template <class Window>
    void clickRow(Window& window, int row, std::initializer_list<ImGuiExt::Key> mods = {})
    {
        clickAt(window, rowCentre(row), mods);
    }

    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    DocumentList documents;
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
};
