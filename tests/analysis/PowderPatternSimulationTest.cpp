// The recomputation a Powder Pattern window runs: settings, index limits, families with their
// multiplicities, the stick grid and the profile, on structures built in code (diamond, a cubic
// cell, one structure in two settings) and on real files against Bragg's law.
#include "analysis/PowderPatternSimulation.h"

#include "analysis/ReflectionSymmetry.h"
#include "PowderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

using powdertest::kCuKAlpha1;
using powdertest::kPi;

// The calculator keeps 2θ in radians, while the settings and the tabulated angles below are in
// degrees.
double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Matches the stored triple itself, not its orbit, so the caller has to pass the representative
// the simulation lists: in P m -3 m {1, 0, 0} is found, {0, 1, 0} gives null. The pointer refers
// into c.reflections and must not be kept across another recompute.
const PowderReflection* family(const PowderPatternCalculator& c, const MillerIndex& h)
{
    for (const PowderReflection& r : c.reflections)
        if (r.h == h[0] && r.k == h[1] && r.l == h[2])
            return &r;
    return nullptr;
}

class PowderPatternSimulationTest : public ::testing::Test {
protected:
    PowderPatternStatus recompute() { return simulation.recompute(s); }

    // Members are initialised in declaration order and s refers to a structure the document
    // creates, so the document has to stay above it.
    scenetest::Document document;
    Structure& s = document.add();
    PowderPatternSimulation simulation;
};

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

TEST(PowderPatternSettings, ValidationClampsEverySetting)
{
    const double nan = std::nan("");
    struct Case {
        double min, max, wavelength, step;
        float width;
        double wantMin, wantMax, wantWavelength, wantStep;
        float wantWidth;
    };
    // The first row has min above max: max stays 20 and min falls back to 0. Equal ends, as in
    // {10, 10}, are treated alike. A NaN max becomes 180, not the 90 that resetSettings gives, and
    // in the last row max is clamped to 0, which leaves 0 for min too.
    const Case cases[] = {
        {30, 20, 1.5, 0.05, 0.1f, 0, 20, 1.5, 0.05, 0.1f},
        {-5, 90, 1.5, 0.05, 0.1f, 0, 90, 1.5, 0.05, 0.1f},
        {0, 200, 1.5, 0.05, 0.1f, 0, 180, 1.5, 0.05, 0.1f},
        {0, 90, 0.1, 0.05, 0.1f, 0, 90, 0.3, 0.05, 0.1f},
        {0, 90, 1.5, 2, 0.1f, 0, 90, 1.5, 1, 0.1f},
        {0, 90, 1.5, 0.0001, 0.1f, 0, 90, 1.5, 0.001, 0.1f},
        {0, 90, 1.5, 0.05, 50.0f, 0, 90, 1.5, 0.05, 10.0f},
        {0, 90, 1.5, 0.05, 0.0f, 0, 90, 1.5, 0.05, 0.001f},
        {10, 10, 100, 0.05, 0.1f, 0, 10, 100, 0.05, 0.1f},   // no upper limit on λ
        {nan, nan, nan, nan, std::nanf(""), 0, 180, kCuKAlpha1, 0.05, 0.1f},
        {1e300, -1e300, -1, 0.5, 0.1f, 0, 0, 0.3, 0.5, 0.1f},
    };
    for (const Case& c : cases) {
        PowderPatternSimulation sim;
        // Lowered first, so that the two checks at the end of the loop show that validateSettings
        // raised them.
        sim.needsRecompute = sim.resetXAxis = false;
        sim.twoThetaMin = c.min;
        sim.twoThetaMax = c.max;
        sim.wavelength = c.wavelength;
        sim.twoThetaStep = c.step;
        sim.calculator.width = c.width;
        sim.validateSettings();
        // Exact comparison is right here: a setting is either passed through untouched or replaced
        // by a limit or default, with no arithmetic in between.
        EXPECT_EQ(sim.twoThetaMin, c.wantMin);
        EXPECT_EQ(sim.twoThetaMax, c.wantMax);
        EXPECT_EQ(sim.wavelength, c.wantWavelength);
        EXPECT_EQ(sim.twoThetaStep, c.wantStep);
        EXPECT_EQ(sim.calculator.width, c.wantWidth);
        EXPECT_TRUE(sim.needsRecompute);
        EXPECT_TRUE(sim.resetXAxis);
    }
}

TEST(PowderPatternSettings, ResetRestoresTheDefaults)
{
    PowderPatternSimulation sim;
    // From here to showGrid each value is moved off its default, so a setting the reset forgot
    // would show up below.
    sim.wavelength = 0.7;
    sim.twoThetaMin = 5;
    sim.twoThetaMax = 120;
    sim.twoThetaStep = 0.01;
    sim.calculator.width = 2;
    sim.calculator.profileKind = PeakProfile::None;
    sim.calculator.lorentzPolarization = false;
    sim.calculator.normalize = false;
    sim.needsRecompute = sim.resetXAxis = sim.refitYAxis = false;
    sim.showGrid = true;
    sim.resetSettings();
    EXPECT_EQ(sim.wavelength, kCuKAlpha1);
    EXPECT_EQ(sim.twoThetaMin, 0.0);
    EXPECT_EQ(sim.twoThetaMax, 90.0);
    EXPECT_EQ(sim.twoThetaStep, 0.05);
    EXPECT_EQ(sim.calculator.width, 0.1f);
    EXPECT_EQ(sim.calculator.profileKind, PeakProfile::PseudoVoigt);
    EXPECT_TRUE(sim.calculator.lorentzPolarization && sim.calculator.normalize);
    EXPECT_TRUE(sim.needsRecompute && sim.resetXAxis && sim.refitYAxis);
    EXPECT_FALSE(sim.showGrid);
}

// ---------------------------------------------------------------------------------------------
// Cell, limits, grid
// ---------------------------------------------------------------------------------------------

TEST(PowderPatternCell, IndexLimits)
{
    struct Case {
        double a, b, c, lambda, twoThetaMax;
        std::int32_t h, k, l;
    };
    // The limit along an edge is ⌊2·a·sin(θmax)/λ⌋. At 90° θmax is 45°, so 5 Å gives 7.071/1.5406
    // = 4.59, hence 4; 10 Å gives 9.18 and 20 Å gives 18.36. One edge below 1 Å zeroes all three
    // limits, also those of the 5 Å edges, and a zero wavelength does the same instead of
    // dividing. The huge cell stops at kMaxMillerIndex rather than overflowing the 32-bit index.
    const Case cases[] = {
        {5, 5, 5, kCuKAlpha1, 90, 4, 4, 4},
        {5, 10, 20, kCuKAlpha1, 90, 4, 9, 18},
        {5, 5, 5, kCuKAlpha1, 0, 0, 0, 0},          // clamped to 0.1°: ⌊5·0.00175/1.54⌋
        {100, 100, 100, kCuKAlpha1, 180, 129, 129, 129},   // clamped to 179.9°
        {0.9, 5, 5, kCuKAlpha1, 90, 0, 0, 0},       // an edge below 1 Å
        {5, 5, 5, 0.0, 90, 0, 0, 0},
        {1e30, 1e30, 1e30, 0.3, 90, kMaxMillerIndex, kMaxMillerIndex, kMaxMillerIndex},
    };
    for (const Case& k : cases) {
        PowderPatternCalculator c;
        c.wavelength = k.lambda;
        c.twoThetaMax = k.twoThetaMax;
        setIndexLimits(c, k.a, k.b, k.c);
        // The lower bounds are the negated upper ones, so each triple in range has its Friedel
        // mate in range as well.
        EXPECT_EQ((std::array<std::int32_t, 6>{c.hMin, c.kMin, c.lMin, c.hMax, c.kMax, c.lMax}),
                  (std::array<std::int32_t, 6>{-k.h, -k.k, -k.l, k.h, k.k, k.l}))
            << k.a << " " << k.lambda << " " << k.twoThetaMax;
    }
}

TEST(PowderPatternCell, SpacingOfAnObliqueCellOutlivesItsStructure)
{
    scenetest::Document document;
    std::weak_ptr<Structure> weak = document.list.addNewStructure(StructureCreationFlags::NoDefaults);
    // Declared outside the block because it is called after the structure is gone: the function
    // has to carry its own copy of the cell's metric, not a reference into the structure.
    DSpacingFunction d;
    Mat3d reciprocal;
    {
        // This strong pointer ends with the block. Held any longer, it would keep the structure
        // alive through the removal, and the test would prove nothing about lifetime.
        std::shared_ptr<Structure> s = weak.lock();
        powdertest::setCrystalCell(*s, 200, {5.1, 6.3, 7.7, 81.0, 97.0, 113.0});   // P -1
        // Taken after setCrystalCell, which locks the structure exclusively itself. Being declared
        // after s, the lock is also released before the pointer that owns the mutex.
        std::shared_lock hold(s->lock);
        d = dSpacingOfCell(*getUnitCellContext(*s));
        reciprocal = getUnitCellContext(*s)->cellMatrices.reciprocalBasis;
    }
    (void)document.list.removeStructure(weak);
    ASSERT_TRUE(weak.expired());
    for (const MillerIndex& h : {MillerIndex{1, 0, 0}, MillerIndex{0, 1, 0}, MillerIndex{1, -2, 3}, MillerIndex{-4, 1, 1}}) {
        // |h a* + k b* + l c*| = 1/d.
        const Vec3d g = multiplyMatrix3(reciprocal, Vec3d{double(h[0]), double(h[1]), double(h[2])});
        EXPECT_NEAR(d(h[0], h[1], h[2]), 1.0 / std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), 1e-12);
    }
}

TEST(PowderPatternGrid, PointsByRepeatedAddition)
{
    PowderPatternCalculator c;
    // 90/0.05 is 1800 steps, hence 1801 points. 180/0.05 would give 3601 in exact arithmetic, but
    // the rounding gathered by adding 0.05 again and again carries the last point past 180, so
    // 3600 remain.
    for (const auto& [max, points] : {std::pair{90.0, 1801u}, std::pair{180.0, 3600u}}) {
        c.twoThetaMin = 0;
        c.twoThetaMax = max;
        c.twoThetaStep = 0.05;
        ASSERT_TRUE(buildStickPattern(c));
        EXPECT_EQ(c.gridTwoTheta.size(), points);
        EXPECT_EQ(c.sticks.size(), points);
        EXPECT_EQ(c.profile.size(), points);
        // No reflections were given, so the grid is built but no position carries a stick.
        EXPECT_TRUE(c.peakIndices.empty());
    }
    // One value out of range in each tuple: step below 0.001, step above 1, min below 0, max above
    // 180.
    for (const auto& [min, max, step] : {std::tuple{0.0, 90.0, 0.0009}, std::tuple{0.0, 90.0, 1.01},
                                         std::tuple{-1.0, 90.0, 0.05}, std::tuple{0.0, 180.5, 0.05}}) {
        c.twoThetaMin = min;
        c.twoThetaMax = max;
        c.twoThetaStep = step;
        EXPECT_FALSE(buildStickPattern(c));
        // The calculator still held the grid of the successful 180° run, so a refused build has to
        // empty the vectors, not leave the old pattern standing.
        EXPECT_TRUE(c.gridTwoTheta.empty() && c.sticks.empty() && c.profile.empty());
    }
}

// A reflection record whose 2θ, converted back to degrees as the grid does, is exactly `degrees`.
PowderReflection reflectionAt(double degrees, double intensity)
{
    PowderReflection r;
    r.intensity = intensity;
    r.twoTheta = degrees * kPi / 180.0;
    // The conversion to radians and back may miss the wanted value by a rounding error. The first
    // loop climbs one representable number at a time until the result is not below it, the second
    // comes back down if it is above. The 10.0 and 0.0 give only the direction.
    while (180.0 * r.twoTheta / kPi < degrees)
        r.twoTheta = std::nextafter(r.twoTheta, 10.0);
    while (180.0 * r.twoTheta / kPi > degrees)
        r.twoTheta = std::nextafter(r.twoTheta, 0.0);
    return r;
}

TEST(PowderPatternGrid, SticksSumTheReflectionsWithinHalfAStep)
{
    PowderPatternCalculator c;
    c.twoThetaMin = 10;
    c.twoThetaMax = 11;
    c.twoThetaStep = 0.25;   // exact in binary: the grid is 10, 10.25, … 11
    // 10.125 lies half a step from 10 and from 10.25 and counts for both; 11.2 is beyond the last
    // point's half step.
    c.reflections = {reflectionAt(10.02, 1), reflectionAt(10.05, 2), reflectionAt(10.125, 4), reflectionAt(10.7, 8),
                     reflectionAt(11.2, 16)};
    // The tie between two grid points depends on this angle being exact: one bit off, and the
    // reflection would count for one of them alone.
    ASSERT_EQ(180.0 * c.reflections[2].twoTheta / kPi, 10.125);
    ASSERT_TRUE(buildStickPattern(c));
    EXPECT_EQ(c.gridTwoTheta, (std::vector<float>{10.0f, 10.25f, 10.5f, 10.75f, 11.0f}));
    // The point at 10 collects 1 + 2 + 4 = 7 and the point at 10.25 the shared 4. 10.7 is 0.05
    // from 10.75, which gets 8. The last half step ends at 11.125, so the 16 at 11.2 is dropped.
    EXPECT_EQ(c.sticks, (std::vector<float>{7.0f, 4.0f, 0.0f, 8.0f, 0.0f}));
    EXPECT_EQ(c.profile, c.sticks);
    // Peak indices are grid positions with a nonzero stick, not indices into the reflection list.
    EXPECT_EQ(c.peakIndices, (std::vector<std::uint64_t>{0, 1, 3}));
}

// ---------------------------------------------------------------------------------------------
// Families
// ---------------------------------------------------------------------------------------------

TEST_F(PowderPatternSimulationTest, CubicFamiliesAndTheirMultiplicities)
{
    powdertest::buildCrystal(s, 22100, {5, 5, 5, 90, 90, 90}, {{29, {0, 0, 0}}});   // P m -3 m
    ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
    const PowderPatternCalculator& c = simulation.calculator;
    EXPECT_EQ(c.hMax, 4);
    struct Expected {
        MillerIndex h;
        unsigned multiplicity;
    };
    // {3, 2, 1} has 6 permutations times 8 sign choices, 48 members; zeros and equal indices
    // reduce that number. {3, 0, 0} and {2, 2, 1} share d = 5/3 Å and so the same 2θ, yet stay two
    // families: grouping goes by symmetry, not by angle.
    for (const Expected& e : {Expected{{1, 0, 0}, 6}, Expected{{1, 1, 0}, 12}, Expected{{1, 1, 1}, 8},
                              Expected{{2, 1, 0}, 24}, Expected{{3, 2, 1}, 48}, Expected{{3, 0, 0}, 6},
                              Expected{{2, 2, 1}, 24}}) {
        const PowderReflection* r = family(c, e.h);
        ASSERT_NE(r, nullptr) << e.h[0] << e.h[1] << e.h[2];
        EXPECT_EQ(r->multiplicity, e.multiplicity) << e.h[0] << e.h[1] << e.h[2];
        EXPECT_NEAR(degrees(r->twoTheta), powdertest::braggAngle(powdertest::cubicSpacing(5, e.h[0], e.h[1], e.h[2])), 1e-9);
    }
    ASSERT_FALSE(c.reflections.empty());
    EXPECT_EQ(c.reflections[0].h, 1);
    // Worked out apart from the helpers: sin θ = 1.5406/10 = 0.15406, θ = 8.862°, 2θ = 17.724°.
    EXPECT_NEAR(degrees(c.reflections[0].twoTheta), 17.724, 5e-4);
    EXPECT_NEAR(degrees(family(c, {1, 1, 0})->twoTheta), 25.168, 5e-4);
    EXPECT_NEAR(degrees(family(c, {1, 1, 1})->twoTheta), 30.952, 5e-4);
    EXPECT_NEAR(degrees(family(c, {2, 0, 0})->twoTheta), 35.892, 5e-4);
    // Every generated reflection belongs to exactly one family, numbered in order.
    std::size_t members = 0;
    for (std::size_t i = 0; i < c.reflections.size(); ++i) {
        EXPECT_EQ(c.reflections[i].index, static_cast<std::int32_t>(i));
        members += c.reflections[i].multiplicity;
    }
    // Equality fails both when a reflection is left out of the families and when one is counted
    // twice.
    EXPECT_EQ(members, c.generated.size());
    // A successful run clears two flags, the simulation's own request and the structure's stale
    // mark.
    EXPECT_FALSE(simulation.needsRecompute);
    EXPECT_EQ(getSceneContext(s).powderPatternStale, 0);
}

TEST_F(PowderPatternSimulationTest, FriedelMatesShareAFamilyInAPolarGroup)
{
    // Wurtzite-like P 63 m c: (h, k, l) and (−h, −k, −l) differ in |F| only by anomalous
    // scattering, which the model leaves out, so one family holds both.
    powdertest::buildCrystal(s, 18600, {3.811, 3.811, 6.234, 90, 90, 120}, {{30, {1.0 / 3, 2.0 / 3, 0}}, {16, {1.0 / 3, 2.0 / 3, 0.375}}});
    ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
    const PowderReflection* r = family(simulation.calculator, {1, 0, 1});
    ASSERT_NE(r, nullptr);
    // The rotations of 6mm alone would give 6 for {1, 0, 1} and 1 for {0, 0, 2}; adding the
    // inverted triples doubles both. {1, 0, 0} stays at 6, since its orbit already contains its
    // own inverse.
    EXPECT_EQ(r->multiplicity, 12u);
    EXPECT_EQ(family(simulation.calculator, {0, 0, 2})->multiplicity, 2u);
    EXPECT_EQ(family(simulation.calculator, {1, 0, 0})->multiplicity, 6u);
}

// ---------------------------------------------------------------------------------------------
// Acceptance: diamond, two settings of one structure, a flat pattern
// ---------------------------------------------------------------------------------------------

TEST_F(PowderPatternSimulationTest, DiamondHasTwoPeaksBelowNinetyDegrees)
{
    powdertest::buildCrystal(s, 22700, {3.567, 3.567, 3.567, 90, 90, 90}, {{6, {0, 0, 0}}});   // F d -3 m, 8a
    ASSERT_EQ(powdertest::unitCellAtomCount(s), 8u);
    simulation.twoThetaMin = 10;
    simulation.twoThetaMax = 90;
    ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
    const PowderPatternCalculator& c = simulation.calculator;
    std::vector<const PowderReflection*> peaks;
    for (const PowderReflection& r : c.reflections) {
        // Filtered by strength, not by presence in the list: a reflection the symmetry allows can
        // still have a structure factor of zero for this arrangement of atoms.
        if (r.intensityF2 >= 1e-6)
            peaks.push_back(&r);
    }
    // The next strong reflection, (3, 1, 1), has d = 3.567/√11 = 1.0755 Å and falls near 91.5°,
    // just beyond the window.
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ((MillerIndex{peaks[0]->h, peaks[0]->k, peaks[0]->l}), (MillerIndex{1, 1, 1}));
    EXPECT_NEAR(degrees(peaks[0]->twoTheta), 43.930, 5e-4);
    EXPECT_EQ(peaks[0]->multiplicity, 8u);
    EXPECT_NEAR(peaks[0]->intensityF2, 293.39, 0.005);
    EXPECT_EQ(peaks[0]->intensity, 100.0);
    EXPECT_EQ((MillerIndex{peaks[1]->h, peaks[1]->k, peaks[1]->l}), (MillerIndex{2, 2, 0}));
    EXPECT_NEAR(degrees(peaks[1]->twoTheta), 75.295, 5e-4);
    EXPECT_EQ(peaks[1]->multiplicity, 12u);
    EXPECT_NEAR(peaks[1]->intensityF2, 246.08, 0.005);
    // Intensity is multiplicity times |F|² times the Lorentz-polarisation factor. For 111 that is
    // 8 · 293.39 · 11.70 ≈ 27470, for 220 it is 12 · 246.08 · 3.603 ≈ 10640, and the ratio scaled
    // to 100 is 38.73.
    EXPECT_NEAR(peaks[1]->intensity, 38.73, 0.005);
    // The default profile keeps the sticks at their centres (plus the other peak's far tail) and
    // spreads them to its sides.
    ASSERT_EQ(c.peakIndices.size(), 2u);
    const std::size_t p = c.peakIndices.front();
    EXPECT_NEAR(c.profile[p], c.sticks[p], 1e-3 * c.sticks[p]);
    // Tails are never negative, so the centre can gain from the other peak but not fall below its
    // own stick.
    EXPECT_GE(c.profile[p], c.sticks[p]);
    EXPECT_GT(c.profile[p + 1], 0.0f);
}

// R -3 m with atoms on 3a and 6c, described in hexagonal and in rhombohedral axes.
std::vector<std::pair<double, double>> rhombohedralPattern(bool hexagonalAxes)
{
    const double a = 4.3, c = 30.5, z = 0.4;
    scenetest::Document document;
    Structure& s = document.add();
    if (hexagonalAxes) {
        powdertest::buildCrystal(s, 16600, {a, a, c, 90, 90, 120}, {{83, {0, 0, 0}}, {52, {0, 0, z}}});
    } else {
        // The rhombohedral edge and angle of the same lattice, derived from the hexagonal a and c:
        // here about 10.465 Å and 23.71°.
        const double ar = std::sqrt(3 * a * a + c * c) / 3;
        const double alpha = std::acos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)) * 180 / kPi;
        // The threefold axis is the c axis in hexagonal axes and the body diagonal in rhombohedral
        // ones, so (0, 0, z) becomes (z, z, z) with the same z.
        powdertest::buildCrystal(s, 16601, {ar, ar, ar, alpha, alpha, alpha}, {{83, {0, 0, 0}}, {52, {z, z, z}}});
    }
    // The hexagonal cell has three times the volume of the primitive rhombohedral one and so three
    // times the atoms.
    EXPECT_EQ(powdertest::unitCellAtomCount(s), hexagonalAxes ? 9u : 3u);
    PowderPatternSimulation simulation;
    simulation.twoThetaMax = 100;
    EXPECT_EQ(simulation.recompute(s), PowderPatternStatus::Computed);
    std::vector<std::pair<double, double>> out;
    for (const PowderReflection& r : simulation.calculator.reflections)
        out.emplace_back(degrees(r.twoTheta), r.intensity);
    // The indices of a reflection differ between the two settings, so they are dropped and the
    // lists are lined up by angle, then by intensity.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PowderPatternSettingsOfOneStructure, HexagonalAndRhombohedralAxesGiveOnePattern)
{
    const std::vector<std::pair<double, double>> hexagonal = rhombohedralPattern(true);
    const std::vector<std::pair<double, double>> rhombohedral = rhombohedralPattern(false);
    ASSERT_GT(hexagonal.size(), 50u);
    ASSERT_EQ(hexagonal.size(), rhombohedral.size());
    // Intensities can be compared only because both runs are normalised to 100: with three times
    // the atoms in the cell, the hexagonal |F|² is nine times larger.
    for (std::size_t i = 0; i < hexagonal.size(); ++i) {
        EXPECT_NEAR(hexagonal[i].first, rhombohedral[i].first, 1e-6) << i;
        EXPECT_NEAR(hexagonal[i].second, rhombohedral[i].second, 1e-6) << i;
    }
}

TEST_F(PowderPatternSimulationTest, ShortCellEdgesGiveAFlatPattern)
{
    powdertest::buildCrystal(s, 100, {0.9, 5, 5, 90, 90, 90}, {{6, {0, 0, 0}}});
    // Index limits of zero are a valid outcome, not a failure: (0, 0, 0) is the one triple left
    // and is skipped, while the full default grid of 1801 points is still built.
    ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
    const PowderPatternCalculator& c = simulation.calculator;
    EXPECT_TRUE(c.generated.empty());
    EXPECT_TRUE(c.reflections.empty());
    EXPECT_EQ(c.gridTwoTheta.size(), 1801u);
    EXPECT_TRUE(std::all_of(c.profile.begin(), c.profile.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(c.peakIndices.empty());
}

TEST_F(PowderPatternSimulationTest, ProfileKinds)
{
    powdertest::buildCrystal(s, 22100, {4, 4, 4, 90, 90, 90}, {{26, {0, 0, 0}}});
    simulation.calculator.profileKind = PeakProfile::None;
    ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
    EXPECT_EQ(simulation.calculator.profile, simulation.calculator.sticks);
    EXPECT_FALSE(simulation.calculator.peakIndices.empty());
    for (const PeakProfile kind : {PeakProfile::Gaussian, PeakProfile::Lorentzian, PeakProfile::PseudoVoigt}) {
        simulation.calculator.profileKind = kind;
        ASSERT_EQ(recompute(), PowderPatternStatus::Computed);
        const PowderPatternCalculator& c = simulation.calculator;
        const std::size_t p = c.peakIndices.front();
        EXPECT_NEAR(c.profile[p], c.sticks[p], 1e-3 * c.sticks[p]);
        // At the default width of 0.1° and step of 0.05° the neighbouring point lies at half the
        // full width, so it receives about half the stick's height.
        EXPECT_GT(c.profile[p + 1], c.sticks[p + 1]);
    }
}

TEST_F(PowderPatternSimulationTest, FailuresLeaveTheFlagsSet)
{
    // No space group: no periodic cell.
    EXPECT_EQ(recompute(), PowderPatternStatus::NoPeriodicCell);
    powdertest::buildCrystal(s, 22100, {4, 4, 4, 90, 90, 90}, {{26, {0, 0, 0}}});
    // Raises both flags before each attempt, so that finding them set afterwards means the failed
    // run did not clear them. The structure's lock is held just for the write and released before
    // recompute starts.
    const auto failsWith = [&](PowderPatternStatus status) {
        simulation.needsRecompute = true;
        {
            std::unique_lock hold(s.lock);
            getSceneContext(s).powderPatternStale = 1;
        }
        EXPECT_EQ(recompute(), status) << toString(status);
        EXPECT_TRUE(simulation.needsRecompute);
        EXPECT_EQ(getSceneContext(s).powderPatternStale, 1);
    };
    // The settings are written directly, without validateSettings, which would clamp this
    // wavelength to 0.3 and hide the error. Each bad value is put right before the next one is
    // tried, so that one cause is present at a time.
    simulation.wavelength = 1e-9;
    failsWith(PowderPatternStatus::InvalidWavelength);
    simulation.wavelength = kCuKAlpha1;
    simulation.twoThetaStep = 5;
    failsWith(PowderPatternStatus::InvalidGrid);
    simulation.twoThetaStep = 0.05;
    simulation.twoThetaMin = 50;
    // Both ends are within 0 to 180 and the step is valid, but min lies above max, so not a single
    // point fits; this has its own status, apart from InvalidGrid.
    simulation.twoThetaMax = 40;
    failsWith(PowderPatternStatus::EmptyGrid);
    simulation.twoThetaMin = 0;
    simulation.calculator.width = 0;
    failsWith(PowderPatternStatus::InvalidWidth);
    simulation.calculator.width = 0.1f;
    // A 1000 Å cell at 0.3 Å would span about 10¹¹ triples.
    powdertest::buildCrystal(s, 22100, {1000, 1000, 1000, 90, 90, 90}, {});
    simulation.wavelength = 0.3;
    failsWith(PowderPatternStatus::TooManyReflections);
}

// ---------------------------------------------------------------------------------------------
// Real files
// ---------------------------------------------------------------------------------------------

struct RealFile {
    // Relative to the real/cif directory of the test data, as importRealCif expects.
    const char* path;
    // Atoms in the whole unit cell after symmetry expansion, not the number of sites listed in the
    // file.
    std::size_t cellAtoms;
};

TEST(PowderPatternRealFiles, PeaksSitAtTheirBraggAnglesWithFullOrbits)
{
    for (const RealFile& file : {RealFile{"cod_inorganic/2104737_Si.cif", 8}, RealFile{"cod_inorganic/CaF2_fluorite.cif", 12},
                                 RealFile{"cod_inorganic/ZnS_wurtzite.cif", 4}, RealFile{"cod_molecular/caffeine.cif", 432},
                                 RealFile{"cod_molecular/paracetamol.cif", 104}}) {
        SCOPED_TRACE(file.path);
        powdertest::ImportedFile imported = powdertest::importRealCif(file.path);
        ASSERT_TRUE(imported.structure);
        // Refers to the structure owned by imported, which therefore has to live until the end of
        // the iteration.
        Structure& s = *imported.structure;
        EXPECT_EQ(powdertest::unitCellAtomCount(s), file.cellAtoms);
        PowderPatternSimulation simulation;
        simulation.twoThetaMin = 5;
        ASSERT_EQ(simulation.recompute(s), PowderPatternStatus::Computed);
        const PowderPatternCalculator& c = simulation.calculator;
        ASSERT_FALSE(c.reflections.empty());
        Mat3d reciprocal;
        {
            std::shared_lock hold(s.lock);
            // Copied under the shared lock, so the loop below can work without holding it.
            reciprocal = getUnitCellContext(s)->cellMatrices.reciprocalBasis;
        }
        // Built from the code that recompute stored in the calculator, so the check uses the same
        // setting as the run.
        const ReflectionSymmetry symmetry(c.spaceGroupCode);
        double top = 0;
        std::size_t members = 0;
        for (const PowderReflection& r : c.reflections) {
            const Vec3d g = multiplyMatrix3(reciprocal, Vec3d{double(r.h), double(r.k), double(r.l)});
            const double d = 1.0 / std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
            EXPECT_NEAR(degrees(r.twoTheta), powdertest::braggAngle(d), 1e-9);
            // The family's size is its whole orbit: every member lies at the same 2θ.
            std::set<MillerIndex> orbit;
            for (std::size_t k = 0; k < symmetry.rotationCount(); ++k) {
                const MillerIndex m = symmetry.image({r.h, r.k, r.l}, k);
                orbit.insert(m);
                // The inverse is added by hand because the rotations of a group without an
                // inversion centre do not produce it. The set absorbs repeats, which special
                // reflections such as (h, 0, 0) give in number.
                orbit.insert({-m[0], -m[1], -m[2]});
            }
            EXPECT_EQ(r.multiplicity, orbit.size());
            EXPECT_FALSE(symmetry.isSystematicallyAbsent({r.h, r.k, r.l}));
            top = std::max(top, r.intensity);
            members += r.multiplicity;
        }
        EXPECT_EQ(top, 100.0);
        EXPECT_EQ(members, c.generated.size());
    }
}

TEST(PowderPatternRealFiles, SiliconAgainstBraggsLaw)
{
    // a = 5.43096 Å (the file's): 111, 220, 311, 400, 331, 422 below 90°; 200 and 222 absent
    // (the first by symmetry, the second for silicon on 8a); strongest 111.
    powdertest::ImportedFile imported = powdertest::importRealCif("cod_inorganic/2104737_Si.cif");
    ASSERT_TRUE(imported.structure);
    PowderPatternSimulation simulation;
    ASSERT_EQ(simulation.recompute(*imported.structure), PowderPatternStatus::Computed);
    std::vector<MillerIndex> seen;
    for (const PowderReflection& r : simulation.calculator.reflections) {
        // Drops (2, 2, 2), which the space group allows and the list therefore contains, but whose
        // contributions cancel for atoms on 8a.
        if (r.intensityF2 < 1e-6)
            continue;
        seen.push_back({r.h, r.k, r.l});
        EXPECT_NEAR(degrees(r.twoTheta), powdertest::braggAngle(powdertest::cubicSpacing(5.43096, r.h, r.k, r.l)), 1e-9);
    }
    // In order of rising 2θ, with h² + k² + l² = 3, 8, 11, 16, 19, 24. At 90° the limit is (2a/λ)²
    // · sin² 45° = 24.85, so the next candidates, at 27, lie outside.
    EXPECT_EQ(seen, (std::vector<MillerIndex>{{1, 1, 1}, {2, 2, 0}, {3, 1, 1}, {4, 0, 0}, {3, 3, 1}, {4, 2, 2}}));
    EXPECT_EQ(family(simulation.calculator, {1, 1, 1})->intensity, 100.0);
    EXPECT_NEAR(degrees(family(simulation.calculator, {1, 1, 1})->twoTheta), 28.443, 1e-3);
}

TEST(PowderPatternRealFiles, PrimitiveExpansionGivesTheSameIntensities)
{
    // Wurtzite in its own setting against the same unit-cell atoms read as P 1: every symmetric
    // family's intensity is the sum over the P 1 families at its 2θ.
    powdertest::ImportedFile imported = powdertest::importRealCif("cod_inorganic/ZnS_wurtzite.cif");
    ASSERT_TRUE(imported.structure);
    Structure& s = *imported.structure;
    PowderPatternSimulation symmetric;
    // Normalising would scale each run by its own strongest family. P 1 splits the families into
    // smaller ones, so the two scales would differ and the sums could not agree.
    symmetric.calculator.normalize = false;
    ASSERT_EQ(symmetric.recompute(s), PowderPatternStatus::Computed);
    // Copied before the group is changed, so both runs share the same settings while the symmetric
    // results stay untouched.
    PowderPatternSimulation primitive = symmetric;
    {
        std::unique_lock hold(s.lock);
        // Replaces the space group alone. The atoms already expanded to the unit cell stay as they
        // are, so P 1 sees the same contents without any symmetry.
        setSpaceGroup(getUnitCellContext(s)->spaceGroupData, 100);
    }
    ASSERT_EQ(primitive.recompute(s), PowderPatternStatus::Computed);
    // In P 1 a family is just h and −h, so a wurtzite family of 12 comes back as six of 2. Their
    // angles may differ in the last bits, and rounding to 1e-6° brings them under one key.
    std::map<long long, std::pair<double, double>> byAngle;   // 2θ in 1e-6° → (symmetric, P 1)
    for (const PowderReflection& r : symmetric.calculator.reflections)
        byAngle[std::llround(degrees(r.twoTheta) * 1e6)].first += r.intensity;
    for (const PowderReflection& r : primitive.calculator.reflections)
        byAngle[std::llround(degrees(r.twoTheta) * 1e6)].second += r.intensity;
    ASSERT_GT(byAngle.size(), 20u);
    // An angle present in one run alone keeps 0 for the other and fails here. The tolerance is
    // relative for strong sums and does not shrink below 1e-9 for weak ones.
    for (const auto& [angle, sums] : byAngle)
        EXPECT_NEAR(sums.first, sums.second, 1e-9 * std::max(1.0, sums.second)) << angle;
}

} // namespace
