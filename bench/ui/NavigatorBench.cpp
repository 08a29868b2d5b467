// The Navigator's cost, headless (no window, no Vulkan):
//  - BM_NavigatorFrame/100 and /1000000: one Navigator frame with every group of the structure
//    expanded, for a molecule of 100 and of 1,000,000 named atoms. The two should stay within 2×
//    of each other: rows are drawn through a list clipper and read from the lists in slices.
//  - BM_FilterNames/1000000: matching a filter against the names of 1,000,000 atoms (< 0.1 s).
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "HeadlessStructureHost.h"
#include "scene/Components.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "ui/inspector/ImGuiLayerNavigator.h"
#include "ui/inspector/NavigatorNode.h"

namespace UI = Tolmerand::UI;

namespace {

struct Host : HeadlessStructureHost {
    explicit Host(std::size_t count) : HeadlessStructureHost(count)
    {
        for (std::size_t i = 0; i < count; ++i)
            structure->registry.emplace_or_replace<Scene::TagComponent>(atoms[i], fmt::format("O{}", i + 1));
        (void)structure->boxManager.createBox();
        (void)structure->labelManager.createLabel(1);
        requestPoolResort(*structure);
    }

    void frame(UI::ImGuiLayerNavigator& navigator)
    {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 1100));
        navigator.draw();
        ImGui::Render();
    }
    // Opens every group: the headers are found by hovering while all but General are closed,
    // then clicked from the lowest up, so that no opened group moves a header still to click.
    void expandAll(UI::ImGuiLayerNavigator& navigator)
    {
        std::vector<float> items;
        ImGuiID last = 0;
        for (float y = 60.0f; y < 1000.0f; y += 3.0f) {
            ImGuiExt::AddMousePosEvent(80.0f, y);
            frame(navigator);
            frame(navigator);
            const ImGuiID id = GImGui->HoveredId;
            if (id != 0 && id != last)
                items.push_back(y + 4.0f);
            last = id;
        }
        // The first item is General, open already; its three entries only inspect.
        for (std::size_t k = items.size(); k-- > 1;) {
            ImGuiExt::AddMousePosEvent(80.0f, items[k]);
            frame(navigator);
            ImGuiExt::AddMouseButtonEvent(0, true);
            frame(navigator);
            ImGuiExt::AddMouseButtonEvent(0, false);
            frame(navigator);
        }
        ImGuiExt::AddMousePosEvent(-100.0f, -100.0f);
        frame(navigator);
        std::lock_guard hold(dispatcherMutex);
        dispatcher.clear();
    }
};

void BM_NavigatorFrame(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    UI::ImGuiLayerNavigator navigator(nullptr, host.actions);
    host.frame(navigator);
    host.expandAll(navigator);
    for (auto _ : state)
        host.frame(navigator);
    state.counters["atoms"] = static_cast<double>(host.atoms.size());
    // The rows drawn show in the vertex count: about the same at both sizes when the table is full.
    state.counters["vertices"] = static_cast<double>(ImGui::GetIO().MetricsRenderVertices);
}
BENCHMARK(BM_NavigatorFrame)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_FilterNames(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    const std::vector<entt::entity> list = host.structure->entityLists.copyOf(&EntityLists::allAtoms);
    std::size_t found = 0;
    for (auto _ : state) {
        found = UI::filterByTag(*host.structure, list, "O99999").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_FilterNames)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
