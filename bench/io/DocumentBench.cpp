// Save and load of a 100,000-atom structure with bonds in both document encodings, and the
// memory a load takes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "chemistry/BondManager.h"
#include "io/document/DocumentReaders.h"
#include "io/document/StructureJson.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

// Heap in use and its high-water mark, counted by the global allocation functions (every
// container of the registry, the JSON library and the streams allocates through them).
namespace {

// Counting only while a memory figure is taken, so the timed benchmarks pay nothing. The figures
// are changes over the counted window: a block freed in it that was allocated before lowers
// the use, as it does for the process.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> heapInUse{0}, heapPeak{0};

void* counted(void* p)
{
    if (p == nullptr || !counting.load(std::memory_order_relaxed))
        return p;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t now = heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void* allocate(std::size_t size)
{
    void* p = counted(std::malloc(size == 0 ? 1 : size));
    if (p == nullptr)
        std::abort();  // no exceptions in this build
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    const auto a = static_cast<std::size_t>(align);
    void* p = counted(std::aligned_alloc(a, (size + a - 1) / a * a));
    if (p == nullptr)
        std::abort();
    return p;
}

void release(void* p)
{
    if (p == nullptr)
        return;
    if (counting.load(std::memory_order_relaxed))
        heapInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(std::malloc(size == 0 ? 1 : size)); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

constexpr int kAtoms = 100000;

struct Fixture
{
    StructureList list;
    std::shared_ptr<Structure> structure;
    std::string qvn, jqvn;

    Fixture()
    {
        structure.reset(createStructure(list.creationRecord, "bench", StructureCreationFlags::None));
        std::vector<entt::entity> atoms;
        atoms.reserve(kAtoms);
        for (int i = 0; i < kAtoms; ++i) {
            const double x = 1.5 * (i % 100), y = 1.5 * ((i / 100) % 100), z = 1.5 * (i / 10000);
            std::string name = "C";   // built in two steps: GCC 12 warns falsely on "C" + std::string
            name += std::to_string(i + 1);
            atoms.push_back(structure->atomManager.createAtom(6, {x, y, z}, name, AtomKind::SceneAtom).entity);
        }
        for (int i = 0; i + 1 < kAtoms; ++i)
            (void)structure->bondManager->createBond(atoms[i], atoms[i + 1], 1, BondCreationMode::Raw);
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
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

// A "kB:" line of /proc/self/status (VmRSS, VmHWM), in bytes; 0 when unreadable.
double statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return 1024.0 * std::strtod(line.c_str() + field.size() + 1, nullptr);
    return 0;
}

// One load, measured: the heap's high-water mark above what was in use before the read,
// against the heap the loaded structures keep afterwards (the in-memory structure), and the
// same peak seen as resident memory (the kernel's high-water mark, reset before the read).
void loadMemoryBench(benchmark::State& state, bool binary)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        StructureList target;
        std::istringstream in(binary ? f.qvn : f.jqvn);  // the file's bytes exist before the read
        std::unique_ptr<DocumentReader> reader;
        if (binary)
            reader = std::make_unique<QvnReader>();
        else
            reader = std::make_unique<JqvnReader>();
        (void)malloc_trim(0);
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const double rssBefore = statusBytes("VmRSS");
        heapInUse.store(0);
        heapPeak.store(0);
        counting.store(true);
        ImportResult result = reader->read(in, target, "bench", {});
        counting.store(false);
        const auto peak = static_cast<double>(heapPeak.load());
        const auto kept = static_cast<double>(heapInUse.load());
        const double rssPeak = statusBytes("VmHWM") - rssBefore;
        if (!result.present() || result.structures().size() != 1)
            state.SkipWithError("load failed");
        state.counters["peakMB"] = peak / 1e6;
        state.counters["structureMB"] = kept / 1e6;
        state.counters["peakPerStructure"] = kept > 0 ? peak / kept : 0;
        state.counters["rssPeakMB"] = rssPeak / 1e6;
    }
    state.counters["fileMB"] = static_cast<double>(binary ? f.qvn.size() : f.jqvn.size()) / 1e6;
}

void BM_DocumentSaveQvn(benchmark::State& state) { saveBench(state, true); }
void BM_DocumentSaveJqvn(benchmark::State& state) { saveBench(state, false); }
void BM_DocumentLoadQvn(benchmark::State& state) { loadBench(state, true); }
void BM_DocumentLoadJqvn(benchmark::State& state) { loadBench(state, false); }
void BM_DocumentLoadMemoryQvn(benchmark::State& state) { loadMemoryBench(state, true); }
void BM_DocumentLoadMemoryJqvn(benchmark::State& state) { loadMemoryBench(state, false); }

}  // namespace

BENCHMARK(BM_DocumentSaveQvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentSaveJqvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadQvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadJqvn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadMemoryQvn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DocumentLoadMemoryJqvn)->Unit(benchmark::kMillisecond)->Iterations(1);
