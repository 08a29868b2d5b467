// The reader of PNG images that carry a whole document: the ".qvn" bytes in a private ancillary
// chunk of type "bqVn". The chunk list is walked with every CRC checked; the pixels are never
// decoded. The embedded document is read exactly as a ".qvn" file.
#pragma once

#include <cstdint>                    // CRC values
#include <string>                     // an image with its document
#include <string_view>                // byte spans

#include "io/import/FormatReader.h"   // FormatReader, ImportResult

class PngReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatPng; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};

// CRC-32 of PNG (reflected polynomial 0xEDB88320, all-ones start, complemented result), continued
// from `crc` (0 for a new sum).
std::uint32_t pngCrc32(std::string_view bytes, std::uint32_t crc = 0);

// The image `png` with a "bqVn" chunk of the document bytes `qvn` put in front of its final
// "IEND" chunk, so that the PNG reader opens it as that document. Empty when `png` does not end
// with an "IEND" chunk or the document is too large for a chunk (2³¹ − 1 bytes).
std::string withEmbeddedDocument(std::string_view png, std::string_view qvn);

inline constexpr const char* kPngFormatError = "This file does not appear to be a PNG image file.";
inline constexpr const char* kPngNoDocumentError =
    "This PNG image file does not contain any embedded structural data.";
// Only when the document layer has not registered its readers (a program set-up fault).
inline constexpr const char* kPngNoDocumentReaderError = "No reader of embedded documents is registered.";
