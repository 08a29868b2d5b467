// The 108-byte per-instance GPU record every gathering task writes, and its packing rules.
#pragma once

#include <cstdint>  // uint32_t
#include <cstring>  // std::memcpy

#include "settings/Color.h"  // ColorRgba

namespace Tolmerand::Vulkan {

// Tightly packed, little-endian: entity id, packed colour, a column-major 4×4 transform whose
// column 0 row 3 element holds the flag word, and a 3×3 block written as the identity.
struct InstanceRecord {
    std::uint32_t entity = 0;
    std::uint32_t color = 0;
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float block[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // The flag word as stored at offset 20.
    std::uint32_t flagWord() const
    {
        std::uint32_t word;
        std::memcpy(&word, &transform[3], 4);
        return word;
    }
};
static_assert(sizeof(InstanceRecord) == 108, "InstanceRecord is a GPU format");

// Channels clamped to [0, 1] (NaN → 0), then ⌊c·255 + 0.5⌋; red in bits 0-7 … alpha in 24-31.
std::uint32_t packRgba8(float r, float g, float b, float a);
inline std::uint32_t packRgba8(const ColorRgba& c) { return packRgba8(c.r, c.g, c.b, c.a); }

// Render flags in bits 16-23 and the binary16 of `value` in bits 0-15.
std::uint32_t makeFlagWord(std::uint32_t renderFlags, float value);
// Replaces element 3 of column 0 of the record's transform by the flag word made from it.
void storeFlagWord(InstanceRecord& record, std::uint32_t renderFlags);

} // namespace Tolmerand::Vulkan
