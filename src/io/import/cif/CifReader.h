// Reader of Crystallographic Information Files (format 7): one structure per data block that
// holds an atom-site loop and yields a valid periodic cell; every tag value also goes to the
// structure's metadata. Files of the macromolecular dictionary are refused.
#pragma once

#include <array>          // anisotropic tensors
#include <cstdint>        // site counter, oxidation numbers
#include <string>         // map keys
#include <unordered_map>  // the per-block look-up maps

#include "io/import/FormatReader.h"  // FormatReader

class CifReader final : public FormatReader
{
public:
    FormatId formatId() const override { return 7; }

    // Filled by the loops of a block and emptied whenever a block is built; see the .cpp.
    std::unordered_map<std::string, int8_t> oxidationByType;
    std::unordered_map<std::string, std::string> typeByLabel;
    std::unordered_map<std::string, std::array<double, 12>> anisoByLabel;
    uint32_t siteCounter = 0;

protected:
    uint32_t optionKey() const override { return 0x43494600u; }  // "CIF"
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;
};
