// Edge colouring: assigns the channels of a shape's edges so that the three distance fields
// keep sharp corners. Corners are where the direction turns by more than the angle threshold
// (radians). Smooth contours stay white; a contour with one corner gets three colour runs;
// otherwise each run between corners takes one of cyan, magenta and yellow, neighbours differing.
#pragma once
#include <cstdint>  // uint64_t

#include "msdf/MsdfShape.h"

namespace Tolmerand::Msdf {

using EdgeColoringFunction = void (*)(Shape& shape, double angleThreshold, uint64_t seed);

// Runs in contour order, the seed choosing the first colour.
void edgeColoringSimple(Shape& shape, double angleThreshold, uint64_t seed);
// Like the simple colouring, but each run takes, among the colours its neighbours leave, the
// one whose nearest run of the same colour (in any contour) is farthest away, so that runs of
// one colour do not meet across narrow gaps; the seed breaks ties.
void edgeColoringByDistance(Shape& shape, double angleThreshold, uint64_t seed);

// The corners of a contour: indices of the edges that start at a corner.
std::vector<int> contourCorners(const Contour& contour, double angleThreshold);

} // namespace Tolmerand::Msdf
