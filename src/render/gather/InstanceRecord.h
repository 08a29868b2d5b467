// The 108-byte per-instance GPU record every gathering task writes, and its packing rules.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // uint32_t
#include <cstring>  // std::memcpy
#include <vector>   // std::vector

#include "kernel/crystal/LinearAlgebra.h"  // Vec3f

#include "settings/Color.h"  // ColorRgba

namespace Tolmerand::Vulkan {

// Tightly packed, little-endian: entity id, packed colour, a column-major 4×4 transform whose
// column 0 row 3 element holds the flag word, and a 3×3 block written as the identity. A
// cylinder of a bond with two colours keeps its second colour in the block (setSecondColour):
// one record draws both halves, the first colour below the cylinder's middle (local z < 0) and
// the second above it.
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

    // The second colour's packed bits in block[1] and the mark 1.0 in block[2]; the identity
    // block (block[2] = 0) is a one-coloured record.
    void setSecondColour(std::uint32_t colour)
    {
        std::memcpy(&block[1], &colour, 4);
        block[2] = 1.0f;
    }
    bool hasSecondColour() const { return block[2] == 1.0f; }
    std::uint32_t secondColour() const
    {
        std::uint32_t colour;
        std::memcpy(&colour, &block[1], 4);
        return colour;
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

// Where a gathering run puts its records: appended to a vector, or written in place over a span
// of the output that the previous run filled with exactly as many records, so that a large
// structure gathered frame after frame is written once instead of gathered and then copied. A
// run whose count differs from the span's ends with all of its records in the vector (finish).
class RecordSink {
public:
    // Vector form: records are appended to `vector`.
    explicit RecordSink(std::vector<InstanceRecord>& vector) : spill(&vector), inSpan(false) {}
    // Span form: records go to span[0, spanSize) while they fit, then everything to `vector`.
    RecordSink(InstanceRecord* span, std::size_t spanSize, std::vector<InstanceRecord>& vector)
        : span(span), spanSize(spanSize), spill(&vector)
    {
    }

    InstanceRecord& emplace_back()
    {
        if (count < spanSize) {
            span[count] = InstanceRecord{};
            return span[count++];
        }
        return spillNext();
    }
    // Forgets the records written so far (the span form starts over at the span's start).
    void clear()
    {
        count = 0;
        spill->clear();
    }
    void reserve(std::size_t records)
    {
        if (spanSize == 0)
            spill->reserve(records);
    }
    std::size_t size() const { return count; }
    // After the run: true when the records fill the span exactly and stay there; otherwise they
    // are moved to the vector.
    bool finish();

private:
    InstanceRecord& spillNext();

    InstanceRecord* span = nullptr;
    std::size_t spanSize = 0; // 0 once the records live in the vector
    std::vector<InstanceRecord>* spill;
    std::size_t count = 0;
    bool inSpan = true; // the records written so far lie in the span
};

// ---- Record builders shared by the kinds -------------------------------------------------

// A record whose transform is the 16 floats of `matrix` (the identity when null), with the
// flag word in place of element 3.
InstanceRecord& appendMatrix(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                             const float* matrix, std::uint32_t renderFlags);
InstanceRecord& appendMatrix(RecordSink& output, std::uint32_t id, std::uint32_t colour, const float* matrix,
                             std::uint32_t renderFlags);
// Columns 0, 1 and 2 of `rotation` (column-major 4×4, all four components of each) scaled by
// sx, sy and sz, column 3 = (centre, rotation[15]); the flag word from the scaled column 0, row 3
// element.
void appendScaledRotation(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                          const float* rotation, float sx, float sy, float sz, const Vec3f& centre,
                          std::uint32_t renderFlags);
// A cylinder along the rotation's local z: columns 0 and 1 of `rotation` (column-major 4×4,
// all four components) scaled by `radius`, column 2 by `length`, column 3 = (centre,
// rotation[15]); the flag word from the scaled column 0, row 3 element.
InstanceRecord& appendRotatedCylinder(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                                      const float* rotation, float radius, float length, const Vec3f& centre,
                                      std::uint32_t renderFlags);
InstanceRecord& appendRotatedCylinder(RecordSink& output, std::uint32_t id, std::uint32_t colour,
                                      const float* rotation, float radius, float length, const Vec3f& centre,
                                      std::uint32_t renderFlags);
// A cylinder from a to b of radius ρ, oriented by rotationFromZAxis of (b − a)/|b − a|, centred
// at (a + b)/2 + shift. The caller has rejected |b − a| too small to orient.
void appendEdgeCylinder(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour, const Vec3f& a,
                        const Vec3f& b, float radius, std::uint32_t renderFlags, const Vec3f& shift = {});
// A sphere of radius ρ at c: columns (ρ,0,0,0), (0,ρ,0,0), (0,0,ρ,0), (c,1).
void appendSphere(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour, const Vec3f& centre,
                  float radius, std::uint32_t renderFlags);

} // namespace Tolmerand::Vulkan
