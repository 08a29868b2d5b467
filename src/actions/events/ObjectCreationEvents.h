// Events that add objects to a structure: polyhedra (coordination and Voronoi), a bond, boxes, a
// line, centroids, reference axes, labels and vectors. All are queued.
#pragma once

#include <array>     // vectors and colours
#include <cstdint>   // payload fields
#include <memory>    // std::weak_ptr

#include "chemistry/CreatePolyhedraCommand.h"  // PolyhedraCenterMode

class Structure;

// Around `atom`: its bonded neighbours (fromSelection 0) or the selected atoms (1).
struct AddPolyhedronEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t atom = 0;
    std::uint8_t fromSelection = 0;
};
// Around many centres, chosen by `mode`; the last three modes take their element or site from
// `atom`.
struct CreatePolyhedraEvent {
    std::weak_ptr<Structure> structure;
    PolyhedraCenterMode mode = PolyhedraCenterMode::MetalCenters;
    std::uint32_t atom = 0;
};
// The Voronoi cell of `atom` with respect to its bonded neighbours.
struct AddVoronoiCellEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t atom = 0;
};
// Between the two selected atoms.
struct AddBondEvent { std::weak_ptr<Structure> structure; };
// Origin and lengths in the coordinate system (0 lattice, 1 Cartesian).
struct CreateBoxEvent {
    std::weak_ptr<Structure> structure;
    std::array<double, 3> origin{};
    std::array<double, 3> lengths{1.0, 1.0, 1.0};
    std::uint32_t coordinates = 0;
};
struct CreateUnitCellBoxEvent { std::weak_ptr<Structure> structure; };
// Through the two selected atoms.
struct AddLineEvent { std::weak_ptr<Structure> structure; };
struct AddCentroidEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t periodic = 0;
};
struct AddReferenceAxesEvent { std::weak_ptr<Structure> structure; };
struct CreateLabelEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t entity = 0;
};
// From the Add Vector dialog; coordType 0 Cartesian, 1 crystallographic, 2 reciprocal lattice.
struct AddVectorEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t entity = 0;
    std::array<double, 3> direction{0.0, 0.0, 1.0};
    double length = 1.0;
    std::array<float, 4> color{0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t vectorType = 1;
    float radius = 0.07f;
    std::uint32_t coordType = 0;
    std::uint8_t hasType = 0;
    std::uint8_t hasColor = 0;
    std::uint8_t hasRadius = 0;
};
