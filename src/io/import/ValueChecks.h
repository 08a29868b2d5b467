// The messages of the readers for a number no structure holds (kernel/crystal/PlausibleValues.h):
// each names where the value stands, so that the user can find it in the file.
#pragma once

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
