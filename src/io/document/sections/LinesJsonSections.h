// The "lines" section: free line segments between two points in space, solid or dashed.
#pragma once

#include <array>                      // the paste offset

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class LinesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without lines
};

class SelectedLinesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Only adds lines; a malformed element creates nothing.
class LinesJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};

// Moves both end points by the paste offset (Å).
class PastedLinesJsonReader : public JsonSectionReader
{
public:
    PastedLinesJsonReader(const nlohmann::json* source, const std::array<double, 3>& shift)
        : JsonSectionReader(source), shift(shift)
    {
    }
    bool execute(Structure& structure) override;
    std::array<double, 3> shift;
};
