// Charge equilibration of the largest system the Calculate Charges command accepts: 500 atoms of
// water molecules on a 3.1 Å grid (one third oxygen, so the hydrogen correction runs its 50
// passes), and the same atoms with the correction off (one pass).
#include <benchmark/benchmark.h>

#include <cmath>

#include "chemistry/QEqSolver.h"

namespace {

QEqSystem waterCluster(std::size_t atoms, bool hydrogenCorrection)
{
    QEqSystem system;
    system.hydrogenCorrection = hydrogenCorrection ? 1 : 0;
    const int edge = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms) / 3.0)));
    for (int i = 0; i < edge && system.atoms.size() < atoms; ++i)
        for (int j = 0; j < edge && system.atoms.size() < atoms; ++j)
            for (int k = 0; k < edge && system.atoms.size() < atoms; ++k) {
                const double x = 3.1 * i, y = 3.1 * j, z = 3.1 * k;
                system.atoms.push_back(QEqAtom{{x, y, z}, 8});
                if (system.atoms.size() < atoms)
                    system.atoms.push_back(QEqAtom{{x + 0.9572, y, z}, 1});
                if (system.atoms.size() < atoms)
                    system.atoms.push_back(QEqAtom{{x - 0.2400, y + 0.9266, z}, 1});
            }
    return system;
}

void BM_ChargeEquilibration500(benchmark::State& state)
{
    const bool correction = state.range(0) != 0;
    QEqSystem system = waterCluster(500, correction);
    for (auto _ : state) {
        const QEqSolution solution = solveQEqCharges(system);
        benchmark::DoNotOptimize(solution.charges.data());
        if (solution.status != QEqStatus::Ok)
            state.SkipWithError("no charges");
    }
}

} // namespace

BENCHMARK(BM_ChargeEquilibration500)->Arg(1)->Arg(0)->ArgNames({"QEq"})->Unit(benchmark::kMillisecond);
