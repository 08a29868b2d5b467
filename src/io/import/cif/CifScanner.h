// The line-oriented CIF scanner: data blocks, tag lines with their values, loops and comments.
// It knows the syntax only; what tags and loops mean is the handler's (the CIF reader).
#pragma once

#include <string>       // messages, metadata values
#include <string_view>  // the file text

#include "io/import/cif/CifSyntax.h"  // CifDataBlock, CifLoop

// The loops the scanner recognises by their tag lines.
enum class CifLoopKind : uint8_t {
    SymmetryOperations,
    AtomSites,
    AtomTypes,
    AnisotropicU,
    AnisotropicB,
};

// Receives what the scanner finds, in file order. Block numbers count the blocks opened so far
// (the current block is the last one).
class CifScanHandler
{
public:
    virtual ~CifScanHandler() = default;

    virtual bool openBlock() = 0;                                 // a new block; false stops
    virtual void nameBlock(std::string_view name) = 0;            // the data_ line named it
    virtual std::string currentBlockName() const = 0;             // name for messages
    virtual bool buildBlock(CifDataBlock& block) = 0;             // finish a block with atoms
    virtual void dropCurrentBlock() = 0;                          // destroy the current block
    virtual void dropAllBlocks() = 0;                             // destroy every block
    virtual void dropNonPeriodicBlocks() = 0;                     // end of input, step 3
    virtual bool hasBlocks() const = 0;                           // any block left
    virtual void storeMetadata(std::string_view key, std::string_view value) = 0;
    // Cell and space-group tags; false stops the parse.
    virtual bool applyBlockTag(std::string_view line, std::string_view upper, CifDataBlock& block) = 0;
    // A recognised loop; false stops the parse.
    virtual bool readLoop(CifLoopKind kind, CifDataBlock& block, const CifLoop& loop) = 0;
    virtual void addError(std::string message) = 0;
    virtual void addWarning(std::string message) = 0;
};

// Scans the whole text. Answers true when the result holds structures (the handler's blocks),
// false when the parse failed (the handler has been told to drop what failed).
bool scanCif(std::string_view text, CifScanHandler& handler);
