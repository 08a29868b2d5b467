// Cell metrics of CellParameters.h.
#include "kernel/crystal/CellParameters.h"

#include <cmath>  // sin, cos, sqrt, acos, fabs

namespace {

// Derives matrices, volume, reciprocal cell and metric cofactors from the six cell parameters. The
// functions share no state and hand results back through their out argument or return value;
// metricD supplies D to both the matrices and the volume. The caller passes the volume to
// reciprocalCellParameters, and fractionalToCartesianF needs matrices that computeCellMatrices has
// filled. Angles are in radians but their uncertainties are in degrees, which this factor
// converts.
constexpr double kDegree = 3.141592653589793 / 180.0;

// D = 1 − cos²α − cos²β − cos²γ + 2 cos α cos β cos γ.
double metricD(double ca, double cb, double cg) { return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg; }

// Right angles give exact zeros.
double zeroTiny(double v) { return std::fabs(v) < 1e-8 ? 0.0 : v; }

// Three consecutive elements from 3 * c form one column, so each vector is scaled on its own: (0,
// 3, 4) becomes (0, 0.6, 0.8).
Mat3d normalisedColumns(const Mat3d& m) {
    Mat3d out = m;
    for (int c = 0; c < 3; ++c) {
        Vec3d v{m.m[3 * c], m.m[3 * c + 1], m.m[3 * c + 2]};
        vec3dNormalize(v);
        out.m[3 * c] = v.x;
        out.m[3 * c + 1] = v.y;
        out.m[3 * c + 2] = v.z;
    }
    return out;
}

}  // namespace

void computeCellMatrices(const CellParameters& cell, CellMatrices& out) {
    const double ca = std::cos(cell.alpha), cb = std::cos(cell.beta);
    const double sg = std::sin(cell.gamma), cg = std::cos(cell.gamma);
    const double d = metricD(ca, cb, cg);

    Mat3d A;
    A.at(0, 0) = cell.a;
    A.at(1, 0) = 0.0;
    A.at(2, 0) = 0.0;
    // The cosine of the stored π/2 is about 6e-17 rather than 0, so b = 10 would leave 6e-16 here
    // without zeroTiny.
    A.at(0, 1) = zeroTiny(cell.b * cg);
    A.at(1, 1) = cell.b * sg;
    A.at(2, 1) = 0.0;
    A.at(0, 2) = zeroTiny(cell.c * cb);
    // This component follows from the angle between b and c: cos β cos γ + y sin γ = cos α, solved
    // for y and scaled by c.
    A.at(1, 2) = zeroTiny(cell.c * (ca - cb * cg) / sg);
    A.at(2, 2) = cell.c * std::sqrt(d) / sg;  // NaN for D < 0; not checked here
    out.orthogonalisation = A;
    out.orthogonalisationF = toFloatMatrix3(A);
    out.latticeDirections = normalisedColumns(A);
    out.latticeDirectionsF = toFloatMatrix3(out.latticeDirections);

    // A is upper triangular, so its determinant is the diagonal product, which equals the cell
    // volume abc √D.
    const double v0 = A.at(0, 0) * A.at(1, 1) * A.at(2, 2);
    if (v0 <= 0.0) {  // NaN is not ≤ 0 and falls through
        out.fractionalisation = Mat3d{};
        out.fractionalisationF = toFloatMatrix3(out.fractionalisation);
        return;
    }
    Mat3d F;
    // The inverse is written out as cofactors over the determinant. For a right-angled cell of 2,
    // 3, 4 this gives 3 · 4 / 24 = 0.5, which is 1/a.
    F.at(0, 0) = A.at(1, 1) * A.at(2, 2) / v0;
    F.at(1, 1) = A.at(0, 0) * A.at(2, 2) / v0;
    F.at(2, 2) = A.at(0, 0) * A.at(1, 1) / v0;
    // When A(0, 1) is 0 the minus sign produces −0.0, which zeroTiny also turns into plain 0.0.
    F.at(0, 1) = zeroTiny(-A.at(0, 1) * A.at(2, 2) / v0);
    F.at(1, 2) = zeroTiny(-A.at(0, 0) * A.at(1, 2) / v0);
    F.at(0, 2) = zeroTiny((A.at(0, 1) * A.at(1, 2) - A.at(0, 2) * A.at(1, 1)) / v0);
    F.at(1, 0) = 0.0;
    F.at(2, 0) = 0.0;
    F.at(2, 1) = 0.0;
    out.fractionalisation = F;
    out.fractionalisationF = toFloatMatrix3(F);
    // The rows of F are a*, b* and c*. Transposing makes them columns, the layout
    // normalisedColumns works on.
    out.reciprocalBasis = transposeMatrix3(F);
    out.reciprocalBasisF = toFloatMatrix3(out.reciprocalBasis);
    out.reciprocalDirections = normalisedColumns(out.reciprocalBasis);
    out.reciprocalDirectionsF = toFloatMatrix3(out.reciprocalDirections);
    out.orthogonalisationTransposed = transposeMatrix3(A);
    out.orthogonalisationTransposedF = toFloatMatrix3(out.orthogonalisationTransposed);
}

void cellVolumeWithUncertainty(const CellParameters& cell, CellVolume& out) {
    const double ca = std::cos(cell.alpha), cb = std::cos(cell.beta), cg = std::cos(cell.gamma);
    const double d = metricD(ca, cb, cg);
    const double v = cell.a * cell.b * cell.c * std::sqrt(d);
    out.volume = v;
    // A negative D has already made v NaN, and a flat cell makes it 0. Both fail this test, yet
    // out.volume keeps that value, so an inverse of 1 does not prove a valid volume.
    if (d >= 0.0 && v > 0.0) {
        out.inverseVolume = 1.0 / v;
        out.inverseVolumeSquared = 1.0 / (v * v);
    } else {
        out.inverseVolume = 1.0;
        out.inverseVolumeSquared = 1.0;
    }
    if (cell.sigmaA == 0.0 && cell.sigmaB == 0.0 && cell.sigmaC == 0.0 && cell.sigmaAlpha == 0.0 &&
        cell.sigmaBeta == 0.0 && cell.sigmaGamma == 0.0) {
        // A cell given without uncertainties has none; keeping an earlier σV would show a stale
        // uncertainty next to the new volume.
        out.volumeUncertainty = 0.0;
        return;
    }
    const double sa = std::sin(cell.alpha), sb = std::sin(cell.beta), sg = std::sin(cell.gamma);
    // Each term is a partial derivative of V times its uncertainty. V = 1000, a = 10 and σa = 0.01
    // give 1.0.
    const double ta = v * cell.sigmaA / cell.a;
    const double tb = v * cell.sigmaB / cell.b;
    const double tc = v * cell.sigmaC / cell.c;
    // The derivative by α is V sin α (cos α − cos β cos γ) / D. At right angles the bracket is
    // practically 0, so angle uncertainties add almost nothing.
    const double tal = kDegree * cell.sigmaAlpha * v * sa * (ca - cb * cg) / d;
    const double tbe = kDegree * cell.sigmaBeta * v * sb * (cb - ca * cg) / d;
    const double tga = kDegree * cell.sigmaGamma * v * sg * (cg - ca * cb) / d;
    // The terms are added in quadrature, which treats the six parameters as uncorrelated:
    // contributions of 3 and 4 give 5.
    out.volumeUncertainty = std::sqrt(ta * ta + tb * tb + tc * tc + tal * tal + tbe * tbe + tga * tga);
}

void reciprocalCellParameters(const CellParameters& cell, double volume, ReciprocalCell& out) {
    const double ca = std::cos(cell.alpha), cb = std::cos(cell.beta), cg = std::cos(cell.gamma);
    const double sa = std::sin(cell.alpha), sb = std::sin(cell.beta), sg = std::sin(cell.gamma);
    out.aStar = cell.b * cell.c * sa / volume;
    out.bStar = cell.a * cell.c * sb / volume;
    out.cStar = cell.a * cell.b * sg / volume;
    out.alphaStar = std::acos((cb * cg - ca) / (sb * sg));
    out.betaStar = std::acos((ca * cg - cb) / (sa * sg));
    // With α = β = 90° and γ = 120° the argument is (0 + 0.5) / 1, so γ* is 60°.
    out.gammaStar = std::acos((ca * cb - cg) / (sa * sb));
}

// Nothing is divided by V here, so the caller has to apply 1/V². A right-angled cell of 2, 3, 4
// gives 144 for the first value, and 144 / 576 = 0.25 is 1/a².
void metricTensorCofactors(const CellParameters& cell, MetricCofactors& out) {
    const double a = cell.a, b = cell.b, c = cell.c;
    const double ca = std::cos(cell.alpha), cb = std::cos(cell.beta), cg = std::cos(cell.gamma);
    const double sa = std::sin(cell.alpha), sb = std::sin(cell.beta), sg = std::sin(cell.gamma);
    out.b2c2sin2Alpha = b * b * c * c * sa * sa;
    out.a2c2sin2Beta = a * a * c * c * sb * sb;
    out.a2b2sin2Gamma = a * a * b * b * sg * sg;
    out.abc2 = a * b * c * c * (ca * cb - cg);
    out.ab2c = a * b * b * c * (ca * cg - cb);
    out.a2bc = a * a * b * c * (cb * cg - ca);
}

Vec3f fractionalToCartesianF(const CellMatrices& cell, const Vec3f& f)
{
    const Mat3f& a = cell.orthogonalisationF;
    // Elements below the diagonal are skipped because computeCellMatrices sets them to 0; a matrix
    // with values there would give a wrong position.
    return {a.at(0, 0) * f.x + a.at(0, 1) * f.y + a.at(0, 2) * f.z, a.at(1, 1) * f.y + a.at(1, 2) * f.z, a.at(2, 2) * f.z};
}
