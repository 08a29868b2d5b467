// The byte-level half of the TOML loader: colour texts, flags, the byte-order mark and
// the parse-and-apply step. Finding files and the prefetch are in TomlFiles.cpp.
#include "settings/toml/TomlSection.h"

#include "base/Logging.h"  // logWarning

#include <fmt/format.h>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool parseHexColor(std::string_view text, ColorRgba& out)
{
    if (text.empty() || text.front() != '#')
        return false;
    const std::string_view digits = text.substr(1);
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    float channels[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // alpha, red, green, blue
    const std::size_t pairs = digits.size() / 2;
    const std::size_t first = pairs == 4 ? 0 : 1;
    for (std::size_t i = 0; i < pairs; ++i) {
        const int hi = hexDigit(digits[2 * i]);
        const int lo = hexDigit(digits[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Divided by 256: the stored files were written against this scale.
        channels[first + i] = static_cast<float>(hi * 16 + lo) / 256.0f;
    }
    out = {channels[1], channels[2], channels[3], channels[0]};
    return true;
}

bool readTomlFlag(const toml::node& node, bool& out)
{
    if (const auto* b = node.as_boolean()) {
        out = b->get();
        return true;
    }
    if (const auto* i = node.as_integer()) {
        out = i->get() > 0;
        return true;
    }
    return false;
}

std::string_view skipUtf8Bom(std::string_view bytes)
{
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF
        && static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.remove_prefix(3);
    return bytes;
}

bool TomlSection::loadTomlBytes(std::string_view bytes, const std::string& path)
{
    toml::parse_result parsed = toml::parse(skipUtf8Bom(bytes), std::string_view(path));
    if (!parsed) {
        logWarning(LogCategory::App, fmt::format("TOML-based settings file ('{:s}') could not be parsed.", path));
        return false;
    }
    return apply(parsed.table());
}
