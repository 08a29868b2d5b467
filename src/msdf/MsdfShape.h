// Glyph outlines for multi-channel signed distance fields: vectors, coloured edge segments
// (lines, quadratic and cubic Béziers), contours and shapes, with the signed distances the
// generator needs. Our own layer in place of msdfgen, with its concepts and names.
// Layering: msdf/ uses FreeType only; vulkan/ and render_text/ may use it.
#pragma once
#include <cstdint>  // uint8_t
#include <vector>   // std::vector

namespace Tolmerand::Msdf {

struct Vector2 {
    double x = 0.0, y = 0.0;
};
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(double s, Vector2 a) { return {s * a.x, s * a.y}; }
inline double dotProduct(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline double crossProduct(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
double length(Vector2 v);
Vector2 normalize(Vector2 v); // (0, 1) for the zero vector

// Channels of an edge: bit 0 red, bit 1 green, bit 2 blue.
enum class EdgeColor : uint8_t { Black = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, White = 7 };
inline bool hasChannel(EdgeColor color, int channel) { return (static_cast<uint8_t>(color) >> channel) & 1u; }

// A distance with the tie-breaker of equal distances: the smaller |cos| between the edge's
// direction and the direction to the point wins (the more perpendicular edge is the nearer).
struct SignedDistance {
    double distance = -1e240;
    double dot = 1.0;
};
bool closer(const SignedDistance& a, const SignedDistance& b); // |a| < |b|, ties by dot

// One edge of degree 1, 2 or 3 (points p[0] … p[degree]); its colour is set by edge colouring.
struct EdgeSegment {
    int degree = 1;
    Vector2 p[4];
    EdgeColor color = EdgeColor::White;

    Vector2 point(double t) const;
    Vector2 direction(double t) const; // derivative; at a degenerate end the next control point
    // Nearest point of the segment to `origin`: the signed distance (positive to the left of
    // the direction of travel) and the curve parameter of that point (clamped to 0..1).
    SignedDistance signedDistance(Vector2 origin, double& param) const;
    // Extends the distance beyond the ends along the end tangents (msdfgen's pseudo-distance),
    // which keeps corners sharp in the per-channel fields.
    void distanceToPseudoDistance(SignedDistance& distance, Vector2 origin, double param) const;
    void bound(double& left, double& bottom, double& right, double& top) const;
    // Crossings of the horizontal line y (curves flattened into 16 pieces): x positions and
    // winding directions (+1 upward); at most 16.
    int scanlineIntersections(double y, double x[16], int dy[16]) const;
    void reverse();
    // Splits into three parts of equal parameter length (for one-edge contours).
    void splitInThirds(EdgeSegment& a, EdgeSegment& b, EdgeSegment& c) const;
};

struct Contour {
    std::vector<EdgeSegment> edges;
    int winding() const; // +1 counter-clockwise (y up), −1 clockwise, 0 degenerate
    void reverse();
    void bound(double& left, double& bottom, double& right, double& top) const;
};

struct Shape {
    std::vector<Contour> contours;
    // Splits one-edge contours into three so that each can carry three colours.
    void normalize();
    bool validate() const; // every contour closed (end of each edge = start of the next)
    void bound(double& left, double& bottom, double& right, double& top) const;
    // Nonzero winding at (x, y) by a horizontal scanline.
    bool inside(double x, double y) const;
    // Reverses contours whose orientation disagrees with the nonzero fill (outer contours end
    // up counter-clockwise, holes clockwise); the geometry preprocessing of glyph loading.
    void orientContours();
};

// A distance range in pixels: lower to upper maps to 0 to 1.
struct Range {
    double lower = -1.0, upper = 1.0;
    Range() = default;
    Range(double lower, double upper) : lower(lower), upper(upper) {}
    double width() const { return upper - lower; }
};

} // namespace Tolmerand::Msdf
