// Index: generation · structure factors · intensities · peak profile.
//
// Intensities follow the kinematic powder formula I = m·|F|²·Lp with F = Σ occ·f(s)·exp(2πi h·x)
// over the unit-cell atoms, f the four-Gaussian form factor of International Tables Vol. C,
// Table 6.1.1.4, and Lp = (1 + cos² 2θ) / (sin² θ cos θ).
#include "analysis/PowderPatternCalculator.h"

#include "analysis/ReflectionSymmetry.h"      // ReflectionSymmetry
#include "analysis/ScatteringFactorCache.h"   // scatteringFactorCache, scatteringCharge
#include "analysis/UnitCellGrid.h"            // gridSlices, runGridSlices, gridTaskLimit
#include "scene/AtomEntity.h"                 // AtomEntity
#include "scene/Structure.h"                  // Structure

#include <algorithm>
#include <cmath>
#include <cstring>
#include <shared_mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// ---------------------------------------------------------------------------------------------
// Generation
// ---------------------------------------------------------------------------------------------

// What the ordering of one reflection rests on. D is taken once per orbit, from the canonical
// representative, so that every member carries the same value even where rounding d to 0.0001 Å
// would split them; the ordering is then a plain lexicographic one.
struct ReflectionSortKey {
    std::int64_t D = 0;        // llround(10⁴·d)
    MillerIndex canonical;
    MillerIndex hkl;
    std::uint32_t found = 0;   // position before sorting
};

// Ascending 2θ (the larger D first); within one D by canonical representative, so that each orbit
// is contiguous; within an orbit by (h, k, l).
bool compareReflections(const ReflectionSortKey& i, const ReflectionSortKey& j)
{
    if (i.D != j.D)
        return i.D > j.D;
    for (std::size_t x = 0; x < 3; ++x)
        if (i.canonical[x] != j.canonical[x])
            return i.canonical[x] < j.canonical[x];
    for (std::size_t x = 0; x < 3; ++x)
        if (i.hkl[x] != j.hkl[x])
            return i.hkl[x] < j.hkl[x];
    return false;
}

std::int64_t roundedSpacing(double d)
{
    // Retained reflections have λ/2 ≤ d; the clamp only keeps a wild dSpacing from overflowing.
    return std::llround(std::clamp(d * 1.0e4, -9.0e18, 9.0e18));
}

// The keys in order; each carries the position of its reflection before sorting.
void sortReflections(std::vector<ReflectionSortKey>& keys)
{
    std::sort(keys.begin(), keys.end(), compareReflections);
}

bool boundsUsable(const PowderPatternCalculator& c)
{
    const std::int32_t bounds[6] = {c.hMin, c.kMin, c.lMin, c.hMax, c.kMax, c.lMax};
    return std::all_of(std::begin(bounds), std::end(bounds),
                       [](std::int32_t b) { return -kMaxMillerIndex <= b && b <= kMaxMillerIndex; });
}

// ---------------------------------------------------------------------------------------------
// Structure factors
// ---------------------------------------------------------------------------------------------

// The usable unit-cell atoms as the sums need them, in list order; `species` indexes the distinct
// form factors, which are evaluated once per reflection.
struct ScatteringModel {
    std::vector<double> position[3];               // fractional x, y, z
    std::vector<double> occupancy;
    std::vector<std::uint32_t> species;
    std::vector<FormFactorCoefficients> formFactors;
    std::size_t size() const { return occupancy.size(); }
};

bool sameCoefficients(const FormFactorCoefficients& a, const FormFactorCoefficients& b)
{
    return std::equal(a.a, a.a + 4, b.a) && std::equal(a.b, a.b + 4, b.b) && a.c == b.c;
}

// Copies positions, occupancies and form factors of the usable unit-cell atoms, so that the
// structure is not touched while the sums run.
ScatteringModel scatteringModel(Structure& structure)
{
    const ScatteringFactorCache& cache = scatteringFactorCache();
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    ScatteringModel model;
    std::shared_lock hold(structure.lock);
    for (const entt::entity e : cellAtoms) {
        if (!structure.registry.valid(e))
            continue;
        const AtomEntity atom(&structure, e);
        const double occupancy = atom.getOccupancy();
        if (!(std::abs(occupancy) >= 1e-8))
            continue;
        const FormFactorCoefficients f = cache.lookup(atom.getElement() & 0x7f, scatteringCharge(atom.getTotalCharge()));
        if (f.element == 0 && f.charge == 0)
            continue;
        const std::array<double, 3> p = atom.getFractionalCoordinate();
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        const auto known = std::find_if(model.formFactors.begin(), model.formFactors.end(),
                                        [&](const FormFactorCoefficients& s) { return sameCoefficients(s, f); });
        model.species.push_back(static_cast<std::uint32_t>(known - model.formFactors.begin()));
        if (known == model.formFactors.end())
            model.formFactors.push_back(f);
        for (int x = 0; x < 3; ++x)
            model.position[x].push_back(p[static_cast<std::size_t>(x)]);
        model.occupancy.push_back(occupancy);
    }
    return model;
}

double formFactor(const FormFactorCoefficients& f, double s2)
{
    return f.a[0] * std::exp(-f.b[0] * s2) + f.a[1] * std::exp(-f.b[1] * s2) + f.a[2] * std::exp(-f.b[2] * s2) +
           f.a[3] * std::exp(-f.b[3] * s2) + f.c;
}

// (1 + cos² 2θ) / (sin² θ cos θ); 0 outside 0 < θ < 90°, where the factor has no value and a
// NaN would spoil the normalisation and every stick it lands in.
double lorentzPolarizationFactor(double twoTheta)
{
    const double theta = twoTheta / 2.0;
    if (!(theta > 0.0 && theta < kPi / 2.0))
        return 0.0;
    const double c2 = std::cos(twoTheta);
    const double s = std::sin(theta);
    return (1.0 + c2 * c2) / (s * s * std::cos(theta));
}

// Atoms per block of phase rows: the rows of one block stay in cache while a task's reflections
// run over them.
constexpr std::size_t kPhaseBlock = 256;

// exp(2πi·n·x) along one axis for the indices n = lo … hi and a block of atoms, row n − lo holding
// the block's atoms. exp(2πi h·x) = exp(2πi h x)·exp(2πi k y)·exp(2πi l z) then costs two complex
// products per atom and reflection instead of a sine and a cosine. Each value depends only on the
// atom and n (taken directly at every 16th n ≥ 0, by products with exp(2πi x) between, conjugated
// for n < 0), so a result does not depend on how the reflections are split over tasks.
struct PhaseRows {
    std::int32_t lo = 0;
    std::size_t width = 0;
    std::vector<double> re, im;

    void build(const std::vector<double>& coordinate, std::size_t first, std::size_t count, std::int32_t from, std::int32_t to)
    {
        lo = from;
        width = count;
        const std::size_t rows = static_cast<std::size_t>(to - from + 1);
        re.assign(rows * count, 0.0);
        im.assign(rows * count, 0.0);
        const std::int32_t reach = std::max(std::abs(from), std::abs(to));
        for (std::size_t j = 0; j < count; ++j) {
            const double x = coordinate[first + j];
            const double stepRe = std::cos(2.0 * kPi * (x - std::nearbyint(x)));
            const double stepIm = std::sin(2.0 * kPi * (x - std::nearbyint(x)));
            double pr = 1.0, pi = 0.0;
            for (std::int32_t n = 0; n <= reach; ++n) {
                if (n % 16 == 0) {
                    const double t = static_cast<double>(n) * x;
                    pr = std::cos(2.0 * kPi * (t - std::nearbyint(t)));
                    pi = std::sin(2.0 * kPi * (t - std::nearbyint(t)));
                } else {
                    const double r = pr * stepRe - pi * stepIm;
                    pi = pr * stepIm + pi * stepRe;
                    pr = r;
                }
                if (n <= to && n >= from) {
                    re[static_cast<std::size_t>(n - from) * count + j] = pr;
                    im[static_cast<std::size_t>(n - from) * count + j] = pi;
                }
                if (n > 0 && -n >= from && -n <= to) {
                    re[static_cast<std::size_t>(-n - from) * count + j] = pr;
                    im[static_cast<std::size_t>(-n - from) * count + j] = -pi;
                }
            }
        }
    }
    const double* realRow(std::int32_t n) const { return re.data() + static_cast<std::size_t>(n - lo) * width; }
    const double* imaginaryRow(std::int32_t n) const { return im.data() + static_cast<std::size_t>(n - lo) * width; }
};

// A = Σ occ·f·cos φ and B = Σ occ·f·sin φ over the atoms in list order, for reflections
// [begin, end); then |F|², the intensity with Lp, the cleaned parts and the phase.
void structureFactorTask(std::vector<PowderReflection>& reflections, std::uint64_t begin, std::uint64_t end,
                         const ScatteringModel& model, double inverseWavelength, bool lorentzPolarization)
{
    const std::size_t count = static_cast<std::size_t>(end - begin);
    const std::size_t species = model.formFactors.size();
    std::vector<double> f(count * species);
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (std::size_t r = 0; r < count; ++r) {
        const PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
        const double s = std::sin(reflection.twoTheta / 2.0) * inverseWavelength;
        for (std::size_t k = 0; k < species; ++k)
            f[r * species + k] = formFactor(model.formFactors[k], s * s);
        const std::int32_t index[3] = {reflection.h, reflection.k, reflection.l};
        for (int x = 0; x < 3; ++x) {
            lo[x] = std::min(lo[x], index[x]);
            hi[x] = std::max(hi[x], index[x]);
        }
    }
    std::vector<double> A(count, 0.0), B(count, 0.0);
    PhaseRows rows[3];
    std::vector<double> weight(kPhaseBlock);
    for (std::size_t first = 0; first < model.size(); first += kPhaseBlock) {
        const std::size_t n = std::min(kPhaseBlock, model.size() - first);
        for (int x = 0; x < 3; ++x)
            rows[x].build(model.position[x], first, n, lo[x], hi[x]);
        for (std::size_t r = 0; r < count; ++r) {
            const PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
            for (std::size_t j = 0; j < n; ++j)
                weight[j] = f[r * species + model.species[first + j]] * model.occupancy[first + j];
            const double* xr = rows[0].realRow(reflection.h);
            const double* xi = rows[0].imaginaryRow(reflection.h);
            const double* yr = rows[1].realRow(reflection.k);
            const double* yi = rows[1].imaginaryRow(reflection.k);
            const double* zr = rows[2].realRow(reflection.l);
            const double* zi = rows[2].imaginaryRow(reflection.l);
            double a = A[r], b = B[r];
            for (std::size_t j = 0; j < n; ++j) {
                const double pr = xr[j] * yr[j] - xi[j] * yi[j];
                const double pi = xr[j] * yi[j] + xi[j] * yr[j];
                a += weight[j] * (pr * zr[j] - pi * zi[j]);
                b += weight[j] * (pr * zi[j] + pi * zr[j]);
            }
            A[r] = a;
            B[r] = b;
        }
    }
    for (std::size_t r = 0; r < count; ++r) {
        PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
        const double F2 = A[r] * A[r] + B[r] * B[r];
        reflection.intensityF2 = F2;
        reflection.realPart = std::abs(A[r]) < 1e-8 ? 0.0 : A[r];
        reflection.imaginaryPart = std::abs(B[r]) < 1e-8 ? 0.0 : B[r];
        reflection.intensity = reflection.multiplicity * F2;
        if (lorentzPolarization)
            reflection.intensity *= lorentzPolarizationFactor(reflection.twoTheta);
        reflection.phase = std::atan2(reflection.imaginaryPart, reflection.realPart) * 180.0 / kPi;
    }
}

// At least kWorkPerTask atom-reflection pairs per task, one task below twice that, at most the
// hardware's threads and 16. A pair costs a few nanoseconds, so a task of fewer pairs would cost
// less than starting its thread.
constexpr std::uint64_t kWorkPerTask = 250000;

std::uint64_t structureFactorTaskCount(std::uint64_t reflections, std::uint64_t atoms)
{
    const std::uint64_t work = reflections * atoms;
    if (work < 2 * kWorkPerTask)
        return 1;
    return std::min(gridTaskLimit(), work / kWorkPerTask);
}

// ---------------------------------------------------------------------------------------------
// Peak profile
// ---------------------------------------------------------------------------------------------

// out[q] += in[q]·v for q < n, two at a time in vector registers: the profile's inner loop, run
// once per peak over the whole grid, which the compiler leaves scalar at -O2. Every element gets
// the same product and sum as the scalar loop would give.
void addScaled(double* out, const double* in, double v, std::size_t n)
{
    using Double2 = double __attribute__((vector_size(16)));
    std::size_t q = 0;
    for (; q + 2 <= n; q += 2) {
        Double2 a, b;
        std::memcpy(&a, out + q, sizeof a);
        std::memcpy(&b, in + q, sizeof b);
        a += b * v;
        std::memcpy(out + q, &a, sizeof a);
    }
    for (; q < n; ++q)
        out[q] += in[q] * v;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Generation
// ---------------------------------------------------------------------------------------------

std::uint64_t reflectionTripleCount(const PowderPatternCalculator& c)
{
    if (c.hMin > c.hMax || c.kMin > c.kMax || c.lMin > c.lMax)
        return 0;
    const auto span = [](std::int32_t lo, std::int32_t hi) { return static_cast<std::uint64_t>(std::int64_t{hi} - lo + 1); };
    const std::uint64_t hk = span(c.hMin, c.hMax) * span(c.kMin, c.kMax);
    const std::uint64_t l = span(c.lMin, c.lMax);
    // Each span is below 2^32, so hk is exact; hk·l may not be, and saturates instead.
    return hk > UINT64_MAX / l ? UINT64_MAX : hk * l;
}

bool generateReflections(PowderPatternCalculator& c)
{
    if (c.hMin > c.hMax || c.kMin > c.kMax || c.lMin > c.lMax)
        return false;
    if (!boundsUsable(c) || reflectionTripleCount(c) > kMaxReflectionTriples || !c.dSpacing)
        return false;

    const ReflectionSymmetry symmetry(c.spaceGroupCode);
    const double lo = c.twoThetaMin * kDegree;
    const double hi = c.twoThetaMax * kDegree;
    std::vector<GeneratedReflection> found;
    for (std::int32_t h = c.hMin; h <= c.hMax; ++h)
        for (std::int32_t k = c.kMin; k <= c.kMax; ++k)
            for (std::int32_t l = c.lMin; l <= c.lMax; ++l) {
                if (h == 0 && k == 0 && l == 0)
                    continue;
                // The window first: it is cheaper than the absence test and drops about half of
                // the box (the corners beyond the limiting sphere). The outcome is the same.
                const double d = c.dSpacing(h, k, l);
                const double sinTheta = c.wavelength / (2.0 * d);
                if (!(d > 0.0) || !(sinTheta <= 1.0))
                    continue;
                const double twoTheta = 2.0 * std::asin(sinTheta);
                if (!(lo <= twoTheta && twoTheta <= hi) || symmetry.isSystematicallyAbsent({h, k, l}))
                    continue;
                found.push_back({0, h, k, l, d, twoTheta});
            }

    std::vector<ReflectionSortKey> keys(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const MillerIndex hkl{found[i].h, found[i].k, found[i].l};
        const MillerIndex canonical = symmetry.canonicalRepresentative(hkl);
        const double dCanonical = c.dSpacing(canonical[0], canonical[1], canonical[2]);
        keys[i] = {roundedSpacing(std::isfinite(dCanonical) ? dCanonical : found[i].d), canonical, hkl,
                   static_cast<std::uint32_t>(i)};
    }
    sortReflections(keys);

    c.generated.clear();
    c.generated.reserve(found.size());
    for (const ReflectionSortKey& key : keys) {
        c.generated.push_back(found[key.found]);
        c.generated.back().index = static_cast<std::int32_t>(c.generated.size() - 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Intensities
// ---------------------------------------------------------------------------------------------

void computePowderPattern(PowderPatternCalculator& c, Structure& structure)
{
    const ScatteringModel model = scatteringModel(structure);
    const double inverseWavelength = 1.0 / c.wavelength;
    const std::vector<GridSlice> slices =
        gridSlices(c.reflections.size(), structureFactorTaskCount(c.reflections.size(), model.size()));
    const auto task = [&](std::size_t t) {
        structureFactorTask(c.reflections, slices[t].begin, slices[t].end, model, inverseWavelength, c.lorentzPolarization);
    };
    if (slices.size() == 1)
        task(0);   // one task runs on the calling thread: a thread of its own would only add its start
    else
        runGridSlices(slices, task);

    if (!c.normalize || c.reflections.empty())
        return;
    double strongest = 0.0;
    for (const PowderReflection& r : c.reflections)
        strongest = std::max(strongest, r.intensity);
    if (!(strongest > 0.0) || !std::isfinite(strongest))
        return;
    // (100 / M)·M need not round to 100; the strongest reads 100 exactly all the same.
    const double scale = 100.0 / strongest;
    for (PowderReflection& r : c.reflections)
        r.intensity = r.intensity == strongest ? 100.0 : r.intensity * scale;
}

// ---------------------------------------------------------------------------------------------
// Peak profile
// ---------------------------------------------------------------------------------------------

void applyPeakProfile(PowderPatternCalculator& c, PeakWidthFunction widthFunction, PeakShapeFunction shapeFunction)
{
    const std::size_t n = c.sticks.size();
    if (n <= 1 || c.profile.size() != n || widthFunction == nullptr || shapeFunction == nullptr)
        return;
    const double b = widthFunction(static_cast<double>(c.width));
    // The shape at distance i steps is the same for every peak: one evaluation per distance
    // instead of one per peak and point, laid out from −(n − 1) to n − 1 so that each peak adds
    // one forward run. The tails are summed in double and stored once.
    std::vector<double> kernel(2 * n - 1, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        kernel[n - 1 + i] = kernel[n - 1 - i] = shapeFunction(static_cast<double>(i) * c.twoThetaStep, b);
    std::vector<double> sum(c.profile.begin(), c.profile.end());
    for (const std::uint64_t p64 : c.peakIndices) {
        if (p64 >= n)
            continue;
        const std::size_t p = static_cast<std::size_t>(p64);
        const double v = c.sticks[p];
        addScaled(sum.data(), kernel.data() + (n - 1 - p), v, n);   // tail[q] = shape(|q − p|), 0 at p
    }
    for (std::size_t q = 0; q < n; ++q)
        c.profile[q] = static_cast<float>(sum[q]);
}
