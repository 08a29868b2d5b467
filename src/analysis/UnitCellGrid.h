// The regular grid over one unit cell that the promolecule density and the surface grids sample:
// its sizes and steps, the atoms it is computed from, the split of its planes over threads, the
// closing planes and the surface entity that receives it.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // sizes
#include <functional>   // slice bodies
#include <string>       // notes
#include <string_view>  // tags
#include <vector>       // values, slices

#include "kernel/crystal/LinearAlgebra.h"   // Mat3f, Vec3f
#include "ecs/Entity.h"              // entt::entity
#include "scene/surfaces/SurfaceEntity.h" // SurfaceEntity

class Structure;
namespace Scene { struct UnitCellContext; }

// Most points a computed grid may have (1 GiB of values). Far above what a cell at any useful
// resolution needs, it keeps a tiny resolution or a huge cell from asking for unbounded memory.
inline constexpr std::uint64_t kMaxCellGridPoints = std::uint64_t{1} << 27;

// What a grid command produced. Everything but Created leaves the structure unchanged.
enum class [[nodiscard]] GridResult : std::uint8_t {
    Created,          // one surface entity was added
    Empty,            // no cell, no atoms, too coarse a grid or nothing counted
    GridTooLarge,     // more than kMaxCellGridPoints points
    CutoffTooLarge,   // the density's cutoff reaches too many atom images
    ProbeTooLarge,    // the contact surface's probe spans too many grid points
};
const char* toString(GridResult result);

// Which unit-cell atoms a grid is computed from; any other value behaves like AllAtoms.
enum class AtomFilterMode : std::int32_t {
    AllAtoms = 0,              // "All Atoms"
    SelectedAtoms = 1,         // "Selected Atoms": atom id of a selected atom with a site id
    ExcludeSelectedAtoms = 2,  // "Exclude Selected Atoms"
};

// Plane indices [begin, end) along the first grid axis (a).
struct GridSlice {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// n points per axis, the last being the periodic copy of the first; point (i, j, k) lies at the
// fractional position shift + (i·step[0], j·step[1], k·step[2]) and is stored at index(i, j, k).
struct CellGrid {
    std::uint32_t n[3] = {0, 0, 0};
    float step[3] = {0, 0, 0};            // 1 / (n − 1), fractional
    double stepVectors[9] = {};           // step vector of axis x at [3x, 3x + 3), Å
    std::uint64_t pointCount() const { return std::uint64_t{n[0]} * n[1] * n[2]; }
    std::size_t index(std::uint64_t i, std::uint64_t j, std::uint64_t k) const
    {
        return static_cast<std::size_t>((i * n[1] + j) * n[2] + k);
    }
};

// n = 1 + the nearest integer to (cell length / resolution), halves away from zero. Empty without
// a cell record, when the resolution is not above 0 or when an axis gets fewer than 3 points; GridTooLarge above
// kMaxCellGridPoints (tested before any integer conversion, so absurd ratios are safe). The
// caller holds the structure lock at least shared (the record is read).
GridResult makeCellGrid(const Scene::UnitCellContext* cell, float resolution, CellGrid& out);

// Each component finite and within ±1e6 cells: shifts beyond that are no origin a user chose and
// would overflow the lattice-translation counts.
bool isUsableOriginShift(const float (&shift)[3]);

// The structure's unit-cell atoms without dummy atoms (element 0), filtered by `mode`, in list
// order. The caller holds no structure lock.
std::vector<entt::entity> gridAtoms(Structure& structure, std::int32_t mode);

// x = a_x X + b_x Y + c_x Z, y = b_y Y + c_y Z, z = c_z Z: the upper triangle of the float
// orthogonalisation matrix (a along x, b in the xy plane), the form every grid loop uses.
inline Vec3f cellToCartesianF(const Mat3f& m, float X, float Y, float Z)
{
    return {m.m[0] * X + m.m[3] * Y + m.m[6] * Z, m.m[4] * Y + m.m[7] * Z, m.m[8] * Z};
}

// Hardware threads, 1 when unknown, at most 16.
std::uint64_t gridTaskLimit();
// `planes` planes in `tasks` consecutive slices from plane 0, the first (planes mod tasks) one
// plane longer; tasks is taken as at least 1 and at most `planes` (no empty slice).
std::vector<GridSlice> gridSlices(std::uint64_t planes, std::uint64_t tasks);
// body(slice index) for every slice, each on a thread of its own; returns when all have finished,
// having waited for them in the order they were started.
void runGridSlices(const std::vector<GridSlice>& slices, const std::function<void(std::size_t)>& body);

// Plane n_a − 1 from plane 0, then row n_b − 1 from row 0 in every plane, then k = n_c − 1 from
// k = 0: in this order the edges and the corner are copies of computed points too.
void copyClosingPlanes(const CellGrid& grid, std::vector<double>& values);

// A new surface with `tag` and `note`, the values moved in, the grid's size and step vectors, the
// origin at the Cartesian position of `shift` (fractional), its value range and model matrix.
// The caller holds no structure lock.
SurfaceEntity addCellGridSurface(Structure& structure, const CellGrid& grid, std::vector<double>&& values,
                                 const float (&shift)[3], std::string_view tag, const std::string& note);
