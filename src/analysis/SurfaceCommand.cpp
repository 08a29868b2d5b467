// Index: kinds · atoms and mirroring · distance field · contact pass · volume and surface.
#include "analysis/SurfaceCommand.h"

#include "kernel/crystal/SymmetryOperation.h"   // symmetryOperationsEqual
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/atoms/AtomEntity.h"      // AtomEntity
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell
#include "scene/StructureList.h"         // StructureList::services

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------------------------

SurfaceKind kindOf(std::int32_t kind)
{
    if (kind == static_cast<std::int32_t>(SurfaceKind::VdwSurface))
        return SurfaceKind::VdwSurface;
    if (kind == static_cast<std::int32_t>(SurfaceKind::ContactSurface))
        return SurfaceKind::ContactSurface;
    return SurfaceKind::VoidSpace;
}

const char* tagOf(SurfaceKind kind)
{
    switch (kind) {
    case SurfaceKind::VdwSurface: return "van-der-Waals Surface";
    case SurfaceKind::ContactSurface: return "Contact Surface";
    case SurfaceKind::VoidSpace: break;
    }
    return "Void Space";
}

// Occupied space for the van-der-Waals surface (a point on a sphere counts), open space else.
bool isCounted(SurfaceKind kind, double value)
{
    // The passes widen float results to double, so this narrowing gives back the exact value and
    // the comparison with 0 is the one they would have made themselves.
    const float v = static_cast<float>(value);
    return kind == SurfaceKind::VdwSurface ? v <= 0.0f : v > 0.0f;
}

std::string noteOf(SurfaceKind kind, double volume, double percent)
{
    if (kind == SurfaceKind::VdwSurface)
        return fmt::format("vdW Volume: {:.2f} Å³ ({:.1f}% occupied)", volume, percent);
    return fmt::format("Volume: {:.2f} Å³ ({:.1f}% porosity)", volume, percent);
}

constexpr ColorRgb kPositiveColor{0.933f, 0.867f, 0.533f};
constexpr ColorRgb kNegativeColor{0.667f, 0.467f, 0.067f};
// Unreachable points of the contact pass, stored as the float value widened.
constexpr float kUnreachable = -0.1f;

// ---------------------------------------------------------------------------------------------
// Atoms and mirroring
// ---------------------------------------------------------------------------------------------

struct SurfaceInputs {
    // Points at the grid of the SurfaceGridWork that also holds these inputs, so a copied or moved
    // work would still refer to the old one; the work stays in place on the heap behind its
    // SurfaceGridWorkPtr.
    const CellGrid* grid = nullptr;
    float shift[3] = {0, 0, 0};
    Mat3f orthogonalisation;
    std::vector<Vec4f> positions;   // fractional, the fourth component 0
    std::vector<float> radii;       // Å, parallel to positions
    // When set, only the first half of the planes along a is computed, and each value is also
    // written to its inverse point.
    bool mirrored = false;
    // The 26 lattice translations around the origin (Cartesian), filled only for an oblique cell:
    // there the rounded fractional offset is not always the shortest, so its neighbours are tried.
    std::vector<Vec3f> neighbourTranslations;
    const std::atomic<bool>* cancelled = nullptr;   // read once per row; null: never stopped
};

bool stopRequested(const std::atomic<bool>* cancelled)
{
    // Relaxed order is enough because the flag only asks the loops to end; no other data is handed
    // over through it.
    return cancelled != nullptr && cancelled->load(std::memory_order_relaxed);
}

// Empty for a cell with orthogonal axes, where the rounded offset is the nearest image.
std::vector<Vec3f> obliqueNeighbourTranslations(const Mat3f& m)
{
    std::vector<Vec3f> out;
    // Read column by column, as contactStencil reads the double matrix, these are the x part of b
    // and the x and y parts of c. All three being zero means orthogonal axes for a matrix with a
    // along x and b in the xy plane.
    if (m.m[3] == 0.0f && m.m[6] == 0.0f && m.m[7] == 0.0f)
        return out;
    out.reserve(26);
    for (int u = -1; u <= 1; ++u)
        for (int v = -1; v <= 1; ++v)
            for (int w = -1; w <= 1; ++w)
                if (u != 0 || v != 0 || w != 0)
                    out.push_back(cellToCartesianF(m, static_cast<float>(u), static_cast<float>(v), static_cast<float>(w)));
    return out;
}

// With an inversion through the origin among the operations and a half-integral shift, point
// (n_a − 1 − i, n_b − 1 − j, n_c − 1 − k) is the inverse of (i, j, k) modulo lattice translations,
// so half the grid holds the whole field. A filter may leave a set that is not centrosymmetric.
bool canMirror(const Scene::UnitCellContext& cell, const SurfaceCommand& command)
{
    if (command.atomFilter != static_cast<std::int32_t>(AtomFilterMode::AllAtoms))
        return false;
    // Twice the shift must be whole to within 1e-5: 0.5 gives 1 and passes, 0.25 gives 0.5 and
    // fails. The negated comparison also turns away NaN.
    for (const float s : command.originShift)
        if (!(std::abs(2.0f * s - std::nearbyint(2.0f * s)) < 1e-5f))
            return false;
    // The translation part is zero because the index mirroring needs the centre at the origin
    // itself; a centre elsewhere would pair different grid points.
    const SymmetryOperation inversion{-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0};
    return std::any_of(cell.spaceGroupData.operations.begin(), cell.spaceGroupData.operations.end(),
                       [&](const SymmetryOperation& op) { return symmetryOperationsEqual(op, inversion); });
}

// ---------------------------------------------------------------------------------------------
// Distance field
// ---------------------------------------------------------------------------------------------

// The smallest |offset| − r over the atoms and their images: the fractional offset is rounded per
// component and, in an oblique cell, its 26 neighbouring images are compared as well.
float distanceAt(const SurfaceInputs& in, std::uint64_t i, std::uint64_t j, std::uint64_t k)
{
    const CellGrid& grid = *in.grid;
    const float f[3] = {std::fma(static_cast<float>(i), grid.step[0], in.shift[0]),
                        std::fma(static_cast<float>(j), grid.step[1], in.shift[1]),
                        std::fma(static_cast<float>(k), grid.step[2], in.shift[2])};
    float best = std::numeric_limits<float>::max();
    for (std::size_t m = 0; m < in.positions.size(); ++m) {
        const Vec4f& p = in.positions[m];
        float d[3] = {f[0] - p.x, f[1] - p.y, f[2] - p.z};
        // Taking off the nearest whole number moves the atom to a nearby image and leaves each
        // component within ±0.5: a difference of 0.9 becomes −0.1, the image in the next cell.
        for (float& c : d)
            c -= std::nearbyint(c);   // ties to even in the default rounding mode
        const Vec3f c = cellToCartesianF(in.orthogonalisation, d[0], d[1], d[2]);
        float d2 = c.x * c.x + c.y * c.y + c.z * c.z;
        // The rounded offset is already in d2, so the neighbours can only lower it. Squares are
        // compared so that one root per atom is enough; for orthogonal axes the list is empty.
        for (const Vec3f& t : in.neighbourTranslations) {
            const float x = c.x + t.x, y = c.y + t.y, z = c.z + t.z;
            d2 = std::min(d2, x * x + y * y + z * z);
        }
        // Radii differ, so the nearest centre need not give the smallest value and every atom
        // needs its own subtraction: a centre 2.0 Å away with radius 1.2 gives 0.8, one 2.2 Å away
        // with radius 1.7 gives 0.5.
        const float candidate = std::sqrt(d2) - in.radii[m];
        if (candidate < best)
            best = candidate;
    }
    return best;
}

// Fills the planes of one slice along a. Tasks write to the shared vector without a lock, which
// holds as long as slices do not overlap: mirrored writes go to planes na − 1 − i, all in the
// upper half, while the computed planes stay in the lower half.
void distanceFieldSliceTask(std::size_t task, const std::vector<GridSlice>& slices, const SurfaceInputs& in,
                            std::vector<double>& values)
{
    const CellGrid& grid = *in.grid;
    const std::uint64_t na = grid.n[0], nb = grid.n[1], nc = grid.n[2];
    for (std::uint64_t i = slices[task].begin; i < slices[task].end; ++i) {
        if (in.mirrored) {
            // The full ranges of j and k are needed here, closing planes included, because the
            // mirror of j = 0 is nb − 1. No closing planes are copied afterwards in this case.
            for (std::uint64_t j = 0; j < nb && !stopRequested(in.cancelled); ++j)
                for (std::uint64_t k = 0; k < nc; ++k) {
                    const double v = distanceAt(in, i, j, k);
                    values[grid.index(i, j, k)] = v;
                    values[grid.index(na - 1 - i, nb - 1 - j, nc - 1 - k)] = v;
                }
        } else {
            // The last point of each axis is left out, since it repeats the first one a cell
            // further on; copyClosingPlanes fills it once the slices are done.
            for (std::uint64_t j = 0; j + 1 < nb && !stopRequested(in.cancelled); ++j)
                for (std::uint64_t k = 0; k + 1 < nc; ++k)
                    values[grid.index(i, j, k)] = distanceAt(in, i, j, k);
        }
    }
}

// One slice below 5000 points of work, else one per 5000 up to the thread limit.
std::vector<GridSlice> surfaceSlices(std::uint64_t planes, std::uint64_t work)
{
    // Leaving early also keeps the division below from asking for 0 slices. For 12000 points it
    // gives 12000 / 5000 = 2, so at most two slices are requested.
    if (work < 5000)
        return gridSlices(planes, 1);
    return gridSlices(planes, std::min(gridTaskLimit(), work / 5000));
}

void computeDistanceField(const SurfaceInputs& in, std::vector<double>& values)
{
    const CellGrid& grid = *in.grid;
    const std::uint64_t na = grid.n[0], nb = grid.n[1], nc = grid.n[2];
    // Seven planes along a give 3 to compute when mirrored and 6 otherwise, the seventh being the
    // closing plane.
    const std::uint64_t planes = in.mirrored ? na / 2 : na - 1;
    // The mirrored estimate counts a quarter of each plane, so it starts fewer tasks.
    const std::uint64_t work = in.mirrored ? planes * ((nb / 2) * (nc / 2)) : planes * (nb - 1) * (nc - 1);
    const std::vector<GridSlice> slices = surfaceSlices(planes, work);
    runGridSlices(slices, [&](std::size_t t) { distanceFieldSliceTask(t, slices, in, values); });
    if (!in.mirrored) {
        copyClosingPlanes(grid, values);
        return;
    }
    // An odd count has a middle plane that is its own mirror and belongs to neither half: with na
    // = 7 the slices compute 0 to 2 and mirror them to 6 to 4, which leaves plane 3 for this loop.
    if (na % 2 == 1) {
        const std::uint64_t middle = na / 2;
        for (std::uint64_t j = 0; j < nb; ++j)
            for (std::uint64_t k = 0; k < nc; ++k)
                values[grid.index(middle, j, k)] = distanceAt(in, middle, j, k);
    }
}

// ---------------------------------------------------------------------------------------------
// Contact pass
// ---------------------------------------------------------------------------------------------

struct ContactStencilEntry {
    std::int32_t di = 0, dj = 0, dk = 0;   // grid steps along a, b, c
    float distance = 0.0f;                 // Å
};

// Offsets within the probe radius; false when the box around them passes kMaxContactStencil.
bool contactStencil(const Scene::UnitCellContext& cell, const CellGrid& grid, float probe,
                    std::vector<ContactStencilEntry>& out)
{
    std::int64_t h[3];
    // Kept as a double so that the product of three large factors cannot overflow before it is
    // compared with the limit.
    double entries = 1.0;
    for (int x = 0; x < 3; ++x) {
        const Mat3d& a = cell.cellMatrices.orthogonalisation;
        // Length of the cell edge along this axis, taken from its matrix column; multiplied by the
        // fractional step it gives the grid spacing in Å.
        const double column = std::sqrt(a.m[3 * x] * a.m[3 * x] + a.m[3 * x + 1] * a.m[3 * x + 1] + a.m[3 * x + 2] * a.m[3 * x + 2]);
        const float stepLength = static_cast<float>(column) * grid.step[x];
        // Steps needed to cover the probe radius, rounded up: a radius of 1.2 Å on a spacing of
        // 0.5 Å gives 2.4, hence 3 steps each way, 7 points on the axis and 343 entries for three
        // such axes.
        const double half = std::ceil(static_cast<double>(probe / stepLength));
        entries *= 2.0 * std::max(half, 0.0) + 1.0;
        // Tested before the cast below, so an infinite or very large step count never reaches the
        // integer conversion; the negated form rejects NaN as well.
        if (!(entries <= static_cast<double>(kMaxContactStencil)))
            return false;
        h[x] = static_cast<std::int64_t>(half);
    }
    const Mat3f& m = cell.cellMatrices.orthogonalisationF;
    // The box count is an upper bound: the loops drop the corners that lie farther away than the
    // probe radius.
    out.reserve(static_cast<std::size_t>(entries));
    for (std::int64_t di = -h[0]; di <= h[0]; ++di)
        for (std::int64_t dj = -h[1]; dj <= h[1]; ++dj)
            for (std::int64_t dk = -h[2]; dk <= h[2]; ++dk) {
                const Vec3f c = cellToCartesianF(m, static_cast<float>(di) * grid.step[0], static_cast<float>(dj) * grid.step[1],
                                                 static_cast<float>(dk) * grid.step[2]);
                const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                // The zero offset passes for any radius not below 0, so a point is among its own
                // candidates in the contact pass. A negative radius leaves the stencil empty.
                if (length <= probe)
                    out.push_back({static_cast<std::int32_t>(di), static_cast<std::int32_t>(dj), static_cast<std::int32_t>(dk), length});
            }
    return true;
}

// Brings a neighbour's index back into 0 … period − 1. The remainder takes the sign of the index,
// so negative results need one period added: with period 10, −1 becomes 9 and 12 becomes 2. The
// period must be above 0.
std::uint64_t wrapIndex(std::int64_t index, std::uint64_t period)
{
    const std::int64_t p = static_cast<std::int64_t>(period);
    std::int64_t r = index % p;
    if (r < 0)
        r += p;
    return static_cast<std::uint64_t>(r);
}

// What the contact tasks share, all borrowed and only read: computeContactValues keeps the grid,
// the distance field and the stencil alive while the slices run, and the results go to a separate
// vector.
struct ContactInputs {
    const CellGrid* grid = nullptr;
    const std::vector<double>* field = nullptr;
    const std::vector<ContactStencilEntry>* stencil = nullptr;
    float probe = 0.0f;
    const std::atomic<bool>* cancelled = nullptr;
};

// A point is reachable when a probe centre that fits (field above 0) lies within the probe radius
// of it; the result is then the largest p − distance over those centres.
void contactSurfaceSliceTask(std::size_t task, const std::vector<GridSlice>& slices, const ContactInputs& in,
                             std::vector<double>& out)
{
    const CellGrid& grid = *in.grid;
    const std::vector<double>& field = *in.field;
    const float p = in.probe;
    // Periods of the wrapping, one less than the point counts because the closing point repeats
    // the first. Wrapping by the full count would visit that point twice and shift every neighbour
    // beyond it.
    const std::uint64_t pa = grid.n[0] - 1, pb = grid.n[1] - 1, pc = grid.n[2] - 1;
    for (std::uint64_t i = slices[task].begin; i < slices[task].end; ++i)
        for (std::uint64_t j = 0; j < pb && !stopRequested(in.cancelled); ++j)
            for (std::uint64_t k = 0; k < pc; ++k) {
                const float h = static_cast<float>(field[grid.index(i, j, k)]);
                float result = kUnreachable;
                // The radii already contain the probe, so h + p is the distance to the bare
                // van-der-Waals spheres. A point with h above p fits a centre itself and needs no
                // search: h = 1.5 and p = 1.2 give 2.7.
                if (h > p) {
                    result = h + p;
                } else if (h > -p) {
                    // The search runs only for −p < h ≤ p. At or below −p the point is inside or
                    // on a bare sphere, where no fitting centre can be within the probe radius,
                    // and it keeps kUnreachable without the cost of the stencil.
                    float t = kUnreachable;
                    bool found = false;
                    for (const ContactStencilEntry& e : *in.stencil) {
                        const std::uint64_t ni = wrapIndex(static_cast<std::int64_t>(i) + e.di, pa);
                        const std::uint64_t nj = wrapIndex(static_cast<std::int64_t>(j) + e.dj, pb);
                        const std::uint64_t nk = wrapIndex(static_cast<std::int64_t>(k) + e.dk, pc);
                        if (field[grid.index(ni, nj, nk)] > 0.0) {
                            // The nearest fitting centre wins: with p = 1.2 a centre 0.5 Å away
                            // gives 0.7, and a point that fits itself gets the full 1.2 from the
                            // zero offset. A centre exactly 1.2 Å away gives 0, which isCounted
                            // does not count.
                            t = std::max(t, p - e.distance);
                            found = true;
                        }
                    }
                    result = found ? t : kUnreachable;
                }
                out[grid.index(i, j, k)] = static_cast<double>(result);
            }
}

// Replaces the distance field in `values` by the contact values. A second vector takes the results
// because other points still read the distances around them; it moves into place only after all
// slices and the closing planes are written.
void computeContactValues(const CellGrid& grid, const std::vector<ContactStencilEntry>& stencil, float probe,
                          const std::atomic<bool>* cancelled, std::vector<double>& values)
{
    std::vector<double> contact(values.size(), 0.0);
    ContactInputs in{&grid, &values, &stencil, probe, cancelled};
    const std::uint64_t planes = grid.n[0] - 1;
    const std::vector<GridSlice> slices = surfaceSlices(planes, planes * (grid.n[1] - 1) * (grid.n[2] - 1));
    runGridSlices(slices, [&](std::size_t t) { contactSurfaceSliceTask(t, slices, in, contact); });
    copyClosingPlanes(grid, contact);
    values = std::move(contact);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Volume and surface
// ---------------------------------------------------------------------------------------------

bool SurfaceCommand::execute(Structure& structure)
{
    return computeSurfaceGrid(*this, structure) == GridResult::Created;
}

// Everything the calculation needs, copied from the structure, and what it produces.
struct SurfaceGridWork {
    SurfaceKind kind = SurfaceKind::VoidSpace;
    float originShift[3] = {0, 0, 0};
    CellGrid grid;
    SurfaceInputs inputs;
    // Filled for the contact surface only; the other kinds leave it empty.
    std::vector<ContactStencilEntry> stencil;
    float probe = 0.0f;
    double volume = 0.0;
    // Holds the distance field first and, for the contact surface, the contact values after it.
    // addSurfaceGrid moves it into the entity, so a work can be added only once.
    std::vector<double> values;
};

// Defined where SurfaceGridWork is a complete type; callers see only its declaration and could not
// delete it properly through a default deleter.
void SurfaceGridWorkDeleter::operator()(SurfaceGridWork* work) const
{
    delete work;
}

GridResult prepareSurfaceGrid(const SurfaceCommand& command, Structure& structure, SurfaceGridWorkPtr& out)
{
    // Cleared first, so every early return leaves the caller with an empty pointer rather than an
    // earlier work.
    out.reset();
    const SurfaceKind kind = kindOf(command.kind);
    // The van-der-Waals surface takes no probe, so whatever radius the command carries, even one
    // that is not finite, has no effect on it.
    const float probe = kind == SurfaceKind::VdwSurface ? 0.0f : command.probeRadius;
    if (!isValidPeriodicCell(structure) || !(command.resolution > 0.0f) || !std::isfinite(probe) ||
        !isUsableOriginShift(command.originShift))
        return GridResult::Empty;
    const std::vector<entt::entity> atomList = gridAtoms(structure, command.atomFilter);
    if (atomList.empty())
        return GridResult::Empty;

    // Without a document or its radius service every atom gets a radius of 1.0 Å in the loop
    // below.
    double (*vdwRadius)(std::uint8_t) = structure.document != nullptr ? structure.document->services.vdwRadius : nullptr;
    SurfaceGridWorkPtr work(new SurfaceGridWork);
    work->kind = kind;
    work->probe = probe;
    std::copy(std::begin(command.originShift), std::end(command.originShift), work->originShift);
    SurfaceInputs& inputs = work->inputs;
    {
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        const GridResult sized = makeCellGrid(cell, command.resolution, work->grid);
        if (sized != GridResult::Created)
            return sized;
        // Built here rather than in computeSurfaceValues because it needs the cell matrices, which
        // may be read only while the lock is held.
        if (kind == SurfaceKind::ContactSurface && !contactStencil(*cell, work->grid, probe, work->stencil))
            return GridResult::ProbeTooLarge;
        inputs.grid = &work->grid;
        std::copy(std::begin(command.originShift), std::end(command.originShift), inputs.shift);
        inputs.orthogonalisation = cell->cellMatrices.orthogonalisationF;
        inputs.mirrored = canMirror(*cell, command);
        inputs.neighbourTranslations = obliqueNeighbourTranslations(inputs.orthogonalisation);
        work->volume = cell->cellVolume.volume;
        inputs.positions.reserve(atomList.size());
        inputs.radii.reserve(atomList.size());
        for (const entt::entity e : atomList) {
            // The list was gathered before this lock was taken, so an entity may be gone by now.
            // It is skipped for positions and radii alike, which keeps the two parallel.
            if (!structure.registry.valid(e))
                continue;
            const AtomEntity atom(&structure, e);
            const std::array<double, 3> f = atom.getFractionalCoordinate();
            inputs.positions.push_back({static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), 0.0f});
            const double vdw = vdwRadius != nullptr ? vdwRadius(atom.getElement() & 0x7f) : 1.0;
            // Enlarging the sphere by the probe makes the distance field the clearance left for
            // the probe's centre: with 1.7 and 1.2, a point 3.5 Å from the atom gets 0.6.
            inputs.radii.push_back(static_cast<float>(vdw + static_cast<double>(probe)));
        }
    }
    out = std::move(work);
    return GridResult::Created;
}

bool computeSurfaceValues(SurfaceGridWork& work, const std::atomic<bool>* cancelled)
{
    work.inputs.cancelled = cancelled;
    // Points that a stopped pass did not reach keep this 0, so the values mean something only when
    // the function answers true.
    work.values.assign(static_cast<std::size_t>(work.grid.pointCount()), 0.0);
    computeDistanceField(work.inputs, work.values);
    // Checked between the passes so that the contact pass never starts from a partly filled
    // distance field.
    if (stopRequested(cancelled))
        return false;
    if (work.kind == SurfaceKind::ContactSurface)
        computeContactValues(work.grid, work.stencil, work.probe, cancelled, work.values);
    return !stopRequested(cancelled);
}

GridResult addSurfaceGrid(SurfaceGridWork& work, Structure& structure)
{
    const CellGrid& grid = work.grid;
    std::uint64_t count = 0;
    // The closing planes are left out, as they repeat points of the first planes and would be
    // counted twice.
    for (std::uint64_t i = 0; i + 1 < grid.n[0]; ++i)
        for (std::uint64_t j = 0; j + 1 < grid.n[1]; ++j)
            for (std::uint64_t k = 0; k + 1 < grid.n[2]; ++k)
                count += isCounted(work.kind, work.values[grid.index(i, j, k)]) ? 1 : 0;
    if (count == 0)
        return GridResult::Empty;
    const double cellPoints = static_cast<double>(grid.n[0] - 1) * (grid.n[1] - 1) * (grid.n[2] - 1);
    // Share of the cell's distinct points: 2500 of 10000 give 0.25, which in a cell of 1000 Å³ is
    // noted as 250.00 Å³ and 25.0%.
    const double fraction = static_cast<double>(count) / cellPoints;

    SurfaceEntity surface = addCellGridSurface(structure, grid, std::move(work.values), work.originShift, tagOf(work.kind),
                                               noteOf(work.kind, fraction * work.volume, 100.0 * fraction));
    {
        std::unique_lock hold(structure.lock);
        surface.setMode(1);   // "Inverse": inverted normals
        surface.setColors(kPositiveColor, kNegativeColor);
    }
    return GridResult::Created;
}

// Runs the three steps in a row on the calling thread. The middle one gets no stop flag and so
// cannot end early, which is why its answer is dropped.
GridResult computeSurfaceGrid(const SurfaceCommand& command, Structure& structure)
{
    SurfaceGridWorkPtr work;
    if (const GridResult prepared = prepareSurfaceGrid(command, structure, work); prepared != GridResult::Created)
        return prepared;
    (void)computeSurfaceValues(*work, nullptr);
    return addSurfaceGrid(*work, structure);
}
