// The heuristic shape-measure search for environments too large for the exhaustive one: three
// seed alignments each give a pairing by minimum-cost assignment, a coarse grid over all
// rotations is tried unless a seed already matches perfectly, and the best pairing is refined (computeShapeMeasure, declared in
// ShapeMeasureCalculator.h). The steps are exposed for tests and benchmarks.
#pragma once

#include <cstddef>  // std::size_t
#include <vector>   // std::vector

#include "kernel/shapes/ShapeMeasureCalculator.h"  // ShapeMeasureCalculator, ShapeAssignment

// One pairing found from one rotation.
struct ShapeCandidate {
    Mat3d rotation;             // reference onto measured orientation that produced the pairing
    double rmsd = 0.0;          // assignmentRmsd under `rotation`, both sets at unit norm; 0 for a grid candidate
    double shapeMeasure = 100.0;  // S of the pairing with its own best rotation
    ShapeAssignment assignment;
};

// Seed order: S compared to 1e-8, within that the smaller rmsd first.
bool shapeCandidateBefore(const ShapeCandidate& a, const ShapeCandidate& b);

// Stable sort in seed order (candidates equal under it keep their order of creation).
void sortShapeCandidatesSeedOrder(std::vector<ShapeCandidate>& candidates);

// The candidates of the principal-axis, longest-vector and largest-triangle seeds, in that order
// (a seed whose assignment cannot be solved gives none). Empty when the lists cannot be searched
// or a point set has zero norm. With `enoughMeasure` the seeds stop after the first whose S is at
// most that (a negative value never stops them).
std::vector<ShapeCandidate> seedShapeCandidates(const ShapeMeasureCalculator& calculator, double enoughMeasure = -1.0);

// Whether the rotation grid is tried after the seeds: unless the best seed is already a perfect
// match (S below 1e-12).
bool rotationGridWanted(const ShapeCandidate& best);

// The best of the 864 rotations Rz(α)·Rx(β)·Rz(γ), α, γ = 0°, 30°, …, 330°, β = 0°, 30°, …, 150°
// (in that nesting, α outermost), that is strictly below `best`; `best` itself when none is.
// Rotations that repeat an earlier one (β = 0) or differ from one by a turn of the reference
// onto itself about z are not tried: their pairings have the S of one already tried.
ShapeCandidate rotationGridSearch(const ShapeMeasureCalculator& calculator, const ShapeCandidate& best);
