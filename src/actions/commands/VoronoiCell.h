// The Voronoi cell of an atom with respect to the atoms bonded to it, computed with voro++ and
// added as a polyhedron named after the atom with the cell's volume in its note.
#pragma once

#include <array>      // vertices
#include <cstdint>    // status
#include <vector>     // neighbour vectors

#include "ecs/Dispatcher.h"  // entt::dispatcher

class Structure;
struct AddVoronoiCellEvent;

enum class VoronoiCellStatus : std::int32_t {
    NotComputed = 0,
    Computed = 1,
    Unbounded = 2,      // a vertex reached the enclosing cube: the neighbours do not surround the atom
    TooFewNeighbours = 3,
    InvalidInput = 4,   // too many neighbours, all nearer than 1 Å, or degenerate (coincident) ones
};

struct VoronoiCell {
    std::array<float, 3> centre{};
    std::vector<std::array<float, 3>> neighbourVectors;   // neighbour minus centre
    std::vector<std::array<float, 3>> vertices;           // Cartesian, centre added back
    float volume = 0.0f;                                   // Å³
    VoronoiCellStatus status = VoronoiCellStatus::NotComputed;
};

// The cell of `centre` cut by the bisecting plane of every neighbour, bounded by the cube of
// half-edge ten times the farthest neighbour distance. At least 4 and at most 65535 neighbours,
// the farthest at least 1 Å away. Neighbours nearer than 1e-4 Å to the centre or to an earlier
// neighbour are refused (InvalidInput) or dropped as repeats, so that the cell library, which
// ends the process on an inconsistency of its own, never sees a degenerate cut.
VoronoiCell computeVoronoiCell(const std::array<float, 3>& centre, const std::vector<std::array<float, 3>>& neighbours);

// The command of AddVoronoiCellEvent on a structure that runOnStructure holds alive.
void addVoronoiCell(entt::dispatcher& dispatcher, const AddVoronoiCellEvent& event, Structure& structure);
