// The point-group search of a coordination environment: every symmetry operation of a small set of
// atoms (positions and elements) found within a distance tolerance, one entry per rotation power,
// then named by the classification of PointGroup.h. Pure computation on a copy of the points.
#pragma once

#include <cstdint>   // std::uint8_t, std::uint32_t, std::uint64_t
#include <optional>  // std::optional
#include <vector>    // std::vector

#include "coordination/PointGroup.h"  // PointGroup
#include "kernel/crystal/LinearAlgebra.h"       // Vec3d, Mat3d

// One atom of an environment: the centre first in the caller's list, then the ligands.
struct SymmetryPoint {
    Vec3d position;            // Å
    std::uint8_t element = 0;  // atomic number; only atoms of one element may be exchanged
};

// The atoms of one element in the sorted point list: the half-open range [first, end).
struct EquivalenceClass {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint8_t element = 0;
};

enum class SymmetryElementKind : std::uint8_t {
    Identity = 0,
    Inversion = 1,
    MirrorPlane = 2,
    ProperRotation = 3,    // C_n^k: rotation by k·360/n degrees about the axis
    ImproperRotation = 4,  // S_n^k: that rotation followed by the reflection in the plane ⟂ axis
};

// One symmetry operation. Order and power are stored in lowest terms; identity, inversion and
// mirrors have order and power 0.
struct SymmetryElement {
    Vec3d axis;  // unit, cleaned by cleanAxis; a mirror's normal; zero for identity and inversion
    SymmetryElementKind kind = SymmetryElementKind::Identity;
    std::uint32_t order = 0;
    std::uint32_t power = 0;
};

// An affine isometry p ↦ linear·p + shift (linear orthogonal): a rotation, a rotation followed by
// a reflection, or a reflection in a plane that may pass the origin by up to the tolerance.
struct PointMap {
    Mat3d linear;
    Vec3d shift;
};

// The record of one search. Nothing is cached between searches: a finder is made for one call of
// findPointGroup (a second call starts afresh). Cost: exhaustive over pairs and triples of atoms of
// one element, each candidate verified against every class with a quadratic point match; roughly
// O(n⁵) in the worst case, small for coordination environments.
class PointGroupFinder {
public:
    // The group of the points (centre first, at least one) within the distance tolerance t (Å).
    // No result when the environment is not linear yet no two atoms span a cross product longer
    // than t (all atoms within about t of one line through the centroid or of the centroid).
    [[nodiscard]] std::optional<PointGroup> findPointGroup(const std::vector<SymmetryPoint>& points, double t);

    // Whether every class maps onto itself under the map (each point has an image of its own
    // element within t); classes are tried smallest first and the test stops at the first failure.
    bool testOperation(const PointMap& map);

    // Appends an operation, reduced to lowest terms, unless it is the identity as a rotation, an
    // improper rotation of order 1 or 2 (a mirror or the inversion, recorded by their own kinds),
    // or already listed with the same kind, order and power about a parallel or antiparallel axis
    // (| |a·b| − 1 | < t, the tolerance taken on the cosine).
    void addSymmetryElement(double t, Vec3d axis, SymmetryElementKind kind, std::uint32_t order,
                            std::uint32_t power);
    // Whether addSymmetryElement would drop that entry. The searches skip a test whose only effect
    // would be such an entry, so skipping never changes a result.
    bool wouldDrop(double t, const Vec3d& axis, SymmetryElementKind kind, std::uint32_t order,
                   std::uint32_t power) const;

    std::vector<SymmetryElement> elements;  // starts with the identity; at most one inversion
    std::uint32_t inversion = 0;            // 1 when p ↦ −p is an operation
    std::uint32_t principalOrder = 1;       // filled by classifyPointGroup
    std::int32_t mirrorCount = 0;           // filled by classifyPointGroup
    std::int32_t improperCount = 0;         // filled by classifyPointGroup

    // The search's own copy: sorted by element and moved to their centroid; the classes sorted by
    // size. Every axis and plane passes through the origin of this frame.
    std::vector<SymmetryPoint> points;
    std::vector<EquivalenceClass> classes;
    double tolerance = 0.0;

private:
    std::vector<Vec3d> sources_, images_;  // reused by testOperation
};

// True when the lists have equal length and every source point has at least one image within t
// (squared distance ≤ t²); one image may serve several points. Two empty lists match.
bool matchesUnderOperation(const std::vector<Vec3d>& sources, const std::vector<Vec3d>& images, double t);

// Components below t in magnitude become 0; the axis is normalised unless its squared length is
// below 1e-8; at the first component (x, then y, then z) within t of −1 the whole axis is negated.
Vec3d cleanAxis(double t, Vec3d axis);

// The candidate searches of findPointGroup, in its order, on the finder's sorted points and
// classes; each adds what it verifies (or, for pairs of mirrors, what they imply).
void findRotationAxes(PointGroupFinder& finder, const Vec3d& direction);  // orders 12 … 2 along d
void findMirrorPlanes(PointGroupFinder& finder);
void searchAxesFromPairAngles(PointGroupFinder& finder);
void searchAxesThroughPoints(PointGroupFinder& finder);
void findTwofoldAxesThroughMidpoints(PointGroupFinder& finder);
void searchAxesFromLigandTriples(PointGroupFinder& finder);
void findImproperAxes(PointGroupFinder& finder);

// By element, ascending. The order among equal keys of these three sorts does not change a result.
void sortPointRecords(std::vector<SymmetryPoint>& points);
// By number of points, ascending.
void sortEquivalenceClasses(std::vector<EquivalenceClass>& classes);
// By kind ascending, then order descending, then power ascending.
void sortSymmetryElements(std::vector<SymmetryElement>& elements);
