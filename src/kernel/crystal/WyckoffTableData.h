// Internal: the generated Wyckoff rows behind WyckoffTable.h; the rows live in
// WyckoffTableData.cpp, written by tools/crystal/generate_crystal_tables.
#pragma once

#include <cstdint>  // ranges
#include <span>     // tables

#include "kernel/crystal/WyckoffTable.h"  // WyckoffPositionEntry

namespace WyckoffTableData {

// The entries of one setting: entries[first, first + count).
struct SettingRange {
    SpaceGroupCode code;
    std::uint32_t first;
    std::uint32_t count;
};

extern const std::span<const WyckoffPositionEntry> entries;
extern const std::span<const SettingRange> settings;  // sorted by code

}  // namespace WyckoffTableData
