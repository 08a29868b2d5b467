// Writing the 3D model of a 100,000-atom structure with its bonds (a 1.5 Å grid whose rows
// alternate carbon and oxygen, so each bond is two coloured halves): the scene collected under
// the structure lock and then encoded, as GLB and as USDA (the grid holds no other kind, so this is
// what Export 3D Model writes of it). The counter gives the file's size.
#include <benchmark/benchmark.h>

#include <memory>

#include <fmt/format.h>

#include "../render/BondedGrid.h"       // fillBondedGrid
#include "io/document/model3d/Model3dFormat.h"   // writeModel3dScene, model3dMinimumBytesPerShape
#include "io/document/model3d/Model3dScene.h"    // collectModel3dScene
#include "scene/EntityHandle.h"         // EntityHandle::setTag
#include "scene/EntityLists.h"          // EntityLists::copyOf
#include "scene/StructureList.h"        // StructureList

namespace {

struct LabelledGrid {
    StructureList list;
    std::shared_ptr<Structure> structure;

    explicit LabelledGrid(std::int64_t count) : structure(list.addNewStructure(StructureCreationFlags::NoDefaults).lock())
    {
        fillBondedGrid(*structure, count);
        std::uint32_t n = 0;   // setTag takes the structure lock itself
        for (const entt::entity atom : structure->entityLists.copyOf(&EntityLists::visibleAtoms)) {
            EntityHandle(structure.get(), atom).setTag(fmt::format("{:s}{:d}", (n % 2) ? "O" : "C", n + 1));
            ++n;
        }
    }
};

void BM_WriteModel3d(benchmark::State& state)
{
    static LabelledGrid grid(100000);
    const auto format = static_cast<Model3dFormat>(state.range(0));
    std::vector<char> bytes;
    for (auto _ : state) {
        Model3dScene scene;
        if (collectModel3dScene(*grid.structure, scene, model3dMinimumBytesPerShape(format)) != Model3dStatus::Ok ||
            writeModel3dScene(scene, format, bytes) != Model3dStatus::Ok) {
            state.SkipWithError("the model was not written");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_WriteModel3d)->Arg(static_cast<int>(Model3dFormat::Glb))->Arg(static_cast<int>(Model3dFormat::Usda))
    ->Unit(benchmark::kMillisecond);

} // namespace
