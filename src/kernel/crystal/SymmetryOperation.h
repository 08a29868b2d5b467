// Crystallographic symmetry operations on fractional coordinates: the record, the "x, y, z"
// notation in both directions, application to a point, folding into the cell and comparison.
#pragma once

#include <cstddef>      // size_t
#include <string>       // symmetryOperationToText
#include <string_view>  // parseSymmetryOperation

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d

// Rotation part row by row (row i: coefficients of x, y, z in output coordinate i) — unlike the
// column-ordered Mat3d — then the translation in fractional units. The all-zero record is what a
// failed parse yields and is never a valid operation.
struct SymmetryOperation {
    double r00 = 0, r01 = 0, r02 = 0;
    double r10 = 0, r11 = 0, r12 = 0;
    double r20 = 0, r21 = 0, r22 = 0;
    double t0 = 0, t1 = 0, t2 = 0;
};

// Reads 'x, -y, z+1/2' and its kin; blanks are space and tab, letters any case, signs ASCII
// only. Every malformed text gives the all-zero record; nothing is reported.
SymmetryOperation parseSymmetryOperation(std::string_view text);

// Display text such as "x, −y, z+1/2": coordinate minus signs are U+2212, translation signs
// ASCII ('−x-1/2'); a translation that is no fraction with denominator ≤ 32 writes nothing.
std::string symmetryOperationToText(const SymmetryOperation& op);

// The same text written into a buffer of at least kOperationTextCapacity bytes (not terminated);
// answers its length. For callers that build many texts.
inline constexpr std::size_t kOperationTextCapacity = 128;
std::size_t writeSymmetryOperationText(const SymmetryOperation& op, char* out);

Vec3d transformPoint(const SymmetryOperation& op, const Vec3d& p);  // R·p + t, not wrapped
Vec3d wrapToUnitCell(const Vec3d& p);                                 // every component in [0, 1)

// Rotation elements within 0.001; each translation difference d with d < 0.001 or |d − 1| < 0.001.
bool symmetryOperationsEqual(const SymmetryOperation& a, const SymmetryOperation& b);

// True for the all-zero record of a failed parse.
bool isNullSymmetryOperation(const SymmetryOperation& op);

// The identity operation x, y, z.
constexpr SymmetryOperation identitySymmetryOperation() { return {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }
