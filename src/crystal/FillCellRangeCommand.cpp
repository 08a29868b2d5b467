#include "crystal/FillCellRangeCommand.h"

#include <algorithm>      // std::clamp, std::max
#include <cmath>          // std::floor, std::ceil
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <vector>         // candidates

#include "base/MemoryHeadroom.h"     // memoryFits
#include "scene/tables/CellTupleIndex.h" // insertCellTuple, findCellTupleBucket
#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "scene/atoms/AtomManager.h"     // cloneAtomsPlaced
#include "scene/atoms/AtomComponents.h"  // Scene::CellShiftComponent
#include "scene/Components.h"            // Scene::FractionalCoordinateComponent
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

namespace {

// Pulls a component just above a whole number onto it; one just below stays.
double snapOntoWholeNumber(double x)
{
    const double whole = std::floor(x);
    return x - whole <= 5e-4 ? whole : x;
}

std::int32_t toCellIndex(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Copies created per hold of the structure lock: large enough that the lock costs nothing per
// atom and the bulk clone can spread a batch over its threads, small enough that other threads
// wait only briefly (tens of milliseconds) and the pending batch stays a few megabytes.
constexpr std::size_t kFillBatch = 131072;

// What one more atom costs the running program: the model with its bonds and undo snapshot and
// the frame data (bench/README.md measures 4.9 KB).
constexpr double kBytesPerFilledAtom = 5000.0;

struct Source {
    entt::entity entity;
    std::uint32_t atomId;
    double position[3];   // fractional, plus the cell shift in asymmetric-unit mode
};

}  // namespace

FillEstimate estimateFill(std::size_t cellAtoms, const float rangeMin[3], const float rangeMax[3])
{
    FillEstimate result;
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = static_cast<double>(rangeMax[axis]) - static_cast<double>(rangeMin[axis]);
        // A NaN extent fails this test too.
        if (!(extent > 0.0))
            return result;
        cells *= extent;
    }
    const double atoms = static_cast<double>(cellAtoms) * cells;
    if (!std::isfinite(atoms) || atoms > static_cast<double>(kMaximumFillAtoms)) {
        // Shown as a count while it converts exactly enough; beyond that only as "too many".
        result.atoms = std::isfinite(atoms) && atoms < 1e18 ? static_cast<std::uint64_t>(atoms) : 0;
        result.status = FillEstimateStatus::TooLarge;
        return result;
    }
    result.atoms = static_cast<std::uint64_t>(atoms);
    result.status = result.atoms > kSlowFillAtoms ? FillEstimateStatus::Slow : FillEstimateStatus::Fine;
    return result;
}

bool FillCellRangeCommand::execute(Structure& structure)
{
    if (!isValidPeriodicCell(structure))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (rangeMin[axis] > rangeMax[axis])
            return false;
    // Built without exceptions, the program cannot catch a failed allocation: a fill that would
    // not fit is refused before it starts.
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        cells *= std::max(1.0, static_cast<double>(rangeMax[axis]) - static_cast<double>(rangeMin[axis]));
    sortPoolsIfRequested(structure);
    std::size_t cellAtoms = 0;
    {
        std::shared_lock hold(structure.lock);
        cellAtoms = structure.entityLists.allUnitCellAtoms.size();
    }
    const double atoms = static_cast<double>(cellAtoms) * cells;
    outOfMemory = !memoryFits(atoms * kBytesPerFilledAtom);
    if (outOfMemory)
        return false;
    return fillCellRange(*this, structure);
}

bool fillCellRange(const FillCellRangeCommand& command, Structure& structure)
{
    sortPoolsIfRequested(structure);
    const bool asymmetricUnit = command.mode == static_cast<std::int32_t>(FillMode::AsymmetricUnit);
    std::vector<Source> sources;
    Mat3d a;
    {
        std::shared_lock hold(structure.lock);
        const EntityLists::List& cellAtoms = structure.entityLists.allUnitCellAtoms;
        if (cellAtoms.empty())
            return true;
        a = getUnitCellContext(structure)->cellMatrices.orthogonalisation;
        sources.reserve(cellAtoms.size());
        for (const entt::entity e : cellAtoms) {
            const AtomEntity u(&structure, e);
            if (asymmetricUnit && u.getSymmetryOperationIndex() != 0)
                continue;
            const std::array<double, 3> f = u.getFractionalCoordinate();
            Source s{e, u.getAtomId(), {f[0], f[1], f[2]}};
            if (asymmetricUnit && structure.registry.all_of<Scene::CellShiftComponent>(e)) {
                const std::array<std::int32_t, 3> shift = u.getCellShift();
                for (int axis = 0; axis < 3; ++axis)
                    s.position[axis] += shift[axis];
            }
            sources.push_back(s);
        }
    }

    std::int32_t lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Clamped before the conversion: a float beyond the int32 range (or NaN) has no defined cast.
        lo[axis] = toCellIndex(std::floor(static_cast<double>(command.rangeMin[axis])));
        hi[axis] = toCellIndex(std::ceil(static_cast<double>(command.rangeMax[axis])));
        if (asymmetricUnit)
            hi[axis] = lo[axis];
    }
    const double minimum[3] = {command.rangeMin[0], command.rangeMin[1], command.rangeMin[2]};
    const double maximum[3] = {command.rangeMax[0], command.rangeMax[1], command.rangeMax[2]};
    CellTupleIndex& index = structure.cellTupleIndex;

    // Copies are created in batches, one structure-lock hold each. A copy's atom id is claimed in
    // its cell's entry when it is accepted, so that later candidates see it at once, and gets the
    // new entity when its batch has been created; a copy that could not be made gives its claim
    // back. Entries are map nodes, which do not move, so the pointers stay valid.
    struct Claim {
        CellTupleEntry* entry;
        std::uint32_t atomId;
    };
    std::vector<AtomPlacement> batch;
    std::vector<Claim> claims;
    std::vector<entt::entity> created;
    batch.reserve(kFillBatch);
    claims.reserve(kFillBatch);
    const auto flush = [&] {
        structure.atomManager.cloneAtomsPlaced(batch, AtomKind::SceneAtom, created);
        for (std::size_t n = 0; n < created.size(); ++n) {
            if (created[n] == entt::null)
                claims[n].entry->atoms.erase(claims[n].atomId);
            else
                claims[n].entry->atoms[claims[n].atomId] = entt::to_integral(created[n]);
        }
        batch.clear();
        claims.clear();
    };

    // 64-bit loop counters: a range reaching INT32_MAX must not overflow.
    for (std::int64_t i = lo[0]; i <= hi[0]; ++i)
        for (std::int64_t j = lo[1]; j <= hi[1]; ++j)
            for (std::int64_t k = lo[2]; k <= hi[2]; ++k)
                for (const Source& s : sources) {
                    double p[3] = {snapOntoWholeNumber(s.position[0] + static_cast<double>(i)),
                                   snapOntoWholeNumber(s.position[1] + static_cast<double>(j)),
                                   snapOntoWholeNumber(s.position[2] + static_cast<double>(k))};
                    if (!asymmetricUnit &&
                        (p[0] < minimum[0] || p[0] > maximum[0] || p[1] < minimum[1] || p[1] > maximum[1] ||
                         p[2] < minimum[2] || p[2] > maximum[2]))
                        continue;
                    const CellTuple key{toCellIndex(std::floor(p[0])), toCellIndex(std::floor(p[1])),
                                        toCellIndex(std::floor(p[2]))};
                    CellTupleEntry* entry;
                    {
                        std::lock_guard guard(index.mutex);
                        entry = findCellTupleBucket(index, key);
                    }
                    if (entry != nullptr && entry->atoms.contains(s.atomId))
                        continue;
                    if (command.fractionalFilter && !command.fractionalFilter(p))
                        continue;
                    const double c[3] = {a.at(0, 0) * p[0] + a.at(0, 1) * p[1] + a.at(0, 2) * p[2],
                                         a.at(1, 0) * p[0] + a.at(1, 1) * p[1] + a.at(1, 2) * p[2],
                                         a.at(2, 0) * p[0] + a.at(2, 1) * p[1] + a.at(2, 2) * p[2]};
                    if (command.cartesianFilter && !command.cartesianFilter(c))
                        continue;
                    if (entry == nullptr)
                        entry = &insertCellTuple(index, key);
                    entry->atoms[s.atomId] = entt::to_integral(entt::entity{entt::null});
                    batch.push_back({s.entity, {p[0], p[1], p[2]}, {c[0], c[1], c[2]}});
                    claims.push_back({entry, s.atomId});
                    if (batch.size() == kFillBatch)
                        flush();
                }
    flush();
    sortPoolsIfRequested(structure);
    return true;
}
