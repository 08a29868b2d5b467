// The reflection list (bounds, absences, Bragg window, order), the structure factors and
// intensities against sums worked out by hand, and the peak profiles against their half maxima.
#include "analysis/PowderPatternCalculator.h"

#include "analysis/ReflectionSymmetry.h"
#include "analysis/ScatteringFactorCache.h"
#include "PowderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using powdertest::kCuKAlpha1;
using powdertest::kPi;

// A cubic cell of edge a, symmetric bounds ±n, the whole 2θ range.
PowderPatternCalculator cubicCalculator(unsigned code, double a, std::int32_t n)
{
    PowderPatternCalculator c;
    c.spaceGroupCode = static_cast<SpaceGroupCode>(code);
    c.hMin = c.kMin = c.lMin = -n;
    c.hMax = c.kMax = c.lMax = n;
    c.twoThetaMin = 0.0;
    c.twoThetaMax = 180.0;
    c.dSpacing = [a](std::int32_t h, std::int32_t k, std::int32_t l) { return powdertest::cubicSpacing(a, h, k, l); };
    return c;
}

bool contains(const PowderPatternCalculator& c, const MillerIndex& h)
{
    for (const GeneratedReflection& r : c.generated)
        if (r.h == h[0] && r.k == h[1] && r.l == h[2])
            return true;
    return false;
}

// One reflection record of (h, k, l) at the Bragg angle of spacing d, multiplicity m.
PowderReflection reflection(int h, int k, int l, double d, std::uint16_t m = 1)
{
    PowderReflection r;
    r.h = h;
    r.k = k;
    r.l = l;
    r.d = d;
    r.twoTheta = 2.0 * std::asin(kCuKAlpha1 / (2.0 * d));
    r.multiplicity = m;
    return r;
}

double formFactorAt(const FormFactorCoefficients& f, double s2)
{
    double sum = f.c;
    for (int k = 0; k < 4; ++k)
        sum += f.a[k] * std::exp(-f.b[k] * s2);
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Reflections
// ---------------------------------------------------------------------------------------------

TEST(PowderPatternCalculator, BoundsDecideWhatIsVisited)
{
    PowderPatternCalculator c = cubicCalculator(100, 5.0, 0);
    EXPECT_TRUE(generateReflections(c));   // only (0, 0, 0), which is skipped
    EXPECT_TRUE(c.generated.empty());

    c = cubicCalculator(100, 5.0, 1);
    ASSERT_TRUE(generateReflections(c));
    EXPECT_EQ(c.generated.size(), 26u);
    // Bounds need not be symmetric: a triple is listed whether or not its Friedel mate is.
    PowderPatternCalculator lopsided = cubicCalculator(100, 5.0, 1);
    lopsided.hMin = -3;
    ASSERT_TRUE(generateReflections(lopsided));
    EXPECT_EQ(lopsided.generated.size(), 5u * 9u - 1u);
    EXPECT_TRUE(contains(lopsided, {-3, 0, 0}));
    EXPECT_TRUE(contains(lopsided, {-1, 1, 1}));
    EXPECT_TRUE(contains(lopsided, {1, -1, -1}));
    EXPECT_FALSE(contains(lopsided, {3, 0, 0}));
    c.hMin = 2;   // an empty pair: false, and the list of the last run stays
    EXPECT_FALSE(generateReflections(c));
    EXPECT_EQ(c.generated.size(), 26u);

    // Beyond the triple cap or the index range, or without a spacing function: no list at all.
    c = cubicCalculator(100, 500.0, 128);   // 257³ triples
    EXPECT_GT(reflectionTripleCount(c), kMaxReflectionTriples);
    EXPECT_FALSE(generateReflections(c));
    c = cubicCalculator(100, 5.0, 0);
    c.hMax = kMaxMillerIndex + 1;
    EXPECT_FALSE(generateReflections(c));
    c = cubicCalculator(100, 5.0, 1);
    c.dSpacing = nullptr;
    EXPECT_FALSE(generateReflections(c));
}

TEST(PowderPatternCalculator, PrimitiveCellListsEveryTripleInTheWindow)
{
    // a = 3 Å at Cu Kα1: d ≥ λ/2 keeps the triples with h² + k² + l² ≤ (2a/λ)² = 15.17.
    PowderPatternCalculator c = cubicCalculator(100, 3.0, 4);
    ASSERT_TRUE(generateReflections(c));
    std::size_t expected = 0;
    for (int h = -4; h <= 4; ++h)
        for (int k = -4; k <= 4; ++k)
            for (int l = -4; l <= 4; ++l)
                if (h * h + k * k + l * l > 0 && h * h + k * k + l * l <= 15)
                    ++expected;
    ASSERT_EQ(c.generated.size(), expected);
    // Ascending 2θ, numbered in order, and h next to −h.
    for (std::size_t i = 0; i < c.generated.size(); ++i) {
        EXPECT_EQ(c.generated[i].index, static_cast<std::int32_t>(i));
        if (i > 0) {
            EXPECT_LE(c.generated[i - 1].twoTheta, c.generated[i].twoTheta + 1e-12);
        }
    }
    for (std::size_t i = 0; i < c.generated.size(); i += 2) {
        const GeneratedReflection& a = c.generated[i];
        const GeneratedReflection& b = c.generated[i + 1];
        EXPECT_EQ((MillerIndex{a.h, a.k, a.l}), (MillerIndex{-b.h, -b.k, -b.l}));
        EXPECT_LT((MillerIndex{a.h, a.k, a.l}), (MillerIndex{b.h, b.k, b.l}));
    }
    EXPECT_NEAR(c.generated[0].d, 3.0, 1e-12);
    EXPECT_NEAR(c.generated[0].twoTheta * 180.0 / kPi, powdertest::braggAngle(3.0), 1e-12);
}

TEST(PowderPatternCalculator, AbsencesComeFromTheSettingsOperations)
{
    PowderPatternCalculator f1 = cubicCalculator(104, 6.0, 2);   // F 1
    ASSERT_TRUE(generateReflections(f1));
    EXPECT_FALSE(contains(f1, {1, 0, 0}));
    EXPECT_TRUE(contains(f1, {1, 1, 1}));
    EXPECT_TRUE(contains(f1, {2, 0, 0}));

    // P 4 c c: (1, 1, 1) fails hhl, and (1, −1, 1), its image under the fourfold axis, as well.
    PowderPatternCalculator p4cc = cubicCalculator(10300, 6.0, 2);
    ASSERT_TRUE(generateReflections(p4cc));
    EXPECT_FALSE(contains(p4cc, {1, 1, 1}));
    EXPECT_FALSE(contains(p4cc, {1, -1, 1}));
    EXPECT_TRUE(contains(p4cc, {1, -1, 2}));

    // R 3 in rhombohedral axes is primitive: every triple stays, (3, 1, 2) and its partners too.
    PowderPatternCalculator r3 = cubicCalculator(14601, 6.0, 4);
    ASSERT_TRUE(generateReflections(r3));
    PowderPatternCalculator p1 = cubicCalculator(100, 6.0, 4);
    ASSERT_TRUE(generateReflections(p1));
    EXPECT_EQ(r3.generated.size(), p1.generated.size());
    for (const MillerIndex& h : {MillerIndex{3, 1, 2}, MillerIndex{1, 2, 3}, MillerIndex{2, 3, 1}, MillerIndex{-3, -1, -2}})
        EXPECT_TRUE(contains(r3, h));
}

TEST(PowderPatternCalculator, BraggWindowIncludesItsEnds)
{
    // d = λ/2 puts (1, 0, 0) at 2θ = 180° exactly.
    PowderPatternCalculator c = cubicCalculator(100, kCuKAlpha1 / 2.0, 1);
    c.twoThetaMin = 180.0;
    ASSERT_TRUE(generateReflections(c));
    ASSERT_EQ(c.generated.size(), 6u);
    EXPECT_EQ(c.generated[0].twoTheta, kPi);
    c.twoThetaMax = 179.999;
    c.twoThetaMin = 0.0;
    ASSERT_TRUE(generateReflections(c));
    EXPECT_EQ(c.generated.size(), 0u);   // (1, 0, 0) lies above, (1, 1, 0) has sin θ > 1
}

TEST(PowderPatternCalculator, OrbitsAreContiguousAndSharedSpacingsSortByRepresentative)
{
    // P m -3 m, a = 5 Å: (3, 0, 0) and (2, 2, 1) share d = 5/3 Å; the orbit of the smaller
    // canonical representative, (2, 2, 1), comes first, each orbit in one run ordered by (h, k, l).
    PowderPatternCalculator c = cubicCalculator(22100, 5.0, 3);
    c.twoThetaMax = 90.0;
    ASSERT_TRUE(generateReflections(c));
    const ReflectionSymmetry symmetry(22100);
    std::vector<MillerIndex> runs;
    for (std::size_t i = 0; i < c.generated.size(); ++i) {
        const GeneratedReflection& r = c.generated[i];
        const MillerIndex canonical = symmetry.canonicalRepresentative({r.h, r.k, r.l});
        if (runs.empty() || runs.back() != canonical) {
            for (const MillerIndex& earlier : runs)
                EXPECT_NE(earlier, canonical) << "orbit split";
            runs.push_back(canonical);
        } else {
            const GeneratedReflection& p = c.generated[i - 1];
            EXPECT_LT((MillerIndex{p.h, p.k, p.l}), (MillerIndex{r.h, r.k, r.l}));
        }
    }
    const auto at = [&](const MillerIndex& h) { return std::find(runs.begin(), runs.end(), h) - runs.begin(); };
    EXPECT_EQ(at({2, 2, 1}) + 1, at({3, 0, 0}));
    EXPECT_LT(at({1, 0, 0}), at({1, 1, 0}));
}

TEST(PowderPatternCalculator, IndicesGoBeyondSixteenBits)
{
    // A 30 Å cubic P 1 cell to 90°: about 87,000 reflections, numbered without wrapping.
    PowderPatternCalculator c = cubicCalculator(100, 30.0, 27);
    c.twoThetaMax = 90.0;
    ASSERT_TRUE(generateReflections(c));
    ASSERT_GT(c.generated.size(), 80000u);
    EXPECT_EQ(c.generated.back().index, static_cast<std::int32_t>(c.generated.size() - 1));
    for (std::size_t i = 1; i < c.generated.size(); ++i)
        ASSERT_LE(c.generated[i - 1].twoTheta, c.generated[i].twoTheta + 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Structure factors and intensities
// ---------------------------------------------------------------------------------------------

class PowderIntensities : public ::testing::Test {
protected:
    // One unit-cell atom per site in a cubic P 1 cell of edge a.
    void cell(double a, const std::vector<powdertest::Site>& sites)
    {
        powdertest::buildCrystal(s, 100, {a, a, a, 90, 90, 90}, sites);
    }

    void run(PowderPatternCalculator& c) { computePowderPattern(c, s); }

    scenetest::Document document;
    Structure& s = document.add();
};

TEST_F(PowderIntensities, SingleAtomGivesItsFormFactorWithOccupancyAndCharge)
{
    // One atom at the origin: A = occ·f(s), B = 0, for every reflection. Charges are rounded; an
    // ion without its own row falls back to the neutral atom.
    struct Case {
        std::uint8_t element;
        float charge;
        float occupancy;
        std::int8_t rowCharge;   // the row that must be used
    };
    const Case cases[] = {
        {8, 0.0f, 1.0f, 0},   {8, 0.4f, 1.0f, 0},  {8, -1.0f, 1.0f, -1}, {8, -0.6f, 1.0f, -1},
        {8, 7.0f, 1.0f, 0},   {8, 12.0f, 1.0f, 0}, {26, 3.0f, 0.5f, 3},  {26, 2.0f, 0.25f, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << int(k.element) << " " << k.charge);
        scenetest::Document doc;
        Structure& one = doc.add();
        powdertest::buildCrystal(one, 100, {4, 4, 4, 90, 90, 90}, {{k.element, {0, 0, 0}, k.occupancy, k.charge}});
        PowderPatternCalculator c;
        c.normalize = false;
        c.lorentzPolarization = false;
        c.reflections = {reflection(1, 0, 0, 4.0, 6), reflection(1, 1, 1, 4.0 / std::sqrt(3.0), 8)};
        computePowderPattern(c, one);
        const FormFactorCoefficients f = scatteringFactorCache().lookup(k.element, k.rowCharge);
        for (const PowderReflection& r : c.reflections) {
            const double s2 = 1.0 / (4.0 * r.d * r.d);
            const double expected = k.occupancy * formFactorAt(f, s2);
            EXPECT_NEAR(r.realPart, expected, 1e-9 * expected);
            EXPECT_EQ(r.imaginaryPart, 0.0);
            EXPECT_EQ(r.phase, 0.0);
            EXPECT_NEAR(r.intensityF2, expected * expected, 1e-9 * expected * expected);
            EXPECT_NEAR(r.intensity, r.multiplicity * r.intensityF2, 1e-9 * r.intensity);
        }
    }
}

TEST_F(PowderIntensities, AtomsWithoutOccupancyOrFormFactorAddNothing)
{
    // Na at the origin; Cl at the centre with occupancy 0; a dummy atom and an element past the
    // table (99) elsewhere: only Na scatters.
    cell(5.0, {{11, {0, 0, 0}}, {17, {0.5, 0.5, 0.5}, 0.0f}, {0, {0.25, 0.25, 0.25}}, {99, {0.1, 0.2, 0.3}}});
    PowderPatternCalculator c;
    c.normalize = false;
    c.lorentzPolarization = false;
    c.reflections = {reflection(1, 1, 1, 5.0 / std::sqrt(3.0))};
    run(c);
    const double f = formFactorAt(scatteringFactorCache().lookup(11, 0), 1.0 / (4.0 * c.reflections[0].d * c.reflections[0].d));
    EXPECT_NEAR(c.reflections[0].realPart, f, 1e-9 * f);

    // No usable atom at all: every intensity 0, and the normalisation leaves them 0.
    scenetest::Document doc;
    Structure& empty = doc.add();
    powdertest::buildCrystal(empty, 100, {5, 5, 5, 90, 90, 90}, {{0, {0, 0, 0}}, {6, {0.5, 0, 0}, 0.0f}});
    PowderPatternCalculator e;
    e.reflections = {reflection(1, 0, 0, 5.0), reflection(1, 1, 0, 5.0 / std::sqrt(2.0))};
    computePowderPattern(e, empty);
    for (const PowderReflection& r : e.reflections) {
        EXPECT_EQ(r.intensity, 0.0);
        EXPECT_EQ(r.intensityF2, 0.0);
    }
}

TEST_F(PowderIntensities, PhasesOfTwoAtoms)
{
    // C at the origin and O at (1/4, 0, 0): F(h00) = f_C + f_O·i^h.
    cell(4.0, {{6, {0, 0, 0}}, {8, {0.25, 0, 0}}});
    PowderPatternCalculator c;
    c.normalize = false;
    c.lorentzPolarization = false;
    c.reflections = {reflection(1, 0, 0, 4.0), reflection(2, 0, 0, 2.0), reflection(3, 0, 0, 4.0 / 3.0)};
    run(c);
    const auto f = [&](std::uint8_t z, double d) { return formFactorAt(scatteringFactorCache().lookup(z, 0), 1.0 / (4 * d * d)); };
    const PowderReflection& r1 = c.reflections[0];
    EXPECT_NEAR(r1.realPart, f(6, 4.0), 1e-9);
    EXPECT_NEAR(r1.imaginaryPart, f(8, 4.0), 1e-9);
    EXPECT_NEAR(r1.phase, std::atan2(f(8, 4.0), f(6, 4.0)) * 180 / kPi, 1e-9);
    const PowderReflection& r2 = c.reflections[1];
    EXPECT_NEAR(r2.realPart, f(6, 2.0) - f(8, 2.0), 1e-9);
    EXPECT_EQ(r2.imaginaryPart, 0.0);   // cleaned below 1e-8
    EXPECT_EQ(std::abs(r2.phase), f(6, 2.0) > f(8, 2.0) ? 0.0 : 180.0);
    EXPECT_NEAR(c.reflections[2].imaginaryPart, -f(8, 4.0 / 3.0), 1e-9);
}

TEST_F(PowderIntensities, CentrosymmetricStructureHasRealStructureFactors)
{
    // NaCl with the origin on an inversion centre: B cleaned to 0, phases 0 or 180.
    powdertest::buildCrystal(s, 22500, {5.64, 5.64, 5.64, 90, 90, 90}, {{11, {0, 0, 0}}, {17, {0.5, 0.5, 0.5}}});
    ASSERT_EQ(powdertest::unitCellAtomCount(s), 8u);
    PowderPatternCalculator c;
    for (const MillerIndex& h : {MillerIndex{1, 1, 1}, MillerIndex{2, 0, 0}, MillerIndex{3, 1, 1}, MillerIndex{4, 2, 0}})
        c.reflections.push_back(reflection(h[0], h[1], h[2], powdertest::cubicSpacing(5.64, h[0], h[1], h[2])));
    run(c);
    for (const PowderReflection& r : c.reflections) {
        EXPECT_EQ(r.imaginaryPart, 0.0);
        EXPECT_TRUE(r.phase == 0.0 || std::abs(r.phase) == 180.0) << r.phase;
    }
    EXPECT_EQ(c.reflections[0].phase, 180.0);   // f_Na − f_Cl < 0
    EXPECT_EQ(c.reflections[1].phase, 0.0);
}

TEST_F(PowderIntensities, LorentzPolarisationAndNormalisation)
{
    cell(4.0, {{6, {0, 0, 0}}});
    PowderPatternCalculator plain;
    plain.normalize = false;
    plain.lorentzPolarization = false;
    plain.reflections = {reflection(1, 0, 0, 4.0, 6), reflection(1, 1, 0, 4.0 / std::sqrt(2.0), 12),
                         reflection(2, 0, 0, 2.0, 6)};
    PowderPatternCalculator lp = plain;
    lp.lorentzPolarization = true;
    PowderPatternCalculator normalised = lp;
    normalised.normalize = true;
    run(plain);
    run(lp);
    run(normalised);
    double strongest = 0;
    for (std::size_t i = 0; i < plain.reflections.size(); ++i) {
        const double theta = plain.reflections[i].twoTheta / 2;
        const double factor = (1 + std::pow(std::cos(2 * theta), 2)) / (std::pow(std::sin(theta), 2) * std::cos(theta));
        EXPECT_NEAR(lp.reflections[i].intensity, plain.reflections[i].intensity * factor, 1e-9 * lp.reflections[i].intensity);
        strongest = std::max(strongest, lp.reflections[i].intensity);
    }
    double top = 0;
    for (std::size_t i = 0; i < normalised.reflections.size(); ++i) {
        EXPECT_NEAR(normalised.reflections[i].intensity, 100.0 * lp.reflections[i].intensity / strongest, 1e-9);
        top = std::max(top, normalised.reflections[i].intensity);
    }
    EXPECT_EQ(top, 100.0);
}

TEST_F(PowderIntensities, BackscatteringHasNoLorentzFactorAndWeighsNothing)
{
    // At 2θ = 180° the Lp factor has no value (cos θ = 0); that reflection gets intensity 0 and
    // the normalisation of the others stays finite.
    cell(kCuKAlpha1, {{6, {0, 0, 0}}});
    PowderPatternCalculator c;
    c.reflections = {reflection(1, 0, 0, kCuKAlpha1), reflection(2, 0, 0, kCuKAlpha1 / 2.0)};
    ASSERT_EQ(c.reflections[1].twoTheta, kPi);
    run(c);
    EXPECT_EQ(c.reflections[0].intensity, 100.0);
    EXPECT_EQ(c.reflections[1].intensity, 0.0);
    EXPECT_GT(c.reflections[1].intensityF2, 0.0);
}

// `atoms` pseudo-random carbon, nitrogen and oxygen sites in a 20 Å cubic P 1 cell and `count`
// reflections, computed all together and one by one.
void expectSplitIndependentSums(std::size_t atoms, int count)
{
    scenetest::Document document;
    Structure& s = document.add();
    std::vector<powdertest::Site> sites;
    for (std::size_t i = 0; i < atoms; ++i)
        sites.push_back({static_cast<std::uint8_t>(6 + i % 3), {std::fmod(i * 0.137, 1.0), std::fmod(i * 0.291, 1.0), std::fmod(i * 0.377, 1.0)}});
    powdertest::buildCrystal(s, 100, {20, 20, 20, 90, 90, 90}, sites);
    PowderPatternCalculator all;
    all.normalize = false;
    for (int i = 1; i <= count; ++i) {
        const int h = i % 7 - 3, k = i % 5, l = i % 11 + 1 + i / 1000;
        all.reflections.push_back(reflection(h, k, l, 20.0 / std::sqrt(double(h * h + k * k + l * l))));
    }
    computePowderPattern(all, s);
    for (std::size_t i = 0; i < all.reflections.size(); i += 97) {
        PowderPatternCalculator single;
        single.normalize = false;
        single.reflections = {all.reflections[i]};
        computePowderPattern(single, s);
        EXPECT_EQ(single.reflections[0].intensity, all.reflections[i].intensity) << i;
        EXPECT_EQ(single.reflections[0].realPart, all.reflections[i].realPart) << i;
        EXPECT_EQ(single.reflections[0].imaginaryPart, all.reflections[i].imaginaryPart) << i;
    }
    // And the sums are those of the direct formula.
    for (const std::size_t i : {std::size_t{0}, std::size_t{333}, static_cast<std::size_t>(count - 1)}) {
        const PowderReflection& r = all.reflections[i];
        double A = 0, B = 0;
        const double s2 = 1.0 / (4.0 * r.d * r.d);
        for (const powdertest::Site& site : sites) {
            const double f = formFactorAt(scatteringFactorCache().lookup(site.element, 0), s2);
            const double phi = 2 * kPi * (r.h * site.fractional[0] + r.k * site.fractional[1] + r.l * site.fractional[2]);
            A += f * std::cos(phi);
            B += f * std::sin(phi);
        }
        EXPECT_NEAR(r.realPart, A, 1e-9 * std::abs(A) + 1e-9) << i;
        EXPECT_NEAR(r.imaginaryPart, B, 1e-9 * std::abs(B) + 1e-9) << i;
    }
}

TEST(PowderIntensitiesSplit, ThreadsAndPassesDoNotChangeResults)
{
    // 1500 atoms × 800 reflections run on several threads (at least 250,000 pairs each); a single
    // reflection runs on the calling thread alone. Both give the same bits.
    expectSplitIndependentSums(1500, 800);
    // 30 atoms × 9000 reflections: one task, which takes its reflections in passes of a few
    // thousand (so that its phase sums stay small), with the same bits again.
    expectSplitIndependentSums(30, 9000);
}

// ---------------------------------------------------------------------------------------------
// Peak profile
// ---------------------------------------------------------------------------------------------

// A grid of n points at step 0.05° with one stick of height 1 at position p.
PowderPatternCalculator stickGrid(std::size_t n, std::size_t p, float width = 0.1f)
{
    PowderPatternCalculator c;
    c.twoThetaStep = 0.05;
    c.width = width;
    c.sticks.assign(n, 0.0f);
    c.sticks[p] = 1.0f;
    c.profile = c.sticks;
    c.peakIndices = {p};
    return c;
}

TEST(PowderPatternCalculator, PeakProfileAddsTheTailsOfEveryStick)
{
    // One step of 0.05° beside a Gaussian of full width 0.1° reads one half.
    PowderPatternCalculator g = stickGrid(41, 20);
    applyPeakProfile(g, gaussianWidth, gaussianProfile);
    EXPECT_FLOAT_EQ(g.profile[19], 0.5f);
    EXPECT_FLOAT_EQ(g.profile[21], 0.5f);
    EXPECT_EQ(g.profile[20], 1.0f);   // the centre keeps its stick
    EXPECT_FLOAT_EQ(g.profile[18], 0.0625f);

    // The pseudo-Voigt's tail reaches the far end of the grid.
    PowderPatternCalculator pv = stickGrid(2001, 1000);
    applyPeakProfile(pv, pseudoVoigtWidth, pseudoVoigtProfile);
    EXPECT_FLOAT_EQ(pv.profile[999], 0.5f);
    const double b = pseudoVoigtWidth(0.1);
    EXPECT_FLOAT_EQ(pv.profile[0], static_cast<float>(pseudoVoigtProfile(50.0, b)));
    EXPECT_GT(pv.profile[2000], 0.0f);

    // A peak at the first position spreads to the right only; tails of two peaks add up.
    PowderPatternCalculator edge = stickGrid(11, 0);
    edge.sticks[10] = 2.0f;
    edge.profile[10] = 2.0f;
    edge.peakIndices = {0, 10};
    applyPeakProfile(edge, lorentzianWidth, lorentzianProfile);
    const double bl = lorentzianWidth(0.1);
    EXPECT_FLOAT_EQ(edge.profile[1], static_cast<float>(0.5 + 2.0 * lorentzianProfile(0.45, bl)));
    EXPECT_FLOAT_EQ(edge.profile[5], static_cast<float>(3.0 * lorentzianProfile(0.25, bl)));

    // Fewer than two points, or vectors of different lengths: nothing is added.
    PowderPatternCalculator one = stickGrid(1, 0);
    applyPeakProfile(one, gaussianWidth, gaussianProfile);
    EXPECT_EQ(one.profile, std::vector<float>{1.0f});
    PowderPatternCalculator mismatched = stickGrid(5, 2);
    mismatched.profile.resize(3);
    mismatched.peakIndices = {2, 9};
    applyPeakProfile(mismatched, gaussianWidth, gaussianProfile);
    EXPECT_EQ(mismatched.profile, (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

} // namespace
