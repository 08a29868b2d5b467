// A scene viewport drawn headless over the whole display: the dialog fixture's document and
// active structure, a render-view entry with a view that has a stand-in texture, the viewport
// window listed in the window list, and helpers for cells, a hovered entity and the mouse.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "dialogs/DialogFixture.h"
#include "render/RenderView.h"
#include "render/SceneViewList.h"
#include "scene/contexts/CellParametersText.h"
#include "scene/contexts/UnitCellContext.h"
#include "scene/camera/CameraManager.h"
#include "imgui_ext/DockLayout.h"
#include "ui/mainframe/ImGuiLayerSceneViewport.h"

namespace viewport_test {

struct ViewportFrame : dialog_test::DialogFrame {
    std::shared_ptr<Tolmerand::UI::ImGuiLayerSceneViewport> window;
    std::shared_ptr<Tolmerand::Vulkan::SceneViewEntry> entry;
    std::shared_ptr<Tolmerand::Vulkan::RenderView> view;

    // The structure, its viewport and a view over a `width` × 800 display.
    explicit ViewportFrame(float width = 1280.0f)
    {
        ImGui::GetIO().DisplaySize = ImVec2(width, 800.0f);
        addStructure();
        Tolmerand::UI::dockLayout().clear();
        window = std::make_shared<Tolmerand::UI::ImGuiLayerSceneViewport>(&layers, context, 1);
        entry = std::make_shared<Tolmerand::Vulkan::SceneViewEntry>();
        entry->viewport = window;
        entry->document = document;
        entry->structure = structure;
        entry->camera = static_cast<std::int32_t>(getActiveCamera(*structure));
        view = std::make_shared<Tolmerand::Vulkan::RenderView>(nullptr, 1);
        view->viewTexture = 1;   // never sampled headless
        entry->view = view;
        sceneViews.entries.push_back(entry);
        layers.addPendingLayer(std::make_unique<Tolmerand::UI::SceneViewportSlot>(&layers, window));
        Tolmerand::UI::dockLayout().addRoot(1, ImVec2(width, 800.0f));
        Tolmerand::UI::dockLayout().layout(ImVec2(0, 0), ImVec2(width, 800.0f));
    }
    ~ViewportFrame() { Tolmerand::UI::dockLayout().clear(); }

    // Space group Fm-3m with a cubic 5.64 Å cell.
    void setFm3m() const
    {
        std::unique_lock hold(structure->lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(*structure);
        setSpaceGroup(cell.spaceGroupData, 22500);
        cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = 5.64;
        cell.cellParameters.alpha = cell.cellParameters.beta = cell.cellParameters.gamma = 3.14159265358979323846 / 2.0;
        computeCellMatrices(cell.cellParameters, cell.cellMatrices);
        cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
        cellParametersText(cell);
    }

    ImGuiWindow* imguiWindow() const { return ImGui::FindWindowByName(window->windowName.c_str()); }

    // Moves the mouse along the bar's row (12 px above the window's bottom) until the item with
    // this label is hovered; false when no position hovers it (a disabled item never does).
    bool hoverBarItem(const char* label, ImVec2& found)
    {
        ImGuiWindow* w = imguiWindow();
        if (w == nullptr)
            return false;
        const ImGuiID id = w->GetID(label);
        const float y = w->Pos.y + w->Size.y - 12.0f;
        for (float x = w->Pos.x + 1.0f; x < w->Pos.x + 400.0f; x += 3.0f) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            frame();
            if (GImGui->HoveredId == id) {
                found = ImVec2(x, y);
                return true;
            }
        }
        return false;
    }

    void clickAt(ImVec2 point) { gui.click(layers, point); }
};

} // namespace viewport_test
