// Reader of XYZ files (format 4): one structure of displayed atoms per frame, Cartesian
// positions in Å; an atom line of eight fields also carries a gradient vector.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class XyzReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatXyz; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
