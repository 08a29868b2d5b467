// The "scene" section: the structure's name, note, creation time and display style (size
// factors, default looks, visibility switches, image-export choices, background, tab colour).
#pragma once

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class StyleJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // always writes "scene"; true
};

class StyleJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;  // styleFromJson
};
