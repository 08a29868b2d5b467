// What the grid-file readers share: the structure that holds the grid surface and the check of
// a header's point count against the model and the file before the grid is allocated.
#pragma once

#include <array>        // grid geometry
#include <cstdint>      // counts
#include <string>       // messages
#include <string_view>  // where

#include "io/import/FormatReader.h"  // ImportResult, StructurePtr
#include "io/import/volumetric/GridSurface.h"   // GridSurfaceData

// The point count nx * ny * nz when it fits the 32-bit grid model and `remainingBytes` can hold
// that many values of `bytesPerValue` bytes; 0 otherwise.
uint64_t checkedGridPointCount(const std::array<uint32_t, 3>& counts, uint64_t remainingBytes, uint64_t bytesPerValue);

// A new structure (no default view or lights) holding the grid as its one surface, as a result;
// sets the reader's flag 19 (volumetric data).
ImportResult gridResult(FormatReader& reader, StructureList& target, GridSurfaceData& data);

// A header count: decimal digits only that strtoul reads to the end without overflow.
bool parseUnsigned(std::string_view text, uint32_t& value);

// The refusal of a grid whose corner (the origin plus whole runs of steps along any of its axes,
// in Å) lies beyond the bound of a Cartesian coordinate: "WHERE: the grid corner component "TEXT"
// is out of range (RULE)."; empty when all eight corners are within it. The origin and each step
// may fit while a thousand steps of 1e4 Å do not.
std::string gridCornerMessage(std::string_view where, const std::array<double, 3>& origin,
                              const std::array<double, 3>& points, const std::array<std::array<double, 3>, 3>& steps);

template <class Count>
std::string gridCornerMessage(std::string_view where, const std::array<double, 3>& origin,
                              const std::array<Count, 3>& counts, const std::array<std::array<double, 3>, 3>& steps)
{
    return gridCornerMessage(where, origin,
                             {static_cast<double>(counts[0]), static_cast<double>(counts[1]),
                              static_cast<double>(counts[2])},
                             steps);
}
