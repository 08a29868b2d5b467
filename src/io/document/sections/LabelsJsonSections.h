// The "labels" section: texts fixed on the view (type 0) or placed in the structure (types 1
// and 2; 3 is read and written back as it is).
#pragma once

#include <array>                      // the paste offsets

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class LabelsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without labels
};

class SelectedLabelsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Only adds labels; an element without "xyz" or a string "text" creates nothing and fails.
class LabelsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};

// Moves in-structure labels (types 1, 2) by the Cartesian offset (Å) and on-screen labels by the
// screen offset (fractions of the view); type 3 stays.
class PastedLabelsJsonReader : public JsonSectionReader
{
public:
    PastedLabelsJsonReader(const nlohmann::json* source, const std::array<double, 3>& shift,
        const std::array<float, 2>& screenOffset)
        : JsonSectionReader(source), shift(shift), screenOffset(screenOffset)
    {
    }
    bool execute(Structure& structure) override;
    std::array<double, 3> shift;
    std::array<float, 2> screenOffset;
};
