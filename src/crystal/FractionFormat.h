// Small fractions for display: 0.5 → "1/2", 1.5 → "3/2", −0.25 → "-1/4" (ASCII signs).
#pragma once

#include <string>  // result

// The value as an integer or improper fraction whose fractional part lies within 0.001 of p/q
// (the first such fraction of the Stern–Brocot search), q ≤ maxDenominator; the empty text when
// no such fraction exists (callers then print the number in decimal). With withSign the text
// always carries "+" or "-". A maxDenominator below 2 always gives the empty text.
std::string formatAsFraction(bool withSign, int maxDenominator, double value);
