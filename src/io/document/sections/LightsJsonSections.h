// The "lights" section: the structure's light sources.
#pragma once

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class LightsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without lights
};

// Only adds lights; a malformed element creates nothing.
class LightsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};
