// Reader of PowderCell ".cel" files (format 9): a CELL line, asymmetric-unit atom lines and an
// RGNR line with the space-group number; lines after RGNR form the structure's name.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class PowderCellReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatPowderCell; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;

private:
    int32_t siteCounter_ = 0;
};
