/*
 * Checks the accessors of a single atom: displacement, model matrix, style and radius, cell tuple,
 * Wyckoff position, hydrogens and mass. The fixture makes one oxygen atom in a fresh structure and
 * offers a lock that is not yet taken. Tests first do what must run unlocked, such as setting the
 * cell or creating more atoms, then lock and call setters and getters. Expected values come either
 * from the fixture's test tables or from small sums that can be redone by hand.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "../SceneFixture.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/Components.h"

using scenetest::Document;

namespace {

// The member order matters: the structure needs the document, the atom needs the structure, and
// the lock is destroyed first, so it is released before the document goes away.
struct AtomFixture : ::testing::Test {
    Document doc;
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(8, {1.0, 2.0, 3.0}, "O1", AtomKind::SceneAtom);
    // Deferred because the structure lock is not recursive. A test takes it only after its calls
    // that must run unlocked.
    std::unique_lock<StructureLock> hold{s.lock, std::defer_lock};
};

}  // namespace

TEST_F(AtomFixture, DefaultsOfAbsentComponents)
{
    hold.lock();
    EXPECT_FLOAT_EQ(atom.getOccupancy(), 1.0f);
    EXPECT_FLOAT_EQ(atom.getTotalCharge(), 0.0f);
    EXPECT_FLOAT_EQ(atom.getNuclearCharge(), 8.0f);
    // The electronic charge is the total charge minus the nuclear charge: 0 − 8 = −8.
    EXPECT_FLOAT_EQ(atom.getElectronicCharge(), -8.0f);
    EXPECT_EQ(atom.getOxidationState(), 0);
    EXPECT_EQ(atom.getHybridization(), 0);
    EXPECT_EQ(atom.getCellShift(), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_FALSE(atom.hasWyckoffPosition());
    EXPECT_EQ(atom.getWyckoffSymbol(), "");
    EXPECT_FLOAT_EQ(atom.getProbability(), 0.5f);
    const Scene::AtomDisplacementComponent d = atom.getDisplacement();
    // Indices 4 and 8 lie on the diagonal of a 3 × 3 matrix, so an absent displacement reads as
    // identity axes with a zero tensor.
    EXPECT_EQ(d.crystalAxes[4], 1.0);
    EXPECT_EQ(d.principalAxes[8], 1.0);
    EXPECT_EQ(d.uij[0], 0.0);
}

TEST_F(AtomFixture, IsotropicDisplacement)
{
    hold.lock();
    // An amplitude is the square root of U: √0.04 = 0.2, the same along all axes.
    atom.setIsotropicDisplacement(0.04);
    Scene::AtomDisplacementComponent d = atom.getDisplacement();
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(d.crystalAmplitudes[k], 0.2);
        EXPECT_DOUBLE_EQ(d.rmsAmplitudes[k], 0.2);
        EXPECT_DOUBLE_EQ(d.uij[k], 0.04);
        EXPECT_DOUBLE_EQ(d.cartesianU[k], 0.04);
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d.crystalAxes[i], i % 4 == 0 ? 1.0 : 0.0);
        EXPECT_EQ(d.principalAxes[i], i % 4 == 0 ? 1.0 : 0.0);
    }
    // A negative U is taken as zero and replaces the 0.04 from before; it is not ignored.
    atom.setIsotropicDisplacement(-0.01);
    d = atom.getDisplacement();
    EXPECT_EQ(d.rmsAmplitudes[0], 0.0);
    EXPECT_EQ(d.uij[0], 0.0);
}

TEST_F(AtomFixture, AnisotropicDisplacementInACell)
{
    // Set before the lock is taken. The cell is orthogonal, so the principal axes coincide with
    // the cell axes and the amplitudes are √0.01, √0.04 and √0.09.
    scenetest::setCell(s, 5, 6, 7, 90, 90, 90);
    hold.lock();
    atom.setAnisotropicDisplacement(0.01, 0.04, 0.09, 0.0, 0.0, 0.0);
    Scene::AtomDisplacementComponent d = atom.getDisplacement();
    double amplitudes[3] = {d.rmsAmplitudes[0], d.rmsAmplitudes[1], d.rmsAmplitudes[2]};
    // Sorted because the order in which the principal axes come out is not part of the contract.
    std::sort(amplitudes, amplitudes + 3);
    EXPECT_NEAR(amplitudes[0], 0.1, 1e-9);
    EXPECT_NEAR(amplitudes[1], 0.2, 1e-9);
    EXPECT_NEAR(amplitudes[2], 0.3, 1e-9);
    // Each amplitude belongs to the column of its axis: 0.3 lies along c.
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d.rmsAmplitudes[k] - 0.3) < 1e-9) {
            // Element 3 * 2 + k is the z row of column k. The absolute value is taken because an
            // axis may point either way.
            EXPECT_NEAR(std::fabs(d.principalAxes[3 * 2 + k]), 1.0, 1e-9);
        }
    }

    // A tensor that is not positive definite leaves the previous one.
    atom.setAnisotropicDisplacement(0.01, 0.0, 0.09, 0.0, 0.0, 0.0);
    // The diagonal is positive here, but 0.5² = 0.25 exceeds the product of any two diagonal
    // values, at most 0.04 × 0.09 = 0.0036. The call before fails through its zero diagonal value
    // instead. Both must leave the first tensor in place.
    atom.setAnisotropicDisplacement(0.01, 0.04, 0.09, 0.5, 0.0, 0.0);
    d = atom.getDisplacement();
    EXPECT_DOUBLE_EQ(d.uij[1], 0.04);
    EXPECT_DOUBLE_EQ(d.uij[3], 0.0);
}

TEST_F(AtomFixture, AnisotropicDisplacementWithoutACell)
{
    hold.lock();
    atom.setAnisotropicDisplacement(0.01, 0.04, 0.09, 0.0, 0.0, 0.0);
    const Scene::AtomDisplacementComponent d = atom.getDisplacement();
    // Without a cell the principal amplitudes stay zero, while those along the crystal axes are
    // still filled in.
    EXPECT_EQ(d.rmsAmplitudes[0], 0.0);
    EXPECT_EQ(d.rmsAmplitudes[2], 0.0);
    EXPECT_GT(d.crystalAmplitudes[0], 0.0);
}

TEST(AtomEllipsoid, ScaleForProbability)
{
    // The scale is the radius, in standard deviations, of the sphere that holds the given share of
    // a three-dimensional normal distribution.
    EXPECT_NEAR(ellipsoidScaleForProbability(0.5f), 1.538f, 0.001f);
    EXPECT_NEAR(ellipsoidScaleForProbability(0.9f), 2.500f, 0.001f);
    EXPECT_NEAR(ellipsoidScaleForProbability(0.99f), 3.368f, 0.001f);
    // Probabilities are limited to 0.01 to 0.999, since a scale for 0 would shrink the ellipsoid
    // to a point and one for 1 would be infinite.
    EXPECT_FLOAT_EQ(ellipsoidScaleForProbability(0.0f), ellipsoidScaleForProbability(0.01f));
    EXPECT_FLOAT_EQ(ellipsoidScaleForProbability(1.0f), ellipsoidScaleForProbability(0.999f));
    // Out of range on either side is clamped, whatever was asked before.
    EXPECT_FLOAT_EQ(ellipsoidScaleForProbability(-1.0f), ellipsoidScaleForProbability(0.01f));
    EXPECT_GT(ellipsoidScaleForProbability(-1.0f), 0.0f);
}

TEST_F(AtomFixture, ModelMatrixOfSphereAndEllipsoid)
{
    hold.lock();
    getSceneContext(s).atomScale = 1.5f;
    atom.setRadius(0.3f);
    atom.updateModelMatrix();
    const float* m = s.registry.get<Scene::ModelMatrixComponent>(atom.entity).m;
    // The radius times the scene's atom scale: 0.3 × 1.5 = 0.45. The matrix is stored by columns,
    // so the position sits in elements 12 to 14.
    EXPECT_NEAR(m[0], 0.45f, 1e-6f);
    EXPECT_NEAR(m[5], 0.45f, 1e-6f);
    EXPECT_NEAR(m[10], 0.45f, 1e-6f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    EXPECT_FLOAT_EQ(m[1], 0.0f);

    atom.setIsotropicDisplacement(0.04);
    atom.setStyle(AtomStyle::Ellipsoid);
    const float* e = s.registry.get<Scene::ModelMatrixComponent>(atom.entity).m;
    // An ellipsoid uses the probability scale times the amplitude, about 0.308. The atom scale of
    // 1.5 does not enter, or this would be about 0.461. No explicit matrix update is needed after
    // setStyle.
    EXPECT_NEAR(e[0], 1.538f * 0.2f, 0.001f);
    EXPECT_NEAR(e[10], 1.538f * 0.2f, 0.001f);
}

TEST_F(AtomFixture, StyleSetsTheRadiusOfTheStyle)
{
    hold.lock();
    atom.setStyle(AtomStyle::SpaceFilling);
    EXPECT_FLOAT_EQ(atom.getRadius(), static_cast<float>(scenetest::testVdwRadius(8)));
    atom.setStyle(AtomStyle::Covalent);
    EXPECT_FLOAT_EQ(atom.getRadius(), static_cast<float>(scenetest::testCovalentRadius(8)));
    atom.setStyle(AtomStyle::Normalized);
    EXPECT_FLOAT_EQ(atom.getRadius(), 1.0f);
    atom.setStyle(AtomStyle::Hidden);
    EXPECT_FLOAT_EQ(atom.getRadius(), 0.0f);
    atom.setStyle(AtomStyle::Sphere);
    EXPECT_FLOAT_EQ(atom.getRadius(), static_cast<float>(scenetest::testAtomRadius(8)));
    atom.setRadius(0.77f);
    atom.setStyle(AtomStyle::EllipsoidWithLines);   // ellipsoid styles keep the radius
    EXPECT_FLOAT_EQ(atom.getRadius(), 0.77f);
}

TEST_F(AtomFixture, CellTupleFromFractionalCoordinates)
{
    hold.lock();
    // The tuple is the floor of each coordinate, not the nearest or truncated integer: −0.25 gives
    // −1, 1.0 gives 1 and 0.999 gives 0.
    atom.setFractionalCoordinate({-0.25, 1.0, 0.999});
    EXPECT_EQ(atom.getCellTuple(), (std::array<std::int32_t, 3>{-1, 1, 0}));
    // No tolerance is applied: even −1e-17 falls into cell −1, while exactly −3.0 stays in cell
    // −3.
    atom.setFractionalCoordinate({-1e-17, 2.5, -3.0});
    EXPECT_EQ(atom.getCellTuple(), (std::array<std::int32_t, 3>{-1, 2, -3}));
    atom.setCoordinate({9, 9, 9});   // Cartesian positions leave the tuple alone
    EXPECT_EQ(atom.getCellTuple(), (std::array<std::int32_t, 3>{-1, 2, -3}));
    // Finite coordinates of any size (a file may give 1e300) stay within the 32-bit cells.
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(AtomEntity::cellTupleOf({1e300, -1e300, 3e9}), (std::array<std::int32_t, 3>{hi, lo, hi}));
    // NaN has no cell and gives 0. The floor of −2147483647.5 is the lowest 32-bit value, written
    // as a difference because 2147483648 does not fit an int literal.
    EXPECT_EQ(AtomEntity::cellTupleOf({std::nan(""), -2147483647.5, 2147483646.5}),
              (std::array<std::int32_t, 3>{0, -2147483647 - 1, 2147483646}));
}

TEST_F(AtomFixture, WyckoffPositions)
{
    hold.lock();
    struct Case { std::uint8_t multiplicity; char letter; const char* site; const char* symbol; const char* kept; };
    // Multiplicity 0 means no position: the symbol is empty, though the site text is still stored.
    // A site symbol longer than eight characters is cut to eight. The rows run on the same atom,
    // so each call must fully replace the one before.
    const Case cases[] = {
        {4, 'a', "-43m", "4a", "-43m"},
        {24, 'd', "..2", "24d", "..2"},
        {192, 'l', "1", "192l", "1"},
        {105, 'x', "1", "105x", "1"},
        {0, 'a', "1", "", "1"},
        {8, 'c', "0123456789", "8c", "01234567"},
    };
    for (const Case& c : cases) {
        atom.setWyckoffPosition(c.multiplicity, c.letter, c.site);
        EXPECT_EQ(atom.getWyckoffSymbol(), c.symbol);
        EXPECT_EQ(atom.getWyckoffSiteSymmetry(), c.kept);
        EXPECT_EQ(atom.hasWyckoffPosition(), c.multiplicity != 0);
    }
}

TEST_F(AtomFixture, AttachedHydrogensAndMass)
{
    AtomEntity carbon = s.atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom);
    hold.lock();
    // The number of attached hydrogens is limited to 8.
    carbon.setAttachedHydrogens(12);
    EXPECT_EQ(carbon.getAttachedHydrogens(), 8);
    carbon.setAttachedHydrogens(3);
    // 12.0107 + 3 × 1.00794 = 15.03452. The mass is held as a float, so the expected value is
    // rounded the same way before the exact comparison.
    EXPECT_DOUBLE_EQ(carbon.getMass(), static_cast<double>(static_cast<float>(12.0107 + 3 * 1.00794)));
    carbon.clearAttachedHydrogens();
    EXPECT_EQ(carbon.getAttachedHydrogens(), 0);
    EXPECT_DOUBLE_EQ(carbon.getMass(), static_cast<double>(static_cast<float>(12.0107)));
    carbon.setOccupancy(0.5f);
    EXPECT_FLOAT_EQ(carbon.getWeightedMass(), 0.5f * 12.0107f);
}

TEST(AtomEntityWithoutServices, FallbackValues)
{
    // Made without services, so no element tables are available and the getters fall back to
    // white, radius 1 and mass 1.
    Document doc(false);
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::SceneAtom);
    std::unique_lock hold(s.lock);
    EXPECT_EQ(atom.getColor(), (ColorRgba{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(atom.getRadius(), 1.0f);
    EXPECT_DOUBLE_EQ(atom.getMass(), 1.0);
    atom.setAttachedHydrogens(2);
    // Each hydrogen also counts as mass 1 here: 1 + 2 × 1 = 3.
    EXPECT_DOUBLE_EQ(atom.getMass(), 3.0);
    atom.setStyle(AtomStyle::SpaceFilling);
    EXPECT_FLOAT_EQ(atom.getRadius(), 1.0f);
}

TEST(AtomEntityKinds, TransitionMetals)
{
    Document doc;
    Structure& s = doc.add();
    // The values are the ends of the accepted ranges. 128 + 26 sets the top bit of the element
    // byte on top of 26, and the bit must not change the answer.
    for (const unsigned z : {21u, 30u, 39u, 48u, 57u, 72u, 80u, 89u, 104u, 112u, 128u + 26u}) {
        AtomEntity atom = s.atomManager.createAtom(static_cast<std::uint8_t>(z), {0, 0, 0}, "", AtomKind::SceneAtom);
        std::shared_lock hold(s.lock);
        EXPECT_TRUE(atom.isTransitionMetal()) << z;
    }
    // Direct neighbours of those ranges; 58, 71 and 90 show that the f-block is left out.
    for (const unsigned z : {20u, 31u, 58u, 71u, 81u, 90u, 113u}) {
        AtomEntity atom = s.atomManager.createAtom(static_cast<std::uint8_t>(z), {0, 0, 0}, "", AtomKind::SceneAtom);
        // Released at the end of each pass, before the next createAtom.
        std::shared_lock hold(s.lock);
        EXPECT_FALSE(atom.isTransitionMetal()) << z;
    }
}
