// Where the settings layer keeps its files in the user directory.
#pragma once

#include <string>
#include <string_view>

// The user Config directory (with a trailing "/") followed by the name; empty when
// the user directory is not known, so that nothing is read from or written to the
// current working directory by accident.
std::string userConfigFilePath(std::string_view name);
