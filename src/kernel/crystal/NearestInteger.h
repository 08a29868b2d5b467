// Rounding to the nearest integer in the hot loops of the periodic searches, without the library
// call that std::nearbyint and std::round compile to on this target (more than the rest of a
// partner's test).
#pragma once

#include <cmath>        // std::fabs, std::copysign
#include <type_traits>  // std::is_same_v

// std::nearbyint in the default rounding mode (ties to even): below 2^23 (float) or 2^52 (double)
// adding and taking away that power leaves the nearest integer; larger values are integers
// already, and NaN passes through.
template <typename T>
inline T nearestInteger(T x)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    constexpr T kIntegral = std::is_same_v<T, float> ? T(8388608.0) : T(4503599627370496.0);
    const T a = std::fabs(x);
    if (!(a < kIntegral))
        return x;
    return std::copysign((a + kIntegral) - kIntegral, x);
}

// |x − the nearest integer|: 0 for integers and for values too large to have a fraction, NaN for
// NaN and infinities.
template <typename T>
inline T distanceToInteger(T x)
{
    return std::fabs(x - nearestInteger(x));
}
