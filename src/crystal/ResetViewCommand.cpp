// Index
//   crystal path ........... cell centre, crystal system, shortest axis
//   general path ........... principal axes, surface grid, determinant, snapping, centre
//   command ................ ResetViewCommand::execute
#include "crystal/ResetViewCommand.h"

#include <algorithm>      // std::min, std::max
#include <cmath>          // std::abs, std::acos, std::sqrt
#include <shared_mutex>   // std::shared_lock

#include "crystal/Inertia.h"               // inertiaTensor, principalMomentsOfInertia
#include "crystal/FitCameraCommand.h"      // fitCamera
#include "scene/PoolResortCommands.h"      // sortPoolsIfRequested
#include "scene/atoms/AtomComponents.h"    // Scene::AtomRadiusComponent
#include "scene/Components.h"              // Scene::BoxComponent, Scene::SurfaceComponent
#include "scene/KindComponents.h"          // surface grid
#include "scene/Structure.h"               // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell
#include "scene/camera/CameraEntity.h" // CameraEntity

namespace {

// Vectors shorter than 1e-4 come back unchanged, which avoids dividing by zero but means the
// result is not a unit vector in that case.
Vec3f normalized(Vec3f v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared < 1e-8f)
        return v;
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
}

float dot(const Vec3f& a, const Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3f apply(const Mat3f& m, const Vec3f& v)
{
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z, m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z};
}

// Applying the result to a vector yields its components along r, t and d, which is how a view
// rotation maps Cartesian to view coordinates.
Mat3f fromRows(const Vec3f& r, const Vec3f& t, const Vec3f& d)
{
    Mat3f m;
    const Vec3f rows[3] = {r, t, d};
    for (int row = 0; row < 3; ++row) {
        m.at(row, 0) = rows[row].x;
        m.at(row, 1) = rows[row].y;
        m.at(row, 2) = rows[row].z;
    }
    return m;
}

// The sign tells a rotation (+1) from a mirrored frame (−1); generalOrientation and snapToAxes
// both depend on that.
float determinant(const Mat3f& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Parallel lists: index i is the same atom in both, and in the entity list filled beside them.
struct Visible {
    std::vector<Vec3f> positions;
    std::vector<float> radii;
};

// Also hands the entity list back through `atoms`, so that the inertia tensor and the bounding box
// work from the same set.
Visible visibleAtoms(Structure& s, std::vector<entt::entity>& atoms)
{
    atoms = s.entityLists.copyOf(&EntityLists::visibleAtoms);
    Visible v;
    std::shared_lock hold(s.lock);
    for (const entt::entity e : atoms) {
        const auto* c = s.registry.try_get<Scene::CoordinateComponent>(e);
        const auto* r = s.registry.try_get<Scene::AtomRadiusComponent>(e);
        // A missing component still adds an entry (the origin here, radius 1 below), which keeps
        // the lists in step.
        v.positions.push_back(c ? Vec3f{static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->z)}
                                : Vec3f{});
        v.radii.push_back(r ? static_cast<float>(r->radius) : 1.0f);
    }
    return v;
}

// The atoms influence the centre alone; the rotation comes from the space group number and the
// cell.
ViewOrientation crystalOrientation(Structure& s, const Visible& atoms)
{
    const Scene::UnitCellContext& cell = *getUnitCellContext(s);
    const Mat3f& a = cell.cellMatrices.orthogonalisationF;
    const Mat3f& ai = cell.cellMatrices.fractionalisationF;
    ViewOrientation o;
    o.centre = apply(a, {0.5f, 0.5f, 0.5f});
    if (!atoms.positions.empty()) {
        Vec3f lo = atoms.positions[0], hi = atoms.positions[0];
        for (const Vec3f& p : atoms.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // The corners of the Cartesian box are tested in fractional units with a 0.01 margin. In
        // an orthogonal cell, atoms spanning 0 to 1.5 along a and 0 to 1 along b and c move the
        // centre to (0.75, 0.5, 0.5).
        const Vec3f fmin = apply(ai, lo), fmax = apply(ai, hi);
        if (fmin.x < -0.01f || fmin.y < -0.01f || fmin.z < -0.01f || fmax.x > 1.01f || fmax.y > 1.01f ||
            fmax.z > 1.01f)
            o.centre = apply(a, {(fmin.x + fmax.x) * 0.5f, (fmin.y + fmax.y) * 0.5f, (fmin.z + fmax.z) * 0.5f});
    }
    // The last two digits of the code are dropped: 22500 gives 225. Numbers above 194 are the
    // cubic groups, which leave with the default-constructed rotation.
    const unsigned number = cell.spaceGroupData.code / 100;
    if (number > 194)
        return o;   // cubic: unturned
    const CellParameters& p = cell.cellParameters;
    const float la = static_cast<float>(p.a), lb = static_cast<float>(p.b), lc = static_cast<float>(p.c);
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    const double alpha = p.alpha * kDegrees, beta = p.beta * kDegrees, gamma = p.gamma * kDegrees;
    Vec3f direction{0, 0, 1}, hint{1, 0, 0};
    // Trigonal groups: equal edges and equal angles other than 90° mean rhombohedral axes, viewed
    // down the body diagonal. Otherwise they keep the c direction, as do the hexagonal groups 168
    // to 194.
    if (number >= 143 && number <= 167) {
        if (std::abs(la - lb) < 0.001f && std::abs(lb - lc) < 0.001f && std::abs(alpha - beta) < 0.001 &&
            std::abs(beta - gamma) < 0.001 && std::abs(alpha - 90.0) >= 0.001)
            direction = {1, 1, 1};
    } else if (number < 143) {
        // Ties go to a before b before c: a = b = 5, c = 7 looks along a. The hint must then
        // change to b, since a hint parallel to the direction would leave no horizontal axis.
        if (la <= lb && la <= lc) {
            direction = {1, 0, 0};
            hint = {0, 1, 0};
        } else if (lb < la && lb <= lc) {
            direction = {0, 1, 0};
        }
    }
    const Vec3f d = normalized(apply(a, direction));
    const Vec3f h = normalized(apply(a, hint));
    const float hd = dot(h, d);
    // Removing the part of h along d makes the horizontal axis perpendicular to the view even in
    // oblique cells. With t = d × r the three rows form a right-handed frame.
    const Vec3f r = normalized({h.x - hd * d.x, h.y - hd * d.y, h.z - hd * d.z});
    const Vec3f t = normalized(cross(d, r));
    o.rotation = fromRows(r, t, d);
    return o;
}

// Snaps a rotation onto the signed permutation nearest to it when the two are within 10°.
void snapToAxes(Mat3f& m)
{
    Mat3f s;
    // Cleared explicitly, because the loop below writes one entry per row and leaves the others
    // alone.
    for (int i = 0; i < 9; ++i)
        s.m[i] = 0.0f;
    for (int i = 0; i < 3; ++i) {   // component i: the stored vector m_j with the largest |m_j[i]|
        int best = 0;
        for (int j = 1; j < 3; ++j)
            if (std::abs(m.at(i, j)) > std::abs(m.at(i, best)))
                best = j;
        s.at(i, best) = m.at(i, best) < 0.0f ? -1.0f : 1.0f;
    }
    // Two rows can pick the same column, which gives determinant 0, and a mirrored choice gives
    // −1. Neither is a rotation, so m stays as it is.
    if (std::abs(determinant(s) - 1.0f) > 0.01f)
        return;
    Mat3f p;   // S · Mᵀ
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 3; ++k)
                v += s.at(r, k) * m.at(c, k);
            p.at(r, c) = v;
        }
    // S has determinant 1 here, so this tests m itself: the angle below is meaningful only for a
    // proper rotation.
    if (std::abs(determinant(p) - 1.0f) >= 1e-4f)
        return;
    // The trace of a rotation is 1 + 2·cos θ. A deviation of 8° gives a trace near 2.981 and a
    // cosine near 0.990, so m snaps; 12° does not. The clamp keeps rounding from pushing acos out
    // of its domain.
    const float cosine = std::clamp((p.at(0, 0) + p.at(1, 1) + p.at(2, 2) - 1.0f) * 0.5f, -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    if (theta < 1e-8f || theta <= 10.0f * 3.1415927f / 180.0f)
        m = s;
}

// Starts from the principal axes, lets a visible surface's grid replace them, makes the frame
// right-handed, snaps it, and then centres on the atoms as seen in that frame. The box depends on
// the final rotation, so it must come last.
ViewOrientation generalOrientation(Structure& s, const std::vector<entt::entity>& list, const Visible& atoms)
{
    const PrincipalAxes axes = principalMomentsOfInertia(inertiaTensor(list, s, true));
    // The principal axes e_i are the columns of the axis matrix; they are stored as m_i.
    Mat3f m;
    const double i1 = axes.moments[0], i3 = axes.moments[2];
    const double largest = std::max({axes.moments[0], axes.moments[1], axes.moments[2]});
    // Moments of 90, 95 and 100 differ by 10 % of the largest and count as isotropic; 50, 95 and
    // 100 do not. Requiring a positive largest moment avoids dividing by zero, as for a single
    // atom.
    const bool isotropic = !list.empty() && largest > 0.0 && (i3 - i1) / largest < 0.15;
    for (int i = 0; i < 3; ++i) {
        const double e[3] = {axes.axes[i], axes.axes[3 + i], axes.axes[6 + i]};
        if (isotropic) {
            // Expresses the axis in a frame whose third direction is the diagonal (1, 1, 1): e =
            // (0, 1, 0) becomes about (0, 0.816, 0.577). The three directions are orthonormal, so
            // lengths and angles are kept.
            const double r = (e[0] - e[2]) / std::sqrt(2.0);
            const double t = (-e[0] + 2.0 * e[1] - e[2]) / std::sqrt(6.0);
            const double d = (e[0] + e[1] + e[2]) / std::sqrt(3.0);
            m.at(0, i) = static_cast<float>(r);
            m.at(1, i) = static_cast<float>(t);
            m.at(2, i) = static_cast<float>(d);
        } else {
            for (int k = 0; k < 3; ++k)
                m.at(k, i) = static_cast<float>(e[k]);
        }
    }
    const EntityLists::List surfaces = s.entityLists.copyOf(&EntityLists::visibleSurfaces);
    if (!surfaces.empty()) {
        std::shared_lock hold(s.lock);
        const auto* grid = s.registry.try_get<Scene::SurfaceGridVectorsComponent>(surfaces[0]);
        const auto* size = s.registry.try_get<Scene::SurfaceGridSizeComponent>(surfaces[0]);
        // The principal axes stay in force unless the first visible surface has both its step
        // vectors and its grid size.
        if (grid != nullptr && size != nullptr) {
            Vec3f edge[3];
            // Edge i of the block is n_i times step vector i (the block the surface centre and
            // the camera framing use, also for skewed grids).
            for (int i = 0; i < 3; ++i) {
                const float n = static_cast<float>(size->n[i]);
                edge[i] = {n * static_cast<float>(grid->m[3 * i]), n * static_cast<float>(grid->m[3 * i + 1]),
                           n * static_cast<float>(grid->m[3 * i + 2])};
            }
            // Slight weights on the squared lengths settle ties. Three equal edges of 10 compare
            // as 100.02, 100.01 and 100, so the shortest is edge 2 and the longest edge 0, not the
            // same edge twice.
            const float weight[3] = {1.0002f, 1.0001f, 1.0f};
            int shortest = 0, longest = 0;
            for (int i = 1; i < 3; ++i) {
                if (dot(edge[i], edge[i]) * weight[i] < dot(edge[shortest], edge[shortest]) * weight[shortest])
                    shortest = i;
                if (dot(edge[i], edge[i]) * weight[i] > dot(edge[longest], edge[longest]) * weight[longest])
                    longest = i;
            }
            const Vec3f nrm = normalized(edge[shortest]);
            const Vec3f n{-nrm.x, -nrm.y, -nrm.z};
            const Vec3f l = normalized(edge[longest]);
            const Vec3f c = normalized(cross(n, l));
            // This is the part of the longest edge perpendicular to n, so the rows stay orthogonal
            // when the grid is skewed.
            const Vec3f x = cross(c, n);
            m = fromRows(x, c, n);   // rows: the view looks along the shortest edge, longest horizontal
        }
    }
    // Flipping one row turns a mirrored frame into a rotation. It has to happen before snapping,
    // which refuses a determinant of −1.
    if (determinant(m) < 0.0f)
        for (int col = 0; col < 3; ++col)
            m.at(2, col) = -m.at(2, col);
    snapToAxes(m);

    ViewOrientation o;
    o.rotation = m;
    Vec3f lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f}, hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    bool any = false;
    for (std::size_t i = 0; i < atoms.positions.size(); ++i) {
        // The box is measured in view coordinates and padded by each radius. Atoms at view x 0 and
        // 4 with radii 1 and 2 span −1 to 6, giving a middle of 2.5 rather than 2.
        const Vec3f q = apply(m, atoms.positions[i]);
        const float r = atoms.radii[i];
        lo = {std::min(lo.x, q.x - r), std::min(lo.y, q.y - r), std::min(lo.z, q.z - r)};
        hi = {std::max(hi.x, q.x + r), std::max(hi.y, q.y + r), std::max(hi.z, q.z + r)};
        any = true;
    }
    if (any) {
        const Vec3f mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
        // The transpose of a rotation is its inverse, so it takes the midpoint back to Cartesian.
        // Without visible atoms this is skipped and the centre keeps its default.
        Mat3f mt;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mt.at(r, c) = m.at(c, r);
        o.centre = apply(mt, mid);
    }
    return o;
}

}  // namespace

ViewOrientation defaultViewOrientation(Structure& structure)
{
    sortPoolsIfRequested(structure);
    std::vector<entt::entity> list;
    const Visible atoms = visibleAtoms(structure, list);
    bool boxes, surfaces;
    {
        std::shared_lock hold(structure.lock);
        // Presence of the component is what counts; visibility is not tested.
        boxes = !structure.registry.view<Scene::BoxComponent>().empty();
        surfaces = !structure.registry.view<Scene::SurfaceComponent>().empty();
    }
    // A surface, a missing box or an invalid cell each leads to the general path.
    if (isValidPeriodicCell(structure) && boxes && !surfaces)
        return crystalOrientation(structure, atoms);
    return generalOrientation(structure, list, atoms);
}

bool ResetViewCommand::execute(Structure& structure)
{
    if (!structure.cameraManager.isCamera(camera))
        return false;
    const ViewOrientation o = defaultViewOrientation(structure);
    const CameraEntity operations(&structure, camera);
    const std::array<float, 3> centre = {o.centre.x, o.centre.y, o.centre.z};
    operations.setLookAt(centre);
    operations.setRotationCenter(centre);
    // A starting point 10 units along +z from the centre. It precedes the rotation and the
    // framing, so fitCamera works from a camera already aimed and turned.
    operations.setPosition({centre[0], centre[1], centre[2] + 10.0f});
    operations.setRotation(o.rotation);
    fitCamera(structure, camera, 0.1f, FitCameraMode::Always);   // nothing visible: the view stays as set
    // Success means the camera exists; the outcome of the framing is not reported.
    return true;
}
