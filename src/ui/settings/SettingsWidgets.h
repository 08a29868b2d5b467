// Controls the settings pages share: a text field on a std::string and a label aligned to the
// frame padding with its controls at a column.
#pragma once

#include <string>       // edited texts
#include <string_view>  // labels

// A text field editing `text` (grows as typed); true when edited. An empty hint gives none.
bool inputString(const char* label, std::string& text, const char* hint = nullptr);
// The row's label aligned to the frame padding, then the cursor at `labelX` on the same line.
void settingsRowLabel(std::string_view label, float labelX);
