// The font atlas disk cache: the digest, the key's bytes, and PNG files that round-trip or
// are refused when they are not an atlas of the expected size.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render_text/FontAtlasDiskCache.h"

namespace fs = std::filesystem;

namespace Vk = Tolmerand::Vulkan;

namespace {

// Feeds the text in two pieces, the first `split` bytes and then the rest, so a test can cut a
// message anywhere. The default of 0 makes the first update empty, which must leave the digest
// unchanged. `split` may not exceed the text's size, because the unsigned subtraction would wrap.
std::string digestOf(const std::string& text, std::size_t split = 0)
{
    Vk::Sha256 hash;
    hash.update(text.data(), split);
    hash.update(text.data() + split, text.size() - split);
    const auto digest = hash.finish();
    return Vk::toHex(digest.data(), digest.size());
}

// Replaces whatever the file held. The stream closes on return, so a reader that opens the path
// afterwards sees all the bytes.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readBytes(const std::string& path)
{
    // Binary mode and stream buffer iterators keep every byte, zeros and white space included,
    // which formatted reading would skip.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Sha256, StandardVectorsInAnyChunking)
{
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the padding needs a second block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    // Each message is hashed whole and again cut at a third of its length. For 1000 bytes the cut
    // is at 333, which is five 64-byte blocks plus 13 bytes, so the second update has to continue
    // a partly filled block.
    for (const auto& c : cases) {
        EXPECT_EQ(digestOf(c.text), c.digest) << c.text.size();
        EXPECT_EQ(digestOf(c.text, c.text.size() / 3), c.digest) << c.text.size();
    }
}

TEST(FontAtlasCacheKey, DigestOfNameScaleSizeAndCharset)
{
    // The documented key bytes: name, 1.0 as binary64, width, height, the six charset ranges.
    std::string message = "Roboto-Bold.ttf";
    // All numbers are little-endian: 8 bytes for 1.0, then 512 and 256 as 32-bit values, then the
    // first and last code point of each range, beginning with 0x20 to 0x7E. That makes 8 + 8 + 6 *
    // 8 = 64 bytes after the 15 of the name.
    const unsigned char tail[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                  0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00, 0xA0, 0x00, 0x00, 0x00,
                                  0xFF, 0x00, 0x00, 0x00, 0x70, 0x03, 0x00, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x20,
                                  0x00, 0x00, 0x6F, 0x20, 0x00, 0x00, 0x90, 0x21, 0x00, 0x00, 0xFF, 0x21, 0x00, 0x00,
                                  0x00, 0x22, 0x00, 0x00, 0xFF, 0x22, 0x00, 0x00};
    // The length is passed explicitly because the tail begins with zero bytes, where appending a C
    // string would stop.
    message.append(reinterpret_cast<const char*>(tail), sizeof tail);
    const Vk::FontFileStamp unknown;
    const std::string key = Vk::fontAtlasCacheKey("Roboto-Bold.ttf", 512, 256, unknown);
    // Holds only if an unknown stamp adds no bytes at all to the message.
    EXPECT_EQ(key, digestOf(message));
    // The literal pins the key independently of digestOf, which shares the hash class with the
    // code under test. A change here means that atlases cached under the old keys are no longer
    // found.
    EXPECT_EQ(key, "fd4943399a57cb7c0e241c6124e452772ae5f672925990ebb677fc48b22472df");
    // Only the height differs from the first key; the check against 256 by 256 below changes only
    // the width.
    EXPECT_EQ(Vk::fontAtlasCacheKey("Roboto-Bold.ttf", 512, 512, unknown),
              "77daa111fa946c1e34191ab25b2c949072d4a31f62d0bf36a98001427c766c4a");
    // A SHA-256 digest has 32 bytes, written as two hex digits each.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_NE(Vk::fontAtlasCacheKey("Roboto-Bold.ttf", 256, 256, unknown), key);

    // A known stamp follows as two little-endian 64-bit numbers: size, then modification time.
    const Vk::FontFileStamp stamp{0x0102030405060708ull, -2, true};
    std::string stamped = message;
    const unsigned char stampBytes[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    stamped.append(reinterpret_cast<const char*>(stampBytes), sizeof stampBytes);
    EXPECT_EQ(Vk::fontAtlasCacheKey("Roboto-Bold.ttf", 512, 256, stamp), digestOf(stamped));
}

// Two fonts of one file name, or a font replaced in place, get keys of their own.
TEST(FontAtlasCacheKey, FileSizeAndModificationTimeTellFilesApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string first = dir.filePath("a/Font.ttf").toStdString();
    const std::string second = dir.filePath("b/Font.ttf").toStdString();
    fs::create_directories(fs::path(first).parent_path());
    fs::create_directories(fs::path(second).parent_path());
    std::FILE* f = std::fopen(first.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // fputs writes neither a newline nor the terminating zero, so the file is exactly the 10 bytes
    // checked below.
    std::fputs("first font", f);
    std::fclose(f);
    fs::copy_file(first, second);
    // The copy is a new file with a modification time of its own. Without this line the two stamps
    // could differ and the keys would not match.
    fs::last_write_time(second, fs::last_write_time(first));
    const Vk::FontFileStamp a = Vk::fontFileStamp(first);
    // Checked first because two unknown stamps would also give equal keys, and the comparison of
    // the copies would then prove nothing.
    ASSERT_TRUE(a.known);
    EXPECT_EQ(a.size, 10u);
    // An identical copy elsewhere keeps the key: moving the fonts keeps the cache.
    EXPECT_EQ(Vk::fontAtlasCacheKey("Font.ttf", 64, 64, a), Vk::fontAtlasCacheKey("Font.ttf", 64, 64, Vk::fontFileStamp(second)));
    // Appending six bytes takes the copy from 10 to 16. The write also moves the modification
    // time, so it is set back below and the size alone has to change the key.
    f = std::fopen(second.c_str(), "ab");
    std::fputs(" grown", f);
    std::fclose(f);
    fs::last_write_time(second, fs::last_write_time(first));
    EXPECT_NE(Vk::fontAtlasCacheKey("Font.ttf", 64, 64, a), Vk::fontAtlasCacheKey("Font.ttf", 64, 64, Vk::fontFileStamp(second)));
    // The opposite case: same size, with the time moved by a single unit.
    Vk::FontFileStamp touched = a;
    touched.modified += 1;
    EXPECT_NE(Vk::fontAtlasCacheKey("Font.ttf", 64, 64, a), Vk::fontAtlasCacheKey("Font.ttf", 64, 64, touched));
    EXPECT_FALSE(Vk::fontFileStamp(dir.filePath("missing.ttf").toStdString()).known);
}

TEST(FontAtlasFile, RoundTripAndRefusedFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("Font_test.png").toStdString();
    // A row of 5 RGB pixels takes 15 bytes, which is not a multiple of four, while QImage pads its
    // scan lines to four. Padding copied by mistake would shift the later rows, and unequal sides
    // expose a swap of width and height.
    const int w = 5, h = 3;
    std::vector<std::uint8_t> rgb(w * h * 3);
    // The factor 7 is odd, so the 45 values stay distinct even after wrapping at 256, and any
    // misplaced byte shows up.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ASSERT_TRUE(Vk::saveCachedFontAtlas(path, rgb.data(), w, h));
    const std::vector<std::uint8_t> rgba = Vk::loadCachedFontAtlas(path, w, h);
    // A refused file comes back as an empty vector, so the size must be asserted before the loop
    // indexes into it.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4));
    for (int p = 0; p < w * h; ++p) { // row 0 first, no flipping, alpha added
        EXPECT_EQ(rgba[4 * p], rgb[3 * p]) << p;
        EXPECT_EQ(rgba[4 * p + 1], rgb[3 * p + 1]) << p;
        EXPECT_EQ(rgba[4 * p + 2], rgb[3 * p + 2]) << p;
        EXPECT_EQ(rgba[4 * p + 3], 255) << p;
    }
    // PNGs of other layouts (written by hand into the cache) arrive as the same tight RGBA rows.
    const struct {
        const char* name;
        QImage::Format format;
    } layouts[] = {{"alpha", QImage::Format_ARGB32}, {"grey", QImage::Format_Grayscale8},
                   {"palette", QImage::Format_Indexed8}};
    for (const auto& layout : layouts) {
        QImage image(w, h, layout.format);
        // An indexed image stores positions in this table, so setPixel below takes 0 or 1 for it
        // instead of a colour.
        if (layout.format == QImage::Format_Indexed8)
            image.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The indexed image becomes a checkerboard of its two colours. The others get a
                // colour that varies with x and y and, where the format keeps it, an alpha of 40,
                // 90 or 140 by row, so alpha forced to 255 would fail.
                if (layout.format == QImage::Format_Indexed8)
                    image.setPixel(x, y, static_cast<uint>((x + y) % 2));
                else
                    image.setPixel(x, y, qRgba(x * 40, y * 80, 7 * x + y, 40 + 50 * y));
            }
        const std::string other = QDir(dir.path()).filePath(QStringLiteral("Font_%1.png").arg(layout.name)).toStdString();
        ASSERT_TRUE(image.save(QString::fromStdString(other), "PNG")) << layout.name;
        // The reference is read back from the saved file, not taken from the image in memory, so
        // any change made by writing the PNG is in both sides of the comparison. RGBA8888 gives
        // the bytes in the order R, G, B, A.
        const QImage expected = QImage(QString::fromStdString(other)).convertToFormat(QImage::Format_RGBA8888);
        const std::vector<std::uint8_t> loaded = Vk::loadCachedFontAtlas(other, w, h);
        ASSERT_EQ(loaded.size(), static_cast<std::size_t>(w * h * 4)) << layout.name;
        // Compared row by row because the loaded rows are tight, 4 * 5 = 20 bytes each, while
        // QImage hands out its rows through constScanLine.
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(loaded.data() + 4 * w * y, expected.constScanLine(y), 4 * w), 0)
                << layout.name << ", row " << y;
    }
    // Another size counts as absent, as does a missing file.
    EXPECT_TRUE(Vk::loadCachedFontAtlas(path, w - 1, h).empty());
    EXPECT_TRUE(Vk::loadCachedFontAtlas(path, w, h + 1).empty());
    EXPECT_TRUE(Vk::loadCachedFontAtlas(path + ".missing", w, h).empty());
    EXPECT_TRUE(Vk::loadCachedFontAtlas(dir.path().toStdString(), w, h).empty()); // a directory
    // A truncated PNG and a file that is no PNG at all.
    const std::string valid = readBytes(path);
    const std::string truncated = QDir(dir.path()).filePath("Font_cut.png").toStdString();
    // The first half still starts with a valid PNG signature, so the refusal has to come from
    // reading further into the file.
    writeBytes(truncated, valid.substr(0, valid.size() / 2));
    EXPECT_TRUE(Vk::loadCachedFontAtlas(truncated, w, h).empty());
    const std::string garbage = QDir(dir.path()).filePath("Font_bad.png").toStdString();
    writeBytes(garbage, std::string(4096, '\x5A'));
    EXPECT_TRUE(Vk::loadCachedFontAtlas(garbage, w, h).empty());
    // A file that cannot be written leaves nothing behind and reports false.
    const std::string nowhere = QDir(dir.path()).filePath("no/such/dir/Font_x.png").toStdString();
    // The parent directories do not exist, and saving is expected to fail instead of creating
    // them.
    EXPECT_FALSE(Vk::saveCachedFontAtlas(nowhere, rgb.data(), w, h));
    // Null pixels are refused even though the path itself is writable and the size is valid.
    EXPECT_FALSE(Vk::saveCachedFontAtlas(path, nullptr, w, h));
}
