// The "axes" section: the structure's reference axes, the coordinate-system glyphs fixed to a
// place on the view. "xyz" holds two numbers here, the place on the screen.
#pragma once

#include <array>                      // the screen offset

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class AxesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without axes
};

class SelectedAxesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Only adds reference axes; only a section that is no array or an element that is no object fails.
class AxesJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};

// As AxesJsonReader, with the screen offset (fractions of the view) added to "xyz".
class PastedAxesJsonReader : public JsonSectionReader
{
public:
    PastedAxesJsonReader(const nlohmann::json* source, const std::array<float, 2>& screenOffset)
        : JsonSectionReader(source), screenOffset(screenOffset)
    {
    }
    bool execute(Structure& structure) override;
    std::array<float, 2> screenOffset;
};
