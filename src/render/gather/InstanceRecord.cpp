// Packing rules of the instance records.
#include "render/gather/InstanceRecord.h"

#include <cmath>  // std::sqrt

#include "render/FrameDataHelpers.h"  // rotationFromZAxis
#include "vulkan/resources/GpuBufferClasses.h"  // toHalf

namespace Tolmerand::Vulkan {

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
    const std::uint32_t word = makeFlagWord(renderFlags, record.transform[3]);
    std::memcpy(&record.transform[3], &word, 4);
}

bool RecordSink::finish()
{
    if (!inSpan)
        return false;
    if (count == spanSize)
        return true;
    spill->assign(span, span + count);
    inSpan = false;
    spanSize = 0;
    return false;
}

InstanceRecord& RecordSink::spillNext()
{
    if (inSpan) { // the span is full: what it holds moves ahead of the rest
        spill->assign(span, span + count);
        inSpan = false;
        spanSize = 0;
    }
    ++count;
    return spill->emplace_back();
}

namespace {

void writeMatrix(InstanceRecord& record, std::uint32_t id, std::uint32_t colour, const float* matrix,
                 std::uint32_t renderFlags)
{
    record.entity = id;
    record.color = colour;
    if (matrix != nullptr)
        std::memcpy(record.transform, matrix, sizeof(record.transform));
    storeFlagWord(record, renderFlags);
}

void writeScaledRotation(InstanceRecord& record, std::uint32_t id, std::uint32_t colour, const float* rotation,
                         float sx, float sy, float sz, const Vec3f& centre, std::uint32_t renderFlags)
{
    record.entity = id;
    record.color = colour;
    for (int i = 0; i < 4; ++i) {
        record.transform[i] = sx * rotation[i];
        record.transform[4 + i] = sy * rotation[4 + i];
        record.transform[8 + i] = sz * rotation[8 + i];
    }
    record.transform[12] = centre.x;
    record.transform[13] = centre.y;
    record.transform[14] = centre.z;
    record.transform[15] = rotation[15];
    storeFlagWord(record, renderFlags);
}

} // namespace

InstanceRecord& appendMatrix(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                             const float* matrix, std::uint32_t renderFlags)
{
    InstanceRecord& record = output.emplace_back();
    writeMatrix(record, id, colour, matrix, renderFlags);
    return record;
}

InstanceRecord& appendMatrix(RecordSink& output, std::uint32_t id, std::uint32_t colour, const float* matrix,
                             std::uint32_t renderFlags)
{
    InstanceRecord& record = output.emplace_back();
    writeMatrix(record, id, colour, matrix, renderFlags);
    return record;
}

void appendScaledRotation(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                          const float* rotation, float sx, float sy, float sz, const Vec3f& centre,
                          std::uint32_t renderFlags)
{
    writeScaledRotation(output.emplace_back(), id, colour, rotation, sx, sy, sz, centre, renderFlags);
}

InstanceRecord& appendRotatedCylinder(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                                      const float* rotation, float radius, float length, const Vec3f& centre,
                                      std::uint32_t renderFlags)
{
    InstanceRecord& record = output.emplace_back();
    writeScaledRotation(record, id, colour, rotation, radius, radius, length, centre, renderFlags);
    return record;
}

InstanceRecord& appendRotatedCylinder(RecordSink& output, std::uint32_t id, std::uint32_t colour,
                                      const float* rotation, float radius, float length, const Vec3f& centre,
                                      std::uint32_t renderFlags)
{
    InstanceRecord& record = output.emplace_back();
    writeScaledRotation(record, id, colour, rotation, radius, radius, length, centre, renderFlags);
    return record;
}

void appendEdgeCylinder(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour, const Vec3f& a,
                        const Vec3f& b, float radius, std::uint32_t renderFlags, const Vec3f& shift)
{
    const Vec3f v{b.x - a.x, b.y - a.y, b.z - a.z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Mat3f q = rotationFromZAxis({v.x / length, v.y / length, v.z / length});
    InstanceRecord& record = output.emplace_back();
    record.entity = id;
    record.color = colour;
    for (int row = 0; row < 3; ++row) {
        record.transform[row] = radius * q.m[row];
        record.transform[4 + row] = radius * q.m[3 + row];
        record.transform[8 + row] = length * q.m[6 + row];
    }
    record.transform[3] = record.transform[7] = record.transform[11] = 0.0f;
    record.transform[12] = (a.x + b.x) * 0.5f + shift.x;
    record.transform[13] = (a.y + b.y) * 0.5f + shift.y;
    record.transform[14] = (a.z + b.z) * 0.5f + shift.z;
    record.transform[15] = 1.0f;
    storeFlagWord(record, renderFlags);
}

void appendSphere(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour, const Vec3f& centre,
                  float radius, std::uint32_t renderFlags)
{
    InstanceRecord& record = output.emplace_back();
    record.entity = id;
    record.color = colour;
    record.transform[0] = record.transform[5] = record.transform[10] = radius;
    record.transform[12] = centre.x;
    record.transform[13] = centre.y;
    record.transform[14] = centre.z;
    storeFlagWord(record, renderFlags);
}

} // namespace Tolmerand::Vulkan
