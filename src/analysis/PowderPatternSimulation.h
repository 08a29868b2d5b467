// The recomputation behind the Powder Pattern window: its settings with their validation and
// defaults, the index limits and d-spacing of a cell, the merge of equivalent reflections into
// families with multiplicities, the stick pattern on the 2θ grid and the chosen peak profile.
#pragma once

#include <cstdint>   // status

#include "analysis/PowderPatternCalculator.h"   // PowderPatternCalculator, DSpacingFunction

class Structure;
namespace Scene { struct UnitCellContext; }

// Why a recomputation gave no pattern. Everything but Computed leaves the window's flags set.
enum class [[nodiscard]] PowderPatternStatus : std::uint8_t {
    Computed,
    NoPeriodicCell,       // the structure has no usable cell
    InvalidWavelength,    // below 1e-8 Å
    TooManyReflections,   // the index limits span more than kMaxReflectionTriples triples
    InvalidGrid,          // step outside [0.001, 1] or a 2θ limit outside [0, 180]
    EmptyGrid,
    InvalidWidth,         // a full width at half maximum not above 0
};
const char* toString(PowderPatternStatus status);

// d = 1 / √((S₁₁h² + S₂₂k² + S₃₃l² + 2S₁₂hk + 2S₁₃hl + 2S₂₃kl) / V²) from the cell's metric
// cofactors, which the function keeps a copy of: it stays valid after the structure is gone.
// The index products are formed in 64-bit integers.
DSpacingFunction dSpacingOfCell(const Scene::UnitCellContext& cell);

// Symmetric limits ±⌊L·2 sin(θ′/2)/λ⌋ for L = a, b, c, with θ′ the upper 2θ limit clamped to
// [0.1°, 179.9°]; all six 0 when a, b or c is below 1 Å or λ is not above 0. Each limit is at
// most kMaxMillerIndex.
void setIndexLimits(PowderPatternCalculator& calculator, double a, double b, double c);

// Replaces `reflections` by one record per run of consecutive `generated` reflections whose d
// differ by less than 1e-8 Å and which are equivalent under the setting's rotations (or their
// negatives): the run's length as multiplicity, the family's representative indices, the d and
// 2θ of its first member, the computed fields 0, numbered from 0.
void mergeEquivalentReflections(PowderPatternCalculator& calculator);

// The 2θ grid from twoThetaMin by repeated addition of the step while x ≤ twoThetaMax, each
// stick the sum of the intensities of the reflections within half a step (both ends included),
// the positive ones in peakIndices, and `profile` a copy of the sticks. False, with the four
// vectors empty, when the step lies outside [0.001, 1] or a limit outside [0, 180].
[[nodiscard]] bool buildStickPattern(PowderPatternCalculator& calculator);

// The window's settings and flags around its calculator. The calculator's own fields `width`,
// `profileKind`, `lorentzPolarization` and `normalize` are the window's settings of those.
class PowderPatternSimulation {
public:
    // Limits 2θ to [0, 180] (not finite: min 0, max 180) with min 0 when max ≤ min, the
    // wavelength to at least 0.3 Å (not finite: 1.5405929), the width to [0.001, 10] and the step
    // to [0.001, 1]; sets needsRecompute and resetXAxis.
    void validateSettings();
    // The defaults of every setting; sets needsRecompute, resetXAxis and refitYAxis, clears
    // showGrid.
    void resetSettings();
    // Rebuilds the index limits, reflections, families and grid vectors of the calculator from the
    // structure's cell and unit-cell atoms. Computed clears needsRecompute and the structure's
    // powderPatternStale byte; any other result leaves both set (the lists may then be partly
    // rebuilt). Cell edges below 1 Å are no failure: the pattern is flat. The caller holds no
    // structure lock.
    PowderPatternStatus recompute(Structure& structure);

    double wavelength = 1.5405929;   // Å
    double twoThetaMin = 0.0;        // degrees
    double twoThetaMax = 90.0;       // degrees
    double twoThetaStep = 0.05;      // degrees
    PowderPatternCalculator calculator;
    bool needsRecompute = true;
    bool resetXAxis = true;
    bool refitYAxis = true;
    bool showGrid = false;
};
