// Save and load of a 100,000-atom structure with bonds in both document encodings.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "chemistry/BondManager.h"
#include "io/document/DocumentReaders.h"
#include "io/document/StructureJson.h"
#include "scene/AtomEntity.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

constexpr int kAtoms = 100000;

struct Fixture
{
    StructureList list;
    std::shared_ptr<Structure> structure;
    std::string qvn, jqvn;

    Fixture()
    {
        structure.reset(createStructure(list.creationRecord, "bench", 0));
        std::vector<entt::entity> atoms;
        atoms.reserve(kAtoms);
        for (int i = 0; i < kAtoms; ++i) {
            const double x = 1.5 * (i % 100), y = 1.5 * ((i / 100) % 100), z = 1.5 * (i / 10000);
            std::string name = "C";   // built in two steps: GCC 12 warns falsely on "C" + std::string
            name += std::to_string(i + 1);
            atoms.push_back(structure->atomManager.createAtom(6, {x, y, z}, name, AtomKind::SceneAtom).entity);
        }
        for (int i = 0; i + 1 < kAtoms; ++i)
            (void)structure->bondManager.createBond(atoms[i], atoms[i + 1], 1, 2);
        structure->entityLists.raiseResortLevel(3);
        structure->entityLists.sortPools();
        list.appendStructure(structure);
        const nlohmann::json document = documentToJson(list);
        qvn = encodeQvn(document);
        jqvn = encodeJqvn(document);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void saveBench(benchmark::State& state, bool binary)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const nlohmann::json document = documentToJson(f.list);
        std::string bytes = binary ? encodeQvn(document) : encodeJqvn(document);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void loadBench(benchmark::State& state, bool binary)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        StructureList target;
        std::istringstream in(binary ? f.qvn : f.jqvn);
        std::unique_ptr<DocumentReader> reader;
        if (binary)
            reader = std::make_unique<QvnReader>();
        else
            reader = std::make_unique<JqvnReader>();
        ImportResult result = reader->read(in, target, "bench", {});
        if (!result.present() || result.structures().size() != 1)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.structures().data());
    }
    state.counters["bytes"] = static_cast<double>(binary ? f.qvn.size() : f.jqvn.size());
}

void BM_DocumentSaveQvn(benchmark::State& state) { saveBench(state, true); }
void BM_DocumentSaveJqvn(benchmark::State& state) { saveBench(state, false); }
void BM_DocumentLoadQvn(benchmark::State& state) { loadBench(state, true); }
void BM_DocumentLoadJqvn(benchmark::State& state) { loadBench(state, false); }

}  // namespace

BENCHMARK(BM_DocumentSaveQvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentSaveJqvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadQvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadJqvn)->Unit(benchmark::kMillisecond)->Iterations(3);
