// Reader of VASP structure and grid files (POSCAR, CONTCAR, CHG, CHGCAR, ELFCAR, LOCPOT, PARCHG,
// AECCAR0/1/2; format 16): a P1 cell in the standard orientation, one displayed atom per
// position line and, when a grid follows, one surface with the first grid block. A file that
// names no species (VASP 4) takes them from its comment line when that lists one element symbol
// per count, else keeps its species groups apart as unknown elements.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

class VaspReader final : public FormatReader
{
public:
    FormatId formatId() const override { return 16; }

    int32_t siteCounter = 0;  // site number of the last atom read; reset by every parse

protected:
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
