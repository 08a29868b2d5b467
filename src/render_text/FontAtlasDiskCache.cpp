/*
 * Derives a file path from what determines an atlas and moves the atlas pixels between that path
 * and memory. The font file's stamp feeds the key, the key names the path, and the same path then
 * serves loading and saving. The functions share no state, and a digest object serves one message:
 * its updates, then a single finish. Loading returns four bytes per pixel whereas saving takes
 * three, so the two buffers are not interchangeable.
 */
#include "render_text/FontAtlasDiskCache.h"

#include <cstring>     // std::memcpy
#include <filesystem>  // the status query

#include <QImage>       // PNG decoding and encoding
#include <QImageReader> // the header's size before any pixel is decoded
#include <QBuffer>      // the encoded atlas

#include <fmt/format.h>  // the path

#include "base/AppDirectories.h"  // the cache directory
#include "base/AtomicFile.h"      // writeFileAtomically
#include "render_text/MsdfFont.h"   // kLabelCharset

namespace Tolmerand::Vulkan {

namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n has to stay between 1 and 31, because a shift by 32 is undefined; the calls here pass 2 to 25.
inline std::uint32_t rotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Shifting fixes the byte order, so the hashed bytes do not depend on the host; bytes may be at
// most 8. The value 48 with 4 bytes gives 30 00 00 00 in hexadecimal.
void appendLittleEndian(Sha256& hash, std::uint64_t value, int bytes)
{
    std::uint8_t out[8];
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    hash.update(out, static_cast<std::size_t>(bytes));
}

} // namespace

Sha256::Sha256()
    : state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, block{}
{
}

void Sha256::transform()
{
    std::uint32_t w[64];
    // The message words are big-endian. The top byte is widened before its shift because 0x80 or
    // more shifted by 24 would not fit a signed int.
    for (int i = 0; i < 16; ++i)
        w[i] = (static_cast<std::uint32_t>(block[4 * i]) << 24) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 16)
            | (static_cast<std::uint32_t>(block[4 * i + 2]) << 8) | block[4 * i + 3];
    // Expands 16 words to 64; a new word needs the ones 2, 7, 15 and 16 places back. The additions
    // here and below rely on unsigned wrap-around modulo 2^32.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
        const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The registers move from h down to a so that each assignment still reads the old value of
        // its neighbour; e has to take d + t1 before d is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
    state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}

void Sha256::update(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        block[blockLength++] = bytes[i];
        // A full block is compressed at once, so blockLength is below 64 on return and finish has
        // room for its 0x80 byte.
        if (blockLength == 64) {
            transform();
            bitCount += 512;
            blockLength = 0;
        }
    }
}

std::array<std::uint8_t, 32> Sha256::finish()
{
    // Taken before the padding, since the length field counts message bits only. For a message of
    // 70 bytes this is 512 + 8 × 6 = 560.
    const std::uint64_t totalBits = bitCount + 8ull * blockLength;
    block[blockLength++] = 0x80;
    // The last 8 bytes of the final block hold the length. With 55 message bytes pending, the 0x80
    // byte brings blockLength to 56 and the length still fits; with 56 pending it becomes 57, so
    // this block is zero-filled and compressed, and a further one carries the length.
    if (blockLength > 56) {
        while (blockLength < 64)
            block[blockLength++] = 0;
        transform();
        blockLength = 0;
    }
    while (blockLength < 56)
        block[blockLength++] = 0;
    for (int i = 0; i < 8; ++i)
        block[56 + i] = static_cast<std::uint8_t>(totalBits >> (56 - 8 * i));
    transform();
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
    return digest;
}

std::string toHex(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    text.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i)
        text += fmt::format("{:02x}", bytes[i]);
    return text;
}

FontFileStamp fontFileStamp(const std::string& path)
{
    // The fields are filled only after both queries succeed, so a failed query returns zeros with
    // known false, not half a stamp.
    FontFileStamp stamp;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return stamp;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
    if (error)
        return stamp;
    stamp.size = static_cast<std::uint64_t>(size);
    stamp.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
    stamp.known = true;
    return stamp;
}

std::string fontAtlasCacheKey(const std::string& fontFileName, std::int32_t width, std::int32_t height,
                              const FontFileStamp& stamp)
{
    // The order and width of these appends define the key; a change to either makes existing cache
    // files unreachable.
    Sha256 hash;
    hash.update(fontFileName.data(), fontFileName.size());
    const double fontScale = 1.0;
    // Copies the bit pattern, not the numeric value: 1.0 is 0x3FF0000000000000 and goes in as six
    // zero bytes, then F0 and 3F.
    std::uint64_t scaleBits = 0;
    std::memcpy(&scaleBits, &fontScale, 8);
    appendLittleEndian(hash, scaleBits, 8);
    appendLittleEndian(hash, static_cast<std::uint32_t>(width), 4);
    appendLittleEndian(hash, static_cast<std::uint32_t>(height), 4);
    for (const CodepointPair& range : kLabelCharset) {
        appendLittleEndian(hash, range.first, 4);
        appendLittleEndian(hash, range.last, 4);
    }
    if (stamp.known) {
        appendLittleEndian(hash, stamp.size, 8);
        appendLittleEndian(hash, static_cast<std::uint64_t>(stamp.modified), 8);
    }
    const std::array<std::uint8_t, 32> digest = hash.finish();
    return toHex(digest.data(), digest.size());
}

std::string fontAtlasCachePath(const std::string& key)
{
    const std::string directory = appDirectories().userDirectory(DirectoryKind::Cache);
    if (directory.empty())
        return {};
    // No separator is inserted between directory and file name, so the directory string has to end
    // with one.
    return fmt::format("{:s}Font_{:s}.png", directory, key);
}

std::vector<std::uint8_t> loadCachedFontAtlas(const std::string& path, std::int32_t width, std::int32_t height)
{
    std::error_code ec;
    if (path.empty() || width <= 0 || height <= 0 || !std::filesystem::is_regular_file(path, ec) || ec)
        return {};
    QImageReader reader(QString::fromStdString(path), "PNG");
    reader.setDecideFormatFromContent(true);
    // The header decides before any pixel is decoded: a file of another size costs nothing.
    if (!reader.canRead() || reader.size() != QSize(width, height))
        return {};
    QImage image;
    if (!reader.read(&image) || image.width() != width || image.height() != height)
        return {};
    // Converted here, not by QImage::convertToFormat: that splits a large image over Qt's global
    // pool and waits for it, and this runs on the GUI thread while the renderer is made, where
    // nothing may wait for a pool it does not own. The reader gives RGB32 or ARGB32 for the
    // 8-bit PNGs written here; any other format goes pixel by pixel.
    const bool packed = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = pixels.data() + row * static_cast<std::size_t>(y);
        const QRgb* line = packed ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x, out += 4) {
            // QRgb packs the channels into one 32-bit number, so they are taken out by value;
            // copying the row's raw bytes would give the order B, G, R, A on a little-endian host.
            const QRgb pixel = line != nullptr ? line[x] : image.pixel(x, y);
            out[0] = static_cast<std::uint8_t>(qRed(pixel));
            out[1] = static_cast<std::uint8_t>(qGreen(pixel));
            out[2] = static_cast<std::uint8_t>(qBlue(pixel));
            out[3] = static_cast<std::uint8_t>(qAlpha(pixel));   // 255 in RGB32
        }
    }
    return pixels;
}

bool saveCachedFontAtlas(const std::string& path, const std::uint8_t* rgb, std::int32_t width, std::int32_t height)
{
    if (path.empty() || rgb == nullptr || width <= 0 || height <= 0)
        return false;
    // The image wraps the caller's buffer without copying it, so rgb must stay valid until save
    // returns. The stride is given because QImage otherwise expects rows aligned to 4 bytes: at
    // width 5 a row here has 15 bytes, not 16.
    const QImage image(rgb, width, height, static_cast<qsizetype>(width) * 3, QImage::Format_RGB888);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    const FileWriteResult written =
        writeFileAtomically(path, std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
    if (!written)
        logWriteFailure(written);   // a cache: the log is enough
    return written.ok;
}

} // namespace Tolmerand::Vulkan
