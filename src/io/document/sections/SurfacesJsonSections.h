// The "surfaces" section: volumetric grids (point counts, step vectors, origin, every value) with
// the way each is drawn. A grid's value list always holds exactly nx·ny·nz values.
#pragma once

#include <array>                      // the paste shift

#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class SurfacesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without surfaces
};

class SelectedSurfacesJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Only adds surfaces; every key of an element is checked before its surface is made.
class SurfacesJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};

// As SurfacesJsonReader, with the paste shift (Å) added to the origin ("shift" stays as read).
class PastedSurfacesJsonReader : public JsonSectionReader
{
public:
    PastedSurfacesJsonReader(const nlohmann::json* source, const std::array<double, 3>& shift)
        : JsonSectionReader(source), shift(shift)
    {
    }
    bool execute(Structure& structure) override;
    std::array<double, 3> shift;
};
