// The "unitCell" section (lattice parameters with uncertainties and the space-group code) and
// the write-only "symOps" list of operation texts.
#pragma once

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class UnitCellJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // writes only for a valid periodic cell; true
};

class SymOpsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // whether the cell is valid
};

// Replaces the cell only when the new one passes the checks, so a refused section never leaves
// an invalid cell behind (Paste Structure runs it on a live structure).
class UnitCellJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
    // After a false answer: the part of the cell that is damaged, for the user ("cell lengths",
    // "cell angles", "space group", or "unit cell" when the section is no cell at all).
    const char* damagedPart = "unit cell";
    bool sectionFound = false;   // the document has a "unitCell"
};

// The part of the structure's cell that keeps it from being a periodic cell ("space group",
// "cell lengths", "cell angles"), or nullptr for a usable one: what a document whose atoms need the
// cell names as damaged.
const char* unusableCellPart(const Structure& structure);
