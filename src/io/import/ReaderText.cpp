// UTF-8 repair of file texts and the size check that guards allocations from file counts.
#include "io/import/ReaderText.h"

#include <cstdint>  // code points

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t validSequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    std::size_t length = 0;
    uint32_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    // Leads 0xC0 and 0xC1 fall to the refusing branch, since they could only spell a character
    // below 0x80 in two bytes. The narrowed second-byte ranges below refuse the other overlong
    // spellings, and the one for 0xF4 stops at U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        if (c == 0xED)
            high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid; the test also keeps the byte
    // reads below inside the text.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// Writes two or three bytes, so it is right only for 0x80 to 0xFFFF. toValidUtf8 keeps to that, as
// ASCII bytes are copied there as valid sequences. 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
void appendCodePoint(std::string& out, uint32_t cp)
{
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the undefined ones.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

std::string toValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = validSequenceLength(text, i);
        if (n != 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // From 0xA0 up a Windows-1252 byte equals its code point, so only 0x80 to 0x9F need the
        // table.
        uint32_t cp = c;
        if (c >= 0x80 && c <= 0x9F)
            cp = kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : 0xFFFD;
        appendCodePoint(out, cp);
        ++i;
    }
    return out;
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t i = 0;
    while (i < maxBytes) {
        // Measured on the whole text, not on the cut one, so a sequence that crosses the cut is
        // still recognised and dropped whole: "abcé" limited to 4 bytes gives "abc".
        const std::size_t n = validSequenceLength(text, i);
        if (n == 0) {
            ++i;  // a stray byte is one character of its own
            continue;
        }
        if (i + n > maxBytes)
            break;
        i += n;
    }
    return text.substr(0, i);
}

bool countFitsIn(unsigned long long count, unsigned long long bytesPerItem, unsigned long long remaining)
{
    if (bytesPerItem == 0)
        return true;
    // Dividing avoids a product that could wrap round. With 10 bytes left and 4 per item, 10 / 4
    // is 2, so two items fit and three do not.
    return count <= remaining / bytesPerItem;
}
