// Classification of symmetry operations by trace and determinant (SymmetryOperationKind.h).
#include "kernel/crystal/SymmetryOperationKind.h"

#include <array>   // the name table
#include <cmath>   // std::fabs, std::round

#include "kernel/crystal/LinearAlgebra.h"   // Mat3d, determinant3d

namespace {

constexpr double kEpsilon = 1e-5;

constexpr std::array<std::string_view, 17> kNames = {
    "Unknown",
    "Identity",
    "Translation",
    "Inversion Center",
    "Mirror Plane",
    "Glide Plane",
    "2-fold Rotation Axis",
    "3-fold Rotation Axis",
    "4-fold Rotation Axis",
    "6-fold Rotation Axis",
    "2-fold Screw Axis",
    "3-fold Screw Axis",
    "4-fold Screw Axis",
    "6-fold Screw Axis",
    "3-fold Rotoinversion Axis",
    "4-fold Rotoinversion Axis",
    "6-fold Rotoinversion Axis",
};

Vec3d rotate(const SymmetryOperation& op, const Vec3d& v)
{
    return {op.r00 * v.x + op.r01 * v.y + op.r02 * v.z, op.r10 * v.x + op.r11 * v.y + op.r12 * v.z,
            op.r20 * v.x + op.r21 * v.y + op.r22 * v.z};
}

// What is left of an accumulated translation component once whole multiples of n are taken
// away: n applications of an operation with a lattice translation t add n·t.
double latticeRemainder(double v, int n)
{
    return v - n * std::round(v / n);
}

bool near(double value, double target)
{
    return std::fabs(value - target) < kEpsilon;
}

}  // namespace

std::string_view symmetryOperationName(SymmetryOperationKind kind)
{
    const auto index = static_cast<std::uint32_t>(kind);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

bool applySymmetryOperationPower(const SymmetryOperation& op, int n)
{
    Vec3d v{op.t0, op.t1, op.t2};
    Vec3d sum = v;
    for (int i = 1; i < n; ++i) {
        v = rotate(op, v);
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    }
    // sum/n is the operation's intrinsic translation; a whole lattice vector of it is none (a
    // stored operation may carry one), so sum is reduced modulo n times the lattice.
    const Vec3d r{latticeRemainder(sum.x, n), latticeRemainder(sum.y, n), latticeRemainder(sum.z, n)};
    return r.x * r.x + r.y * r.y + r.z * r.z >= kEpsilon;
}

SymmetryOperationKind classifySymmetryOperation(const SymmetryOperation& op)
{
    Mat3d r;
    r.at(0, 0) = op.r00, r.at(0, 1) = op.r01, r.at(0, 2) = op.r02;
    r.at(1, 0) = op.r10, r.at(1, 1) = op.r11, r.at(1, 2) = op.r12;
    r.at(2, 0) = op.r20, r.at(2, 1) = op.r21, r.at(2, 2) = op.r22;
    const double trace = op.r00 + op.r11 + op.r22;
    const double det = determinant3d(r);
    using K = SymmetryOperationKind;
    if (near(trace, 3.0))
        return op.t0 * op.t0 + op.t1 * op.t1 + op.t2 * op.t2 < kEpsilon ? K::Identity : K::Translation;
    if (near(trace, -3.0))
        return K::InversionCenter;
    if (near(trace, 2.0))
        return applySymmetryOperationPower(op, 6) ? K::Screw6 : K::Rotation6;
    if (near(trace, -2.0))
        return K::Rotoinversion6;
    if (near(trace, 1.0)) {
        if (det > 0)
            return applySymmetryOperationPower(op, 4) ? K::Screw4 : K::Rotation4;
        return applySymmetryOperationPower(op, 2) ? K::GlidePlane : K::MirrorPlane;
    }
    if (near(trace, -1.0)) {
        if (det > 0)
            return applySymmetryOperationPower(op, 2) ? K::Screw2 : K::Rotation2;
        return K::Rotoinversion4;
    }
    if (near(trace, 0.0)) {
        if (det > 0)
            return applySymmetryOperationPower(op, 3) ? K::Screw3 : K::Rotation3;
        return K::Rotoinversion3;
    }
    return K::Unknown;
}
