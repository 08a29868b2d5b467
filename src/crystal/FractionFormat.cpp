// Fraction texts of FractionFormat.h by a Stern–Brocot search between 0/1 and 1/1.
#include "crystal/FractionFormat.h"

#include <cmath>  // trunc, fabs, isfinite

#include <fmt/format.h>  // integer and fraction texts

namespace {

struct Fraction {
    long long p;
    long long q;
};

}  // namespace

std::string formatAsFraction(bool withSign, int maxDenominator, double value) {
    // Beyond 1e15 no fractional part is left to show, and NaN or infinity has no integer part.
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return {};
    const double whole = std::trunc(value);
    const double f = std::fabs(value - whole);
    const long long h = static_cast<long long>(std::fabs(whole));
    const auto matches = [f](Fraction x) { return std::fabs(f - double(x.p) / double(x.q)) < 0.001; };

    Fraction left{0, 1}, right{1, 1}, result{0, 0};
    bool testBounds = true;
    while (result.q == 0) {
        if (testBounds) {
            if (left.q + right.q > maxDenominator) return {};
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
            if (m.q + left.q > maxDenominator) return {};
            testBounds = false;
        }
    }

    const bool negative = value < 0.0;
    if (result.q == 1) {
        long long n = h + result.p;
        if (negative) n = -n;
        return withSign ? fmt::format("{:+d}", n) : fmt::format("{:d}", n);
    }
    long long n = h * result.q + result.p;
    if (negative) n = -n;
    return withSign ? fmt::format("{:+d}{:c}{:d}", n, '/', result.q) : fmt::format("{:d}{:c}{:d}", n, '/', result.q);
}
