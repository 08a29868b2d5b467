// What a number read from a file may be before it becomes part of a structure: the one rule every
// reader and the document reader apply, so that a value no structure holds (1e30 Å, a scale of
// 1e30) is refused or left out with a word instead of giving an empty view or an atom at 0, 0, 0.
// The bounds are far beyond any real structure and far below where single-precision positions,
// cell volumes or the camera's arithmetic lose meaning.
#pragma once

#include <cmath>  // std::isfinite, std::fabs

// |x|, |y|, |z| of a Cartesian position, in Å: 1e6 Å is 0.1 mm, a crystal's size.
constexpr double kMaxCartesianCoordinate = 1e6;
// A cell edge, in Å: positive and at most 1e6 Å.
constexpr double kMaxCellLength = 1e6;
// |x| of a fractional coordinate: a million cells away from the origin.
constexpr double kMaxFractionalCoordinate = 1e6;
// |s| of a factor applied to lengths (a POSCAR scale, a unit conversion): nonzero, at most 1e6.
constexpr double kMaxLengthScale = 1e6;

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

// All three components of a position.
template <class T>
inline bool isPlausibleCartesian(const T& x, const T& y, const T& z)
{
    return isPlausibleCartesian(static_cast<double>(x)) && isPlausibleCartesian(static_cast<double>(y))
           && isPlausibleCartesian(static_cast<double>(z));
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
