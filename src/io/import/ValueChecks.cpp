#include "io/import/ValueChecks.h"

#include "io/import/ReaderText.h"            // toValidUtf8, utf8Prefix
#include "kernel/crystal/PlausibleValues.h"  // isPlausibleCartesian, the rule texts

#include <fmt/format.h>

#include <charconv>  // std::from_chars
#include <limits>    // infinity

std::string outOfRangeMessage(std::string_view where, std::string_view what, std::string_view text,
                              std::string_view rule)
{
    // The value as written, shortened: a file may hold a "number" of any length.
    return toValidUtf8(fmt::format("{:s}: the {:s} \"{:s}\" is out of range ({:s}).", where, what,
                                   utf8Prefix(text, 40), rule));
}

std::string lineWhere(std::size_t line)
{
    return fmt::format("Line {:d}", line);
}

std::string convertedPositionMessage(std::string_view where, const std::array<double, 3>& cartesian)
{
    for (std::size_t k = 0; k < 3; ++k)
        if (!isPlausibleCartesian(cartesian[k]))
            return outOfRangeMessage(where, fmt::format("Cartesian {:c}-coordinate", "xyz"[k]),
                                     fmt::format("{:.6g} Å", cartesian[k]), kCartesianRuleText);
    return {};
}

bool readNumberAsWritten(std::string_view field, double& value)
{
    value = 0.0;
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.front() == '+')
        return false;
    const char* end = field.data() + field.size();
    const auto [stop, ec] = std::from_chars(field.data(), end, value, std::chars_format::general);
    if (stop != end)
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or 0 with the field's sign. Small is a
        // negative exponent, or no exponent and no digit but 0 before the point.
        const std::size_t e = field.find_first_of("eE");
        const std::string_view whole = field.substr(0, field.find_first_of(".eE"));
        const bool large = e != std::string_view::npos ? e + 1 < field.size() && field[e + 1] != '-'
                                                       : whole.find_first_of("123456789") != std::string_view::npos;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        value = field.front() == '-' ? -magnitude : magnitude;
        return true;
    }
    return ec == std::errc{};
}
