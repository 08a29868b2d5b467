#include "io/import/ValueChecks.h"

#include "io/import/ReaderText.h"  // toValidUtf8, utf8Prefix

#include <fmt/format.h>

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
