// Log lines of the settings layer in the program's categories: "Quorvin.APP" for the
// application, "Quorvin.UIH" for the interface. Texts are arguments, never formats.
#pragma once

#include <string_view>

void logAppInfo(std::string_view text);
void logAppWarning(std::string_view text);
void logAppCritical(std::string_view text);
void logUiWarning(std::string_view text);
