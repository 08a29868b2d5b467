// The simulated powder pattern as the Powder Pattern window recomputes it (reflections, families,
// structure factors, grid and pseudo-Voigt profile), Cu Kα1, 2θ 5–90°: for the 7,296-atom cell
// of COD 2104374 (F -4 3 m, a = 45.4 Å) and the molecular crystals caffeine (R 3 c, 432 atoms)
// and paracetamol (P 21/c, 104 atoms); and a 25 Å cubic P 1 cell (about 9·10⁴ triples) for the
// reflection list and the stick grid. bench/analysis/compare_powder_pymatgen.py sets these
// against pymatgen's XRDCalculator.
#include <benchmark/benchmark.h>

#include "PowderBenchFiles.h"
#include "analysis/PowderPatternSimulation.h"

namespace {

PowderPatternSimulation cuKAlpha1From5To90()
{
    PowderPatternSimulation simulation;
    simulation.wavelength = 1.5405929;
    simulation.twoThetaMin = 5.0;
    simulation.twoThetaMax = 90.0;
    return simulation;
}

void timeRecompute(benchmark::State& state, const powderbench::LoadedStructure& loaded)
{
    if (!loaded.structure) {
        state.SkipWithError("fixture not readable");
        return;
    }
    PowderPatternSimulation simulation = cuKAlpha1From5To90();
    for (auto _ : state) {
        if (simulation.recompute(*loaded.structure) != PowderPatternStatus::Computed) {
            state.SkipWithError("recomputation failed");
            return;
        }
        benchmark::DoNotOptimize(simulation.calculator.profile.data());
    }
    state.counters["cellAtoms"] = static_cast<double>(powderbench::unitCellAtomCount(*loaded.structure));
    state.counters["reflections"] = static_cast<double>(simulation.calculator.generated.size());
    state.counters["families"] = static_cast<double>(simulation.calculator.reflections.size());
}

void BM_PowderPattern_AlCuTa7296(benchmark::State& state)
{
    static const powderbench::LoadedStructure loaded =
        powderbench::expandEverySite(powderbench::realCifPath("cod_inorganic/2104374_AlCuTa_F-43m.cif"));
    timeRecompute(state, loaded);
}
BENCHMARK(BM_PowderPattern_AlCuTa7296)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PowderPattern_Caffeine(benchmark::State& state)
{
    static const powderbench::LoadedStructure loaded =
        powderbench::importStructure(powderbench::realCifPath("cod_molecular/caffeine.cif"));
    timeRecompute(state, loaded);
}
BENCHMARK(BM_PowderPattern_Caffeine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PowderPattern_Paracetamol(benchmark::State& state)
{
    static const powderbench::LoadedStructure loaded =
        powderbench::importStructure(powderbench::realCifPath("cod_molecular/paracetamol.cif"));
    timeRecompute(state, loaded);
}
BENCHMARK(BM_PowderPattern_Paracetamol)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reflection list and the grid alone, for a cubic P 1 cell of 25 Å to 90°.
void BM_PowderReflections_Cubic25(benchmark::State& state)
{
    PowderPatternSimulation simulation = cuKAlpha1From5To90();
    PowderPatternCalculator& c = simulation.calculator;
    c.wavelength = simulation.wavelength;
    c.twoThetaMin = 0.0;
    c.twoThetaMax = 90.0;
    c.spaceGroupCode = 100;
    c.dSpacing = [](std::int32_t h, std::int32_t k, std::int32_t l) {
        return 25.0 / std::sqrt(static_cast<double>(h * h + k * k + l * l));
    };
    setIndexLimits(c, 25.0, 25.0, 25.0);
    for (auto _ : state) {
        if (!generateReflections(c))
            state.SkipWithError("generation failed");
        mergeEquivalentReflections(c);
        if (!buildStickPattern(c))
            state.SkipWithError("grid failed");
        benchmark::DoNotOptimize(c.sticks.data());
    }
    state.counters["triples"] = static_cast<double>(reflectionTripleCount(c));
    state.counters["reflections"] = static_cast<double>(c.generated.size());
}
BENCHMARK(BM_PowderReflections_Cubic25)->Unit(benchmark::kMillisecond);

} // namespace
