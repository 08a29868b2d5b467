// The emblem is drawn procedurally so that the picture and its bits cannot drift apart.
#include "vulkan/resources/EmblemMask.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::abs, std::cos, std::sin, std::hypot

namespace Tolmerand::Vulkan {

namespace {

// Distance of (x, y) from the centre in the metric of a hexagon with flat top and bottom.
double hexDistance(double x, double y) { return std::max(std::abs(y), std::abs(x) * 0.8660254 + std::abs(y) * 0.5); }

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

bool inside(int column, int row)
{
    const double x = column + 0.5 - 64.0, y = row + 0.5 - 64.0;
    const double d = hexDistance(x, y);
    if (d >= 46.0 && d <= 58.0) // the ring
        return true;
    if (std::hypot(x, y) <= 13.0) // the central atom
        return true;
    for (int k = 0; k < 3; ++k) { // bonds towards every second corner of the ring
        const double angle = 3.14159265358979 / 6.0 + k * 2.0 * 3.14159265358979 / 3.0;
        const double r = 46.0 / 0.8660254;
        if (segmentDistance(x, y, 0.0, 0.0, r * std::cos(angle), -r * std::sin(angle)) <= 4.5 && d <= 47.0)
            return true;
    }
    return false;
}

} // namespace

bool emblemCovers(int x, int y)
{
    if (x < 0 || y < 0 || x >= kEmblemSize || y >= kEmblemSize)
        return false;
    const auto& mask = emblemMask();
    const size_t byte = static_cast<size_t>(y) * 16 + static_cast<size_t>(x) / 8;
    return (mask[byte] & (1u << (x % 8))) == 0;
}

const std::array<uint8_t, kEmblemMaskBytes>& emblemMask()
{
    static const std::array<uint8_t, kEmblemMaskBytes> mask = [] {
        std::array<uint8_t, kEmblemMaskBytes> out{};
        // Little-endian words make bit i of word w the bit (i mod 8) of byte 4w + i / 8.
        for (int row = 0; row < kEmblemSize; ++row)
            for (int column = 0; column < kEmblemSize; ++column)
                if (!inside(column, row))
                    out[static_cast<size_t>(row) * 16 + static_cast<size_t>(column) / 8] |= static_cast<uint8_t>(1u << (column % 8));
        return out;
    }();
    return mask;
}

} // namespace Tolmerand::Vulkan
