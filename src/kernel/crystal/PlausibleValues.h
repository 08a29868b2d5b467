// What a number read from a file may be before it becomes part of a structure: the one rule every
// reader and the document reader apply, so that a value no structure holds (1e30 Å, a scale of
// 1e30) is refused or left out with a word instead of giving an empty view or an atom at 0, 0, 0.
// The bounds are far beyond any real structure and far below where single-precision positions,
// cell volumes or the camera's arithmetic lose meaning.
#pragma once

#include <array>    // positions
#include <cmath>    // std::isfinite, std::fabs, std::cos, std::sqrt
#include <cstdint>  // CellFault

// |x|, |y|, |z| of a Cartesian position, in Å: 1e6 Å is 0.1 mm, a crystal's size.
constexpr double kMaxCartesianCoordinate = 1e6;
// A cell edge, in Å: positive and at most 1e6 Å.
constexpr double kMaxCellLength = 1e6;
// |x| of a fractional coordinate: a million cells away from the origin.
constexpr double kMaxFractionalCoordinate = 1e6;
// |s| of a factor applied to lengths (a POSCAR scale, a unit conversion): nonzero, at most 1e6.
constexpr double kMaxLengthScale = 1e6;
// A cell's volume, in Å³: at least 1e-8 Å³, where single precision still tells it from none.
constexpr double kMinCellVolume = 1e-8;
// An atom's radius, in Å: from 0 to the largest the atom's properties accept. Not a file's bound
// but a display's: a larger radius is brought into range, never a reason to refuse a file.
constexpr double kMaxAtomRadius = 10000.0;

inline bool isPlausibleCartesian(double x)
{
    return std::isfinite(x) && std::fabs(x) <= kMaxCartesianCoordinate;
}

inline bool isPlausibleFractional(double x)
{
    return std::isfinite(x) && std::fabs(x) <= kMaxFractionalCoordinate;
}

inline bool isPlausibleCellLength(double length)
{
    return std::isfinite(length) && length > 0.0 && length <= kMaxCellLength;
}

inline bool isPlausibleLengthScale(double scale)
{
    return std::isfinite(scale) && scale != 0.0 && std::fabs(scale) <= kMaxLengthScale;
}

// The radius as drawn: NaN and anything below 0 give 0, anything above kMaxAtomRadius gives it.
inline double boundedAtomRadius(double radius)
{
    return radius > kMaxAtomRadius ? kMaxAtomRadius : radius >= 0.0 ? radius : 0.0;
}

// What keeps a cell from enclosing a volume: its lengths (one outside the cell-length bound, or
// all together too short for kMinCellVolume) or its angles (in degrees: each of the four sums
// α + β + γ, α + β − γ, α − β + γ and −α + β + γ must lie strictly between 0° and 360°, and the
// cell of these angles must hold kMinCellVolume). One rule for every file that gives a cell.
enum class CellFault : std::uint8_t { None, Lengths, Angles };

inline CellFault cellFault(double a, double b, double c, double alpha, double beta, double gamma)
{
    if (!isPlausibleCellLength(a) || !isPlausibleCellLength(b) || !isPlausibleCellLength(c))
        return CellFault::Lengths;
    const double sums[4] = {alpha + beta + gamma, alpha + beta - gamma, alpha - beta + gamma, -alpha + beta + gamma};
    for (const double s : sums)
        if (!(s > 0.0 && s < 360.0))
            return CellFault::Angles;
    constexpr double kRadian = 3.141592653589793 / 180.0;
    const double ca = std::cos(alpha * kRadian), cb = std::cos(beta * kRadian), cg = std::cos(gamma * kRadian);
    const double shape = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    const double box = a * b * c;
    if (!(box >= kMinCellVolume))
        return CellFault::Lengths;
    if (!(shape > 0.0) || !(box * std::sqrt(shape) >= kMinCellVolume))
        return CellFault::Angles;
    return CellFault::None;
}

// All three components of a position.
template <class T>
inline bool isPlausibleCartesian(const T& x, const T& y, const T& z)
{
    return isPlausibleCartesian(static_cast<double>(x)) && isPlausibleCartesian(static_cast<double>(y))
           && isPlausibleCartesian(static_cast<double>(z));
}

inline bool isPlausibleCartesian(const std::array<double, 3>& p)
{
    return isPlausibleCartesian(p[0], p[1], p[2]);
}

template <class T>
inline bool isPlausibleFractional(const T& x, const T& y, const T& z)
{
    return isPlausibleFractional(static_cast<double>(x)) && isPlausibleFractional(static_cast<double>(y))
           && isPlausibleFractional(static_cast<double>(z));
}

// The rules in words, for the messages that refuse a value.
constexpr const char* kCartesianRuleText = "a Cartesian coordinate is at most 1e6 Å in magnitude";
constexpr const char* kFractionalRuleText = "a fractional coordinate is at most 1e6 in magnitude";
constexpr const char* kCellLengthRuleText = "a cell length is above 0 and at most 1e6 Å";
constexpr const char* kLengthScaleRuleText = "a scale is nonzero and at most 1e6 in magnitude";
