// What the grid-file readers share: the structure that holds the grid surface and the check of
// a header's point count against the model and the file before the grid is allocated.
#pragma once

#include <cstdint>  // counts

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
