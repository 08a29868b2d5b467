// Continuous shape measures of one centre: every reference shape of its coordination number, by
// the exhaustive search up to five ligands and the heuristic search above, as the shape-measure
// window and the hybridization command run them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/shapes/ReferenceShape.h"
#include "kernel/shapes/ShapeMeasureCalculator.h"

namespace {

// A distorted ideal shape in a fixed random orientation, centre first, Å.
std::vector<Vec3d> environment(ReferenceShape shape, double sigma)
{
    std::mt19937 random(static_cast<unsigned>(shape) * 7919u);
    std::normal_distribution<double> noise(0.0, sigma);
    const Mat3d turn = multiplyMatrix3(rotationMatrixAxisAngle({1, 2, 3}, 47.0), rotationMatrixAxisAngle({0, 1, 0}, 21.0));
    std::vector<Vec3d> atoms;
    for (const Vec3d& p : referenceShapeCoordinates(shape)) {
        const Vec3d r = multiplyMatrix3(turn, p);
        atoms.push_back({4.0 + 2.1 * r.x + noise(random), -1.0 + 2.1 * r.y + noise(random), 2.5 + 2.1 * r.z + noise(random)});
    }
    atoms[0] = {4.0, -1.0, 2.5};
    return atoms;
}

ReferenceShape typicalShape(int ligands)
{
    switch (ligands) {
    case 4: return ReferenceShape::T4;
    case 6: return ReferenceShape::OC6;
    case 8: return ReferenceShape::SAPR8;
    default: return ReferenceShape::IC12;
    }
}

// All shapes of one coordination number for one centre (0.1 Å noise).
void BM_CentreAllShapes(benchmark::State& state)
{
    const int ligands = static_cast<int>(state.range(0));
    const auto atoms = environment(typicalShape(ligands), 0.1);
    const auto shapes = referenceShapesForCoordination(static_cast<std::uint8_t>(ligands));
    for (auto _ : state) benchmark::DoNotOptimize(computeShapeMeasures(atoms, shapes));
    state.counters["shapes"] = static_cast<double>(shapes.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CentreAllShapes)->Arg(4)->Arg(6)->Arg(8)->Arg(12)->Unit(benchmark::kMicrosecond);

// One comparison against the shape the environment was made from (a near match).
void BM_OneShapeNearMatch(benchmark::State& state)
{
    const int ligands = static_cast<int>(state.range(0));
    const ReferenceShape shape = typicalShape(ligands);
    const auto atoms = environment(shape, 0.1);
    ShapeMeasureCalculator prepared;
    prepared.measuredPoints = atoms;
    prepared.idealizedPoints = atoms;
    centerOnCentroid(prepared.measuredPoints, prepared.centroid);
    loadReferenceShape(prepared, shape);
    for (auto _ : state) {
        ShapeMeasureCalculator c = prepared;
        if (ligands <= 5) computeShapeMeasureExhaustive(c);
        else computeShapeMeasure(c);
        benchmark::DoNotOptimize(c.shapeMeasure);
    }
}
BENCHMARK(BM_OneShapeNearMatch)->Arg(4)->Arg(6)->Arg(8)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
