// Parallel atlas generation (msdf-atlas-gen's immediate generator): a three-channel byte atlas,
// the generator attributes, the per-glyph job shared by the worker threads, and the workload
// that spreads glyphs over threads.
#pragma once
#include <cstdint>     // uint8_t
#include <functional>  // std::function
#include <vector>      // std::vector

#include "msdf/AtlasGeometry.h"
#include "msdf/MsdfGenerator.h"

namespace Tolmerand::Msdf {

// Three bytes per pixel, rows top to bottom, all 0 after construction.
class BitmapAtlasStorage {
public:
    BitmapAtlasStorage() = default;
    BitmapAtlasStorage(int width, int height);
    // Copies a float bitmap into the atlas at (x, y), clipped to the atlas; values 0..1 → 0..255.
    void put(int x, int y, const BitmapRef3& bitmap);
    int width() const { return w; }
    int height() const { return h; }
    const std::vector<uint8_t>& pixels() const { return bytes; }
    std::vector<uint8_t>& pixels() { return bytes; }

private:
    int w = 0, h = 0;
    std::vector<uint8_t> bytes;
};

struct GeneratorAttributes {
    MSDFGeneratorConfig config;
    bool scanlinePass = true;
};

// What the per-glyph step reads and writes: the glyphs, one scratch bitmap and one attribute
// set per thread, and the atlas (each glyph writes only its own box).
struct AtlasGeneratorJob {
    const GlyphGeometry* glyphs = nullptr;
    int glyphCount = 0;
    std::vector<Bitmap3> scratch;
    std::vector<GeneratorAttributes> attributes;
    BitmapAtlasStorage* atlas = nullptr;
};

// Runs function(chunk, threadIndex) for chunk 0 … chunks−1 on up to `threadCount` threads
// (the calling thread is one of them); returns when all are done, false when any returned false.
class Workload {
public:
    Workload(std::function<bool(int chunk, int threadIndex)> function, int chunks)
        : function(std::move(function)), chunks(chunks)
    {
    }
    bool finish(int threadCount) const;

private:
    std::function<bool(int, int)> function;
    int chunks;
};

using GlyphGenerator = bool (*)(AtlasGeneratorJob& job, int glyphIndex, int threadIndex);

class ImmediateAtlasGenerator {
public:
    ImmediateAtlasGenerator(int width, int height) : storage(width, height) {}
    void setAttributes(const GeneratorAttributes& value) { attributes = value; }
    void setThreadCount(int value) { threadCount = value > 0 ? value : 1; }
    // Generates every glyph with `step` (one call per glyph); blanks leave their boxes empty.
    bool generate(const GlyphGeometry* glyphs, int count, GlyphGenerator step);
    const BitmapAtlasStorage& atlasStorage() const { return storage; }
    BitmapAtlasStorage& atlasStorage() { return storage; }

private:
    BitmapAtlasStorage storage;
    GeneratorAttributes attributes;
    int threadCount = 1;
};

} // namespace Tolmerand::Msdf
