// Index: split of the pair scan · one task's scan, angles and labels · the update.
#include "analysis/BondAngleList.h"

#include "scene/atoms/AtomEntity.h"     // AtomEntity
#include "scene/bonds/BondComponents.h" // Scene::BondConnectivityComponent
#include "scene/bonds/BondEntity.h"     // BondEntity
#include "scene/bonds/BondType.h"       // BondType
#include "scene/Components.h"           // Scene::TagComponent
#include "scene/Structure.h"            // Structure
#include "threads/ThreadStart.h"  // startTask

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <shared_mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Half-open: begin is scanned, end is not. The indices are those of the higher bond of each pair.
struct BondIndexRange {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// Shared by all tasks of one update. The bond vectors are filled before the tasks start and only
// read afterwards, so they need no lock; ranges shrinks while the tasks run and is touched under
// rangeMutex.
struct BondAngleWork {
    Structure* structure = nullptr;
    std::vector<entt::entity> bonds;
    std::vector<Scene::BondConnectivityComponent> bondAtoms;   // parallel to bonds
    std::vector<BondIndexRange> ranges;                        // taken from the back
    std::mutex rangeMutex;
};

std::uint32_t raw(entt::entity e) { return static_cast<std::uint32_t>(e); }

bool sameTriple(const BondAngleRow& x, const BondAngleRow& y)
{
    return x.atomA == y.atomA && x.atomB == y.atomB && x.atomC == y.atomC;
}

// ---------------------------------------------------------------------------------------------
// Split of the pair scan
// ---------------------------------------------------------------------------------------------

// Ranges [b₀, b₁) of bond indices cover about (b₁² − b₀²)/2 pairs, so equal steps of v = b²/2
// carry equal work; at least 5000 pair tests each, the last one ending at n. Also answers the
// number of tasks.
std::uint64_t fillRanges(std::uint64_t n, std::vector<BondIndexRange>& ranges)
{
    // hardware_concurrency may answer 0 when the number is unknown; one thread is assumed then,
    // which also keeps the division below valid.
    const unsigned reported = std::thread::hardware_concurrency();
    const std::uint64_t threads = std::min<std::uint64_t>(reported == 0 ? 1 : reported, 16);
    // Needs n of at least 1, since zero pairs would make chunk zero and divide by it; the update
    // calls this with two bonds or more. For n = 200 on 8 threads: 20100 pairs, chunk 5000, count
    // 4, tasks 4 and step 5025.
    const std::uint64_t pairs = n * (n + 1) / 2;
    const std::uint64_t chunk = std::min(std::max<std::uint64_t>(pairs / threads, 5000), pairs);
    const std::uint64_t count = pairs / chunk;
    const std::uint64_t tasks = std::min(threads, count);
    const std::uint64_t step = pairs / tasks;
    std::uint32_t previous = 0;
    for (std::uint64_t i = 1; i <= count; ++i) {
        const float v = static_cast<float>(i * step);
        // Solves b(b + 1)/2 = v for b, rounded up. With n = 200 and step 5025 the ranges become
        // [0, 101), [101, 143), [143, 175) and [175, 200), of about 5000 pairs each. Float
        // rounding of a large v only shifts a boundary: each range starts where the previous one
        // ended, so no bond is skipped or scanned twice.
        const float root = std::ceil(std::sqrt(std::fma(2.0f, v, 0.25f)) - 0.5f);
        std::uint64_t end = std::min(static_cast<std::uint64_t>(root) + 1, n);
        if (i == count)
            end = n;
        ranges.push_back({previous, static_cast<std::uint32_t>(end)});
        previous = static_cast<std::uint32_t>(end);
    }
    return tasks;
}

// ---------------------------------------------------------------------------------------------
// One task
// ---------------------------------------------------------------------------------------------

// A bond without connectivity, or from an atom to itself, makes no angle.
bool joinsTwoAtoms(const Scene::BondConnectivityComponent& c)
{
    return c.atomA != entt::null && c.atomB != entt::null && c.atomA != c.atomB;
}

void scanRange(const BondAngleWork& work, BondIndexRange range, std::vector<BondAngleRow>& out)
{
    const std::size_t n = work.bonds.size();
    const std::size_t last = std::min<std::size_t>(range.end, n);
    // Bond b is paired with the lower indices only, so each unordered pair is tested once, by the
    // task owning the higher index. Bond 0 has no lower partner, hence the start at 1.
    for (std::size_t b = std::max<std::size_t>(range.begin, 1); b < last; ++b) {
        const entt::entity p = work.bondAtoms[b].atomA, q = work.bondAtoms[b].atomB;
        if (!joinsTwoAtoms(work.bondAtoms[b]))
            continue;
        for (std::size_t j = 0; j < b; ++j) {
            const entt::entity r = work.bondAtoms[j].atomA, t = work.bondAtoms[j].atomB;
            if (!joinsTwoAtoms(work.bondAtoms[j]))
                continue;
            if ((p == r && q == t) || (p == t && q == r))
                continue;   // two bond entities joining the same two atoms
            entt::entity apex, a, c;
            // The shared atom becomes the apex, and the other ends become a and c. Bonds b = (2,
            // 3) and j = (1, 2) give p = t = 2, so apex 2, a = 3 and c = 1. Pairs sharing both
            // atoms were skipped above, so at most one atom matches here.
            if (p == r || p == t) {
                apex = p;
                a = q;
                c = p == r ? t : r;
            } else if (q == r || q == t) {
                apex = q;
                a = p;
                c = q == r ? t : r;
            } else {
                continue;
            }
            // Label and angle stay blank until the duplicates are gone. The first bond joins a to
            // the apex, the second the apex to c.
            out.push_back({{}, 0.0, a, apex, c, work.bonds[b], work.bonds[j]});
        }
    }
}

double angleAt(const std::array<double, 3>& pa, const std::array<double, 3>& pb, const std::array<double, 3>& pc)
{
    double u[3], w[3];
    double uu = 0.0, ww = 0.0;
    for (int x = 0; x < 3; ++x) {
        u[x] = pa[x] - pb[x];
        w[x] = pc[x] - pb[x];
        uu += u[x] * u[x];
        ww += w[x] * w[x];
    }
    // A zero vector stays as it is: coincident atoms read 90°.
    const double lu = uu < 1e-8 ? 1.0 : std::sqrt(uu), lw = ww < 1e-8 ? 1.0 : std::sqrt(ww);
    double c = (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw);
    // Rounding can carry the cosine of collinear atoms just past 1 or -1, where acos answers NaN.
    c = std::min(std::max(c, -1.0), 1.0);
    return std::acos(c) * 180.0 / 3.14159265358979323846;
}

// Both results are string literals, so the views stay valid after the return.
std::string_view separator(std::uint8_t type)
{
    switch (bondType(type)) {
    case BondType::Hydrogen:
    case BondType::VanDerWaals:
    case BondType::Metallophilic:
        return "\u00b7\u00b7\u00b7";
    default:
        return "\u2013";
    }
}

void computeBondAngles(BondAngleWork& work, std::vector<BondAngleRow>& out, std::size_t expected)
{
    if (out.capacity() < expected)
        out.reserve(expected);
    for (;;) {
        BondIndexRange range;
        {
            // Held only to take one range; the scan itself runs unlocked, into a vector that
            // belongs to this task.
            std::lock_guard hold(work.rangeMutex);
            if (work.ranges.empty())
                break;
            range = work.ranges.back();
            work.ranges.pop_back();
        }
        scanRange(work, range, out);
    }
    // Puts the lower atom first, so an angle found from either side has the same triple. The bonds
    // are swapped along with the atoms: 3-2-1 becomes 1-2-3, and bondAB again joins atomA to
    // atomB.
    for (BondAngleRow& row : out)
        if (raw(row.atomC) < raw(row.atomA)) {
            std::swap(row.atomA, row.atomC);
            std::swap(row.bondAB, row.bondBC);
        }
    // unique removes only neighbours, so the sort must come first. Doing it before the angles and
    // labels spares that work for duplicates within this task.
    std::sort(out.begin(), out.end(), bondAngleRowLess);
    out.erase(std::unique(out.begin(), out.end(), sameTriple), out.end());

    Structure& s = *work.structure;
    // Taken only now, as the scan needed just the copied connectivity. It is held to the end
    // because tagOf hands out views into the tags, and the coordinates and bond types are read
    // from the structure.
    std::shared_lock hold(s.lock);
    const auto tagOf = [&](entt::entity e) -> std::string_view {
        const auto* tag = s.registry.valid(e) ? s.registry.try_get<Scene::TagComponent>(e) : nullptr;
        return tag ? std::string_view(tag->tag) : std::string_view();
    };
    // An update off the GUI thread may meet an edit between taking the bonds and this point:
    // rows of atoms or bonds deleted meanwhile go (the edit marked the list out of date again).
    const auto gone = [&](const BondAngleRow& row) {
        for (const entt::entity e : {row.atomA, row.atomB, row.atomC})
            if (!s.registry.valid(e))
                return true;
        // Validity is tested before the component, since the registry may only be asked about
        // components of a valid entity.
        for (const entt::entity e : {row.bondAB, row.bondBC})
            if (!s.registry.valid(e) || !s.registry.all_of<Scene::BondTypeComponent>(e))
                return true;
        return false;
    };
    // Must precede the loop below, which reads coordinates and bond types without testing the
    // entities again.
    out.erase(std::remove_if(out.begin(), out.end(), gone), out.end());
    for (BondAngleRow& row : out) {
        row.angle = angleAt(AtomEntity(&s, row.atomA).getCoordinate(), AtomEntity(&s, row.atomB).getCoordinate(),
                            AtomEntity(&s, row.atomC).getCoordinate());
        row.label = fmt::format("{:s}{:s}{:s}{:s}{:s}", tagOf(row.atomA), separator(BondEntity(&s, row.bondAB).getType()),
                                tagOf(row.atomB), separator(BondEntity(&s, row.bondBC).getType()), tagOf(row.atomC));
    }
}

} // namespace

// The bonds take no part, so rows with the same three atoms count as equal and end up side by
// side, as the duplicate removal needs.
bool bondAngleRowLess(const BondAngleRow& x, const BondAngleRow& y)
{
    if (x.atomA != y.atomA)
        return raw(x.atomA) < raw(y.atomA);
    if (x.atomB != y.atomB)
        return raw(x.atomB) < raw(y.atomB);
    return raw(x.atomC) < raw(y.atomC);
}

// ---------------------------------------------------------------------------------------------
// The update
// ---------------------------------------------------------------------------------------------

void updateBondAngleList(BondAngleJob& job)
{
    // Held for the whole update, so two updates of one job run one after the other. The other
    // mutex, job.mutex, is taken just briefly at the start and the end.
    std::lock_guard running(job.updateMutex);
    {
        std::lock_guard hold(job.mutex);
        // Cleared before the bonds are read: an edit arriving during the computation sets the flag
        // again and is not lost.
        job.dirty = 0;
    }
    Structure& s = *job.owner;
    BondAngleWork work;
    work.structure = &s;
    work.bonds = s.entityLists.copyOf(&EntityLists::allBonds);
    const std::uint64_t n = work.bonds.size();

    std::vector<BondAngleRow> rows;
    BondAngleListState state = BondAngleListState::Listed;
    // Both early cases leave rows empty, so an older list is replaced by nothing and the state
    // tells why.
    if (n < 2) {
        state = BondAngleListState::TooFewBonds;
    } else if (n > kMaxBondAngleBonds) {
        state = BondAngleListState::TooManyBonds;
    } else {
        {
            // Released before the tasks are waited for, since each of them takes the shared lock
            // itself. A bond that is gone or has no connectivity still gets an entry, which keeps
            // the two vectors parallel.
            std::shared_lock hold(s.lock);
            work.bondAtoms.reserve(n);
            for (const entt::entity bond : work.bonds) {
                const auto* atoms = s.registry.valid(bond) ? s.registry.try_get<Scene::BondConnectivityComponent>(bond) : nullptr;
                work.bondAtoms.push_back(atoms ? *atoms : Scene::BondConnectivityComponent{});
            }
        }
        const std::uint64_t tasks = fillRanges(n, work.ranges);
        // Sized before the start, so each task writes to its own element and none of them moves.
        std::vector<std::vector<BondAngleRow>> perTask(tasks);
        std::vector<std::future<void>> running;
        running.reserve(tasks);
        // About four angles a bond on a task's share; more is only address space held for nothing
        // by a small structure.
        const std::size_t expected = std::min<std::uint64_t>(131072, 4 * n / tasks + 1024);
        for (std::uint64_t t = 0; t < tasks; ++t)
            running.push_back(
                startTask([&work, &perTask, t, expected] { computeBondAngles(work, perTask[t], expected); }));
        // The tasks refer to work and perTask on this stack frame, so all must have ended before
        // the results are read or the frame is left.
        for (std::future<void>& f : running)
            f.wait();
        rows.reserve(4 * n);
        for (std::vector<BondAngleRow>& part : perTask)
            std::move(part.begin(), part.end(), std::back_inserter(rows));
        // Each part is sorted, but their concatenation is not; the whole must be sorted again
        // before duplicates across tasks can be removed.
        std::sort(rows.begin(), rows.end(), bondAngleRowLess);
        // Two bond entities joining the same atoms can put one triple into two tasks.
        rows.erase(std::unique(rows.begin(), rows.end(), sameTriple), rows.end());
    }
    // Rows, state and generation change under one lock, so a reader holding job.mutex sees them
    // together; the generation grows with each update, even when the rows come out the same.
    std::lock_guard hold(job.mutex);
    job.rows = std::move(rows);
    job.state = state;
    ++job.generation;
}
