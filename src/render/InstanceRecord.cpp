// Packing rules of the instance records.
#include "render/InstanceRecord.h"

#include "vulkan/GpuBufferClasses.h"  // toHalf

namespace Tolmerand::Vulkan {

// Packs a colour into one 32-bit word, and render flags with a half-precision value into another
// that replaces an element of a record's transform.
std::uint32_t packRgba8(float r, float g, float b, float a)
{
    const auto channel = [](float value) -> std::uint32_t {
        if (!(value > 0.0f)) // negative and NaN
            return 0;
        if (value > 1.0f)
            value = 1.0f;
        return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

std::uint32_t makeFlagWord(std::uint32_t renderFlags, float value)
{
    return ((renderFlags & 0xffu) << 16) | toHalf(value);
}

void storeFlagWord(InstanceRecord& record, std::uint32_t renderFlags)
{
    // Element 3 is both input and destination, so a second call would convert the stored word's
    // bits as a float.
    const std::uint32_t word = makeFlagWord(renderFlags, record.transform[3]);
    std::memcpy(&record.transform[3], &word, 4);
}

} // namespace Tolmerand::Vulkan
