// Reader of PLT text grid files (format 12): rank and type, counts, ranges, then values with x
// fastest.
// The result is one structure without atoms holding one surface that carries the grid.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class PltReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatPlt; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
