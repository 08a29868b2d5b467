// Distance field generation, pixel by pixel over every edge. The cost is pixels × edges; a
// glyph box at 48 pixels per em is a few thousand pixels over a few dozen edges.
#include "msdf/MsdfGenerator.h"

#include <algorithm>  // std::sort, std::max, std::min, std::swap
#include <cmath>      // std::abs

namespace Tolmerand::Msdf {

namespace {

struct ChannelDistances {
    SignedDistance channel[3];
    SignedDistance trueDistance;
    double values[3] = {-1e240, -1e240, -1e240};
    double median() const
    {
        const double a = values[0], b = values[1], c = values[2];
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
};

void measure(const std::vector<EdgeSegment>& edges, Vector2 p, ChannelDistances& out)
{
    const EdgeSegment* nearest[3] = {nullptr, nullptr, nullptr};
    double params[3] = {0.0, 0.0, 0.0};
    for (const EdgeSegment& e : edges) {
        double param = 0.0;
        const SignedDistance d = e.signedDistance(p, param);
        if (closer(d, out.trueDistance))
            out.trueDistance = d;
        for (int c = 0; c < 3; ++c)
            if (hasChannel(e.color, c) && closer(d, out.channel[c])) {
                out.channel[c] = d;
                nearest[c] = &e;
                params[c] = param;
            }
    }
    for (int c = 0; c < 3; ++c) {
        if (nearest[c] != nullptr)
            nearest[c]->distanceToPseudoDistance(out.channel[c], p, params[c]);
        out.values[c] = out.channel[c].distance;
    }
}

// The shape's distances at p: all edges together, or contour by contour combined as the union
// of the outer contours minus the holes.
ChannelDistances distancesAt(const Shape& shape, const std::vector<EdgeSegment>& allEdges, const std::vector<int>& windings,
                             Vector2 p, bool overlapSupport)
{
    if (!overlapSupport || shape.contours.size() < 2) {
        ChannelDistances all;
        measure(allEdges, p, all);
        return all;
    }
    ChannelDistances outer, hole;
    bool haveOuter = false, haveHole = false;
    for (size_t i = 0; i < shape.contours.size(); ++i) {
        ChannelDistances d;
        measure(shape.contours[i].edges, p, d);
        if (windings[i] >= 0) {
            if (!haveOuter || d.median() > outer.median())
                outer = d;
            haveOuter = true;
        } else {
            if (!haveHole || d.median() < hole.median())
                hole = d;
            haveHole = true;
        }
    }
    if (haveOuter && haveHole)
        return outer.median() < hole.median() ? outer : hole;
    return haveOuter ? outer : hole;
}

// Whether interpolating between neighbours a and b would cross the outline where neither
// pixel's median does: at least two channels change by `threshold` or more. Only the pixel
// farther from the outline is flagged, and never against a neighbour already made uniform.
bool clashes(const float* a, const float* b, float threshold)
{
    float a0 = a[0], a1 = a[1], a2 = a[2], b0 = b[0], b1 = b[1], b2 = b[2];
    // Order the channel pairs by the size of their change, largest first.
    if (std::abs(b0 - a0) < std::abs(b1 - a1)) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    if (std::abs(b1 - a1) < std::abs(b2 - a2)) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        if (std::abs(b0 - a0) < std::abs(b1 - a1)) {
            std::swap(a0, a1);
            std::swap(b0, b1);
        }
    }
    return std::abs(b1 - a1) >= threshold && !(b0 == b1 && b0 == b2) && std::abs(a2 - 0.5f) >= std::abs(b2 - 0.5f);
}

// Makes clashing pixels uniform (all channels their median), which removes the false outlines
// that bilinear sampling would draw between them.
void correctClashes(const BitmapRef3& output, float threshold)
{
    std::vector<uint8_t> flagged(static_cast<size_t>(output.width) * output.height, 0);
    const float diagonal = threshold * 2.0f;
    for (int row = 0; row < output.height; ++row)
        for (int x = 0; x < output.width; ++x) {
            const float* p = output(x, row);
            bool clash = (x > 0 && clashes(p, output(x - 1, row), threshold))
                || (x + 1 < output.width && clashes(p, output(x + 1, row), threshold))
                || (row > 0 && clashes(p, output(x, row - 1), threshold))
                || (row + 1 < output.height && clashes(p, output(x, row + 1), threshold));
            for (int dy = -1; dy <= 1 && !clash; dy += 2)
                for (int dx = -1; dx <= 1 && !clash; dx += 2) {
                    const int nx = x + dx, ny = row + dy;
                    if (nx >= 0 && ny >= 0 && nx < output.width && ny < output.height)
                        clash = clashes(p, output(nx, ny), diagonal);
                }
            flagged[static_cast<size_t>(row) * output.width + x] = clash ? 1 : 0;
        }
    for (int row = 0; row < output.height; ++row)
        for (int x = 0; x < output.width; ++x)
            if (flagged[static_cast<size_t>(row) * output.width + x] != 0) {
                float* p = output(x, row);
                const float m = median(p[0], p[1], p[2]);
                p[0] = p[1] = p[2] = m;
            }
}

} // namespace

void Bitmap3::resize(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0.0f);
}

void generateMSDF(const BitmapRef3& output, const Shape& shape, const Projection& projection, const Range& range,
                  const MSDFGeneratorConfig& config, bool scanlinePass)
{
    if (output.pixels == nullptr || output.width <= 0 || output.height <= 0)
        return;
    std::vector<int> windings;
    std::vector<EdgeSegment> allEdges;
    for (const Contour& contour : shape.contours) {
        windings.push_back(contour.winding());
        allEdges.insert(allEdges.end(), contour.edges.begin(), contour.edges.end());
    }
    const double width = range.width() != 0.0 ? range.width() : 1.0;
    auto normalise = [&](double d) { return static_cast<float>((d - range.lower) / width); };
    // True distances (in shape units) for error correction.
    std::vector<double> trueDistances(static_cast<size_t>(output.width) * output.height, 0.0);
    for (int row = 0; row < output.height; ++row) {
        const double y = output.height - row - 0.5;
        for (int x = 0; x < output.width; ++x) {
            const Vector2 p = projection.unproject({x + 0.5, y});
            const ChannelDistances d = distancesAt(shape, allEdges, windings, p, config.overlapSupport);
            float* pixel = output(x, row);
            for (int c = 0; c < 3; ++c)
                pixel[c] = normalise(d.values[c]);
            trueDistances[static_cast<size_t>(row) * output.width + x] = d.trueDistance.distance;
        }
    }
    // Scanline pass: the nonzero fill decides the sign of every pixel.
    std::vector<std::pair<double, int>> crossings;
    double xs[16];
    int dys[16];
    for (int row = 0; row < output.height && scanlinePass; ++row) {
        const double y = projection.unproject({0.0, output.height - row - 0.5}).y;
        crossings.clear();
        for (const Contour& contour : shape.contours)
            for (const EdgeSegment& e : contour.edges) {
                const int n = e.scanlineIntersections(y, xs, dys);
                for (int i = 0; i < n; ++i)
                    crossings.emplace_back(xs[i], dys[i]);
            }
        std::sort(crossings.begin(), crossings.end());
        for (int x = 0; x < output.width; ++x) {
            const double sx = projection.unproject({x + 0.5, 0.0}).x;
            int winding = 0;
            for (const auto& [cx, dy] : crossings)
                if (cx > sx)
                    winding += dy;
            const bool inside = winding != 0;
            float* pixel = output(x, row);
            const bool medianInside = median(pixel[0], pixel[1], pixel[2]) > 0.5f;
            if (medianInside != inside)
                for (int c = 0; c < 3; ++c)
                    pixel[c] = 1.0f - pixel[c];
            double& t = trueDistances[static_cast<size_t>(row) * output.width + x];
            t = inside ? std::abs(t) : -std::abs(t);
        }
    }
    if (config.errorCorrection.mode == ErrorCorrectionMode::Disabled)
        return;
    // A median that puts an outline (or a much nearer one) where the true distance has none is
    // an artifact; in edge-priority mode pixels within a pixel of the outline are kept.
    const double pixel = 1.0 / std::max(std::abs(projection.scale.x), 1e-12);
    const double ratio = std::max(config.errorCorrection.minDeviationRatio, 1.0);
    for (int row = 0; row < output.height; ++row)
        for (int x = 0; x < output.width; ++x) {
            float* p = output(x, row);
            const double t = trueDistances[static_cast<size_t>(row) * output.width + x];
            const double m = median(p[0], p[1], p[2]) * width + range.lower;
            const bool protectedPixel = config.errorCorrection.mode != ErrorCorrectionMode::Indiscriminate && std::abs(t) <= pixel;
            const bool artifact = (m > 0.0) != (t > 0.0) || std::abs(m) * ratio < std::abs(t);
            if (artifact && !protectedPixel)
                for (int c = 0; c < 3; ++c)
                    p[c] = normalise(t);
        }
    // Neighbours whose channels jump by more than one pixel's worth of distance clash.
    correctClashes(output, static_cast<float>(1.001 * pixel / width));
}

} // namespace Tolmerand::Msdf
