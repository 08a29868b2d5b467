// powder_pattern_dump FILE [MIN MAX]: imports a structure file as the program does, recomputes its
// powder pattern as the Powder Pattern window would (Cu Kα1, 2θ MIN to MAX, default 5 to 90°,
// Lorentz–polarisation and normalisation on) and writes one line per reflection family:
// h, k, l, multiplicity, 2θ in degrees, d in Å, normalised intensity and |F|², tab-separated.
// Used by bench/analysis/compare_powder_pymatgen.py.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "../analysis/PowderBenchFiles.h"
#include "analysis/PowderPatternSimulation.h"

namespace {

bool parseDegrees(const char* text, double& out)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

int main(int argc, char** argv)
{
    PowderPatternSimulation simulation;
    simulation.wavelength = 1.5405929;
    simulation.twoThetaMin = 5.0;
    simulation.twoThetaMax = 90.0;
    if (!(argc == 2 || (argc == 4 && parseDegrees(argv[2], simulation.twoThetaMin) &&
                        parseDegrees(argv[3], simulation.twoThetaMax)))) {
        std::fprintf(stderr, "usage: %s FILE [MIN MAX]\n", argv[0]);
        return 2;
    }
    const powderbench::LoadedStructure loaded = powderbench::importStructure(argv[1]);
    if (!loaded.structure) {
        std::fprintf(stderr, "%s: cannot import %s\n", argv[0], argv[1]);
        return 1;
    }
    const PowderPatternStatus status = simulation.recompute(*loaded.structure);
    if (status != PowderPatternStatus::Computed) {
        std::fprintf(stderr, "%s: %s\n", argv[0], toString(status));
        return 1;
    }
    std::printf("h\tk\tl\tmultiplicity\ttwo_theta\td\tintensity\tF2\n");
    for (const PowderReflection& r : simulation.calculator.reflections)
        std::printf("%d\t%d\t%d\t%u\t%.6f\t%.6f\t%.6f\t%.6f\n", r.h, r.k, r.l, unsigned{r.multiplicity},
                    r.twoTheta * 180.0 / 3.14159265358979323846, r.d, r.intensity, r.intensityF2);
    return 0;
}
