// Reader of Gaussian cube files (format 10): one structure with the molecule's atoms and one
// surface that carries the grid (origin, point counts, step vectors, values). Lengths in the
// file are bohr and are converted to Å.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class CubeReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatCube; }

protected:
    uint32_t optionKey() const override { return 0x43554245u; }  // "CUBE"
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
