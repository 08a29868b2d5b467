// The "metadata" section: the structure's free-form key/value texts.
#pragma once

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class MetadataJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without entries
};

// Without the key every entry is removed; a malformed section leaves the entries untouched.
class MetadataJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};
