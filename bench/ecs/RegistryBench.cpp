// Registry speed on 1,000,000 entities: creation, views, sort and snapshots.
#include "ecs/Registry.h"
#include "ecs/Snapshot.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Each benchmark here multiplies its iterations by this number for the items figure, so the
// reported rates stay per entity if it is changed.
constexpr std::size_t count = 1'000'000;

// Three doubles take 24 bytes and the three floats of Velocity 12, both without padding, so the
// snapshot archives below can copy them as raw bytes.
struct Position { double x, y, z; };
struct Velocity { float dx, dy, dz; };
// An empty tag has no value to store: the snapshot hands only its entities to the archive, so
// Writer and Reader need no overload for it.
struct Hidden {};

// The fixed seed gives every benchmark that calls this the same positions.
void fill(entt::registry& r) {
    std::mt19937 rng{42};
    std::uniform_real_distribution<double> dist{0.0, 100.0};
    for (std::size_t i = 0; i < count; ++i) {
        const entt::entity e = r.create();
        r.emplace<Position>(e, dist(rng), dist(rng), dist(rng));
        r.emplace<Velocity>(e, 1.f, 2.f, 3.f);
        // Indices 0, 10, 20 up to 999,990 get the tag: 100,000 entities, which leaves 900,000 for
        // the view that excludes it.
        if (i % 10 == 0) r.emplace<Hidden>(e);
    }
}

void BM_CreateEmplaceTwo(benchmark::State& state) {
    for (auto _ : state) {
        // A new registry per iteration starts with empty pools, so their growth and their release
        // at the end of the body are part of the time.
        entt::registry r;
        for (std::size_t i = 0; i < count; ++i) {
            const entt::entity e = r.create();
            r.emplace<Position>(e, 1.0, 2.0, 3.0);
            r.emplace<Velocity>(e, 1.f, 2.f, 3.f);
        }
        benchmark::DoNotOptimize(r.storage<Velocity>().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateEmplaceTwo)->Unit(benchmark::kMillisecond);

// The same with room reserved first, as a reader that knows its atom count can do.
void BM_CreateEmplaceTwoReserved(benchmark::State& state) {
    for (auto _ : state) {
        entt::registry r;
        // The reservations stand inside the timed loop, so their cost is charged to this variant.
        // Entities and the two component pools are reserved separately.
        r.reserve(count);
        r.storage<Position>().reserve(count);
        r.storage<Velocity>().reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const entt::entity e = r.create();
            r.emplace<Position>(e, 1.0, 2.0, 3.0);
            r.emplace<Velocity>(e, 1.f, 2.f, 3.f);
        }
        benchmark::DoNotOptimize(r.storage<Velocity>().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateEmplaceTwoReserved)->Unit(benchmark::kMillisecond);

void BM_ViewOneType(benchmark::State& state) {
    entt::registry r;
    fill(r);
    for (auto _ : state) {
        // Passing the sum to DoNotOptimize keeps the compiler from dropping the walk.
        double sum = 0;
        r.view<Position>().each([&](const Position& p) { sum += p.x; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ViewOneType)->Unit(benchmark::kMillisecond);

void BM_ViewTwoTypesExclude(benchmark::State& state) {
    entt::registry r;
    fill(r);
    for (auto _ : state) {
        double sum = 0;
        r.view<Position, Velocity>(entt::exclude<Hidden>).each([&](const Position& p, const Velocity& v) {
            sum += p.x * v.dx;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);  // entities walked
}
BENCHMARK(BM_ViewTwoTypesExclude)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    entt::registry r;
    fill(r);
    // The first run sorts the random order left by fill; each later one starts from the opposite
    // order of the run before.
    bool ascending = true;
    for (auto _ : state) {
        // Alternating the direction makes every run a full reordering.
        if (ascending) r.sort<Position>([](const Position& a, const Position& b) { return a.x < b.x; });
        else r.sort<Position>([](const Position& a, const Position& b) { return a.x > b.x; });
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

// Output archive for the snapshot: the argument type picks the overload, and the bytes are
// appended without type marks or lengths. The fixed 4 relies on a 32-bit entity identifier.
struct Writer {
    std::vector<unsigned char> bytes;
    void raw(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
    void operator()(std::uint32_t v) { raw(&v, 4); }
    void operator()(entt::entity e) { raw(&e, 4); }
    void operator()(const Position& p) { raw(&p, sizeof p); }
    void operator()(const Velocity& v) { raw(&v, sizeof v); }
};
// Mirror of Writer over bytes it does not own, so the buffer must stay alive and unchanged while
// it reads.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
    void read(void* p, std::size_t n) {
        // With fewer than n bytes left, neither the target nor the position changes.
        if (pos + n > size) return;
        std::memcpy(p, data + pos, n);
        pos += n;
    }
    void operator()(std::uint32_t& v) { read(&v, 4); }
    void operator()(entt::entity& e) { read(&e, 4); }
    void operator()(Position& p) { read(&p, sizeof p); }
    void operator()(Velocity& v) { read(&v, sizeof v); }
};

void BM_SnapshotWriteRestore(benchmark::State& state) {
    entt::registry r;
    fill(r);
    entt::registry copy;
    // Kept outside the loop because clear() leaves the capacity in place, so later iterations
    // write without growing the buffer again.
    Writer w;
    for (auto _ : state) {
        w.bytes.clear();
        entt::snapshot{r}.get<entt::entity>(w).get<Hidden>(w).get<Position>(w).get<Velocity>(w);
        // Taken only after the write is complete, since a growing vector may move its bytes. The
        // loader must then ask for the types in the order they were written, as nothing in the
        // stream names them.
        Reader in{w.bytes.data(), w.bytes.size()};
        entt::snapshot_loader{copy}.get<entt::entity>(in).get<Hidden>(in).get<Position>(in).get<Velocity>(in).orphans();
        benchmark::DoNotOptimize(copy.storage<Position>().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SnapshotWriteRestore)->Unit(benchmark::kMillisecond);

}  // namespace
