// Index: input checks · the cell · the command.
#include "actions/commands/VoronoiCell.h"

#include "actions/CommandFrame.h"                    // postNotification, postUndoStep
#include "actions/commands/ObjectCreationResults.h"  // inspectNewEntity, setSceneDirty
#include "actions/events/ObjectCreationEvents.h"     // AddVoronoiCellEvent
#include "scene/atoms/AtomEntity.h"          // AtomEntity
#include "scene/polyhedra/ConvexHull.h"      // buildPolyhedronHull
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/Structure.h"                         // Structure

#include <fmt/format.h>
#include <voro++/voro++.hh>

#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace {

constexpr std::size_t kMaxNeighbours = 65535;
// Below this distance (Å) a neighbour sits on the centre or on another neighbour: a cut through
// the centre, or the same cut twice, which the cell library does not survive reliably.
constexpr float kCoincident = 1e-4f;

float length(const std::array<float, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

bool finite(const std::array<float, 3>& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// ---------------------------------------------------------------------------------------------
// Input checks
// ---------------------------------------------------------------------------------------------

// The vectors to cut with, each once; false for a vector on the centre or not finite.
bool distinctCuts(const std::vector<std::array<float, 3>>& vectors, std::vector<std::array<float, 3>>& cuts)
{
    cuts.reserve(vectors.size());
    for (const std::array<float, 3>& v : vectors) {
        // Finiteness needs its own test, since a NaN length compares false against the threshold
        // and would pass.
        if (!finite(v) || length(v) < kCoincident)
            return false;
        bool repeated = false;
        // Quadratic, but only for the atoms bonded to one atom.
        for (const std::array<float, 3>& c : cuts)
            if (length({v[0] - c[0], v[1] - c[1], v[2] - c[2]}) < kCoincident) {
                // A repeat is dropped, not refused, and the first of the pair stays: (2, 0, 0) and
                // (2, 0, 0.00005) give one cut.
                repeated = true;
                break;
            }
        if (!repeated)
            cuts.push_back(v);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The cell
// ---------------------------------------------------------------------------------------------

VoronoiCell computeVoronoiCell(const std::array<float, 3>& centre, const std::vector<std::array<float, 3>>& neighbours)
{
    VoronoiCell cell;
    cell.centre = centre;
    // Three or fewer planes cannot close a cell in space. The count is taken before repeats are
    // dropped, so four neighbours with two coinciding pass here, leave three cuts and end as
    // Unbounded.
    if (neighbours.size() <= 3) {
        cell.status = VoronoiCellStatus::TooFewNeighbours;
        return cell;
    }
    if (neighbours.size() > kMaxNeighbours || !finite(centre)) {
        cell.status = VoronoiCellStatus::InvalidInput;
        return cell;
    }
    float farthest = 0.0f;
    for (const std::array<float, 3>& n : neighbours) {
        const std::array<float, 3> v{n[0] - centre[0], n[1] - centre[1], n[2] - centre[2]};
        // Stored relative to the centre, repeats included; only the list of cuts is thinned out.
        cell.neighbourVectors.push_back(v);
        farthest = std::max(farthest, length(v));
    }
    std::vector<std::array<float, 3>> cuts;
    // At least one neighbour has to lie 1 Å or more away. A NaN length never replaces the maximum
    // and an infinite one passes this comparison, so distinctCuts is what turns both away.
    if (!(farthest >= 1.0f) || !distinctCuts(cell.neighbourVectors, cuts)) {
        cell.status = VoronoiCellStatus::InvalidInput;
        return cell;
    }
    // The cell starts as a cube around the centre, wide enough that its walls lie far outside the
    // cuts: with the farthest neighbour at 2.5 the walls stand at 25, while that neighbour's plane
    // lies only 1.25 out.
    const double half = 10.0 * static_cast<double>(farthest);
    // The library's only constructor: its tolerance is fixed at 1e-11, far below the float
    // precision of the input at these lengths.
    voro::voronoicell v;
    v.init(-half, half, -half, half, -half, half);
    for (const std::array<float, 3>& c : cuts) {
        // The library takes the squared length and cuts halfway to the neighbour, at right angles
        // to the vector: for (2, 0, 0) rsq is 4 and the part with x up to 1 stays.
        const float rsq = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        (void)v.plane(c[0], c[1], c[2], rsq);   // a cut that removes nothing is not an error
    }
    std::vector<double> points;
    v.vertices(points);
    // A corner still on a wall of the starting cube is at least `half` from the centre, so
    // reaching 99 percent of it, 24.75 for a half of 25, shows that the cuts did not close the
    // cell. The margin absorbs rounding. A closed cell with a corner that far out counts as
    // unbounded too.
    const float limit = static_cast<float>(0.99 * half);
    bool unbounded = false;
    // The library returns a flat list of x, y, z relative to the centre, hence the step of three
    // and the shift back below.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const std::array<float, 3> p{static_cast<float>(points[i]), static_cast<float>(points[i + 1]),
                                     static_cast<float>(points[i + 2])};
        if (length(p) > limit)
            unbounded = true;
        cell.vertices.push_back({p[0] + centre[0], p[1] + centre[1], p[2] + centre[2]});
    }
    cell.volume = static_cast<float>(v.volume());
    // Vertices and volume are filled in for an unbounded cell as well, but then describe one
    // clipped by the starting cube, so callers have to check the status before using them.
    cell.status = unbounded ? VoronoiCellStatus::Unbounded : VoronoiCellStatus::Computed;
    return cell;
}

// ---------------------------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------------------------

void addVoronoiCell(entt::dispatcher& dispatcher, const AddVoronoiCellEvent& event, Structure& structure)
{
    const entt::entity atom{event.atom};
    if (!structure.atomManager.isAtom(atom))
        return;
    std::array<float, 3> centre{};
    {
        // Held for the coordinate read alone; the block releases it before the neighbours are
        // gathered and the polyhedron is created.
        std::shared_lock hold(structure.lock);
        centre = AtomEntity(&structure, atom).getCoordinateF();
    }
    const std::vector<std::array<float, 3>> neighbours = bondedNeighbourPositions(structure, atom);
    const VoronoiCell cell = computeVoronoiCell(centre, neighbours);
    switch (cell.status) {
    case VoronoiCellStatus::TooFewNeighbours:
        postNotification(dispatcher, event.structure, "Add Voronoi Cell: too few vertices");
        return;
    case VoronoiCellStatus::InvalidInput:
    // computeVoronoiCell sets another status on each of its paths; this case keeps the switch
    // complete.
    case VoronoiCellStatus::NotComputed:
        postNotification(dispatcher, event.structure, "Add Voronoi Cell: error in algorithm");
        return;
    case VoronoiCellStatus::Unbounded:
        postNotification(dispatcher, event.structure, "Add Voronoi Cell: infinite cell detected");
        return;
    case VoronoiCellStatus::Computed: break;
    }
    // A solid needs at least four corners, so fewer cannot give a polyhedron.
    if (cell.vertices.size() <= 3) {
        postNotification(dispatcher, event.structure, "Add Voronoi Cell: too few Voronoi vertices");
        return;
    }
    PolyhedronEntity polyhedron = createAtomPolyhedron(structure, atom, centre, cell.vertices, "Voronoi Cell");
    // Three decimals, so a volume of 12.3456 is noted as 12.346.
    polyhedron.setNote(fmt::format("Volume: {:.3f} \u00c5\u00b3", cell.volume));
    setSceneDirty(structure);
    inspectNewEntity(dispatcher, event.structure, polyhedron.entity);
    // Posted once the polyhedron and its note are in place. The failing paths above return
    // earlier, so they leave a notification at most and no undo step.
    postUndoStep(dispatcher, event.structure, SnapshotKind::WholeStructure);
    postNotification(dispatcher, event.structure, "Voronoi Cell Created");
}
