// Index: generation · structure factors · intensities · peak profile.
//
// Intensities follow the kinematic powder formula I = m·|F|²·Lp with F = Σ occ·f(s)·exp(2πi h·x)
// over the unit-cell atoms, f the four-Gaussian form factor of International Tables Vol. C,
// Table 6.1.1.4, and Lp = (1 + cos² 2θ) / (sin² θ cos θ).
#include "analysis/PowderPatternCalculator.h"

#include "analysis/ReflectionSymmetry.h"      // ReflectionSymmetry
#include "analysis/ScatteringFactorCache.h"   // scatteringFactorCache, scatteringCharge
#include "analysis/UnitCellGrid.h"            // gridSlices, runGridSlices, gridTaskLimit
#include "scene/atoms/AtomEntity.h"                 // AtomEntity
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
// is contiguous; within an orbit by (h, k, l). Inlined into the sorts, which call it most.
[[gnu::always_inline]] inline bool compareReflections(const ReflectionSortKey& i, const ReflectionSortKey& j)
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

// The keys in compareReflections' order; each carries the position of its reflection before
// sorting. By D alone first, on small records, then each run of one D (a few orbits at most) by
// the rest: the same order, for far fewer full comparisons.
void sortReflections(std::vector<ReflectionSortKey>& keys)
{
    struct Spacing {
        std::int64_t D;
        std::uint32_t key;
    };
    std::vector<Spacing> bySpacing(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        bySpacing[i] = {keys[i].D, static_cast<std::uint32_t>(i)};
    std::sort(bySpacing.begin(), bySpacing.end(), [](const Spacing& a, const Spacing& b) { return a.D > b.D; });
    std::vector<ReflectionSortKey> sorted;
    sorted.reserve(keys.size());
    for (const Spacing& s : bySpacing)
        sorted.push_back(keys[s.key]);
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first + 1;
        while (last < sorted.size() && sorted[last].D == sorted[first].D)
            ++last;
        if (last - first > 1)
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(first), sorted.begin() + static_cast<std::ptrdiff_t>(last),
                      [](const ReflectionSortKey& i, const ReflectionSortKey& j) { return compareReflections(i, j); });
        first = last;
    }
    keys = std::move(sorted);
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

// The usable unit-cell atoms as the sums need them, grouped by species (the distinct form
// factors) in list order within each: a species' atoms share their form factor, so F = Σ_s f_s·Σ
// occ·exp(2πi h·x) over its atoms, and f_s is evaluated once per reflection.
struct ScatteringModel {
    std::vector<double> position[3];               // fractional x, y, z
    std::vector<double> occupancy;
    std::vector<FormFactorCoefficients> formFactors;
    std::vector<std::size_t> speciesStart;         // atoms of species s: [speciesStart[s], speciesStart[s + 1])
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
    struct Atom {
        std::array<double, 3> p;
        double occupancy;
        std::size_t species;
    };
    const ScatteringFactorCache& cache = scatteringFactorCache();
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    ScatteringModel model;
    std::vector<Atom> atoms;
    {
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
            atoms.push_back({p, occupancy, static_cast<std::size_t>(known - model.formFactors.begin())});
            if (known == model.formFactors.end())
                model.formFactors.push_back(f);
        }
    }
    std::stable_sort(atoms.begin(), atoms.end(), [](const Atom& a, const Atom& b) { return a.species < b.species; });
    model.speciesStart.assign(model.formFactors.size() + 1, atoms.size());
    for (std::size_t j = atoms.size(); j-- > 0;)
        model.speciesStart[atoms[j].species] = j;
    for (const Atom& atom : atoms) {
        for (std::size_t x = 0; x < 3; ++x)
            model.position[x].push_back(atom.p[x]);
        model.occupancy.push_back(atom.occupancy);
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
// run over them. Fewer when the indices span so many rows that a block would pass
// kMaxPhaseRowBytes (a cell of 10⁶ Å: a million rows), down to one atom per block.
constexpr std::size_t kPhaseBlock = 256;
constexpr std::size_t kMaxPhaseRowBytes = std::size_t{32} << 20;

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

using Double2 = double __attribute__((vector_size(16)));

Double2 loadPair(const double* p)
{
    Double2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Σ occ_j·exp(2πi h·x_j) over a run of atoms, in four lanes: atom i of the run goes to lane
// i mod 4 (real and imaginary parts apart), and the lanes are added up at the end. Run in vector
// registers, two lanes at a time or, with AVX2, four; both give the same bits, lane by lane.
struct PhaseSums {
    double re[4] = {0, 0, 0, 0};
    double im[4] = {0, 0, 0, 0};
    double real() const { return (re[0] + re[1]) + (re[2] + re[3]); }
    double imaginary() const { return (im[0] + im[1]) + (im[2] + im[3]); }
};

// The rows of one reflection's indices in a block of phase rows.
struct PhaseRun {
    const double* xr;
    const double* xi;
    const double* yr;
    const double* yi;
    const double* zr;
    const double* zi;
    const double* occupancy;
};

// The atoms a run leaves beyond its last group of four, in lanes 0, 1, 2.
void addPhaseRemainder(const PhaseRun& p, std::size_t j, std::size_t hi, PhaseSums& sums)
{
    for (std::size_t lane = 0; j < hi; ++j, ++lane) {
        const double pr = p.xr[j] * p.yr[j] - p.xi[j] * p.yi[j];
        const double pi = p.xr[j] * p.yi[j] + p.xi[j] * p.yr[j];
        sums.re[lane] += p.occupancy[j] * (pr * p.zr[j] - pi * p.zi[j]);
        sums.im[lane] += p.occupancy[j] * (pr * p.zi[j] + pi * p.zr[j]);
    }
}

void addPhaseSumsPairs(const PhaseRun& p, std::size_t lo, std::size_t hi, PhaseSums& sums)
{
    Double2 re[2] = {loadPair(sums.re), loadPair(sums.re + 2)};
    Double2 im[2] = {loadPair(sums.im), loadPair(sums.im + 2)};
    std::size_t j = lo;
    for (; j + 4 <= hi; j += 4) {
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t i = j + 2 * half;
            const Double2 ar = loadPair(p.xr + i), ai = loadPair(p.xi + i);
            const Double2 br = loadPair(p.yr + i), bi = loadPair(p.yi + i);
            const Double2 cr = loadPair(p.zr + i), ci = loadPair(p.zi + i);
            const Double2 w = loadPair(p.occupancy + i);
            const Double2 pr = ar * br - ai * bi;
            const Double2 pi = ar * bi + ai * br;
            re[half] += w * (pr * cr - pi * ci);
            im[half] += w * (pr * ci + pi * cr);
        }
    }
    std::memcpy(sums.re, re, sizeof re);
    std::memcpy(sums.im, im, sizeof im);
    addPhaseRemainder(p, j, hi, sums);
}

// On processors with AVX2, which the program requires at start-up; the tests and tools that run
// this code without that check fall back to pairs.
__attribute__((target("avx2"))) void addPhaseSumsQuads(const PhaseRun& p, std::size_t lo, std::size_t hi, PhaseSums& sums)
{
    using Double4 = double __attribute__((vector_size(32)));
    Double4 re, im, ar, ai, br, bi, cr, ci, w;
    std::memcpy(&re, sums.re, sizeof re);
    std::memcpy(&im, sums.im, sizeof im);
    std::size_t j = lo;
    for (; j + 4 <= hi; j += 4) {
        std::memcpy(&ar, p.xr + j, sizeof ar);
        std::memcpy(&ai, p.xi + j, sizeof ai);
        std::memcpy(&br, p.yr + j, sizeof br);
        std::memcpy(&bi, p.yi + j, sizeof bi);
        std::memcpy(&cr, p.zr + j, sizeof cr);
        std::memcpy(&ci, p.zi + j, sizeof ci);
        std::memcpy(&w, p.occupancy + j, sizeof w);
        const Double4 pr = ar * br - ai * bi;
        const Double4 pi = ar * bi + ai * br;
        re += w * (pr * cr - pi * ci);
        im += w * (pr * ci + pi * cr);
    }
    std::memcpy(sums.re, &re, sizeof re);
    std::memcpy(sums.im, &im, sizeof im);
    addPhaseRemainder(p, j, hi, sums);
}

// Atoms [lo, hi) of a block (indices within the block) added to `sums`.
void addPhaseSums(const PhaseRun& p, std::size_t lo, std::size_t hi, PhaseSums& sums)
{
    static const bool quads = __builtin_cpu_supports("avx2");
    if (quads)
        addPhaseSumsQuads(p, lo, hi, sums);
    else
        addPhaseSumsPairs(p, lo, hi, sums);
}

// The atoms per block for the whole list (the same for every task, as the order of the additions
// depends on it): kPhaseBlock, or fewer where the rows of the indices would pass kMaxPhaseRowBytes.
std::size_t phaseBlockSize(const std::vector<PowderReflection>& reflections)
{
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (const PowderReflection& r : reflections) {
        const std::int32_t index[3] = {r.h, r.k, r.l};
        for (int x = 0; x < 3; ++x) {
            lo[x] = std::min(lo[x], index[x]);
            hi[x] = std::max(hi[x], index[x]);
        }
    }
    std::size_t rowCount = 0;
    for (int x = 0; x < 3; ++x)
        rowCount += static_cast<std::size_t>(std::int64_t{hi[x]} - lo[x] + 1);
    return std::clamp<std::size_t>(kMaxPhaseRowBytes / (rowCount * 2 * sizeof(double)), 1, kPhaseBlock);
}

// A = Σ occ·f·cos φ and B = Σ occ·f·sin φ over the atoms, for reflections [begin, end); then
// |F|², the intensity with Lp, the cleaned parts and the phase. The order of the additions is
// fixed by the model and the block size alone, so a result does not depend on the split into
// tasks.
void structureFactorTask(std::vector<PowderReflection>& reflections, std::uint64_t begin, std::uint64_t end,
                         const ScatteringModel& model, std::size_t block, double inverseWavelength, bool lorentzPolarization)
{
    const std::size_t count = static_cast<std::size_t>(end - begin);
    const std::size_t species = model.formFactors.size();
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (std::size_t r = 0; r < count; ++r) {
        const PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
        const std::int32_t index[3] = {reflection.h, reflection.k, reflection.l};
        for (int x = 0; x < 3; ++x) {
            lo[x] = std::min(lo[x], index[x]);
            hi[x] = std::max(hi[x], index[x]);
        }
    }
    // Per reflection and species, the occupancy-weighted phase sums.
    std::vector<PhaseSums> sums(count * species);
    PhaseRows rows[3];
    for (std::size_t first = 0; first < model.size(); first += block) {
        const std::size_t n = std::min(block, model.size() - first);
        for (int x = 0; x < 3; ++x)
            rows[x].build(model.position[x], first, n, lo[x], hi[x]);
        const double* occupancy = model.occupancy.data() + first;
        for (std::size_t r = 0; r < count; ++r) {
            const PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
            const PhaseRun run{rows[0].realRow(reflection.h), rows[0].imaginaryRow(reflection.h),
                               rows[1].realRow(reflection.k), rows[1].imaginaryRow(reflection.k),
                               rows[2].realRow(reflection.l), rows[2].imaginaryRow(reflection.l), occupancy};
            for (std::size_t s = 0; s < species; ++s) {
                const std::size_t from = std::max(model.speciesStart[s], first);
                const std::size_t to = std::min(model.speciesStart[s + 1], first + n);
                if (from < to)
                    addPhaseSums(run, from - first, to - first, sums[r * species + s]);
            }
        }
    }
    for (std::size_t r = 0; r < count; ++r) {
        PowderReflection& reflection = reflections[static_cast<std::size_t>(begin) + r];
        const double sinTheta = std::sin(reflection.twoTheta / 2.0) * inverseWavelength;
        double A = 0.0, B = 0.0;
        for (std::size_t s = 0; s < species; ++s) {
            const double f = formFactor(model.formFactors[s], sinTheta * sinTheta);
            A += f * sums[r * species + s].real();
            B += f * sums[r * species + s].imaginary();
        }
        const double F2 = A * A + B * B;
        reflection.intensityF2 = F2;
        reflection.realPart = std::abs(A) < 1e-8 ? 0.0 : A;
        reflection.imaginaryPart = std::abs(B) < 1e-8 ? 0.0 : B;
        reflection.intensity = reflection.multiplicity * F2;
        if (lorentzPolarization)
            reflection.intensity *= lorentzPolarizationFactor(reflection.twoTheta);
        reflection.phase = std::atan2(reflection.imaginaryPart, reflection.realPart) * 180.0 / kPi;
    }
}

// Reflections per call of structureFactorTask within a task: its phase sums (64 bytes per
// reflection and species) then stay below a few MB however many reflections and distinct form
// factors a file brings, for a few per cent more phase rows.
constexpr std::uint64_t kReflectionsPerPass = 4096;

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

// out[q] += in_1[q]·v_1, then += in_2[q]·v_2, … for up to kRunsAtOnce runs and q < n: the
// profile's inner loop (one run per peak, over the whole grid). Several peaks per pass read and
// write `out` once for all of them, in vector registers (the compiler leaves the plain loop scalar
// at -O2); every element still gets its products added one by one in peak order, multiply and add
// separate, so the sums are those of one peak at a time.
constexpr std::size_t kRunsAtOnce = 4;

struct ScaledRun {
    const double* in = nullptr;
    double v = 0.0;
};

void addScaledPairs(double* out, const ScaledRun* runs, std::size_t count, std::size_t n)
{
    std::size_t q = 0;
    for (; q + 2 <= n; q += 2) {
        Double2 a = loadPair(out + q);
        for (std::size_t r = 0; r < count; ++r)
            a += loadPair(runs[r].in + q) * runs[r].v;
        std::memcpy(out + q, &a, sizeof a);
    }
    for (; q < n; ++q)
        for (std::size_t r = 0; r < count; ++r)
            out[q] += runs[r].in[q] * runs[r].v;
}

// Four at a time on processors with AVX2, which the program requires at start-up; the tests and
// tools that run this code without that check fall back to pairs.
__attribute__((target("avx2"))) void addScaledQuads(double* out, const ScaledRun* runs, std::size_t count, std::size_t n)
{
    using Double4 = double __attribute__((vector_size(32)));
    std::size_t q = 0;
    for (; q + 4 <= n; q += 4) {
        Double4 a, b;
        std::memcpy(&a, out + q, sizeof a);
        for (std::size_t r = 0; r < count; ++r) {
            std::memcpy(&b, runs[r].in + q, sizeof b);
            a += b * runs[r].v;
        }
        std::memcpy(out + q, &a, sizeof a);
    }
    for (; q < n; ++q)
        for (std::size_t r = 0; r < count; ++r)
            out[q] += runs[r].in[q] * runs[r].v;
}

void addScaledRuns(double* out, const ScaledRun* runs, std::size_t count, std::size_t n)
{
    static const bool quads = __builtin_cpu_supports("avx2");
    if (quads)
        addScaledQuads(out, runs, count, n);
    else
        addScaledPairs(out, runs, count, n);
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
    // sin θ of the window's ends, widened by far more than their rounding: a cheap test that
    // passes every reflection the exact one (on 2θ itself) may retain, so that asin runs only for
    // those.
    const double sinLo = lo > 0.0 ? std::sin(std::min(lo, kPi) / 2.0) * (1.0 - 1e-9) - 1e-12 : -1.0;
    const double sinHi = hi < kPi ? std::sin(std::max(hi, 0.0) / 2.0) * (1.0 + 1e-9) + 1e-12 : 2.0;
    std::vector<GeneratedReflection> found;
    // About half the box lies inside the limiting sphere; most of that is kept.
    found.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(reflectionTripleCount(c) / 2 + 1, 1u << 22)));
    const auto inBounds = [&](std::int32_t h, std::int32_t k, std::int32_t l) {
        return c.hMin <= h && h <= c.hMax && c.kMin <= k && k <= c.kMax && c.lMin <= l && l <= c.lMax;
    };
    for (std::int32_t h = c.hMin; h <= c.hMax; ++h)
        for (std::int32_t k = c.kMin; k <= c.kMax; ++k)
            for (std::int32_t l = c.lMin; l <= c.lMax; ++l) {
                // A Friedel pair shares its spacing, angle and absence: the first of the two
                // (h > 0, then k > 0, then l > 0) decides for both when both lie in the bounds.
                const bool first = h > 0 || (h == 0 && (k > 0 || (k == 0 && l > 0)));
                if ((h == 0 && k == 0 && l == 0) || (!first && inBounds(-h, -k, -l)))
                    continue;
                // The window before the absence test: it is cheaper and drops about half of the
                // box (the corners beyond the limiting sphere). The outcome is the same.
                const double d = c.dSpacing(h, k, l);
                const double sinTheta = c.wavelength / (2.0 * d);
                if (!(d > 0.0) || !(sinTheta <= 1.0) || !(sinTheta >= sinLo && sinTheta <= sinHi))
                    continue;
                const double twoTheta = 2.0 * std::asin(sinTheta);
                if (!(lo <= twoTheta && twoTheta <= hi) || symmetry.isSystematicallyAbsent({h, k, l}))
                    continue;
                found.push_back({0, h, k, l, d, twoTheta});
                if (first && inBounds(-h, -k, -l))
                    found.push_back({0, -h, -k, -l, d, twoTheta});
            }

    std::vector<ReflectionSortKey> keys(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const MillerIndex hkl{found[i].h, found[i].k, found[i].l};
        const MillerIndex canonical = symmetry.canonicalRepresentative(hkl);
        // The canonical triple is h itself or its Friedel mate for many members: no new spacing.
        const bool own = canonical == hkl || canonical == MillerIndex{-hkl[0], -hkl[1], -hkl[2]};
        const double dCanonical = own ? found[i].d : c.dSpacing(canonical[0], canonical[1], canonical[2]);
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
    const std::size_t block = phaseBlockSize(c.reflections);
    const auto task = [&](std::size_t t) {
        for (std::uint64_t from = slices[t].begin; from < slices[t].end; from += kReflectionsPerPass)
            structureFactorTask(c.reflections, from, std::min(from + kReflectionsPerPass, slices[t].end), model, block,
                                inverseWavelength, c.lorentzPolarization);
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
    ScaledRun runs[kRunsAtOnce];
    std::size_t pending = 0;
    for (const std::uint64_t p64 : c.peakIndices) {
        if (p64 >= n)
            continue;
        const std::size_t p = static_cast<std::size_t>(p64);
        runs[pending++] = {kernel.data() + (n - 1 - p), c.sticks[p]};   // in[q] = shape(|q − p|), 0 at p
        if (pending == kRunsAtOnce) {
            addScaledRuns(sum.data(), runs, pending, n);
            pending = 0;
        }
    }
    if (pending > 0)
        addScaledRuns(sum.data(), runs, pending, n);
    for (std::size_t q = 0; q < n; ++q)
        c.profile[q] = static_cast<float>(sum[q]);
}
