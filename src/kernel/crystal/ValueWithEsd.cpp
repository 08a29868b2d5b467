// value(uncertainty) texts of ValueWithEsd.h.
#include "kernel/crystal/ValueWithEsd.h"

#include <algorithm>  // clamp
#include <cmath>      // log10, floor, pow, llround
#include <cstring>    // strlen

#include <fmt/format.h>  // number texts

std::string formatValueWithEsdDigits(int decimals, double value, double uncertainty) {
    // fmt rejects a negative precision (which would end the program without exceptions).
    decimals = std::clamp(decimals, 0, 20);
    std::string text = fmt::format("{:.{}f}", value, decimals);
    if (!(uncertainty > 0.0)) return text;
    const double scaled = std::pow(10.0, decimals) * uncertainty;
    if (!(scaled < 9.0e18)) return fmt::format("{}({:.0f})", text, scaled);  // beyond llround's range
    const long long n = std::llround(scaled);
    if (n >= 1) return fmt::format("{}({})", text, n);
    return text;
}

void formatValueWithEsdDigits(std::string& out, int decimals, double value, double uncertainty) {
    out = formatValueWithEsdDigits(decimals, value, uncertainty);
}

std::string formatValueWithEsd(double value, double uncertainty) {
    if (!(uncertainty > 0.0)) return fmt::format("{:.4g}", value);
    double p = -std::floor(std::log10(uncertainty));
    // An uncertainty whose first digit is 1 keeps two digits.
    if (uncertainty * std::pow(10.0, p) < 2.0) p += 1.0;
    p = std::clamp(p, 0.0, 4.0);
    return formatValueWithEsdDigits(static_cast<int>(p), value, uncertainty);
}

bool startsWith(std::string_view text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && text.compare(0, n, prefix) == 0;
}
