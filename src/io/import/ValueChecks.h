// The messages of the readers for a number no structure holds (kernel/crystal/PlausibleValues.h):
// each names where the value stands, so that the user can find it in the file.
#pragma once

#include <array>        // positions
#include <cstddef>      // line numbers
#include <string>       // messages
#include <string_view>  // pieces

// "WHERE: the WHAT "TEXT" is out of range (RULE)." — the refusal of a file or of an atom,
// e.g. "Line 3: the x coordinate "1e30" is out of range (a Cartesian coordinate is at most 1e6 Å
// in magnitude)."
std::string outOfRangeMessage(std::string_view where, std::string_view what, std::string_view text,
                              std::string_view rule);

// "Line N", the usual WHERE of a text reader (lines counted from 1).
std::string lineWhere(std::size_t line);

// The Cartesian rule for a coordinate the file gives in bohr, with the bound in bohr as well, so
// that the value quoted and the bound are in one unit.
inline constexpr const char* kBohrCartesianRuleText =
    "a Cartesian coordinate is at most 1889726 bohr, that is 1e6 Å, in magnitude";   // 1e6 Å / 0.529177210544 Å

// The refusal of a position made from fractions and a cell (or from numbers and a scale): "WHERE:
// the Cartesian x-coordinate "5.64e+06 Å" is out of range (RULE)." for its first component
// beyond the Cartesian bound; empty when all three are within it. Fractions within their own
// bound still give 1e12 Å in a cell of 1e6 Å, so the position is tested after the conversion too.
std::string convertedPositionMessage(std::string_view where, const std::array<double, 3>& cartesian);

// A whole field read as a number, also one no structure holds ("NaN", "Inf", "-infinity" in any
// case; "1e400" as infinity), for the readers that name such a value as out of range instead of
// calling its line malformed. False when the field is no number as a whole.
bool readNumberAsWritten(std::string_view field, double& value);
