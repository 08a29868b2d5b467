// PNG chunk walk and the hand-over of the embedded document to the document reader.
#include "io/import/PngReader.h"

#include <array>      // the CRC table
#include <istream>    // std::istream
#include <memory>     // the document reader
#include <sstream>    // the in-memory stream of the embedded document
#include <string>     // the file's bytes

#include "io/import/driver/FileImporter.h"     // documentReaderMakers

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

constexpr std::uint32_t chunkType(const char (&name)[5])
{
    return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16)
           | (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + k]);
    return v;
}

}  // namespace

std::uint32_t pngCrc32(std::string_view bytes, std::uint32_t crc)
{
    std::uint32_t c = ~crc;
    for (char byte : bytes)
        c = kCrcTable[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (c >> 8);
    return ~c;
}

std::string withEmbeddedDocument(std::string_view png, std::string_view qvn)
{
    // IEND is the last chunk: length 0, its type, its CRC.
    static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // PNG bounds every chunk length by 2³¹ − 1.
    if (png.size() < kSignature.size() + kEnd.size() || png.substr(png.size() - kEnd.size()) != kEnd
        || qvn.size() > 0x7fffffffu)
        return {};
    const auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFFu);
    };
    std::string out;
    out.reserve(png.size() + qvn.size() + 12);
    out.append(png.substr(0, png.size() - kEnd.size()));
    put32(out, static_cast<std::uint32_t>(qvn.size()));
    const std::size_t typeAt = out.size();
    out.append("bqVn");
    out.append(qvn);
    put32(out, pngCrc32(std::string_view(out).substr(typeAt)));
    out.append(kEnd);
    return out;
}

ImportResult PngReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
    const void*)
{
    clearMessages();
    if (!in.good())
        return appendReaderError(*this, kPngFormatError);
    in.seekg(0, std::ios::beg);
    // The whole file is in memory already (the driver hands readers an in-memory stream), so
    // the walk works on the bytes: a declared length is checked against what is left before
    // anything is read, and nothing is allocated for it.
    const std::string bytes = readWholeStream(in);
    const std::string_view file(bytes);
    if (file.size() < kSignature.size() || file.substr(0, kSignature.size()) != kSignature)
        return appendReaderError(*this, kPngFormatError);

    bool seenHeader = false, seenData = false;
    std::string_view document;
    bool documentFound = false;
    std::size_t at = kSignature.size();
    for (;;) {
        // Length, type, data and CRC must all be there; running out before IEND is a damaged file.
        if (file.size() - at < 8)
            return appendReaderError(*this, kPngFormatError);
        const std::uint64_t length = bigEndian32(file, at);
        const std::uint32_t type = bigEndian32(file, at + 4);
        if (std::uint64_t{file.size() - at - 8} < length + 4)
            return appendReaderError(*this, kPngFormatError);
        const std::string_view typeAndData = file.substr(at + 4, 4 + static_cast<std::size_t>(length));
        const std::uint32_t stored = bigEndian32(file, at + 8 + static_cast<std::size_t>(length));
        if (pngCrc32(typeAndData) != stored)
            return appendReaderError(*this, kPngFormatError);
        at += 12 + static_cast<std::size_t>(length);
        if (type == chunkType("IHDR")) {
            seenHeader = true;
        } else if (type == chunkType("IDAT")) {
            seenData = true;
        } else if (type == chunkType("bqVn")) {
            documentFound = true;  // the last one before IEND is read
            document = typeAndData.substr(4);
        } else if (type == chunkType("IEND")) {
            break;
        }
    }
    if (!seenHeader || !seenData)
        return appendReaderError(*this, kPngFormatError);
    if (!documentFound)
        return appendReaderError(*this, kPngNoDocumentError);

    const FormatReaderMaker makeDocumentReader = documentReaderMakers().binary;
    if (makeDocumentReader == nullptr)
        return appendReaderError(*this, kPngNoDocumentReaderError);
    std::istringstream embedded{std::string(document)};
    const std::unique_ptr<FormatReader> inner = makeDocumentReader();
    ImportResult result = inner->read(embedded, target, path, ReaderOptionMap{});
    // The driver treats the embedded document exactly like a ".qvn" file, whose warnings (a
    // value brought into range) the user reads as well.
    for (std::size_t byte = 0; byte < inner->flags().size(); ++byte)
        assignFlag(byte, inner->flags()[byte] != 0);
    for (const std::string& warning : inner->warnings())
        addWarning(warning);
    if (!result.present())
        return ImportResult::failure();  // the document reader's messages go with it
    return result;
}
