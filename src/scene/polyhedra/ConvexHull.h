// Convex hull of a polyhedron's points: gift wrapping over triangles with angle criteria, a
// special case for points in one plane, and a merge of coplanar triangles into polygon faces.
// The result goes into the polyhedron's Scene::PolyhedronHullComponent.
#pragma once

#include <array>                      // point triples
#include <vector>                     // point lists

#include "scene/atoms/AtomComponents.h" // Scene::PolyhedronHullComponent
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity

// The hull of the points (Cartesian, Å) around the given centre: vertices are the points minus
// the centre in input order; status tells whether faces were found. Pure; no registry.
Scene::PolyhedronHullComponent computePolyhedronHull(const std::vector<std::array<float, 3>>& points,
                                                     const std::array<float, 3>& centre);

// Reads the polyhedron's centre now, builds the hull of the points and emplaces or replaces the
// polyhedron's hull record, also when the build fails (status 2, 3 or 4). Takes no lock: the
// caller holds the structure lock exclusively or owns a structure no other thread can reach.
PolyhedronEntity buildPolyhedronHull(PolyhedronEntity polyhedron, const std::vector<std::array<float, 3>>& points);

// The planar case of the build: true, with `planar` set and the single face and its edges
// stored, when every point lies within 5 degrees of the seed plane through q[i], q[j], q[k].
bool buildPlanarHullFace(Scene::PolyhedronHullComponent& hull, const std::vector<std::array<float, 3>>& q,
                         const std::array<float, 3>& normal, std::size_t i, std::size_t j, std::size_t k);
