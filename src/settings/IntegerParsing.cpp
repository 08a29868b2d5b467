/*
 * Turns decimal text into a 32-bit integer by accumulating in 64 bits, so the range can be checked
 * without overflow.
 */
#include "settings/IntegerParsing.h"

#include <cstdint>  // std::int64_t
#include <limits>   // the 32-bit range

bool parseInt32(std::string_view text, std::int32_t& value)
{
    value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Empty text and a lone "-" have no digit left.
    if (i >= text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // One past the maximum is let through for "-2147483648"; leaving early also keeps long
        // digit runs from overflowing v.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}
