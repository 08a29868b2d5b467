// Visible solid angles. A ray counts as blocked only where a neighbour's sphere meets it within the
// maximum distance: with a cap on the perpendicular miss distance alone, atoms far along a ray
// block it too, and in a large structure nearly every ray would be.
//
// Index: ZCW grids · blocking · SLINK clustering · computation
#include "coordination/VisibleSolidAngle.h"

#include <algorithm>  // std::min, std::stable_sort
#include <array>      // the grid table, positions
#include <cmath>      // std::acos, std::sin, std::cos
#include <limits>     // std::numeric_limits
#include <utility>    // std::move

#include "scene/atoms/AtomEntity.h"       // AtomEntity
#include "scene/Structure.h"        // Structure, EntityLists
#include "settings/atomic/ElementTable.h"  // defaultVdwRadius, defaultCovalentRadius

// ---------------------------------------------------------------------------------------------
// ZCW grids
// ---------------------------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.141592653589793;

// A row's position is its grid size k, so rows cannot be reordered or dropped. Size 12 gives 6765
// directions with generator 2584; the cut-off chord shrinks as the directions move closer
// together.
constexpr std::array<ZcwGrid, kLargestZcwGridSize + 1> kGrids = {{
    {21, 8, 1.3680911565011926},
    {34, 13, 1.1372425625781117},
    {55, 21, 0.8719094646436238},
    {89, 34, 0.6935289345208824},
    {144, 55, 0.5517924158205475},
    {233, 89, 0.4331982263328873},
    {377, 144, 0.3421074910462304},
    {610, 233, 0.2698829265078767},
    {987, 377, 0.21244728882215977},
    {1597, 610, 0.16711944134538606},
    {2584, 987, 0.131311570528901},
    {4181, 1597, 0.10328089741479143},
    {6765, 2584, 0.0813230455265283},
    {10946, 4181, 0.06399452381149703},
    {17711, 6765, 0.050339666134568},
    {28657, 10946, 0.039589293838303105},
}};

} // namespace

ZcwGrid zcwGrid(std::uint32_t gridSize) { return kGrids[std::min(gridSize, kLargestZcwGridSize)]; }

std::vector<Vec3d> zcwDirections(std::uint32_t gridSize)
{
    const ZcwGrid grid = zcwGrid(gridSize);
    const double n = grid.directionCount;
    std::vector<Vec3d> directions;
    directions.reserve(grid.directionCount);
    for (std::uint64_t j = 0; j < grid.directionCount; ++j) {
        // Equal steps in cos θ cut the sphere into bands of equal area, which spreads the
        // directions evenly. With N = 21, cos θ runs from −1 up to 19/21 and never reaches +1.
        const double theta = std::acos(2.0 * (static_cast<double>(j) / n) - 1.0);
        // frac(g·j/N) from the integer remainder: exact, where g·j/N in doubles loses digits.
        const double phi = 2.0 * kPi * (static_cast<double>((grid.generator * j) % grid.directionCount) / n);
        directions.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
    }
    return directions;
}

// ---------------------------------------------------------------------------------------------
// Blocking
// ---------------------------------------------------------------------------------------------

bool isRayBlocked(const Vec3d& u, const VsaNeighbour& neighbour, double maxDistance)
{
    const Vec3d& d = neighbour.offset;
    // Distance along the ray to the point nearest the neighbour's centre. This and the miss
    // distance below hold only for a unit u.
    const double t = u.x * d.x + u.y * d.y + u.z * d.z;
    if (t < 0.0) return false;
    const double miss = d.x * d.x + d.y * d.y + d.z * d.z - t * t;  // s², squared miss distance
    const double r2 = neighbour.radius * neighbour.radius;
    if (miss > r2) return false;
    // The sphere is entered at t − √(r² − s²); within reach when that is at most R.
    const double beyond = t - maxDistance;
    // Squaring avoids the root but loses the sign, so a nearest point within reach is accepted
    // first. With R = 5, t = 6 and r² = 3, a squared miss of 1 blocks (1 ≤ 2), while 2.5 does not
    // (1 > 0.5).
    return beyond <= 0.0 || beyond * beyond <= r2 - miss;
}

// ---------------------------------------------------------------------------------------------
// SLINK clustering (Sibson, Comput. J. 16, 30–34, 1973)
// ---------------------------------------------------------------------------------------------

namespace {

// Squared chords between unit vectors never exceed 4, so this cannot be mistaken for a real one,
// yet it stays below the infinity that marks a ray without a link.
constexpr double kApart = 1000.0;  // dissimilarity of rays beyond the cut-off

} // namespace

RayClustering clusterRays(const std::vector<Vec3d>& rays, double clusterCutoff, std::uint32_t directionCount)
{
    RayClustering result;
    const std::size_t n = rays.size();
    if (n == 0) return result;
    const double limit = (clusterCutoff + 0.00001) * (clusterCutoff + 0.00001);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();

    std::vector<std::uint32_t> pi(n);
    std::vector<double> lambda(n), m(n);
    pi[0] = 0;
    lambda[0] = kInfinity;
    // Before pass l, pi and lambda describe the hierarchy of rays 0 … l − 1: lambda[i] is the
    // level at which ray i first joins a cluster holding a later ray, and pi[i] is the last ray of
    // that cluster. Each pass adds ray l.
    for (std::size_t l = 1; l < n; ++l) {
        pi[l] = static_cast<std::uint32_t>(l);
        lambda[l] = kInfinity;
        const Vec3d& ul = rays[l];
        for (std::size_t i = 0; i < l; ++i) {
            const double dx = rays[i].x - ul.x, dy = rays[i].y - ul.y, dz = rays[i].z - ul.z;
            const double chord2 = dx * dx + dy * dy + dz * dz;
            m[i] = chord2 < limit ? chord2 : kApart;
        }
        // Runs in ascending order because pi[i] lies after i, except at the last ray, so m[pi[i]]
        // receives its update before its own turn.
        for (std::size_t i = 0; i < l; ++i) {
            double& linked = m[pi[i]];
            // Ray i is at least as close to l as to its old link, so it now points to l and hands
            // the old level to its former parent. From lambda 0.04 and m 0.01, the parent's m
            // becomes at most 0.04 and lambda 0.01. The parent must be updated before lambda[i] is
            // overwritten.
            if (lambda[i] >= m[i]) {
                linked = std::min(linked, lambda[i]);
                lambda[i] = m[i];
                pi[i] = static_cast<std::uint32_t>(l);
            } else {
                linked = std::min(linked, m[i]);
            }
        }
        // A ray whose parent merges no later than it does must point to l too. This keeps the
        // levels rising along each pointer chain, which the walk to the roots below relies on.
        for (std::size_t i = 0; i < l; ++i)
            if (lambda[i] >= lambda[pi[i]]) pi[i] = static_cast<std::uint32_t>(l);
    }

    // Rays linked only through dissimilarities of kApart stay apart: follow the pointers while
    // the merge level is below that.
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> numberOfRoot(n, kNone);
    std::vector<std::uint32_t> rayNumber(n);
    std::vector<std::uint32_t> counts;
    for (std::size_t l = 0; l < n; ++l) {
        // Pointers lead only to later rays, so the walk ends, at the last ray of the cluster,
        // which serves as its root.
        std::size_t x = l;
        while (pi[x] != x && lambda[x] < kApart) x = pi[x];
        if (numberOfRoot[x] == kNone) {
            numberOfRoot[x] = static_cast<std::uint32_t>(counts.size());
            counts.push_back(0);
        }
        rayNumber[l] = numberOfRoot[x];
        ++counts[rayNumber[l]];
    }

    // Dividing by the whole grid makes the fractions add up to the visible share, not to 1; a zero
    // count is replaced to avoid dividing by zero.
    const double total = directionCount > 0 ? directionCount : 1.0;
    for (std::size_t c = 0; c < counts.size(); ++c)
        result.clusters.push_back({counts[c] / total, static_cast<std::int32_t>(c)});
    std::stable_sort(result.clusters.begin(), result.clusters.end(),
                     [](const VsaCluster& a, const VsaCluster& b) { return a.fraction > b.fraction; });
    // Inverts the sort: counts {3, 8} give the number order 1, 0, so rays numbered 0 move to
    // position 1.
    std::vector<std::uint32_t> positionOfNumber(counts.size());
    for (std::size_t p = 0; p < result.clusters.size(); ++p)
        positionOfNumber[static_cast<std::size_t>(result.clusters[p].number)] = static_cast<std::uint32_t>(p);
    result.rayClusters.resize(n);
    for (std::size_t l = 0; l < n; ++l) result.rayClusters[l] = positionOfNumber[rayNumber[l]];
    return result;
}

// ---------------------------------------------------------------------------------------------
// Computation
// ---------------------------------------------------------------------------------------------

void VisibleSolidAngle::computeVisibleSolidAngle(Structure& s)
{
    rayGridSize = std::min(gridSize, kLargestZcwGridSize);
    rayMaxDistance = maxDistance;
    // The old result is cleared before the null check, so without an atom the members hold no rays
    // or clusters.
    unblockedRays.clear();
    rayClusters.clear();
    clusters.clear();
    rayCount = 0;
    clusterCount = 0;
    visiblePercent = 100.0f;
    neighbourAtoms.clear();
    resultsStructure = structure;
    if (atom == entt::null) return;

    const std::array<double, 3> centre = AtomEntity(&s, atom).getCoordinate();
    neighbourAtoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    // The atom itself has offset zero, hence t = 0 and no miss distance, and would block every
    // ray.
    std::erase(neighbourAtoms, atom);
    std::vector<VsaNeighbour> neighbours;
    neighbours.reserve(neighbourAtoms.size());
    for (const entt::entity other : neighbourAtoms) {
        const AtomEntity handle(&s, other);
        const std::array<double, 3> p = handle.getCoordinate();
        const unsigned element = handle.getElement() & 127u;
        const float radius = covalentRadii ? defaultCovalentRadius(element) : defaultVdwRadius(element);
        neighbours.push_back({{p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}, radius});
    }

    const ZcwGrid grid = zcwGrid(rayGridSize);
    const std::vector<Vec3d> directions = zcwDirections(rayGridSize);
    rayCount = grid.directionCount;
    // With nothing to block, all rays form one cluster; building it directly skips the quadratic
    // clustering, and visiblePercent keeps its 100 from the reset.
    if (neighbours.empty()) {
        unblockedRays = directions;
        clusters.push_back({1.0, 0});
        clusterCount = 1;
        rayClusters.assign(directions.size(), 0);
    } else {
        for (const Vec3d& u : directions) {
            bool blocked = false;
            for (const VsaNeighbour& neighbour : neighbours)
                if (isRayBlocked(u, neighbour, rayMaxDistance)) {
                    blocked = true;
                    break;
                }
            if (!blocked) unblockedRays.push_back(u);
        }
        if (unblockedRays.empty()) {
            visiblePercent = 0.0f;
        } else {
            RayClustering clustering = clusterRays(unblockedRays, grid.clusterCutoff, rayCount);
            rayClusters = std::move(clustering.rayClusters);
            clusters = std::move(clustering.clusters);
            clusterCount = static_cast<std::uint32_t>(clusters.size());
            visiblePercent = static_cast<float>(100.0 * static_cast<double>(unblockedRays.size()) / rayCount);
        }
    }
    computedAtom = atom;
}
