// Small fractions for display: 0.5 → "1/2", 1.5 → "3/2", −0.25 → "-1/4" (ASCII signs).
#pragma once

#include <cstddef>  // size_t
#include <string>   // result

// The value as an integer or improper fraction whose fractional part lies within 0.001 of p/q
// (the first such fraction of the Stern–Brocot search), q ≤ maxDenominator; the empty text when
// no such fraction exists (callers then print the number in decimal). With withSign the text
// always carries "+" or "-". A maxDenominator below 2 always gives the empty text.
std::string formatAsFraction(bool withSign, int maxDenominator, double value);

// The same text written into a buffer of at least kFractionTextCapacity bytes (not terminated);
// answers its length, 0 for the empty text. For callers that build many texts.
inline constexpr std::size_t kFractionTextCapacity = 48;
std::size_t writeFraction(char* out, bool withSign, int maxDenominator, double value);
