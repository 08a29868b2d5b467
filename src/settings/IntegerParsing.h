// The strict decimal integer parser shared by the settings layer (element keys of the settings
// file) and the file readers: no Qt, no locale, no white space.
#pragma once

#include <cstdint>      // std::int32_t
#include <string_view>  // the text

// An optional "-" followed by decimal digits filling the whole text and fitting a
// signed 32-bit integer; false (value 0) otherwise, also for "+5" and " 5".
[[nodiscard]] bool parseInt32(std::string_view text, std::int32_t& value);
