// Values with standard uncertainty in crystallographic notation ("5.4321(12)"), and a small
// text predicate shared by readers and start-up code.
#pragma once

#include <string>       // results
#include <string_view>  // startsWith

// Chooses the decimals from the uncertainty (two digits when it starts with 1, at most four);
// without an uncertainty (≤ 0) the value is written with four significant digits.
std::string formatValueWithEsd(double value, double uncertainty);

// The value with the given decimals, then "(n)" with n = llround(10^decimals · uncertainty)
// when the uncertainty is positive and n ≥ 1.
std::string formatValueWithEsdDigits(int decimals, double value, double uncertainty);
void formatValueWithEsdDigits(std::string& out, int decimals, double value, double uncertainty);  // out := text

// True when text begins with prefix, byte for byte; an empty prefix gives true.
bool startsWith(std::string_view text, const char* prefix);
