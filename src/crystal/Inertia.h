// Centroids, centres of mass and inertia tensors of lists of atoms of one structure, and the
// principal axes and moments of a tensor. The list entities carry coordinates (and masses where
// weighted); the structure lock is taken shared per entity by the centroid, not by the others.
#pragma once

#include <vector>                    // entity lists

#include "kernel/crystal/LinearAlgebra.h"   // Vec3d, Vec3f
#include "ecs/Entity.h"              // entt::entity

class Structure;

// Column-major 4×4 doubles: columns 0–2 the symmetric tensor, column 3 the centre (cx, cy, cz, 1).
struct InertiaTensor {
    double m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
};

// Row-major axes: column i (elements i, i + 3, i + 6) is the unit axis of moments[i]; the moments
// ascend and are in kg·m² (1 u·Å² = 1.66053906892e-47 kg·m², also applied to unit weights).
struct PrincipalAxes {
    double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double moments[3] = {0, 0, 0};
};

Vec3d entitiesCentroid(const std::vector<entt::entity>& entities, Structure& structure);   // (0,0,0) when empty
Vec3f entitiesCentroidF(const std::vector<entt::entity>& entities, Structure& structure);
// Σ w·r / Σ w with w = mass × occupancy; Σ w·r itself when |Σ w| < 1e-8.
Vec3d centerOfMass(const std::vector<entt::entity>& atoms, Structure& structure);

// About the centroid (unit weights) or the centre of mass; entries below 1e-4 become 0.
InertiaTensor inertiaTensor(const std::vector<entt::entity>& atoms, Structure& structure, bool unitWeights);
PrincipalAxes principalMomentsOfInertia(const InertiaTensor& tensor);
