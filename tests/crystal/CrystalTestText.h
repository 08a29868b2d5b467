// Test helper: display texts with "-" for the U+2212 minus, so that expectations stay readable.
#pragma once

#include <string>
#include <string_view>

inline std::string asciiMinus(std::string_view text) {
    static constexpr std::string_view kMinus = "\xE2\x88\x92";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kMinus.size()) == kMinus) {
            out += '-';
            i += kMinus.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}
