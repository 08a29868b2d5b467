// Helpers shared by the shape-measure tests: environments made from reference shapes, random
// rotations and the calculator's calling protocol.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "kernel/shapes/ReferenceShape.h"
#include "kernel/shapes/ShapeMeasureCalculator.h"

namespace shape_test {

// A calculator prepared as the callers prepare it: measured points centre first, their copy in
// idealizedPoints, then centred.
inline ShapeMeasureCalculator prepare(const std::vector<Vec3d>& atoms)
{
    ShapeMeasureCalculator c;
    c.measuredPoints = atoms;
    c.idealizedPoints = atoms;
    centerOnCentroid(c.measuredPoints, c.centroid);
    return c;
}

enum class Search { Exhaustive, Heuristic, ByCallerRule };

inline ShapeMeasureCalculator measure(const std::vector<Vec3d>& atoms, ReferenceShape shape,
                                      Search search = Search::ByCallerRule)
{
    ShapeMeasureCalculator c = prepare(atoms);
    loadReferenceShape(c, shape);
    c.shape = shape;
    const bool exhaustive = search == Search::Exhaustive || (search == Search::ByCallerRule && atoms.size() <= 6);
    if (exhaustive) computeShapeMeasureExhaustive(c);
    else computeShapeMeasure(c);
    return c;
}

// Uniformly random proper rotation (from a random unit quaternion).
inline Mat3d randomRotation(std::mt19937& random)
{
    std::normal_distribution<double> normal;
    double w = normal(random), x = normal(random), y = normal(random), z = normal(random);
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    w /= len, x /= len, y /= len, z /= len;
    Mat3d r;
    r.at(0, 0) = 1 - 2 * (y * y + z * z), r.at(0, 1) = 2 * (x * y - z * w), r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w), r.at(1, 1) = 1 - 2 * (x * x + z * z), r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w), r.at(2, 1) = 2 * (y * z + x * w), r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// The shape's stored points rotated, scaled and moved: an ideal environment in Å.
inline std::vector<Vec3d> placedShape(ReferenceShape shape, const Mat3d& rotation, double scale, const Vec3d& at)
{
    std::vector<Vec3d> atoms;
    for (const Vec3d& p : referenceShapeCoordinates(shape)) {
        const Vec3d r = multiplyMatrix3(rotation, p);
        atoms.push_back({at.x + scale * r.x, at.y + scale * r.y, at.z + scale * r.z});
    }
    return atoms;
}

inline double distance(const Vec3d& a, const Vec3d& b) { return vec3dLength(vec3dSubtract(a, b)); }

} // namespace shape_test
