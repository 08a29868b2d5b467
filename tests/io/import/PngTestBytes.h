// Builds PNG files chunk by chunk for the PNG reader's tests: the signature, then chunks with
// their length and CRC. The pixel data are not a real image; the reader never decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/import/PngReader.h"

class PngTestBytes
{
public:
    PngTestBytes() : bytes_("\x89PNG\r\n\x1a\n", 8) {}

    PngTestBytes& chunk(std::string_view type, std::string_view data)
    {
        put32(static_cast<std::uint32_t>(data.size()));
        std::string typeAndData(type);
        typeAndData.append(data);
        bytes_ += typeAndData;
        put32(pngCrc32(typeAndData));
        return *this;
    }
    // IHDR of a 1 × 1 RGB image and one IDAT, as every real file has.
    PngTestBytes& header() { return chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13)); }
    PngTestBytes& pixels() { return chunk("IDAT", std::string("\x78\x9c\x63\xf8\x0f\x00\x01\x01\x01\x00", 10)); }
    PngTestBytes& end() { return chunk("IEND", ""); }

    const std::string& bytes() const { return bytes_; }

private:
    void put32(std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_ += static_cast<char>((v >> shift) & 0xFFu);
    }
    std::string bytes_;
};

// An ordinary image with a document chunk between its pixels and its end.
inline std::string pngWithDocument(std::string_view qvn)
{
    return PngTestBytes().header().pixels().chunk("bqVn", qvn).end().bytes();
}
