// Edge colouring of glyph shapes (see the header for the rules).
#include "msdf/EdgeColoring.h"

#include <algorithm> // std::min
#include <cmath>   // std::sin, std::abs
#include <limits>  // std::numeric_limits

namespace Tolmerand::Msdf {

namespace {

// The colouring code keeps colours as indices into this table (rotation, previous, chosen), so its
// order decides which colour follows which.
constexpr EdgeColor kColours[3] = {EdgeColor::Cyan, EdgeColor::Magenta, EdgeColor::Yellow};

// Expects unit vectors, for which the cross product is the sine of the turn. The sine shrinks
// again past 90 degrees, so the dot product catches sharp reversals: a 175 degree turn has a sine
// of only 0.087 but a dot product of -0.996.
bool isCorner(Vector2 a, Vector2 b, double crossThreshold)
{
    return dotProduct(a, b) <= 0.0 || std::abs(crossProduct(a, b)) > crossThreshold;
}

// Gives a contour with fewer than three edges three edges, so that one corner can carry the
// three colour runs.
void ensureThreeEdges(Contour& contour)
{
    if (contour.edges.size() >= 3)
        return;
    // The parts go into a fresh vector because inserting into contour.edges would invalidate the
    // loop over it.
    std::vector<EdgeSegment> parts;
    for (const EdgeSegment& e : contour.edges) {
        EdgeSegment a, b, c;
        e.splitInThirds(a, b, c);
        parts.insert(parts.end(), {a, b, c});
    }
    contour.edges = std::move(parts);
}

// One corner: the edges after it are coloured in three runs (first colour, white, second).
void colourTeardrop(Contour& contour, int corner, EdgeColor first, EdgeColor second)
{
    const int n = static_cast<int>(contour.edges.size());
    for (int i = 0; i < n; ++i) {
        // Needs n >= 3 for all three values to occur: n = 3 gives 0, 1, 2 and n = 4 gives 0, 0, 1,
        // 2, while n = 2 would stop at 1.
        const int third = (3 * i) / n; // 0, 1, 2 in order around the contour
        contour.edges[(corner + i) % n].color = third == 0 ? first : (third == 1 ? EdgeColor::White : second);
    }
}

struct Run {
    int contour;
    int first; // first edge index
    int count;
    std::vector<Vector2> samples;
};

// Compares sampled points only, so the result approximates the gap between the curves. The cost is
// the product of the sample counts: two runs of ten edges take 40 × 40 lengths.
double runDistance(const Run& a, const Run& b)
{
    double best = std::numeric_limits<double>::max();
    for (const Vector2& p : a.samples)
        for (const Vector2& q : b.samples)
            best = std::min(best, length(p - q));
    return best;
}

// Rotation is the colour index tried first and carries over from contour to contour. The vectors
// coloured and colourOf are parallel and are filled only when byDistance is set.
void colour(Shape& shape, double angleThreshold, uint64_t seed, bool byDistance)
{
    int rotation = static_cast<int>(seed % 3);
    std::vector<Run> coloured;
    std::vector<int> colourOf;
    for (int c = 0; c < static_cast<int>(shape.contours.size()); ++c) {
        Contour& contour = shape.contours[c];
        if (contour.edges.empty())
            continue;
        std::vector<int> corners = contourCorners(contour, angleThreshold);
        if (corners.empty()) {
            for (EdgeSegment& e : contour.edges)
                e.color = EdgeColor::White;
            continue;
        }
        if (corners.size() == 1) {
            const int cornerEdge = corners[0];
            // A copy, because ensureThreeEdges may replace the edge vector and shift indices:
            // corner edge 1 of a two-edge contour becomes part 3 of six.
            const EdgeSegment cornerSegment = contour.edges[cornerEdge];
            ensureThreeEdges(contour);
            // After a split the corner is at the first part of the split edge.
            int start = 0;
            for (int i = 0; i < static_cast<int>(contour.edges.size()); ++i)
                if (contour.edges[i].p[0].x == cornerSegment.p[0].x && contour.edges[i].p[0].y == cornerSegment.p[0].y) {
                    start = i;
                    break;
                }
            colourTeardrop(contour, start, kColours[rotation % 3], kColours[(rotation + 1) % 3]);
            // The teardrop used colours rotation and rotation + 1, so a step of two starts the
            // next contour with the third.
            rotation = (rotation + 2) % 3;
            continue;
        }
        // Runs between corners, coloured one after the other.
        const int n = static_cast<int>(contour.edges.size());
        const int runs = static_cast<int>(corners.size());
        int firstColour = -1, previous = -1;
        for (int r = 0; r < runs; ++r) {
            // The count wraps past the end of the edge list: corners 0, 2, 5 of seven edges give
            // 2, 3 and (0 - 5 + 7) % 7 = 2.
            Run run{c, corners[r], (corners[(r + 1) % runs] - corners[r] + n) % n, {}};
            if (run.count == 0)
                run.count = n;
            for (int k = 0; k < run.count; ++k) {
                const EdgeSegment& e = contour.edges[(run.first + k) % n];
                // Samples lie at 0, 0.25, 0.5 and 0.75; the edge's end is left to the next edge,
                // which starts there.
                for (int s = 0; s < 4; ++s)
                    run.samples.push_back(e.point(s / 4.0));
            }
            int chosen = -1;
            double chosenDistance = -1.0;
            for (int option = 0; option < 3; ++option) {
                const int candidate = (rotation + option) % 3;
                // The last run also touches run 0 across the wrap. Four runs from rotation 0 in
                // simple mode take 0, 1, 2 and then 1, since 2 is the previous colour and 0 the
                // first.
                if (candidate == previous || (r == runs - 1 && candidate == firstColour))
                    continue;
                if (!byDistance) {
                    chosen = candidate;
                    break;
                }
                double nearest = std::numeric_limits<double>::max();
                for (size_t k = 0; k < coloured.size(); ++k)
                    if (colourOf[k] == candidate)
                        nearest = std::min(nearest, runDistance(run, coloured[k]));
                // A colour not used yet keeps the maximum distance and so beats any used one. The
                // strict comparison leaves ties to the candidate tried first, which is how the
                // rotation, and through it the seed, decides them.
                if (nearest > chosenDistance) {
                    chosenDistance = nearest;
                    chosen = candidate;
                }
            }
            if (chosen < 0) // cannot happen with three colours and two neighbours
                chosen = (previous + 1) % 3;
            for (int k = 0; k < run.count; ++k)
                contour.edges[(run.first + k) % n].color = kColours[chosen];
            if (r == 0)
                firstColour = chosen;
            previous = chosen;
            rotation = (chosen + 1) % 3;
            if (byDistance) {
                // Entered only after its colour is chosen, so a run is never measured against
                // itself.
                coloured.push_back(std::move(run));
                colourOf.push_back(chosen);
            }
        }
    }
}

} // namespace

// Index i marks the joint between the end of edge i - 1 and the start of edge i, with edge 0
// joined to the last. The indices come out ascending, which the run lengths in colour() rely on.
std::vector<int> contourCorners(const Contour& contour, double angleThreshold)
{
    // Angles t and pi - t give the same threshold: sin(3.0) is about 0.141, so 3.0 marks turns
    // beyond roughly 8 degrees.
    const double crossThreshold = std::sin(angleThreshold);
    std::vector<int> corners;
    const int n = static_cast<int>(contour.edges.size());
    for (int i = 0; i < n; ++i) {
        const EdgeSegment& previous = contour.edges[(i + n - 1) % n];
        if (isCorner(normalize(previous.direction(1.0)), normalize(contour.edges[i].direction(0.0)), crossThreshold))
            corners.push_back(i);
    }
    return corners;
}

void edgeColoringSimple(Shape& shape, double angleThreshold, uint64_t seed) { colour(shape, angleThreshold, seed, false); }

void edgeColoringByDistance(Shape& shape, double angleThreshold, uint64_t seed) { colour(shape, angleThreshold, seed, true); }

} // namespace Tolmerand::Msdf
