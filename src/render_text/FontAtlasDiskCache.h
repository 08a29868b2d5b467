// The disk cache of font atlas pixels: PNG files in the user's cache directory named after a
// SHA-256 digest of what fixes the packed layout (the font file's name, size and modification
// time, the font scale, the atlas size and the label character set). Only pixels are cached; glyph geometry is rebuilt
// from the font file on every load. Cache files are untrusted: a file that is not a PNG of the
// expected size counts as absent.
#pragma once

#include <array>    // the digest
#include <cstdint>  // fixed-width fields
#include <string>   // keys and paths
#include <vector>   // pixel bytes

namespace Tolmerand::Vulkan {

// SHA-256 (FIPS 180-4), bytes appended one block at a time.
class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t length);
    std::array<std::uint8_t, 32> finish(); // the digest; the object is spent afterwards

private:
    void transform(); // compresses the full block

    std::uint32_t state[8];
    std::uint8_t block[64];
    std::uint32_t blockLength = 0;
    std::uint64_t bitCount = 0; // message bits in completed blocks
};

// Lower-case hexadecimal text of bytes, two digits each.
std::string toHex(const std::uint8_t* bytes, std::size_t length);

// What tells two font files of one name apart, or a file from its earlier version: its size
// and modification time. Not known when the file cannot be queried.
struct FontFileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // file clock ticks since its epoch
    bool known = false;
};
FontFileStamp fontFileStamp(const std::string& path);

// The 64-character key of an atlas: SHA-256 of the font file's name, the font scale 1.0 as a
// little-endian binary64, the width and height as little-endian signed 32-bit numbers, the
// 48 bytes of the label character set and, when known, the file's size and modification time as
// little-endian 64-bit numbers. The stamp keeps a font replaced in place, or another font file
// of the same name, from reading a stale atlas; moving the files keeps the key.
std::string fontAtlasCacheKey(const std::string& fontFileName, std::int32_t width, std::int32_t height,
                              const FontFileStamp& stamp);

// "{cache directory}Font_{key}.png", or empty when the application has no cache directory.
std::string fontAtlasCachePath(const std::string& key);

// The atlas of the file as tightly packed RGBA rows (alpha 255 when the file has none), or
// empty when the file is missing, not a PNG or not exactly width × height.
std::vector<std::uint8_t> loadCachedFontAtlas(const std::string& path, std::int32_t width, std::int32_t height);

// Writes the three-channel bitmap (rows of width × 3 bytes, row 0 first) as an RGB PNG. The file
// is written beside the target under a temporary name and renamed over it, so that a reader
// never sees half a file. False when any step failed (the target is then left as it was).
bool saveCachedFontAtlas(const std::string& path, const std::uint8_t* rgb, std::int32_t width, std::int32_t height);

} // namespace Tolmerand::Vulkan
