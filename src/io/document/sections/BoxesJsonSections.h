// The "boxes" section: parallelepipeds given by an origin, three edge lengths and the
// coordinate system they are measured in (0 lattice, 1 Cartesian, 2 kept as read).
#pragma once

#include <array>                      // the paste offsets

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class BoxesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without boxes
};

class SelectedBoxesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Only adds boxes; a malformed element creates nothing.
class BoxesJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};

// Moves lattice boxes by the fractional offset, Cartesian boxes by the Cartesian one (Å), and
// leaves boxes of system 2 where they were.
class PastedBoxesJsonReader : public JsonSectionReader
{
public:
    PastedBoxesJsonReader(const nlohmann::json* source, const std::array<double, 3>& shift,
        const std::array<double, 3>& fractionalShift)
        : JsonSectionReader(source), shift(shift), fractionalShift(fractionalShift)
    {
    }
    bool execute(Structure& structure) override;
    std::array<double, 3> shift;
    std::array<double, 3> fractionalShift;
};
