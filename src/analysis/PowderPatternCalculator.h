// The simulated X-ray powder pattern of a periodic structure: the Bragg reflections inside index
// bounds and a 2θ window, their structure factors and intensities from the unit-cell atoms, and
// the broadening of a stick pattern with a peak profile.
#pragma once

#include <cstdint>      // fields
#include <functional>   // DSpacingFunction
#include <vector>       // lists

#include "analysis/PeakProfile.h"             // PeakProfile, PeakWidthFunction, PeakShapeFunction
#include "kernel/crystal/SpaceGroupTable.h"   // SpaceGroupCode

class Structure;

// One enumerated reflection.
struct GeneratedReflection {
    std::int32_t index = 0;             // position in the sorted list, from 0
    std::int32_t h = 0, k = 0, l = 0;
    double d = 0.0;                     // Å
    double twoTheta = 0.0;              // radians
};

// One orbit of equivalent reflections (Friedel mates included).
struct PowderReflection {
    std::int32_t index = 0;             // running number given by the owner
    std::int32_t h = 0, k = 0, l = 0;   // representative indices
    double d = 0.0;                     // Å
    double twoTheta = 0.0;              // radians
    double intensityF2 = 0.0;           // A² + B²
    double realPart = 0.0;              // A = Σ occ·f·cos φ
    double imaginaryPart = 0.0;         // B = Σ occ·f·sin φ
    double intensity = 0.0;             // m·(A² + B²), then × Lp, then normalised
    double phase = 0.0;                 // atan2(B, A), degrees
    std::uint16_t multiplicity = 0;     // m, the number of merged reflections
};

// d in Å of (h, k, l) for the structure's cell; −h has the spacing of h, as in every cell.
using DSpacingFunction = std::function<double(std::int32_t h, std::int32_t k, std::int32_t l)>;

// Most (h, k, l) triples one generation visits (8.4 million): a fraction of a second and at most
// a few hundred MB of reflections. A cubic cell of 110 Å at Cu Kα up to 90° stays below it; only
// extreme cells or wavelengths ask for more, and they get no list rather than an unbounded one.
inline constexpr std::uint64_t kMaxReflectionTriples = std::uint64_t{1} << 23;

struct PowderPatternCalculator {
    double wavelength = 1.5405929;       // Å
    double twoThetaMin = 0.0;            // degrees 2θ, included
    double twoThetaMax = 90.0;           // degrees 2θ, included
    double twoThetaStep = 0.05;          // grid step, degrees 2θ
    std::int32_t hMin = 0, kMin = 0, lMin = 0, hMax = 0, kMax = 0, lMax = 0;   // inclusive bounds
    DSpacingFunction dSpacing;           // set by the owner
    std::vector<GeneratedReflection> generated;
    std::vector<PowderReflection> reflections;   // merged; filled by the owner, completed here
    std::vector<std::uint64_t> peakIndices;      // grid positions with a positive stick, ascending
    std::vector<float> gridTwoTheta;             // degrees
    std::vector<float> sticks;                   // summed intensity per grid position
    std::vector<float> profile;                  // the broadened pattern
    float width = 0.1f;                          // full width at half maximum, degrees 2θ
    PeakProfile profileKind = PeakProfile::PseudoVoigt;
    SpaceGroupCode spaceGroupCode = 0;           // the setting whose absences and operations apply
    bool lorentzPolarization = true;             // apply the Lp factor
    bool normalize = true;                       // scale the strongest reflection to 100
};

// The number of triples the bounds span (0 when a pair is empty), in 64 bits.
std::uint64_t reflectionTripleCount(const PowderPatternCalculator& calculator);

// Fills `generated` with every (h, k, l) ≠ (0, 0, 0) inside the bounds that the setting's
// operations do not make systematically absent and whose 2θ (from dSpacing and the wavelength)
// lies in the window, in ascending 2θ with each orbit of equivalent reflections contiguous and
// ordered by (h, k, l). False, with nothing changed, when a bound pair is empty, a bound lies
// beyond ±kMaxMillerIndex, the bounds span more than kMaxReflectionTriples triples or dSpacing is
// not set; true otherwise, also when no reflection passes.
[[nodiscard]] bool generateReflections(PowderPatternCalculator& calculator);

// Completes every record of `reflections` from the structure's unit-cell atoms (occupancy times
// the X-ray form factor of the element and rounded charge; no displacement factor, no anomalous
// dispersion), applies the Lorentz–polarisation factor and the normalisation when asked. A
// reflection at θ ≥ 90°, where Lp has no value, gets intensity 0. The work is split over at most
// 16 threads, each writing its own records. The caller holds no structure lock.
void computePowderPattern(PowderPatternCalculator& calculator, Structure& structure);

// Adds the tails of every peak of `sticks` (at `peakIndices`) into `profile`, shape(i·step, b)
// times the stick at distance i over the whole grid, with b = widthFunction(width); the centres
// keep their values. Nothing when the grid has fewer than 2 points or `profile` and `sticks`
// differ in length.
void applyPeakProfile(PowderPatternCalculator& calculator, PeakWidthFunction widthFunction,
                      PeakShapeFunction shapeFunction);
