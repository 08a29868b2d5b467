// The geometric kind of a symmetry operation (identity, translation, inversion centre, mirror or
// glide plane, rotation, screw or rotoinversion axis) and its display name.
#pragma once

#include <cstdint>      // the kind's underlying type
#include <string_view>  // names

#include "kernel/crystal/SymmetryOperation.h"   // SymmetryOperation

enum class SymmetryOperationKind : std::uint32_t {
    Unknown = 0,
    Identity = 1,
    Translation = 2,
    InversionCenter = 3,
    MirrorPlane = 4,
    GlidePlane = 5,
    Rotation2 = 6,
    Rotation3 = 7,
    Rotation4 = 8,
    Rotation6 = 9,
    Screw2 = 10,
    Screw3 = 11,
    Screw4 = 12,
    Screw6 = 13,
    Rotoinversion3 = 14,
    Rotoinversion4 = 15,
    Rotoinversion6 = 16,
};

// "Identity", "2-fold Screw Axis", …; "Unknown" for 0 and every value outside 1..16.
std::string_view symmetryOperationName(SymmetryOperationKind kind);

// By the trace and determinant of R and, for identity, planes and axes, the translation the
// operation accumulates over its order.
SymmetryOperationKind classifySymmetryOperation(const SymmetryOperation& op);

// Whether the translation t + R·t + … + Rⁿ⁻¹·t accumulated over n ≥ 2 applications leaves an
// intrinsic translation: its distance to the nearest n-fold lattice vector, squared, is at
// least 1e-5. Whole lattice translations thus do not count: (x, −y, z+1) is a mirror and
// (−x, −y, z+1) a rotation axis.
bool applySymmetryOperationPower(const SymmetryOperation& op, int n);
