// The release's version, written into the headers of the files the settings layer
// writes and into the read-only version setting variables.
#pragma once

#include <string_view>

inline constexpr int kVersionMajor = 2026;
inline constexpr int kVersionMinor = 11;
inline constexpr int kVersionPatch = 1;
inline constexpr std::string_view kVersionString = "2026.11.1";       // "{major}.{minor}.{patch}"
inline constexpr std::string_view kVersionText = "Quorvin v2026.11.1"; // "Quorvin v{:d}.{:d}.{:d}"
