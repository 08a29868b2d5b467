// Reader of the two Diamond formats: Diamond 2 structure files (format 14, ".dsf" and ".edf",
// signature "DSF2") and Diamond 3 documents (format 15, ".diamdoc"), which may hold several
// structures with several scenes each; every scene becomes a structure of its own.
#pragma once

#include <array>                     // RGBA colours
#include <cstdint>                   // kinds, colours
#include <span>                      // record bytes
#include <string>                    // UTF-8 texts
#include <string_view>               // Windows-1252 texts

#include "io/import/FormatReader.h"  // FormatReader, ImportResult

// The reader's kind byte.
enum class DiamondFileKind : std::uint8_t {
    Dsf2 = 2,       // Diamond 2 structure file
    Document = 3,   // Diamond 3 document
};

class DiamondReader final : public FormatReader
{
public:
    explicit DiamondReader(DiamondFileKind kind) : kind_(kind) {}

    FormatId formatId() const override
    {
        return kind_ == DiamondFileKind::Document ? kFormatDiamondDocument : kFormatDiamond2;
    }

    DiamondFileKind kind() const { return kind_; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;

private:
    DiamondFileKind kind_;
};

// The records of a Diamond document (the bytes after its 28-byte header): its structure-data
// blocks and their scenes, one structure per scene and one per data block no scene showed. The
// position of the document's active scene among the results goes to target.activeIndex. Errors go
// to the reader's list.
ImportResult parseDiamondDocument(DiamondReader& reader, StructureList& target, std::span<const std::uint8_t> bytes);

// Windows-1252 text as UTF-8; the five bytes the code page leaves unassigned become the control
// characters of the same number.
std::string windows1252ToUtf8(std::string_view text);

// A Diamond colour (red in the lowest byte, then green and blue) as RGBA 0 … 1 with the given
// alpha; 0xFFFFFFFF is the default colour: black when `dark` is set, else white.
std::array<float, 4> diamondColorToRgba(std::uint32_t color, bool dark, float alpha);
