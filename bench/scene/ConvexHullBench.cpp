// Speed of the polyhedron hull on large point sets: a document can carry up to 65,535 vertices,
// so the builder is measured on clouds far beyond one coordination shell.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "scene/polyhedra/ConvexHull.h"

namespace {

// Points on a unit sphere (every one a hull corner: the worst case for gift wrapping) or inside
// a unit ball (most points inner).
std::vector<std::array<float, 3>> cloud(std::size_t count, bool onSphere)
{
    std::mt19937 random(20261221);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<std::array<float, 3>> points;
    while (points.size() < count) {
        std::array<float, 3> p{uniform(random), uniform(random), uniform(random)};
        const float r2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (r2 > 1.0f || r2 < 1e-6f)
            continue;
        if (onSphere) {
            const float r = std::sqrt(r2);
            p = {p[0] / r, p[1] / r, p[2] / r};
        }
        points.push_back(p);
    }
    return points;
}

void BM_HullOfBall(benchmark::State& state)
{
    const auto points = cloud(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(computePolyhedronHull(points, {0.0f, 0.0f, 0.0f}));
}
BENCHMARK(BM_HullOfBall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HullOfSphere(benchmark::State& state)
{
    const auto points = cloud(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(computePolyhedronHull(points, {0.0f, 0.0f, 0.0f}));
}
BENCHMARK(BM_HullOfSphere)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
