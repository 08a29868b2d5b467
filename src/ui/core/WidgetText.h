// The text helpers of the shared widgets that draw nothing: the lenient float parser of text
// fields and the small-ratio formatter (aspect ratios such as 16:9).
#pragma once
#include <string>       // std::string
#include <string_view>  // std::string_view

namespace Tolmerand::UI {

// Reads the longest number at the start of `text` (one leading plus sign skipped; fixed or
// scientific notation, infinity and NaN spellings; the rest of the text ignored). "" gives 0 and
// false; a lone "." gives 0 and true; no number or one beyond the float range gives 0 and false;
// otherwise `out` is the number and the result whether it is finite.
[[nodiscard]] bool parseFloat(std::string_view text, float& out);

// `value` as "{whole}" or "{numerator}:{denominator}" with a denominator up to
// `maxDenominator`, found by a Stern–Brocot search to within 0.001 of the fractional part; ""
// when none is close enough, when `maxDenominator` is below 2, and for values that are not
// finite or not below 2^31 in magnitude.
std::string formatRatio(float value, int maxDenominator);

} // namespace Tolmerand::UI
