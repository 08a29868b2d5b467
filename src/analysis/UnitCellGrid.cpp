// Index: results · grid sizes · atoms · slices · closing planes · surface.
#include "analysis/UnitCellGrid.h"

#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/atoms/AtomEntity.h"    // AtomEntity
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext
#include "threads/ThreadStart.h"  // startTask

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

// ---------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------

const char* toString(GridResult result)
{
    switch (result) {
    case GridResult::Created: return "created";
    case GridResult::Empty: return "empty";
    case GridResult::GridTooLarge: return "grid too large";
    case GridResult::CutoffTooLarge: return "cutoff radius too large";
    case GridResult::ProbeTooLarge: return "probe radius too large";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
    // default, so a compiler that checks enum switches can point out a newly added result without
    // a text.
    return "unknown";
}

// ---------------------------------------------------------------------------------------------
// Grid sizes
// ---------------------------------------------------------------------------------------------

GridResult makeCellGrid(const Scene::UnitCellContext* cell, float resolution, CellGrid& out)
{
    // Written as a negated comparison so that a NaN resolution is turned away along with zero and
    // negative ones.
    if (cell == nullptr || !(resolution > 0.0f))
        return GridResult::Empty;
    const double lengths[3] = {cell->cellParameters.a, cell->cellParameters.b, cell->cellParameters.c};
    double ratios[3];
    double points = 1.0;
    for (int x = 0; x < 3; ++x) {
        ratios[x] = lengths[x] / static_cast<double>(resolution);
        // Fewer than 3 points (a ratio below 1.5) is too coarse a grid; NaN lands here as well.
        if (!(ratios[x] >= 1.5))
            return GridResult::Empty;
        // For a = 10 Å at a resolution of 0.3 Å the ratio is 33.3, which rounds to 33 intervals
        // and so 34 points. Three such axes give 34³ = 39304 points.
        points *= 1.0 + std::round(ratios[x]);
    }
    // In double, before any conversion: a ratio of 1e30 must not reach an integer.
    if (!(points <= static_cast<double>(kMaxCellGridPoints)))
        return GridResult::GridTooLarge;
    // out is written only after every check has passed, so any other result leaves the caller's
    // grid as it was. Each ratio is at least 1.5 and rounds to 2 or more, so n − 1 below is never
    // zero.
    for (int x = 0; x < 3; ++x) {
        out.n[x] = static_cast<std::uint32_t>(1.0 + std::round(ratios[x]));
        out.step[x] = 1.0f / static_cast<float>(out.n[x] - 1);
        // The step is the cell length over whole intervals, not the requested resolution: 10 Å
        // over 33 intervals gives 0.303 Å, so the last point lands exactly on the far cell face.
        // The result is in Å only if each lattice direction has unit length.
        const double length = static_cast<double>(out.step[x]) * lengths[x];
        for (int k = 0; k < 3; ++k)
            out.stepVectors[3 * x + k] = cell->cellMatrices.latticeDirections.m[3 * x + k] * length;
    }
    return GridResult::Created;
}

bool isUsableOriginShift(const float (&shift)[3])
{
    // NaN and infinity both fail this comparison, so they need no test of their own; exactly 1e6
    // still passes.
    return std::all_of(std::begin(shift), std::end(shift), [](float s) { return std::abs(s) <= 1.0e6f; });
}

// ---------------------------------------------------------------------------------------------
// Atoms
// ---------------------------------------------------------------------------------------------

std::vector<entt::entity> gridAtoms(Structure& structure, std::int32_t mode)
{
    // The lists are copied before the shared lock is taken, so an entity in a copy may be gone by
    // the time it is looked up. That is why both loops below ask the registry first.
    const EntityLists::List cellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    const bool filtered = mode == static_cast<std::int32_t>(AtomFilterMode::SelectedAtoms) ||
                          mode == static_cast<std::int32_t>(AtomFilterMode::ExcludeSelectedAtoms);
    const EntityLists::List selected =
        filtered ? structure.entityLists.copyOf(&EntityLists::selectedAtoms) : EntityLists::List{};

    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    // Any copy of an atom stands for its unit-cell atom through the shared atom id; atoms without
    // a site id belong to no cell site and select nothing.
    std::unordered_set<std::uint32_t> ids;
    for (const entt::entity e : selected) {
        if (!registry.valid(e))
            continue;
        const AtomEntity atom(&structure, e);
        if (atom.hasSiteId())
            ids.insert(atom.getAtomId());
    }
    const bool keepSelected = mode == static_cast<std::int32_t>(AtomFilterMode::SelectedAtoms);
    std::vector<entt::entity> atoms;
    atoms.reserve(cellAtoms.size());
    for (const entt::entity e : cellAtoms) {
        if (!registry.valid(e))
            continue;
        const AtomEntity atom(&structure, e);
        // Only the low seven bits are compared, so an element value of 0x80 counts as a dummy atom
        // just like 0.
        if ((atom.getElement() & 0x7f) == 0)
            continue;
        // With ids = {7}, SelectedAtoms keeps atom 7 and drops 8, while ExcludeSelectedAtoms does
        // the reverse. With an empty selection the first yields no atoms and the second keeps them
        // all.
        if (filtered && ids.contains(atom.getAtomId()) != keepSelected)
            continue;
        atoms.push_back(e);
    }
    return atoms;
}

// ---------------------------------------------------------------------------------------------
// Slices
// ---------------------------------------------------------------------------------------------

std::uint64_t gridTaskLimit()
{
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp<std::uint64_t>(hw, 1, 16);
}

std::vector<GridSlice> gridSlices(std::uint64_t planes, std::uint64_t tasks)
{
    std::vector<GridSlice> slices;
    // Must come before the clamp, whose upper bound of 0 would lie below its lower bound of 1,
    // which std::clamp does not allow.
    if (planes == 0)
        return slices;
    tasks = std::clamp<std::uint64_t>(tasks, 1, planes);
    const std::uint64_t q = planes / tasks;
    const std::uint64_t r = planes % tasks;
    slices.reserve(static_cast<std::size_t>(tasks));
    std::uint64_t begin = 0;
    // Ten planes in four tasks give q = 2 and r = 2, hence [0, 3), [3, 6), [6, 8) and [8, 10).
    // Each slice starts where the one before ended, so no plane is skipped or given to two
    // threads.
    for (std::uint64_t t = 0; t < tasks; ++t) {
        const std::uint64_t end = begin + q + (t < r ? 1 : 0);
        slices.push_back({begin, end});
        begin = end;
    }
    return slices;
}

void runGridSlices(const std::vector<GridSlice>& slices, const std::function<void(std::size_t)>& body)
{
    std::vector<std::future<void>> tasks;
    tasks.reserve(slices.size());
    // The tasks hold body by reference and may run it at the same time, so calls for different
    // slices must not write the same data. The waiting loop below keeps the reference valid until
    // the last task is done.
    for (std::size_t t = 0; t < slices.size(); ++t)
        tasks.push_back(startTask([&body, t] { body(t); }));
    for (std::future<void>& task : tasks)
        task.wait();
}

// ---------------------------------------------------------------------------------------------
// Closing planes
// ---------------------------------------------------------------------------------------------

void copyClosingPlanes(const CellGrid& grid, std::vector<double>& values)
{
    // values must already hold pointCount() elements, with every point below the last index of
    // each axis computed.
    const std::uint64_t na = grid.n[0], nb = grid.n[1], nc = grid.n[2];
    for (std::uint64_t j = 0; j < nb; ++j)
        for (std::uint64_t k = 0; k < nc; ++k)
            values[grid.index(na - 1, j, k)] = values[grid.index(0, j, k)];
    // i runs over the closing plane as well, whose row 0 was filled just above. The closing rows
    // copied by the first loop may still be uncomputed; they are overwritten here and in the last
    // loop.
    for (std::uint64_t i = 0; i < na; ++i)
        for (std::uint64_t k = 0; k < nc; ++k)
            values[grid.index(i, nb - 1, k)] = values[grid.index(i, 0, k)];
    // In a 3 × 3 × 3 grid the corner (2, 2, 2) now takes (2, 2, 0), which came from (2, 0, 0),
    // which came from (0, 0, 0).
    for (std::uint64_t i = 0; i < na; ++i)
        for (std::uint64_t j = 0; j < nb; ++j)
            values[grid.index(i, j, nc - 1)] = values[grid.index(i, j, 0)];
}

// ---------------------------------------------------------------------------------------------
// Surface
// ---------------------------------------------------------------------------------------------

SurfaceEntity addCellGridSurface(Structure& structure, const CellGrid& grid, std::vector<double>&& values,
                                 const float (&shift)[3], std::string_view tag, const std::string& note)
{
    SurfaceEntity surface = structure.surfaceManager.createSurface();
    surface.setTag(tag);
    surface.setNote(note);
    {
        std::unique_lock hold(structure.lock);
        // Values first: the size's reservation is then already met and allocates nothing.
        surface.getData() = std::move(values);
        Scene::SurfaceGridVectorsComponent& vectors = surface.getGridVectors();
        std::copy(std::begin(grid.stepVectors), std::end(grid.stepVectors), std::begin(vectors.m));
        // The size must describe the values moved in above: their count has to equal the product
        // of the three numbers.
        surface.setGridSize(grid.n[0], grid.n[1], grid.n[2]);
        // Looked up under the lock. Without a cell record the shift cannot be converted and the
        // origin stays at zero.
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        const Vec3f origin = cell != nullptr ? cellToCartesianF(cell->cellMatrices.orthogonalisationF, shift[0], shift[1], shift[2])
                                             : Vec3f{};
        surface.setOriginF(origin.x, origin.y, origin.z);
    }
    // Runs between the two lock scopes and after the values have been moved in, since the range is
    // taken from them.
    surface.updateMinMax();
    {
        std::unique_lock hold(structure.lock);
        surface.updateModelMatrix();
    }
    return surface;
}
