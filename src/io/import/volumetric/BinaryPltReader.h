// Reader of binary PLT grid files (format 11): a 44-byte little-endian header, then
// single-precision values with x fastest.
// The result is one structure without atoms holding one surface that carries the grid.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class BinaryPltReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatBinaryPlt; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
