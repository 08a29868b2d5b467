// Cell matrices, volume with uncertainty, reciprocal cell and cofactors.
#include "kernel/crystal/CellParameters.h"
#include "scene/contexts/UnitCellContext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/atoms/AtomComponents.h"

namespace {

// Checks the unit cell mathematics on cells whose results can be worked out by hand: right-angled,
// hexagonal, monoclinic, one with impossible angles and one with a zero length. Tests build their
// parameters with cell(), which takes degrees and stores radians, and pass them to functions that
// fill a result object given by the caller. Matrices and volume come from separate calls, and the
// reciprocal parameters need the volume as input, so the volume is computed before them. The last
// two tests use the same matrices as part of a UnitCellContext.
constexpr double kPi = 3.141592653589793;
constexpr double kRight = kPi / 2;

CellParameters cell(double a, double b, double c, double alphaDeg, double betaDeg, double gammaDeg) {
    CellParameters p;
    p.a = a;
    p.b = b;
    p.c = c;
    p.alpha = alphaDeg * kPi / 180;
    p.beta = betaDeg * kPi / 180;
    p.gamma = gammaDeg * kPi / 180;
    return p;
}

// Elements 0, 4 and 8 are the diagonal whether the matrix is stored by rows or by columns. The
// comparison is exact, so it suits only matrices that must carry no rounding at all.
void expectIdentity(const Mat3d& m) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], (i % 4 == 0) ? 1.0 : 0.0) << i;
}

TEST(CellParameters, OrthorhombicCellHasExactZeros) {
    CellMatrices m;
    // The cosine of 90° in radians is tiny but not zero in double precision, so b·cos γ taken as
    // it comes would leave a residue and fail the exact comparisons below.
    computeCellMatrices(cell(5, 6, 7, 90, 90, 90), m);
    const double diagonal[3] = {5, 6, 7};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.orthogonalisation.at(r, c), r == c ? diagonal[r] : 0.0);  // exactly 0 off the diagonal
            EXPECT_EQ(m.orthogonalisationTransposed.at(r, c), r == c ? diagonal[r] : 0.0);
        }
    EXPECT_DOUBLE_EQ(m.fractionalisation.at(0, 0), 0.2);
    EXPECT_DOUBLE_EQ(m.fractionalisation.at(1, 1), 1.0 / 6);
    EXPECT_DOUBLE_EQ(m.fractionalisation.at(2, 2), 1.0 / 7);
    EXPECT_EQ(m.fractionalisation.at(0, 1), 0.0);
    EXPECT_EQ(m.fractionalisation.at(0, 2), 0.0);
    EXPECT_EQ(m.fractionalisation.at(1, 2), 0.0);
    expectIdentity(m.latticeDirections);
    expectIdentity(m.reciprocalDirections);
    EXPECT_FLOAT_EQ(m.orthogonalisationF.at(1, 1), 6.0f);
    EXPECT_FLOAT_EQ(m.reciprocalBasisF.at(2, 2), 1.0f / 7);

    CellVolume v;
    cellVolumeWithUncertainty(cell(5, 6, 7, 90, 90, 90), v);
    EXPECT_DOUBLE_EQ(v.volume, 210.0);
    EXPECT_DOUBLE_EQ(v.inverseVolume, 1.0 / 210);
    EXPECT_DOUBLE_EQ(v.inverseVolumeSquared, 1.0 / 44100);
    EXPECT_EQ(v.volumeUncertainty, 0.0);
}

TEST(CellParameters, HexagonalCell) {
    CellMatrices m;
    const CellParameters p = cell(3, 3, 5, 90, 90, 120);
    computeCellMatrices(p, m);
    // Column 1 is the b axis: b·cos 120° = 3·(-0.5) = -1.5 along x and b·sin 120° ≈ 2.598 along y.
    EXPECT_NEAR(m.orthogonalisation.at(0, 1), -1.5, 1e-12);
    EXPECT_NEAR(m.orthogonalisation.at(1, 1), 3 * std::sin(120 * kPi / 180), 1e-12);
    EXPECT_EQ(m.orthogonalisation.at(0, 2), 0.0);
    EXPECT_EQ(m.orthogonalisation.at(1, 2), 0.0);
    // A·A⁻¹ = I and the reciprocal basis is its transpose.
    const Mat3d product = multiplyMatrix3(m.orthogonalisation, m.fractionalisation);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-12);
    EXPECT_EQ(m.reciprocalBasis.at(1, 0), m.fractionalisation.at(0, 1));
    CellVolume v;
    cellVolumeWithUncertainty(p, v);
    EXPECT_NEAR(v.volume, 3 * 3 * 5 * std::sin(120 * kPi / 180), 1e-12);
    ReciprocalCell r;
    reciprocalCellParameters(p, v.volume, r);
    // a* = bc·sin α / V = 15 / (45·sin 120°), which shortens to 1 / (3·sin 120°) ≈ 0.385.
    EXPECT_NEAR(r.aStar, 1 / (3 * std::sin(120 * kPi / 180)), 1e-12);
    EXPECT_NEAR(r.cStar, 0.2, 1e-12);
    EXPECT_NEAR(r.gammaStar, 60 * kPi / 180, 1e-12);
    MetricCofactors k;
    metricTensorCofactors(p, k);
    // Cofactor/V² is the reciprocal metric: g*₁₁ = a*², g*₃₃ = c*².
    EXPECT_NEAR(k.b2c2sin2Alpha / (v.volume * v.volume), r.aStar * r.aStar, 1e-12);
    EXPECT_NEAR(k.a2b2sin2Gamma / (v.volume * v.volume), r.cStar * r.cStar, 1e-12);
    // This is the off-diagonal cofactor abc²·(cos α·cos β - cos γ). The cosines of α and β vanish
    // and cos γ is -0.5, so it is 225·0.5 = 112.5, positive although the cosine is negative.
    EXPECT_NEAR(k.abc2, 3 * 3 * 5 * 5 * 0.5, 1e-9);
}

TEST(CellParameters, ImpossibleAnglesGiveNaNVolume) {
    CellMatrices m;
    // Three angles at one corner must add up to less than 360°, and these make 450°. The term
    // under the volume's square root, 1 - 3·cos² + 2·cos³, is about -2.55, hence the NaN.
    const CellParameters p = cell(4, 4, 4, 150, 150, 150);
    computeCellMatrices(p, m);
    EXPECT_TRUE(std::isnan(m.orthogonalisation.at(2, 2)));
    EXPECT_TRUE(std::isnan(m.fractionalisation.at(2, 2)));  // V₀ ≤ 0 is false for NaN
    CellVolume v;
    cellVolumeWithUncertainty(p, v);
    EXPECT_TRUE(std::isnan(v.volume));
    // The NaN stays in the volume and is not passed on to the inverses, which read 1.
    EXPECT_EQ(v.inverseVolume, 1.0);
    EXPECT_EQ(v.inverseVolumeSquared, 1.0);
}

TEST(CellParameters, ZeroLengthKeepsEarlierReciprocalMatrices) {
    CellMatrices m;
    computeCellMatrices(cell(5, 6, 7, 90, 90, 90), m);
    // The same object is filled twice, because what a zero volume leaves alone shows only against
    // earlier results. The orthogonalisation takes the new zero and the fractionalisation becomes
    // the identity, while the transpose and the reciprocal basis still belong to the cell with a =
    // 5.
    computeCellMatrices(cell(0, 6, 7, 90, 90, 90), m);
    expectIdentity(m.fractionalisation);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.fractionalisationF.m[i], (i % 4 == 0) ? 1.0f : 0.0f);
    EXPECT_DOUBLE_EQ(m.reciprocalBasis.at(0, 0), 0.2);  // from the previous cell
    EXPECT_EQ(m.orthogonalisationTransposed.at(0, 0), 5.0);
    EXPECT_EQ(m.orthogonalisation.at(0, 0), 0.0);
    CellVolume v;
    cellVolumeWithUncertainty(cell(0, 6, 7, 90, 90, 90), v);
    EXPECT_EQ(v.volume, 0.0);
    EXPECT_EQ(v.inverseVolume, 1.0);
}

TEST(CellParameters, VolumeUncertainty) {
    CellParameters p = cell(5, 6, 7, 90, 90, 90);
    p.sigmaA = 0.001;
    CellVolume v;
    cellVolumeWithUncertainty(p, v);
    // With right angles V = abc, so the relative error of a carries over: 210·0.001/5 = 0.042.
    EXPECT_NEAR(v.volumeUncertainty, 210 * 0.001 / 5, 1e-12);

    // Angle uncertainties are degrees: 0.01° on β of a monoclinic cell.
    CellParameters mono = cell(5, 6, 7, 90, 100, 90);
    mono.sigmaBeta = 0.01;
    cellVolumeWithUncertainty(mono, v);
    const double V = 5 * 6 * 7 * std::sin(100 * kPi / 180);
    // V = abc·sin β here, so σV = abc·|cos β|·σβ in radians.
    EXPECT_NEAR(v.volumeUncertainty, 5 * 6 * 7 * std::fabs(std::cos(100 * kPi / 180)) * 0.01 * kPi / 180, 1e-12);
    EXPECT_NEAR(v.volume, V, 1e-12);

    // A cell set without uncertainties after one with them has none (not the stale σV).
    cellVolumeWithUncertainty(cell(5, 6, 7, 90, 90, 90), v);
    EXPECT_EQ(v.volumeUncertainty, 0.0);
}

TEST(UnitCellContext, FractionalCoordinatesAndIsotropy) {
    Scene::UnitCellContext context;
    context.cellParameters = cell(3, 3, 5, 90, 90, 120);
    // Setting the parameters does not refresh the matrices beside them. Without this call they
    // would still be those of the unit cube.
    computeCellMatrices(context.cellParameters, context.cellMatrices);
    const Vec3f cart{-1.5f + 0.3f, 3 * std::sin(120 * 3.1415927f / 180), 2.5f};  // b + 0.1a + c/2
    const Vec3f f = applyCellMatrixF(context, cart);
    EXPECT_NEAR(f.x, 0.1f, 1e-6f);
    EXPECT_NEAR(f.y, 1.0f, 1e-6f);
    EXPECT_NEAR(f.z, 0.5f, 1e-6f);

    Scene::AtomDisplacementComponent d;
    EXPECT_TRUE(isDisplacementIsotropic(d));
    d.uij[0] = d.uij[1] = d.uij[2] = 0.02;
    d.uij[3] = 0.005;  // off-diagonal terms are not looked at
    EXPECT_TRUE(isDisplacementIsotropic(d));
    d.uij[2] = 0.03;
    EXPECT_FALSE(isDisplacementIsotropic(d));
    d.uij[2] = 0.02;
    // The diagonal terms are equal again at this point, so the false result comes from the changed
    // axis alone.
    d.crystalAxes[0] = 0.0;
    EXPECT_FALSE(isDisplacementIsotropic(d));
}

TEST(UnitCellContext, DefaultsAreTheUnitCube) {
    Scene::UnitCellContext context;
    EXPECT_EQ(context.spaceGroupData.code, 0);
    EXPECT_EQ(context.cellParameters.a, 1.0);
    EXPECT_EQ(context.cellParameters.gamma, kRight);
    expectIdentity(context.cellMatrices.orthogonalisation);
    expectIdentity(context.cellMatrices.reciprocalBasis);
    EXPECT_EQ(context.cellVolume.volume, 1.0);
}

}  // namespace
