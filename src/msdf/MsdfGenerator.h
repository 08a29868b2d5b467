// Multi-channel signed distance fields of a shape into a float bitmap (msdfgen's generateMSDF
// with its configuration: overlap support, the scanline sign pass and error correction).
#pragma once
#include <cstdint>  // uint8_t
#include <vector>   // std::vector

#include "msdf/MsdfShape.h"

namespace Tolmerand::Msdf {

// A three-channel float bitmap, row 0 at the top; a non-owning view of someone's pixels.
struct BitmapRef3 {
    float* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0; // floats per row (≥ 3 × width)
    float* operator()(int x, int row) const { return pixels + static_cast<long>(row) * stride + 3L * x; }
};

// Owning three-channel float bitmap.
struct Bitmap3 {
    int width = 0, height = 0;
    std::vector<float> pixels;
    void resize(int w, int h);
    BitmapRef3 ref() { return {pixels.data(), width, height, 3 * width}; }
};

// Pixel coordinates to shape coordinates: shape = pixel / scale − translate, with the pixel's
// y measured upward from the bitmap's bottom edge.
struct Projection {
    Vector2 scale{1.0, 1.0};
    Vector2 translate{0.0, 0.0};
    Vector2 unproject(Vector2 coord) const { return {coord.x / scale.x - translate.x, coord.y / scale.y - translate.y}; }
};

enum class ErrorCorrectionMode : uint8_t { Disabled, Indiscriminate, EdgePriority, EdgeOnly };
enum class DistanceCheckMode : uint8_t { DoNotCheckDistance, CheckDistanceAtEdge, AlwaysCheckDistance };

struct ErrorCorrectionConfig {
    ErrorCorrectionMode mode = ErrorCorrectionMode::EdgePriority;
    DistanceCheckMode distanceCheckMode = DistanceCheckMode::CheckDistanceAtEdge;
    double minDeviationRatio = 10.0 / 9.0;
    double minImprovementRatio = 10.0 / 9.0;
};

struct MSDFGeneratorConfig {
    bool overlapSupport = true;
    ErrorCorrectionConfig errorCorrection;
};

// Fills every pixel of `output` with the three channel distances mapped by `range` (in shape
// units) to 0..1, 0.5 on the outline, above 0.5 inside. With overlap support each contour is
// measured on its own and the contours are combined as their union minus the holes, so edges
// inside overlapping contours do not show. `scanlinePass` then makes the sign of every pixel's
// median agree with the nonzero fill, and error correction replaces medians that invent an
// outline where the true distance says there is none (pixels next to the outline are kept in
// edge-priority mode, so corners stay sharp).
void generateMSDF(const BitmapRef3& output, const Shape& shape, const Projection& projection, const Range& range,
                  const MSDFGeneratorConfig& config, bool scanlinePass);

// The median of three values.
inline float median(float a, float b, float c) { return a < b ? (b < c ? b : (a < c ? c : a)) : (a < c ? a : (b < c ? c : b)); }

} // namespace Tolmerand::Msdf
