// Reader of COSMOS ".coo" text files (format 6): a "$COO001" to "$COO003" header, NAME, CELL,
// SPGROUP and SPC_CHOICE lines and ATOMS blocks whose atom lines may list bond partners. One
// structure of scene atoms per file; the listed bonds are created, and bond determination still
// runs after the import.
#pragma once

#include <cstdint>                   // the atom counter

#include "io/import/FormatReader.h"  // FormatReader

class CosmosReader final : public FormatReader
{
public:
    FormatId formatId() const override { return kFormatCosmos; }

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;

private:
    std::int32_t atomCounter_ = 0;  // the site id of the last atom made; restarts with every parse
};
