/*
 * Turns typed text into a float and a float into a short whole number or ratio, without drawing or
 * keeping state. The parser clears its output first, so a failed read leaves 0. The formatter
 * narrows a pair of fractions around the fractional part, then adds the whole part and the sign
 * back.
 */
#include "ui/core/WidgetText.h"

#include <charconv>      // std::from_chars
#include <cmath>         // std::fabs, std::isfinite, std::trunc
#include <cstdint>       // int64_t
#include <fmt/format.h>  // fmt::format
#include <limits>        // std::numeric_limits
#include <system_error>  // std::errc

namespace Tolmerand::UI {

bool parseFloat(std::string_view text, float& out)
{
    out = 0.0f;
    if (text.empty())
        return false;
    if (text == ".")
        return true;
    // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand.
    if (text.front() == '+')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    static_cast<void>(end);
    if (error != std::errc())
        return false; // no number, or beyond the float range
    out = value;
    // A spelled infinity or NaN is still stored in `out`; only the result tells the caller that it
    // is not finite.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

namespace {
struct Fraction {
    std::int64_t n;
    std::int64_t d;
    double value() const { return static_cast<double>(n) / static_cast<double>(d); }
};
// Lies strictly between two different fractions; denominators start at 1 and only grow by
// addition, so none is ever 0.
Fraction mediant(Fraction a, Fraction b) { return {a.n + b.n, a.d + b.d}; }
} // namespace

std::string formatRatio(float value, int maxDenominator)
{
    // The whole part goes through a 32-bit integer; beyond it (or for inf and NaN) there is no
    // meaningful ratio.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
        return {};
    const double v = value;
    const std::int64_t whole = static_cast<std::int64_t>(std::trunc(v));
    const double g = std::fabs(v - static_cast<double>(whole));
    const double tolerance = 0.001;
    const std::int64_t limit = maxDenominator;
    Fraction lower{0, 1};
    Fraction upper{1, 1};
    Fraction found{0, 1};
    for (;;) {
        if (lower.d + upper.d > limit)
            return {};
        if (std::fabs(g - lower.value()) < tolerance) {
            found = lower;
            break;
        }
        if (std::fabs(g - upper.value()) < tolerance) {
            found = upper;
            break;
        }
        Fraction m = mediant(lower, upper);
        bool raised = false;
        // For 1.7778 the lower bound climbs 1/2, 2/3, 3/4; then 4/5 becomes the upper bound and
        // 7/9 matches, giving (7 + 1 * 9):9, "16:9".
        while (std::fabs(g - m.value()) >= tolerance) {
            if (g <= m.value()) {
                upper = m;
                m = mediant(lower, upper);
                if (m.d > limit)
                    return {};
            } else {
                lower = m;
                raised = true;
                break;
            }
        }
        if (!raised) {
            found = m;
            break;
        }
    }
    const std::int64_t magnitude = whole < 0 ? -whole : whole;
    const bool negative = v < 0.0;
    if (found.d == 1) {
        const std::int64_t n = magnitude + found.n;
        return fmt::format("{:d}", negative ? -n : n);
    }
    // The magnitude is below 2^31 and the denominator fits an int, so this cannot overflow 64
    // bits.
    const std::int64_t numerator = found.n + magnitude * found.d;
    return fmt::format("{:d}{:c}{:d}", negative ? -numerator : numerator, ':', found.d);
}

} // namespace Tolmerand::UI
