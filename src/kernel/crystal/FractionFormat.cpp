// Fraction texts of FractionFormat.h by a Stern–Brocot search between 0/1 and 1/1. Written
// without fmt into a small buffer: the space-group code builds hundreds of them per setting.
#include "kernel/crystal/FractionFormat.h"

#include <charconv>  // to_chars
#include <cmath>     // trunc, fabs, isfinite

namespace {

struct Fraction {
    long long p;
    long long q;
};

}  // namespace

std::size_t writeFraction(char* out, bool withSign, int maxDenominator, double value) {
    // Beyond 1e15 no fractional part is left to show, and NaN or infinity has no integer part.
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return 0;
    const double whole = std::trunc(value);
    const double f = std::fabs(value - whole);
    const long long h = static_cast<long long>(std::fabs(whole));
    const auto matches = [f](Fraction x) { return std::fabs(f - double(x.p) / double(x.q)) < 0.001; };

    Fraction left{0, 1}, right{1, 1}, result{0, 0};
    bool testBounds = true;
    while (result.q == 0) {
        if (testBounds) {
            if (left.q + right.q > maxDenominator) return 0;
            if (matches(left)) {
                result = left;
                break;
            }
            if (matches(right)) {
                result = right;
                break;
            }
        }
        const Fraction m{left.p + right.p, left.q + right.q};
        if (matches(m)) {
            result = m;
        } else if (double(m.p) / double(m.q) < f) {
            left = m;
            testBounds = true;
        } else {
            right = m;
            if (m.q + left.q > maxDenominator) return 0;
            testBounds = false;
        }
    }

    long long n = result.q == 1 ? h + result.p : h * result.q + result.p;
    char* end = out + kFractionTextCapacity;
    char* p = out;
    if (value < 0.0) {
        n = -n;
    }
    if (withSign && n >= 0) *p++ = '+';  // "{:+d}": a negative number brings its own "-"
    p = std::to_chars(p, end, n).ptr;
    if (result.q != 1) {
        *p++ = '/';
        p = std::to_chars(p, end, result.q).ptr;
    }
    return static_cast<std::size_t>(p - out);
}

std::string formatAsFraction(bool withSign, int maxDenominator, double value) {
    char buffer[kFractionTextCapacity];
    return std::string(buffer, writeFraction(buffer, withSign, maxDenominator, value));
}
