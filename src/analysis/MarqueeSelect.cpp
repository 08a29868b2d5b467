// Index: set-up and rays · inclusion tests · test points · marqueeSelect.
#include "analysis/MarqueeSelect.h"

#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/boxes/BoxEntity.h"     // BoxEntity
#include "scene/Components.h"          // kind and coordinate components
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext
#include "scene/surfaces/SurfaceEntity.h" // SurfaceEntity::getCenter
#include "scene/vectors/VectorEntity.h" // VectorEntity

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace {

// ---------------------------------------------------------------------------------------------
// Set-up and rays
// ---------------------------------------------------------------------------------------------

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// `m` must point to at least 16 floats; they are copied in storage order, with no transposition.
Mat4f toMat4(const float* m)
{
    Mat4f out;
    std::copy(m, m + 16, out.m);
    return out;
}

// A vector shorter than 1e-4 (squared length below 1e-8) stays as it is, so a zero vector is never
// divided by its zero length. Callers therefore get either a unit vector or a tiny one.
void normalize3(Vec3f& v)
{
    const float squared = dot(v, v);
    if (squared >= 1e-8f) {
        const float norm = std::sqrt(squared);
        v = {v.x / norm, v.y / norm, v.z / norm};
    }
}

// The rectangle with both y values flipped (y' = 1 − y), as four corners c0 … c3:
// (lo, lo), (hi, lo), (lo, hi), (hi, hi).
struct Corners {
    float x[4];
    float y[4];
};

Corners cornersOf(float x0, float y0, float x1, float y1)
{
    const float fy0 = 1.0f - y0, fy1 = 1.0f - y1;
    // The ordering follows the flip because the flip swaps which y is larger. The drag direction
    // then has no effect: (0.8, 0.6) to (0.2, 0.1) gives x from 0.2 to 0.8 and y' from 0.4 to 0.9,
    // as does the reverse drag.
    const float xl = std::min(x0, x1), xh = std::max(x0, x1);
    const float yl = std::min(fy0, fy1), yh = std::max(fy0, fy1);
    return {{xl, xh, xl, xh}, {yl, yl, yh, yh}};
}

// ---------------------------------------------------------------------------------------------
// Inclusion tests
// ---------------------------------------------------------------------------------------------

// Four side planes through the camera position; no near or far limit.
struct PerspectiveTest {
    Vec3f eye;
    // Not normalised: `inside` looks at the sign of the dot product alone, which the length does
    // not change.
    Vec3f normals[4];
    bool inside(const Vec3f& t) const
    {
        const Vec3f d = sub(t, eye);
        // A point on a plane gives 0 and counts as inside, which keeps the bounds part of the
        // selection.
        for (const Vec3f& n : normals)
            if (dot(d, n) < 0.0f)
                return false;
        return true;
    }
};

// The rectangle spanned on the plane through the camera, the point moved onto it along the view.
struct OrthographicTest {
    Vec3f eye;
    Vec3f view;      // D, the viewing direction
    Vec3f origin;    // C0
    float inverse[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};   // row-major inverse of [u v n]
    bool inside(const Vec3f& t) const
    {
        // Depth of the point along the view, measured from the camera. Negative means behind the
        // camera and is rejected; 0, on the camera plane itself, still passes.
        const float s = dot(sub(t, eye), view);
        if (s < 0.0f)
            return false;
        // Taking away s·D slides the point back along the view; it lands on the camera plane only
        // if `view` has unit length. The result is then taken relative to corner C0.
        const Vec3f q = sub(sub(t, Vec3f{s * view.x, s * view.y, s * view.z}), origin);
        // alpha and beta solve q = alpha·u + beta·v + gamma·n, so they are fractions of the two
        // rectangle edges and gamma is not tested. With u = (4, 0, 0) and v = (0, 2, 0), q = (1,
        // 1, 0) gives alpha 0.25 and beta 0.5: inside.
        const float alpha = inverse[0] * q.x + inverse[1] * q.y + inverse[2] * q.z;
        const float beta = inverse[3] * q.x + inverse[4] * q.y + inverse[5] * q.z;
        return alpha >= 0.0f && alpha <= 1.0f && beta >= 0.0f && beta <= 1.0f;
    }
};

// `m` is column-major with the translation in elements 12 to 14. The bottom row is not read and
// nothing is divided by w, so this suits affine matrices but not a projection.
Vec3f transformAffine(const float* m, const Vec3f& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

OrthographicTest orthographicTest(const Scene::CameraData& camera, const Corners& c)
{
    OrthographicTest test;
    test.eye = {camera.sceneEye[0], camera.sceneEye[1], camera.sceneEye[2]};
    // The camera's stored direction is negated here, so that depth in `inside` grows along D and
    // the behind-the-camera test has the right sign.
    test.view = {-camera.sceneViewDirection[0], -camera.sceneViewDirection[1], -camera.sceneViewDirection[2]};
    // Three corners are enough: an affine map keeps the rectangle a parallelogram, whose fourth
    // corner is C0 + u + v.
    Vec3f corner[3];
    const int used[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        const int k = used[i];
        // Maps [0, 1] to the camera's extent around its position: with a half width of 10, x =
        // 0.75 lies 5 to the right of position[0]. The inverse model matrix then brings the corner
        // into the frame the test points are in.
        const Vec3f world{(2.0f * c.x[k] - 1.0f) * camera.halfWidth + camera.position[0],
                          (2.0f * c.y[k] - 1.0f) * camera.halfHeight + camera.position[1], camera.position[2]};
        corner[i] = transformAffine(camera.inverseModel, world);
    }
    test.origin = corner[0];
    const Vec3f u = sub(corner[1], corner[0]);
    const Vec3f v = sub(corner[2], corner[0]);
    // The third column makes the matrix square and, being perpendicular to both edges, independent
    // of them whenever the edges span an area.
    const Vec3f n = cross(u, v);
    // Columns u, v, n; inverse by the adjugate.
    const float a[9] = {u.x, v.x, n.x, u.y, v.y, n.y, u.z, v.z, n.z};   // row-major
    // With n = u × v this equals |u × v|², the square of the rectangle's area: u = (2, 0, 0) and v
    // = (0, 3, 0) give 36.
    const float det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                      a[2] * (a[3] * a[7] - a[4] * a[6]);
    if (std::abs(det) < 1e-8f)
        return test;   // a degenerate rectangle: the zero inverse admits only q = 0
    const float r = 1.0f / det;
    test.inverse[0] = (a[4] * a[8] - a[5] * a[7]) * r;
    test.inverse[1] = (a[2] * a[7] - a[1] * a[8]) * r;
    test.inverse[2] = (a[1] * a[5] - a[2] * a[4]) * r;
    test.inverse[3] = (a[5] * a[6] - a[3] * a[8]) * r;
    test.inverse[4] = (a[0] * a[8] - a[2] * a[6]) * r;
    test.inverse[5] = (a[2] * a[3] - a[0] * a[5]) * r;
    test.inverse[6] = (a[3] * a[7] - a[4] * a[6]) * r;
    test.inverse[7] = (a[1] * a[6] - a[0] * a[7]) * r;
    test.inverse[8] = (a[0] * a[4] - a[1] * a[3]) * r;
    return test;
}

PerspectiveTest perspectiveTest(const Scene::CameraData& camera, const Corners& c)
{
    PerspectiveTest test;
    test.eye = {camera.sceneEye[0], camera.sceneEye[1], camera.sceneEye[2]};
    Vec3f r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = screenRay(camera, c.x[i], c.y[i]);
    // Each plane holds the eye and two neighbouring corner rays. The pairs go round the rectangle
    // as c0, c1, c3, c2, each time next × current, so all four normals have the same sense;
    // swapping the operands of one would reverse the side it accepts.
    test.normals[0] = cross(r[1], r[0]);
    test.normals[1] = cross(r[3], r[1]);
    test.normals[2] = cross(r[2], r[3]);
    test.normals[3] = cross(r[0], r[2]);
    return test;
}

// ---------------------------------------------------------------------------------------------
// Test points
// ---------------------------------------------------------------------------------------------

Vec3f fractionalToCartesianF(const Mat3f& m, const Vec3f& f)
{
    // Upper triangular: the entries below the diagonal are taken as 0.
    return {m.at(0, 0) * f.x + m.at(0, 1) * f.y + m.at(0, 2) * f.z, m.at(1, 1) * f.y + m.at(1, 2) * f.z,
            m.at(2, 2) * f.z};
}

// Tests the point-like entities in one pass and puts the boxes aside for a second one, which
// yields the order the header promises. `Test` needs just an `inside(Vec3f)` member.
template<typename Test>
std::vector<entt::entity> collect(Structure& structure, const std::vector<entt::entity>& candidates, const Test& test)
{
    std::vector<entt::entity> result;
    result.reserve(candidates.size());
    std::vector<entt::entity> boxes;
    {
        // One shared hold for the pass: only reads, and no writer waits on a per-entity lock.
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        const auto* coordinates = registry.find_storage<Scene::CoordinateComponent>();
        const auto* vectors = registry.find_storage<Scene::VectorComponent>();
        const auto* surfaces = registry.find_storage<Scene::SurfaceComponent>();
        const auto* boxKind = registry.find_storage<Scene::BoxComponent>();
        for (const entt::entity e : candidates) {
            // The candidate list was copied before this lock was taken, so an entity may have been
            // destroyed since.
            if (!registry.valid(e))
                continue;
            if (boxKind != nullptr && boxKind->contains(e)) {
                boxes.push_back(e);
                continue;
            }
            Vec3f point;
            // Vectors are asked for before plain coordinates: an entity that has both components
            // is tested as a vector. Each storage pointer may be null and is checked before use.
            if (vectors != nullptr && vectors->contains(e)) {
                VectorEntity vector(&structure, e);
                const std::array<float, 3> o = vector.getOriginF();
                point = {o[0], o[1], o[2]};
                const std::int32_t type = vector.getType();
                // Types 3 and 4 are tested at their origin. Others move half their length along
                // the unit direction: origin (0, 0, 0), length 4 and direction (0, 0, 1) give (0,
                // 0, 2). Without a direction component the origin is used.
                if (type != 3 && type != 4) {
                    const auto* unit = registry.try_get<Scene::NormalizedDirectionComponent>(e);
                    const float half = 0.5f * vector.getLength();
                    if (unit != nullptr)
                        point = {point.x + half * unit->x, point.y + half * unit->y, point.z + half * unit->z};
                }
            } else if (coordinates != nullptr && coordinates->contains(e)) {
                const Scene::CoordinateComponent& c = coordinates->get(e);
                point = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
            } else if (surfaces != nullptr && surfaces->contains(e)) {
                const std::array<double, 3> c = SurfaceEntity(&structure, e).getCenter();
                point = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
            } else {
                // An entity of none of these kinds has no test point and is never selected.
                continue;
            }
            if (test.inside(point))
                result.push_back(e);
        }
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        for (const entt::entity e : boxes) {
            const BoxEntity box(&structure, e);
            const std::array<float, 3> o = box.getOriginF();
            const std::array<float, 3> l = box.getLength();
            // Coordinate system 0 means that origin and lengths are fractional. Without a cell
            // context the corners are used unconverted.
            const bool lattice = box.getCoordinateSystem() == 0;
            bool all = true;
            // Both tests accept a convex region, so eight corners inside mean that the whole box
            // is. The loop ends at the first corner outside.
            for (int corner = 0; corner < 8 && all; ++corner) {
                // The bits of `corner` choose the edges to add: 5 is binary 101 and adds l[0] and
                // l[2] but not l[1]. Each corner is converted by itself, as oblique cell axes turn
                // the box into a parallelepiped.
                Vec3f p{o[0] + ((corner & 1) ? l[0] : 0.0f), o[1] + ((corner & 2) ? l[1] : 0.0f),
                        o[2] + ((corner & 4) ? l[2] : 0.0f)};
                if (lattice && cell != nullptr)
                    p = fractionalToCartesianF(cell->cellMatrices.orthogonalisationF, p);
                all = test.inside(p);
            }
            if (all)
                result.push_back(e);
        }
    }
    // Boxes were appended after every point-like entity, in candidate order within each group.
    return result;
}

} // namespace

Vec3f screenRay(const Scene::CameraData& camera, float x, float y)
{
    // Written as a negated conjunction so that a NaN coordinate is rejected too.
    if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f))
        return {};
    // The viewport centre (0.5, 0.5) maps to (0, 0), and y is reversed because it counts from the
    // top.
    const Vec4f a = transformPointPerspective(toMat4(camera.inverseProjection),
                                              Vec4f{2.0f * x - 1.0f, 1.0f - 2.0f * y, 0.0f, 0.0f});
    Vec4f b = transformPointPerspective(toMat4(camera.inverseView), Vec4f{a.x, a.y, -1.0f, 0.0f});
    const float squared = b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w;
    if (squared >= 1e-8f) {
        const float norm = std::sqrt(squared);
        b = {b.x / norm, b.y / norm, b.z / norm, b.w / norm};
    }
    const Vec4f m = transformPointPerspective(toMat4(camera.inverseModel), b);
    Vec3f ray{m.x, m.y, m.z};
    // Normalised again because the inverse model matrix may scale the direction.
    normalize3(ray);
    return ray;
}

std::vector<entt::entity> marqueeSelect(Structure& structure, const Scene::CameraData& camera, float x0, float y0,
                                        float x1, float y1)
{
    // Works on a copy of the list, taken before `collect` locks the structure; `collect` therefore
    // rechecks each entity.
    const std::vector<entt::entity> candidates = structure.entityLists.copyOf(&EntityLists::selectableRenderables);
    if (candidates.empty())
        return {};
    const Corners corners = cornersOf(x0, y0, x1, y1);
    // Type 1 is the perspective camera; any other value is handled as orthographic.
    if (camera.projectionType == 1)
        return collect(structure, candidates, perspectiveTest(camera, corners));
    return collect(structure, candidates, orthographicTest(camera, corners));
}
