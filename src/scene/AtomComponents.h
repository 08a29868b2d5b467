// Components of atoms. Field order and widths are part of what undo steps store.
#pragma once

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

// Convex hull of the polyhedron around an atom: offset, then hull vertices as float triples,
// with the faces and edges the hull builder makes.
struct PolyhedronHullComponent {
    float offset[3] = {0, 0, 0};
    std::vector<float> vertices;
    std::vector<std::uint32_t> faces;   // vertex index triples
    std::vector<std::uint32_t> edges;   // vertex index pairs
};

}  // namespace Scene
