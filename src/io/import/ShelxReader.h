// Reader of SHELX instruction and result files (".ins", ".res"; format 8): one structure of
// asymmetric-unit atoms with the cell, the setting identified from LATT and SYMM, and each
// atom's Wyckoff position.
#pragma once

#include "io/import/FormatReader.h"  // FormatReader

struct ShelxImportOptions
{
    uint8_t importRemarks = 1;       // REM texts go to the structure's note
    uint8_t readQPeaksAfterEnd = 0;  // Q-peak lines after END are still read
    float minQPeakHeight = 0.0f;     // when > 0, lower peaks are skipped
    int32_t maxQPeaks = 0;           // peaks beyond this count are skipped
};

struct ShelxParseState;

class ShelxReader final : public FormatReader
{
public:
    FormatId formatId() const override { return 8; }

protected:
    uint32_t optionKey() const override { return 0x53484C58u; }  // "SHLX"
    const void* defaultOptions() const override;
    ImportResult parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const void* options) override;

private:
    bool parseCell(ShelxParseState& state, std::string_view text);
    bool parseZerr(ShelxParseState& state, std::string_view text);
    bool parseLatt(ShelxParseState& state, std::string_view text);
    bool parseSymm(ShelxParseState& state, std::string_view text);
    // `lineNumber` (from 1) names the line in the warning of an atom left out.
    bool parseAtom(Structure& structure, ShelxParseState& state, std::string_view line,
        const ShelxImportOptions& options, std::size_t lineNumber);
    // Setting, cell and atom placement once the text is read; appends its own messages.
    bool completeStructure(ShelxParseState& state, Structure& structure);

    double lastUeq_ = 0.0;
    int32_t siteCounter_ = 0;
    int32_t qPeakCounter_ = 0;
};
