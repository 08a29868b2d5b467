// The visible solid angle (VSA) of an atom: the share of the sphere around it from which it is seen
// past the other atoms, from rays along a Zaremba–Conroy–Wolfsberg grid, the unblocked rays grouped
// into clusters (single linkage). Headless; the VSA window holds one and shows its result.
#pragma once

#include <cstdint>  // std::uint32_t, std::int32_t
#include <memory>   // std::weak_ptr
#include <vector>   // rays, clusters

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d
#include "ecs/Entity.h"                    // entt::entity

class Structure;

// One ZCW sphere grid: N = F(k + 8) directions with the generator g = F(k + 6) (Fibonacci numbers,
// F(1) = F(2) = 1) and the cut-off chord of the clustering that belongs to it.
struct ZcwGrid {
    std::uint32_t directionCount = 0;
    std::uint32_t generator = 0;
    double clusterCutoff = 0.0;
};

inline constexpr std::uint32_t kLargestZcwGridSize = 15;

// The grid of size k = 0 … 15; larger sizes are taken as 15.
ZcwGrid zcwGrid(std::uint32_t gridSize);

// Unit directions u_j, j = 0 … N − 1: θ_j = arccos(2j/N − 1), φ_j = 2π·frac(g·j/N); the first
// points along −z.
std::vector<Vec3d> zcwDirections(std::uint32_t gridSize);

// Another atom as the rays see it: its offset from the atom (Å) and its radius (Å).
struct VsaNeighbour {
    Vec3d offset;
    double radius = 0.0;
};

// Whether the neighbour's sphere meets the ray along the unit direction within maxDistance of the
// atom. A neighbour behind the atom (offset·direction < 0) never blocks. Squared distances only.
bool isRayBlocked(const Vec3d& direction, const VsaNeighbour& neighbour, double maxDistance);

struct VsaCluster {
    double fraction = 0.0;    // the cluster's rays / N
    std::int32_t number = 0;  // order of first appearance, before sorting
};

struct RayClustering {
    std::vector<std::uint32_t> rayClusters;  // per ray: the position of its cluster in `clusters`
    std::vector<VsaCluster> clusters;        // largest first (equal sizes in no defined order)
};

// Single-linkage clusters of the rays (unit directions) whose squared chords chain below
// (cutoff + 1e-5)², by Sibson's SLINK in pointer representation; fractions are of directionCount.
// O(n²) time, O(n) memory: the dissimilarities are computed on the fly.
RayClustering clusterRays(const std::vector<Vec3d>& rays, double clusterCutoff, std::uint32_t directionCount);

// Threads: GUI thread only. The owner keeps the structure alive (a locked weak pointer) while it
// calls in; positions are read through the entity accessors without a structure lock of its own,
// which is sound because every writer of a shown structure runs on the GUI thread (worker threads
// only build new structures that are not shared yet). The atoms list is copied under the
// structure mutex.
class VisibleSolidAngle {
public:
    // Brings the result members up to date for `atom`: every other atom of the structure (its
    // stored Cartesian position, no periodic image; built-in van der Waals or covalent radius)
    // against every grid direction, then the clusters of the unblocked rays. The owner calls it
    // when neighbourAtoms is empty or computedAtom differs from atom. The caller holds no lock.
    // Cost: N·M blocking tests (N up to 28657 rays, M atoms) and O(n²) for n unblocked rays.
    void computeVisibleSolidAngle(Structure& structure);

    std::weak_ptr<Structure> structure;         // the structure shown
    std::weak_ptr<Structure> resultsStructure;  // the structure of the result
    entt::entity atom = entt::null;             // the atom whose VSA is wanted
    entt::entity computedAtom = entt::null;     // the atom of the result
    std::vector<entt::entity> neighbourAtoms;   // every other atom; empty requests a computation
    double rayMaxDistance = 5.0;                // maxDistance when the computation started
    std::uint32_t rayGridSize = 12;             // gridSize when the computation started
    std::vector<Vec3d> unblockedRays;           // unit directions, in grid order
    std::vector<std::uint32_t> rayClusters;     // per unblocked ray: its cluster's position
    std::vector<VsaCluster> clusters;           // largest first
    std::uint32_t rayCount = 0;                 // N
    std::uint32_t clusterCount = 0;
    float visiblePercent = 100.0f;              // 100 × unblocked rays / N

    // Settings of the owner ("MaxDistance" 1 … 100 Å, "GridSize" 0 … 15, "CovalentRadii").
    float maxDistance = 5.0f;
    std::uint32_t gridSize = 12;
    bool covalentRadii = false;
};
