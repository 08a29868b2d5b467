// Index: status · cell · families · grid · settings · recomputation.
#include "analysis/PowderPatternSimulation.h"

#include "analysis/ReflectionSymmetry.h"   // ReflectionSymmetry, kMaxMillerIndex
#include "scene/contexts/UnitCellContext.h"       // Scene::UnitCellContext
#include "scene/Structure.h"               // Structure
#include "scene/contexts/StructureContexts.h"       // getUnitCellContext, getSceneContext, isValidPeriodicCell

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultWavelength = 1.5405929;   // Cu Kα1, Å
// Degrees 2θ, like the step below. Both serve twice: as the values of a reset and as the
// replacement when validateSettings meets a NaN or an infinity.
constexpr float kDefaultWidth = 0.1f;
constexpr double kDefaultStep = 0.05;

// A NaN in any of the three fields fails its comparison, so it is rejected here. The order of the
// window ends is not tested: 50 to 30 passes and gives a grid without points, which recompute
// reports as EmptyGrid.
bool isGridUsable(const PowderPatternCalculator& c)
{
    return c.twoThetaStep >= 0.001 && c.twoThetaStep <= 1.0 && c.twoThetaMin >= 0.0 && c.twoThetaMax <= 180.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------------------------

const char* toString(PowderPatternStatus status)
{
    // There is no default label, so a compiler can warn when a new status lacks its text; a value
    // outside the enumeration falls through to the last return.
    switch (status) {
    case PowderPatternStatus::Computed: return "computed";
    case PowderPatternStatus::NoPeriodicCell: return "no periodic cell";
    case PowderPatternStatus::InvalidWavelength: return "invalid wavelength";
    case PowderPatternStatus::TooManyReflections: return "too many reflections";
    case PowderPatternStatus::InvalidGrid: return "invalid grid";
    case PowderPatternStatus::EmptyGrid: return "empty grid";
    case PowderPatternStatus::InvalidWidth: return "invalid width";
    }
    return "unknown";
}

// ---------------------------------------------------------------------------------------------
// Cell
// ---------------------------------------------------------------------------------------------

DSpacingFunction dSpacingOfCell(const Scene::UnitCellContext& cell)
{
    // Both values are copied into the returned function, so it does not refer to the cell:
    // recompute calls it through generateReflections after the structure lock has been released.
    const MetricCofactors s = cell.metricCofactors;
    const double factor = cell.cellVolume.inverseVolumeSquared;
    return [s, factor](std::int32_t h32, std::int32_t k32, std::int32_t l32) {
        // The products below are formed in 64 bits, where the product of any two 32-bit indices
        // fits.
        const std::int64_t h = h32, k = k32, l = l32;
        // The quadratic form divided by V² is 1/d². In a right-angled cell of 4 × 5 × 6 Å, (1, 0,
        // 0) gives 900 / 14400 = 1/16, so d = 4 Å. For (0, 0, 0) the sum is 0 and d has no finite
        // value; the generator leaves that triple out.
        const double sum = s.b2c2sin2Alpha * static_cast<double>(h * h) + s.a2c2sin2Beta * static_cast<double>(k * k) +
                           s.a2b2sin2Gamma * static_cast<double>(l * l) + 2.0 * s.abc2 * static_cast<double>(h * k) +
                           2.0 * s.ab2c * static_cast<double>(h * l) + 2.0 * s.a2bc * static_cast<double>(k * l);
        return std::sqrt(1.0 / (factor * sum));
    };
}

void setIndexLimits(PowderPatternCalculator& c, double a, double b, double cLength)
{
    // An early return leaves bounds that span only (0, 0, 0), which is a valid range for
    // generateReflections but yields no reflection.
    c.hMin = c.kMin = c.lMin = c.hMax = c.kMax = c.lMax = 0;
    const double lambda = c.wavelength;
    // Written as negated comparisons so that a NaN length or wavelength also returns here.
    if (!(a >= 1.0) || !(b >= 1.0) || !(cLength >= 1.0) || !(lambda > 0.0))
        return;
    const double upper = std::isfinite(c.twoThetaMax) ? c.twoThetaMax * kPi / 180.0 : kPi;
    // This is the upper 2θ in radians, held between 0.1° and 179.9°; the halving in the next line
    // makes the Bragg angle of it.
    const double theta = std::clamp(upper, 0.0017453292519943296, 3.139847324337799);
    // Bragg's law needs 1/d ≤ 2·sin θ / λ, and |h| ≤ a/d holds in every cell, oblique ones too, so
    // a·q/λ bounds |h|. With a = 10 Å, λ = 1.5405929 Å and 90° the quotient is 9.18, so h runs
    // from −9 to 9.
    const double q = 2.0 * std::sin(theta / 2.0);
    // In double before any conversion, so that a huge cell over a tiny wavelength cannot overflow.
    const auto limit = [&](double length) {
        return static_cast<std::int32_t>(std::min(std::floor(length * q / lambda), static_cast<double>(kMaxMillerIndex)));
    };
    c.hMax = limit(a);
    c.kMax = limit(b);
    c.lMax = limit(cLength);
    c.hMin = -c.hMax;
    c.kMin = -c.kMax;
    c.lMin = -c.lMax;
}

// ---------------------------------------------------------------------------------------------
// Families
// ---------------------------------------------------------------------------------------------

void mergeEquivalentReflections(PowderPatternCalculator& c)
{
    c.reflections.clear();
    // One pass is enough only because generateReflections leaves each orbit contiguous; reordering
    // the list before this point would split a family into several records with too small
    // multiplicities.
    const ReflectionSymmetry symmetry(c.spaceGroupCode);
    const std::vector<GeneratedReflection>& list = c.generated;
    std::size_t i = 0;
    std::int32_t family = 0;
    while (i < list.size()) {
        const MillerIndex first{list[i].h, list[i].k, list[i].l};
        std::size_t j = i + 1;
        // Spacing alone does not make a family: in a cubic cell (3, 3, 3) and (5, 1, 1) share d,
        // as 27 = 25 + 1 + 1, but no operation links them. Comparing with the first member, not
        // the previous one, keeps small differences from adding up along the run.
        while (j < list.size() && std::abs(list[j].d - list[i].d) < 1e-8 &&
               symmetry.areEquivalent({list[j].h, list[j].k, list[j].l}, first))
            ++j;
        const MillerIndex name = symmetry.familyRepresentative(first);
        PowderReflection r;
        r.index = family++;
        r.h = name[0];
        r.k = name[1];
        r.l = name[2];
        r.d = list[i].d;
        r.twoTheta = list[i].twoTheta;
        // Saturates instead of wrapping, since 65536 would become 0 and remove the family's
        // intensity.
        r.multiplicity = static_cast<std::uint16_t>(std::min<std::size_t>(j - i, UINT16_MAX));
        c.reflections.push_back(r);
        i = j;
    }
}

// ---------------------------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------------------------

bool buildStickPattern(PowderPatternCalculator& c)
{
    // Cleared before the grid test, so a refused grid leaves no lists from an earlier run.
    c.peakIndices.clear();
    c.gridTwoTheta.clear();
    c.sticks.clear();
    c.profile.clear();
    if (!isGridUsable(c))
        return false;
    const double step = c.twoThetaStep;
    // Only a reservation: the loop below decides the real length. A reversed window gives 1 here
    // and no points there.
    const std::size_t expected = static_cast<std::size_t>(std::max(0.0, std::ceil((c.twoThetaMax - c.twoThetaMin) / step))) + 1;
    std::vector<double> xs;
    xs.reserve(expected);
    for (double x = c.twoThetaMin; x <= c.twoThetaMax; x += step)
        xs.push_back(x);

    // Each reflection adds to the grid points within half a step of it, found by bisection and
    // then tested exactly: the same sums, in list order, as a walk over the whole list for every
    // point would form, without its cost of points × reflections.
    std::vector<double> sums(xs.size(), 0.0);
    for (const PowderReflection& r : c.reflections) {
        const double t = 180.0 * r.twoTheta / kPi;
        auto g = std::lower_bound(xs.begin(), xs.end(), t - step);
        for (; g != xs.end() && *g <= t + step; ++g)
            if (*g - step / 2.0 <= t && t <= *g + step / 2.0)
                sums[static_cast<std::size_t>(g - xs.begin())] += r.intensity;
    }

    c.gridTwoTheta.reserve(xs.size());
    c.sticks.reserve(xs.size());
    c.peakIndices.reserve(std::max(xs.size() / 8, c.reflections.size()));
    for (std::size_t g = 0; g < xs.size(); ++g) {
        // Visiting the grid upwards makes peakIndices ascending, and a family with zero intensity
        // leaves no peak.
        if (sums[g] > 0.0)
            c.peakIndices.push_back(g);
        c.gridTwoTheta.push_back(static_cast<float>(xs[g]));
        c.sticks.push_back(static_cast<float>(sums[g]));
    }
    // applyPeakProfile adds only tails and keeps the centres, so the profile must start as a copy
    // of the sticks, which also gives it the required equal length.
    c.profile = c.sticks;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

void PowderPatternSimulation::validateSettings()
{
    twoThetaMin = std::isfinite(twoThetaMin) ? std::clamp(twoThetaMin, 0.0, 180.0) : 0.0;
    twoThetaMax = std::isfinite(twoThetaMax) ? std::clamp(twoThetaMax, 0.0, 180.0) : 180.0;
    // A reversed window keeps its upper end: 50 to 30 becomes 0 to 30.
    if (twoThetaMax <= twoThetaMin)
        twoThetaMin = 0.0;
    if (!std::isfinite(wavelength))
        wavelength = kDefaultWavelength;
    else if (wavelength < 0.3)
        wavelength = 0.3;
    needsRecompute = true;
    resetXAxis = true;
    // A NaN would pass a clamp unchanged and turn the whole profile into NaN.
    calculator.width = std::isfinite(calculator.width) ? std::clamp(calculator.width, 0.001f, 10.0f) : kDefaultWidth;
    // The same range as in isGridUsable, so a validated step is accepted when the grid is built.
    twoThetaStep = std::isfinite(twoThetaStep) ? std::clamp(twoThetaStep, 0.001, 1.0) : kDefaultStep;
}

void PowderPatternSimulation::resetSettings()
{
    wavelength = kDefaultWavelength;
    twoThetaMin = 0.0;
    twoThetaMax = 90.0;
    twoThetaStep = kDefaultStep;
    calculator.width = kDefaultWidth;
    calculator.profileKind = PeakProfile::PseudoVoigt;
    calculator.lorentzPolarization = true;
    calculator.normalize = true;
    needsRecompute = true;
    resetXAxis = true;
    refitYAxis = true;
    showGrid = false;
}

// ---------------------------------------------------------------------------------------------
// Recomputation
// ---------------------------------------------------------------------------------------------

PowderPatternStatus PowderPatternSimulation::recompute(Structure& structure)
{
    PowderPatternCalculator& c = calculator;
    double a = 0, b = 0, cLength = 0;
    {
        // The lock covers only the copying of cell data. computePowderPattern must be called
        // without it, and the exclusive lock at the end could not be obtained while this one was
        // held.
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        if (cell == nullptr || !isValidPeriodicCell(structure))
            return PowderPatternStatus::NoPeriodicCell;
        c.spaceGroupCode = cell->spaceGroupData.code;
        c.dSpacing = dSpacingOfCell(*cell);
        a = cell->cellParameters.a;
        b = cell->cellParameters.b;
        cLength = cell->cellParameters.c;
    }
    // These four are overwritten from the simulation's own fields on each run, whereas width,
    // profile kind and the two intensity switches are kept in the calculator itself.
    c.wavelength = wavelength;
    c.twoThetaMin = twoThetaMin;
    c.twoThetaMax = twoThetaMax;
    c.twoThetaStep = twoThetaStep;
    setIndexLimits(c, a, b, cLength);
    c.generated.clear();
    if (!(c.wavelength >= 1e-8))
        return PowderPatternStatus::InvalidWavelength;
    // The limits are symmetric and within kMaxMillerIndex, so only their extent can refuse.
    if (!generateReflections(c))
        return PowderPatternStatus::TooManyReflections;
    // The order matters: the intensities need the multiplicities counted by the merge, and the
    // sticks sum the finished intensities.
    mergeEquivalentReflections(c);
    computePowderPattern(c, structure);
    if (!buildStickPattern(c))
        return PowderPatternStatus::InvalidGrid;
    if (c.gridTwoTheta.empty())
        return PowderPatternStatus::EmptyGrid;
    if (!(c.width > 0.0f))
        return PowderPatternStatus::InvalidWidth;
    const PeakShape shape = peakShapeOf(c.profileKind);
    // Without peaks or a width function the profile stays equal to the sticks, and the run still
    // counts as computed.
    if (!c.sticks.empty() && !c.peakIndices.empty() && shape.width != nullptr)
        applyPeakProfile(c, shape.width, shape.shape);

    // Reached only on success; each earlier return leaves both this flag and the stale mark of the
    // scene as they were.
    needsRecompute = false;
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).powderPatternStale = 0;
    return PowderPatternStatus::Computed;
}
