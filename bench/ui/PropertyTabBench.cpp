// The property tabs' cost, headless (no window, no Vulkan):
//  - BM_DrawAtomAndStructureTabs/100 and /1000000: one Inspector frame of the scene-atom tab
//    (refreshed once, then drawList with every atom, draw and commit) and of the structure tab,
//    for a structure of 100 and of 1,000,000 atoms. The two should stay within 2× of each other:
//    the list labels are formatted only when the number of atoms changes.
//  - BM_ApplyAtomStyle/100000: applying one atom's style to 100,000 selected atoms: one undo
//    step and one re-sort of the pools.
#include <benchmark/benchmark.h>

#include "HeadlessGui.h"

#include <imgui.h>

#include <vector>

#include "HeadlessStructureHost.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "history/UndoHistory.h"
#include "ui/properties/AtomEntityTab.h"
#include "ui/properties/AtomRows.h"
#include "ui/properties/ScenePanelEntityTab.h"

namespace UI = Tolmerand::UI;

namespace {

struct Host : HeadlessStructureHost {
    explicit Host(std::size_t count) : HeadlessStructureHost(count) {}
    UI::PropertyContext context{&actions, nullptr, {}};
};

void BM_DrawAtomAndStructureTabs(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    UI::AtomEntityTab atomTab(host.context);
    UI::ScenePanelEntityTab structureTab(host.context);
    Structure& s = *host.structure;
    const entt::entity atom = host.atoms.front();
    atomTab.refresh(s, atom);
    structureTab.refresh(s, entt::null);
    const std::vector<entt::entity> list = s.entityLists.copyOf(&EntityLists::allAtoms);
    const auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 1100));
        ImGui::Begin("Inspector");
        atomTab.drawList(s, list, [](entt::entity) {});
        atomTab.draw(s, atom);
        atomTab.commit(s, atom);
        structureTab.draw(s, entt::null);
        structureTab.commit(s, entt::null);
        ImGui::End();
        ImGui::Render();
    };
    frame();   // the list labels are built once
    for (auto _ : state)
        frame();
    state.counters["atoms"] = static_cast<double>(host.atoms.size());
}
BENCHMARK(BM_DrawAtomAndStructureTabs)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ApplyAtomStyle(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)) + 1);
    Structure& s = *host.structure;
    const entt::entity source = host.atoms.front();
    const std::vector<entt::entity> targets(host.atoms.begin() + 1, host.atoms.end());
    UI::writeAtomStyle(s, source, 3);
    for (auto _ : state) {
        UI::applyAtomStyle(host.context, s, source, targets);   // one undo step
        requestPoolResort(s);                                   // the style row's commit
    }
    state.counters["targets"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_ApplyAtomStyle)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
