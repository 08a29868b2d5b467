// Components of atoms. Field order and widths are part of what undo steps store.
#pragma once

#include <array>    // hull vertex triples
#include <cstdint>  // fixed-width fields
#include <vector>   // PolyhedronHullComponent

namespace Scene {

struct AtomIDComponent {
    std::uint32_t atomId = 0;   // running atom number, shared by copies of one atom
    std::uint32_t siteId = 0;   // asymmetric-unit site; 0 none
};

struct AtomDataComponent {
    std::uint8_t element = 0;             // atomic number; users take the low 7 bits
    std::uint8_t symmetryOperation = 0;   // operation that produced the atom
};

struct CellTupleComponent {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

struct CellShiftComponent {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

struct AtomRadiusComponent {
    double radius = 1.0;   // Å
};

struct MassComponent {
    double mass = 1.0;
};

struct AttachedHydrogenComponent {
    std::uint8_t count = 0;   // 0 to 8
};

struct AtomProbabilityComponent {
    double probability = 0.5;
};

struct AtomHybridizationComponent {
    std::uint8_t hybridization = 0;   // Hybridization
};

struct OxidationStateComponent {
    std::int8_t state = 0;
};

struct NuclearChargeComponent {
    float charge = 0.0f;
};

struct ElectronicChargeComponent {
    float charge = 0.0f;
};

struct TotalChargeComponent {
    float charge = 0.0f;
};

struct OccupancyComponent {
    float occupancy = 1.0f;
};

// The disorder of an atom's site (CIF _atom_site_disorder_assembly and _atom_site_disorder_group,
// SHELX PART): atoms of two different groups of one assembly are alternatives, never present
// together. Only atoms of a group other than 0 carry it. Codes as the file gives them, zero-padded,
// not terminated when all 8 bytes are used.
struct AtomDisorderComponent {
    char assembly[8] = {0, 0, 0, 0, 0, 0, 0, 0};   // empty: the file names no assembly
    char group[8] = {0, 0, 0, 0, 0, 0, 0, 0};      // never empty
};
static_assert(sizeof(AtomDisorderComponent) == 16);

// Displacement parameters with their principal axes, 36 doubles. Matrices are row-major,
// eigenvector k in column k.
struct AtomDisplacementComponent {
    double uij[6] = {0, 0, 0, 0, 0, 0};                    // U11, U22, U33, U12, U13, U23 (crystal axes, Å²)
    double crystalAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // eigenvectors of U
    double crystalAmplitudes[3] = {0, 0, 0};               // square roots of its eigenvalues
    double cartesianU[6] = {0, 0, 0, 0, 0, 0};             // the tensor in Cartesian axes
    double principalAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // eigenvectors of the Cartesian tensor
    double rmsAmplitudes[3] = {0, 0, 0};                   // Å along the principal axes
};
static_assert(sizeof(AtomDisplacementComponent) == 36 * sizeof(double));

// 14 bytes: symbol ("4a", "192l"; zero-padded), site symmetry (zero-padded, not terminated when
// all 8 are used), multiplicity and letter.
struct WyckoffPositionComponent {
    char symbol[4] = {0, 0, 0, 0};
    char siteSymmetry[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::uint8_t multiplicity = 0;
    char letter = 0;
};
static_assert(sizeof(WyckoffPositionComponent) == 14);

// Result of the last hull build of a polyhedron; only Built is drawn and counted.
enum class HullStatus : std::int32_t {
    NotBuilt = 0,         // working value during a build, never stored
    Built = 1,
    BadVertexCount = 2,   // fewer than 4 or more than 65535 points: every list empty
    Degenerate = 3,       // points coincide or lie on one line: vertices kept, no faces or edges
    IterationLimit = 4,   // wrapping stopped after its step limit: what was found is kept
};

// One hull face: indices into the hull's vertices in cyclic order, unit normal pointing away
// from the points' centroid.
struct HullFace {
    std::vector<std::uint16_t> indices;
    float normal[3] = {0, 0, 0};
};

// Convex hull of a polyhedron: every input point relative to the polyhedron's centre, in input
// order (points inside the hull stay in the list), the faces, and the edges as a flat list of
// index pairs. Replaced whole by each build.
struct PolyhedronHullComponent {
    float reserved[3] = {0, 0, 0};
    std::vector<std::array<float, 3>> vertices;
    std::vector<HullFace> faces;
    std::vector<std::uint16_t> edges;
    HullStatus status = HullStatus::NotBuilt;
    std::uint8_t planar = 0;
};

}  // namespace Scene
