// Decoding of untrusted JSON text and UBJSON bytes into a DOM without exceptions and within
// bounds: nesting depth, container counts no larger than the input, and an element budget
// proportional to the input size. A failure leaves a discarded value and answers false.
#pragma once

#include <cstddef>            // limits
#include <string_view>        // the input bytes

#include <nlohmann/json.hpp>  // nlohmann::json

inline constexpr std::size_t kMaxJsonDepth = 512;

// Strict JSON text (no comments, a UTF-8 byte-order mark skipped, only white space after the
// value).
bool parseBoundedJson(std::string_view text, nlohmann::json& out);
// One strict UBJSON value; "N" no-ops skipped before and after it, nothing else may follow.
bool parseBoundedUbjson(std::string_view bytes, nlohmann::json& out);
