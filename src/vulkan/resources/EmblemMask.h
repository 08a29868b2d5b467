// The program's emblem as a 128 × 128 one-bit mask (the renderer table the composite pass
// reads): a hexagonal ring with three bonds from a central atom.
#pragma once
#include <array>    // std::array
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t

namespace Tolmerand::Vulkan {

inline constexpr size_t kEmblemMaskBytes = 2048;
inline constexpr int kEmblemSize = 128;

// One row per 16 bytes (four little-endian 32-bit words; bit i of word w is column 32w + i);
// a bit is clear inside the figure and set outside. Built once on first use.
const std::array<uint8_t, kEmblemMaskBytes>& emblemMask();

// Whether pixel (x, y) of the mask lies inside the figure; false outside 0..127.
bool emblemCovers(int x, int y);

} // namespace Tolmerand::Vulkan
