// Reader of ORCA 3D grid files (format 13): title, counts, origin, steps, then one value per line in
// storage order.
// The result is one structure without atoms holding one surface that carries the grid.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class Orca3dReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatOrca3d; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
