// The tool dialogs validate their input in every frame; that work reads list sizes and the cell,
// never the atoms, so its cost must not grow with the structure.
//  - BM_FillCellRangeDialogFrame/100 and /1000000: one headless GUI frame (new frame, the window
//    list with the Fill Cell Range dialog, render) on a structure of that many unit-cell atoms.
//  - BM_BuildMenuState/100 and /1000000: the Build menu's enabling state of the same structures.
// The two figures of each pair should lie within 2× of each other.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "actions/ActionContext.h"
#include "documents/DocumentList.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "ecs/Dispatcher.h"
#include "render/SceneViewList.h"
#include "scene/Structure.h"
#include "scene/StructureCreationFlags.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomKind.h"
#include "scene/contexts/StructureContexts.h"
#include "documents/Document.h"
#include "ui/core/ImGuiLayer.h"
#include "ui/mainframe/BuildMenu.h"
#include "ui/mainframe/MainFrameContext.h"
#include "ui/mainframe/dialogs/FillCellRangeDialog.h"

namespace UI = Tolmerand::UI;

namespace {

// A document whose active structure has a cubic cell and `atoms` unit-cell atoms.
struct DialogScene {
    DocumentList documents;
    entt::dispatcher dispatcher;
    std::recursive_mutex dispatcherMutex;
    ActionContext actions{dispatcher, dispatcherMutex, documents};
    UI::ImGuiLayerStack layers;
    Tolmerand::Vulkan::SceneViewList sceneViews{nullptr};
    UI::MainFrameContext context{actions, layers, sceneViews};
    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;

    explicit DialogScene(std::size_t atoms)
    {
        document = documents.addDocument().lock();
        structure = document->structures->addNewStructure(StructureCreationFlags::NoDefaultLights).lock();
        (void)documents.setCurrent(document, structure);
        {
            std::unique_lock hold(structure->lock);
            Scene::UnitCellContext& cell = *getUnitCellContext(*structure);
            setSpaceGroup(cell.spaceGroupData, 1);
            cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = 100.0;
            computeCellMatrices(cell.cellParameters, cell.cellMatrices);
            cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
        }
        std::vector<std::uint8_t> elements(atoms, 12);
        std::vector<std::array<double, 3>> positions(atoms);
        for (std::size_t i = 0; i < atoms; ++i)
            positions[i] = {static_cast<double>(i % 100), static_cast<double>(i / 100 % 100), static_cast<double>(i / 10000)};
        std::vector<entt::entity> made;
        structure->atomManager.createAtoms(elements, positions, AtomKind::UnitCellAtom, made);
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
    }
};

struct Gui {
    ImGuiContext* context = ImGui::CreateContext();
    Gui()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Gui() { ImGui::DestroyContext(context); }
    void frame(UI::ImGuiLayerStack& layers)
    {
        ImGui::NewFrame();
        layers.drawLayers();
        ImGui::Render();
    }
};

void BM_FillCellRangeDialogFrame(benchmark::State& state)
{
    DialogScene scene(static_cast<std::size_t>(state.range(0)));
    Gui gui;
    auto* dialog = static_cast<UI::FillCellRangeDialog*>(UI::openFillCellRangeDialog(scene.context));
    gui.frame(scene.layers);
    for (auto _ : state) {
        dialog->rangeMax[0] += 1e-3f;   // a new value in every frame, as while typing
        gui.frame(scene.layers);
        benchmark::DoNotOptimize(dialog->estimate);
    }
}
BENCHMARK(BM_FillCellRangeDialogFrame)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_BuildMenuState(benchmark::State& state)
{
    DialogScene scene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(UI::buildMenuState(scene.documents));
}
BENCHMARK(BM_BuildMenuState)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
