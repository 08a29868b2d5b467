// The Atoms list window over a structure of 100 and of 1,000,000 scene atoms, in a headless GUI
// context (targets for 1,000,000: a frame within 2× of the 100-atom frame, a sort by a column
// under 0.5 s, all rows copied as TSV under 1 s):
//  - BM_AtomListFrame: one frame of the window with its rows built and sorted (the list clipper
//    draws only the visible rows);
//  - BM_AtomListSortByX: a click on the X header, ascending and descending in turn: the frame that
//    takes the new sort keys, and the wait for the sort (on a worker for long lists);
//  - BM_AtomListCopyTsv: the TSV copy text of all rows at precision 3.
#include <benchmark/benchmark.h>

#include "HeadlessGui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/Document.h"
#include "documents/DocumentList.h"
#include "scene/Components.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomManager.h"
#include "ui/tools/ImGuiLayerAtomList.h"

namespace UI = Tolmerand::UI;

namespace {

struct Host {
    ImGuiContext* gui = nullptr;
    DocumentList documents;
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
    std::unique_ptr<UI::ImGuiLayerAtomList> window;

    explicit Host(std::size_t count)
    {
        gui = createHeadlessGui(ImVec2(1200, 1000));
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        (void)documents.setCurrent(document, structure);
        const std::vector<std::uint8_t> elements(count, 8);
        std::vector<std::array<double, 3>> positions(count);
        for (std::size_t i = 0; i < count; ++i)
            positions[i] = {static_cast<double>((i * 7919) % 100), static_cast<double>((i / 100) % 100),
                            static_cast<double>(i / 10000)};
        std::vector<entt::entity> atoms;
        structure->atomManager.createAtoms(elements, positions, AtomKind::SceneAtom, atoms);
        {
            std::unique_lock hold(structure->lock);
            for (std::size_t i = 0; i < atoms.size(); ++i)
                structure->registry.emplace_or_replace<Scene::TagComponent>(atoms[i], Scene::TagComponent{fmt::format("O{}", i + 1)});
        }
        requestPoolResort(*structure);
        window = std::make_unique<UI::ImGuiLayerAtomList>(nullptr, documents, nullptr);
        frame();
        window->finishSort();
        frame();
    }
    ~Host()
    {
        window.reset();
        ImGui::DestroyContext(gui);
    }
    void frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 900));
        window->draw();
        ImGui::Render();
    }
    // The table's sort keys as a click on the header of `userId` sets them.
    static void sortBy(std::uint32_t userId, bool ascending)
    {
        ImGuiContext& g = *GImGui;
        for (int n = 0; n < g.Tables.GetMapSize(); ++n) {
            if (ImGuiTable* table = g.Tables.TryGetMapData(n)) {
                for (int c = 0; c < table->ColumnsCount; ++c) {
                    table->Columns[c].SortOrder = table->Columns[c].UserID == userId ? 0 : -1;
                    table->Columns[c].SortDirection = ascending ? ImGuiSortDirection_Ascending : ImGuiSortDirection_Descending;
                }
                table->IsSortSpecsDirty = true;
            }
        }
    }
};

void BM_AtomListFrame(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        host.frame();
    state.counters["rows"] = static_cast<double>(host.window->rows.size());
}

void BM_AtomListSortByX(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        Host::sortBy(UI::kAtomXColumn, ascending);
        host.frame();
        host.window->finishSort();
        ascending = !ascending;
    }
}

void BM_AtomListCopyTsv(benchmark::State& state)
{
    Host host(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = host.window->copyText(UI::TableCopyFormat::TSV);
        benchmark::DoNotOptimize(text.data());
    }
}

}  // namespace

BENCHMARK(BM_AtomListFrame)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomListSortByX)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtomListCopyTsv)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
