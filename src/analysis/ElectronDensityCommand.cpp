// Index: Gaussians · images · slice task · command.
//
// Each free atom is the real-space transform of its four-Gaussian X-ray form factor
// (International Tables Vol. C, Table 6.1.1.4): a exp(−b s²) with s = sin θ / λ transforms to
// a (4π / b)^(3/2) exp(−4π² r² / b). The constant term c has no such transform and is left out.
#include "analysis/ElectronDensityCommand.h"

#include "analysis/ScatteringFactorCache.h"   // scatteringFactorCache
#include "scene/contexts/UnitCellContext.h"   // Scene::UnitCellContext
#include "scene/atoms/AtomEntity.h"           // AtomEntity
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <shared_mutex>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Gaussians
// ---------------------------------------------------------------------------------------------

struct DensityGaussians {
    float prefactor[4] = {0, 0, 0, 0};
    float exponent[4] = {0, 0, 0, 0};
};

// The position as four floats (the fourth always 0) so that it forms one vector unit.
struct DensityImage {
    float position[4] = {0, 0, 0, 0};
    DensityGaussians gaussians;
};

struct DensityAtom {
    float fractional[3] = {0, 0, 0};
    DensityGaussians gaussians;
};

DensityGaussians gaussiansOf(std::uint8_t element, std::int8_t charge)
{
    DensityGaussians out;
    const FormFactorCoefficients set = scatteringFactorCache().lookup(element, charge);
    if (set.element == 0 && set.charge == 0)
        return out;
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(set.a[k]);
        const float b = static_cast<float>(set.b[k]);
        // A few published ion rows carry a zero or negative width; such a term has no transform.
        if (!(b > 0.0f))
            continue;
        out.prefactor[k] = std::pow(12.566371f / b, 1.5f) * a;
        out.exponent[k] = -39.47842f / b;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------

struct ImageWindow {
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
    std::int64_t first[3] = {0, 0, 0};   // floor(lo)
    std::int64_t last[3] = {0, 0, 0};    // floor(hi)
};

// The grid box widened on each side by the fractional reach of the cutoff sphere, cutoff·|x*|
// (cutoff / L_x only in a cell with orthogonal axes; in an oblique cell the sphere reaches
// further across the faces); false when the lattice translations it spans, times the atoms, pass
// kMaxDensityImages (tested in double before any conversion).
bool imageWindow(const Scene::UnitCellContext& cell, float cutoff, const float (&shift)[3], std::size_t atoms,
                 ImageWindow& out)
{
    const Mat3d& reciprocal = cell.cellMatrices.reciprocalBasis;   // columns a*, b*, c*
    double translations = 1.0;
    for (int x = 0; x < 3; ++x) {
        const double* r = &reciprocal.m[3 * x];
        const double reach = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        const float f = static_cast<float>(static_cast<double>(cutoff) * reach);
        out.lo[x] = shift[x] - f;
        out.hi[x] = shift[x] + 1.0f + f;
        const double first = std::floor(static_cast<double>(out.lo[x]));
        const double last = std::floor(static_cast<double>(out.hi[x]));
        translations *= last - first + 1.0;
        if (!(translations * static_cast<double>(atoms) <= static_cast<double>(kMaxDensityImages)))
            return false;
        out.first[x] = static_cast<std::int64_t>(first);
        out.last[x] = static_cast<std::int64_t>(last);
    }
    return true;
}

std::vector<DensityImage> densityImages(const std::vector<DensityAtom>& atoms, const ImageWindow& w, const Mat3f& m)
{
    std::vector<DensityImage> images;
    std::uint64_t translations = 1;
    for (int x = 0; x < 3; ++x)
        translations *= static_cast<std::uint64_t>(w.last[x] - w.first[x] + 1);
    images.reserve(static_cast<std::size_t>(translations * atoms.size()));
    for (const DensityAtom& atom : atoms) {
        float t[3];
        for (int x = 0; x < 3; ++x)
            t[x] = atom.fractional[x] - std::floor(atom.fractional[x]);
        for (std::int64_t ma = w.first[0]; ma <= w.last[0]; ++ma) {
            const float X = static_cast<float>(ma) + t[0];
            if (!(w.lo[0] <= X && X <= w.hi[0]))
                continue;
            for (std::int64_t mb = w.first[1]; mb <= w.last[1]; ++mb) {
                const float Y = static_cast<float>(mb) + t[1];
                if (!(w.lo[1] <= Y && Y <= w.hi[1]))
                    continue;
                for (std::int64_t mc = w.first[2]; mc <= w.last[2]; ++mc) {
                    const float Z = static_cast<float>(mc) + t[2];
                    if (!(w.lo[2] <= Z && Z <= w.hi[2]))
                        continue;
                    const Vec3f p = cellToCartesianF(m, X, Y, Z);
                    images.push_back({{p.x, p.y, p.z, 0.0f}, atom.gaussians});
                }
            }
        }
    }
    return images;
}

// ---------------------------------------------------------------------------------------------
// Slice task
// ---------------------------------------------------------------------------------------------

struct DensityInputs {
    const CellGrid* grid = nullptr;
    float shift[3] = {0, 0, 0};
    Mat3f orthogonalisation;
    const std::vector<DensityImage>* images = nullptr;
    float cutoffSquared = 0.0f;
    // The pre-filters below keep every image some point of a plane or row can reach: their reach
    // is the cutoff and a margin far above the float rounding of the per-point test, so the
    // per-point sums see the same images in the same order as a walk over all of them.
    double reach = 0.0;
    std::vector<double> imageX;   // each image's fractional x
    double planeSpacing = 0.0;    // distance between the planes x = 0 and x = 1, Å
    double direction[3] = {0, 0, 1};   // unit vector along c
};

// Distance between the lattice planes x = n of an upper-triangular cell matrix (a along x):
// the cell volume over |b × c|.
double planeSpacingOf(const Mat3f& m)
{
    const double bx = m.m[3], by = m.m[4], cx = m.m[6], cy = m.m[7], cz = m.m[8];
    const double n[3] = {by * cz, -bx * cz, bx * cy - by * cx};
    const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double volume = static_cast<double>(m.m[0]) * by * cz;
    return area > 0.0 ? std::fabs(volume) / area : 0.0;
}

// The fractional x of a Cartesian point of an upper-triangular cell.
double fractionalX(const Mat3f& m, const float (&p)[4])
{
    const double z = p[2] / static_cast<double>(m.m[8]);
    const double y = (p[1] - m.m[7] * z) / static_cast<double>(m.m[4]);
    return (p[0] - m.m[3] * y - m.m[6] * z) / static_cast<double>(m.m[0]);
}

void prepareFilters(DensityInputs& in, float cutoff)
{
    const Mat3f& m = in.orthogonalisation;
    in.reach = static_cast<double>(cutoff) + 0.01;
    in.planeSpacing = planeSpacingOf(m);
    const double c[3] = {m.m[6], m.m[7], m.m[8]};
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int x = 0; x < 3; ++x)
        in.direction[x] = length > 0.0 ? c[x] / length : (x == 2 ? 1.0 : 0.0);
    in.imageX.reserve(in.images->size());
    for (const DensityImage& image : *in.images)
        in.imageX.push_back(fractionalX(m, image.position));
}

// Planes [begin, end) of the slice, every point but the closing ones; writes only those values.
// Each plane first keeps the images within reach of it, each row of the plane the images within
// reach of its line along c, so a point tests tens of images instead of all of them.
void densitySliceTask(const GridSlice& slice, const DensityInputs& in, std::vector<double>& values)
{
    const CellGrid& grid = *in.grid;
    const std::vector<DensityImage>& images = *in.images;
    std::vector<std::uint32_t> nearPlane;
    std::vector<std::uint32_t> nearRow;
    const double reachSquared = in.reach * in.reach;
    for (std::uint64_t i = slice.begin; i < slice.end; ++i) {
        const float X = std::fma(static_cast<float>(i), grid.step[0], in.shift[0]);
        nearPlane.clear();
        for (std::size_t n = 0; n < images.size(); ++n)
            if (in.planeSpacing <= 0.0 || std::fabs(in.imageX[n] - X) * in.planeSpacing <= in.reach)
                nearPlane.push_back(static_cast<std::uint32_t>(n));
        for (std::uint64_t j = 0; j + 1 < grid.n[1]; ++j) {
            const float Y = std::fma(static_cast<float>(j), grid.step[1], in.shift[1]);
            const Vec3f base = cellToCartesianF(in.orthogonalisation, X, Y, 0.0f);
            nearRow.clear();
            for (const std::uint32_t n : nearPlane) {
                const float* q = images[n].position;
                const double d[3] = {q[0] - static_cast<double>(base.x), q[1] - static_cast<double>(base.y),
                                     q[2] - static_cast<double>(base.z)};
                const double along = d[0] * in.direction[0] + d[1] * in.direction[1] + d[2] * in.direction[2];
                const double across = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along;
                if (across <= reachSquared)
                    nearRow.push_back(n);
            }
            for (std::uint64_t k = 0; k + 1 < grid.n[2]; ++k) {
                const float Z = std::fma(static_cast<float>(k), grid.step[2], in.shift[2]);
                const Vec3f p = cellToCartesianF(in.orthogonalisation, X, Y, Z);
                float sum = 0.0f;
                for (const std::uint32_t n : nearRow) {
                    const DensityImage& image = images[n];
                    const float dx = p.x - image.position[0];
                    const float dy = p.y - image.position[1];
                    const float dz = p.z - image.position[2];
                    const float d2 = dx * dx + dy * dy + dz * dz;
                    if (!(d2 < in.cutoffSquared))
                        continue;
                    for (int g = 0; g < 4; ++g)
                        sum += image.gaussians.prefactor[g] * expf(image.gaussians.exponent[g] * d2);
                }
                values[grid.index(i, j, k)] = static_cast<double>(sum);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command
// ---------------------------------------------------------------------------------------------

bool ElectronDensityCommand::execute(Structure& structure)
{
    return computePromoleculeDensity(*this, structure) == GridResult::Created;
}

GridResult computePromoleculeDensity(const ElectronDensityCommand& command, Structure& structure)
{
    if (!isValidPeriodicCell(structure) || !(command.resolution > 0.0f) || !isUsableOriginShift(command.originShift))
        return GridResult::Empty;
    const std::vector<entt::entity> atomList = gridAtoms(structure, command.atomFilter);
    if (atomList.empty())
        return GridResult::Empty;

    CellGrid grid;
    ImageWindow window;
    Mat3f orthogonalisation;
    std::vector<DensityAtom> atoms;
    // "Beyond which an atom contributes nothing": a negative (or NaN) radius reaches no distance.
    const float cutoff = command.cutoff >= 0.0f ? command.cutoff : 0.0f;
    {
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        const GridResult sized = makeCellGrid(cell, command.resolution, grid);
        if (sized != GridResult::Created)
            return sized;
        if (!imageWindow(*cell, cutoff, command.originShift, atomList.size(), window))
            return GridResult::CutoffTooLarge;
        orthogonalisation = cell->cellMatrices.orthogonalisationF;
        atoms.reserve(atomList.size());
        for (const entt::entity e : atomList) {
            if (!structure.registry.valid(e))
                continue;
            const AtomEntity atom(&structure, e);
            DensityAtom entry;
            const std::array<double, 3> f = atom.getFractionalCoordinate();
            for (int x = 0; x < 3; ++x)
                entry.fractional[x] = static_cast<float>(f[x]);
            entry.gaussians = gaussiansOf(atom.getElement() & 0x7f, scatteringCharge(atom.getTotalCharge()));
            atoms.push_back(entry);
        }
    }

    const std::vector<DensityImage> images = densityImages(atoms, window, orthogonalisation);
    std::vector<double> values(static_cast<std::size_t>(grid.pointCount()), 0.0);
    DensityInputs inputs;
    inputs.grid = &grid;
    std::copy(std::begin(command.originShift), std::end(command.originShift), inputs.shift);
    inputs.orthogonalisation = orthogonalisation;
    inputs.images = &images;
    inputs.cutoffSquared = cutoff * cutoff;
    prepareFilters(inputs, cutoff);

    const std::uint64_t planes = grid.n[0] - 1;
    const std::vector<GridSlice> slices = gridSlices(planes, std::min(gridTaskLimit(), planes / 2));
    runGridSlices(slices, [&](std::size_t t) { densitySliceTask(slices[t], inputs, values); });
    copyClosingPlanes(grid, values);

    addCellGridSurface(structure, grid, std::move(values), command.originShift, "Electron Density",
                             fmt::format("Calculated ED of the Promolecule (Resolution: {:.2f} Å)", command.resolution));
    return GridResult::Created;
}
