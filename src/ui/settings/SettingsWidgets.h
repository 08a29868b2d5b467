// Controls the settings pages and export windows share: a text field on a std::string, a label
// aligned to the frame padding with its controls at a column, and the resolution presets.
#pragma once

#include "ui/settings/ImageExportSettings.h"  // ResolutionPreset

#include <string>       // edited texts
#include <string_view>  // labels

// A text field editing `text` (grows as typed); true when edited. An empty hint gives none.
bool inputString(const char* label, std::string& text, const char* hint = nullptr);
// The row's label aligned to the frame padding, then the cursor at `labelX` on the same line.
void settingsRowLabel(std::string_view label, float labelX);
// The presets button " ... ##openPresets" (35 pixels wide) with its popup of `resolutionPresets`
// (headings as separators); the row chosen this frame, else null.
const ResolutionPreset* resolutionPresetsButton(const char* popupId, std::string_view tooltip);
