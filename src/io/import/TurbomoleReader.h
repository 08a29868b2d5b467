// Reader of Turbomole "coord" files (format 5): the atoms of the "$coord" data group, Cartesian
// in bohr, as one structure of displayed atoms in Å.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class TurbomoleReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatTurbomole; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
