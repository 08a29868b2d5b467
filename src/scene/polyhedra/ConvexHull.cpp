// Index
//   Float vector helpers
//   buildPlanarHullFace
//   computePolyhedronHull: range, centring, seeds, planar case, wrapping, merging
//   buildPolyhedronHull, Structure::hasValidHull
//
// All arithmetic is in single precision with sums taken in a fixed order, so that the faces
// found (and their order) do not depend on the build.
#include "scene/polyhedra/ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "scene/Structure.h"

namespace {

// ---- Float vector helpers -------------------------------------------------------------------
using V3 = std::array<float, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 neg(const V3& a) { return {-a[0], -a[1], -a[2]}; }
float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm2(const V3& a) { return a[0] * a[0] + a[1] * a[1] + a[2] * a[2]; }
V3 cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Vectors too short to carry a direction stay as they are (and so later give NaN or 0 angles
// that never win a comparison).
V3 normalise(const V3& a)
{
    const float l2 = norm2(a);
    if (l2 < 1e-8f)
        return a;
    const float l = std::sqrt(l2);
    return {a[0] / l, a[1] / l, a[2] / l};
}
// Rounding can push the cosine of two parallel vectors slightly past 1, where acos returns NaN. A
// NaN input fails both comparisons and is returned unchanged.
float clampCos(float c) { return c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c); }

// Angle at u between the direction to the centroid (the origin of q) and the direction to x: the
// next corner of a face walk is the one with the largest such angle.
float walkAngle(const std::vector<V3>& q, std::size_t u, std::size_t x)
{
    return std::acos(dot(normalise(neg(q[u])), normalise(sub(q[x], q[u]))));
}

// Edges are a flat list with two indices per edge. The narrowing loses nothing for point sets
// within the count limit of computePolyhedronHull.
void pushEdge(std::vector<std::uint16_t>& edges, std::size_t a, std::size_t b)
{
    edges.push_back(static_cast<std::uint16_t>(a));
    edges.push_back(static_cast<std::uint16_t>(b));
}

// Corners index the point list. Their order agrees with the normal, cross(b - a, c - a), so
// reversing one means reversing the other.
struct Triangle {
    std::uint16_t a, b, c;
    V3 normal;
};

using EdgeKey = std::pair<std::uint16_t, std::uint16_t>;

// Puts the smaller index first, so 5–2 and 2–5 are one key and either neighbouring triangle finds
// the same edge.
EdgeKey edgeKey(std::size_t a, std::size_t b)
{
    return {static_cast<std::uint16_t>(std::min(a, b)), static_cast<std::uint16_t>(std::max(a, b))};
}

// Compares corners regardless of order and winding: (4, 1, 7) matches (7, 4, 1).
bool sameCorners(const Triangle& t, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    std::array<std::uint16_t, 3> x{t.a, t.b, t.c};
    std::array<std::uint16_t, 3> y{a, b, c};
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

// Open edges map to the corner opposite them in the triangle that owns them.
void toggleEdge(std::map<EdgeKey, std::uint16_t>& open, std::size_t a, std::size_t b, std::uint16_t opposite)
{
    // A closed surface has two triangles on each edge. The first one opens the edge and the second
    // removes it, so an empty map means the surface is closed.
    const EdgeKey key = edgeKey(a, b);
    const auto found = open.find(key);
    if (found != open.end())
        open.erase(found);
    else
        open.emplace(key, opposite);
}

// These three bounds make the walks below end even when rounding keeps them from closing: open
// edges processed, corners appended to a merged face, and steps around a planar polygon.
constexpr int kWrapSteps = 1000;
constexpr int kMergedFaceCorners = 30;
constexpr int kPlanarWalkSteps = 100;

}  // namespace

// ---- buildPlanarHullFace --------------------------------------------------------------------
bool buildPlanarHullFace(Scene::PolyhedronHullComponent& hull, const std::vector<V3>& q, const V3& n,
                         std::size_t i, std::size_t j, std::size_t k)
{
    // The hull is not touched until the coplanarity test has passed, so after a false result the
    // caller can go on to wrap the same hull.
    const std::size_t count = q.size();
    if (count < 3 || i >= count || j >= count || k >= count || i == j || j == k || i == k)
        return false;
    const V3 ij = sub(q[j], q[i]);
    for (std::size_t p = 0; p < count; ++p) {
        if (p == i || p == j || p == k)
            continue;
        const V3 e = normalise(cross(ij, sub(q[p], q[i])));
        // Within 5 degrees of the seed plane; a point on the line i–j gives e = 0 and fails.
        if (!(std::fabs(std::fabs(dot(e, n)) - 1.0f) < 0.003805302f))
            return false;
    }
    hull.planar = 1;
    // The point farthest from the centroid is certain to be a corner of the outline, which makes
    // it a sound start for the walk.
    std::size_t r0 = 0;
    for (std::size_t p = 1; p < count; ++p)
        if (norm2(q[p]) > norm2(q[r0]))
            r0 = p;
    Scene::HullFace face;
    face.indices.push_back(static_cast<std::uint16_t>(r0));
    std::size_t u = r0;
    std::size_t previous = r0;
    // Walks the outline from corner to corner. For a square with corners 0 to 3 in order, the walk
    // at 0 sees both neighbours at 45 degrees and the opposite corner at 0, so it takes 1, then 2
    // and 3, and finally returns to 0 and closes.
    for (int step = 0; step < kPlanarWalkSteps; ++step) {
        std::size_t choice = count;
        float best = 0.0f;
        for (std::size_t x = 0; x < count; ++x) {
            // Excluding the previous corner stops the walk from turning straight back; it also
            // keeps the start out of reach until a third corner has been added.
            if (x == u || x == previous)
                continue;
            const float angle = walkAngle(q, u, x);
            // The first candidate only has to be a number; later ones must be strictly wider. NaN
            // therefore never wins, and equal angles keep the lower index.
            if (choice == count ? !std::isnan(angle) : angle > best) {
                choice = x;
                best = angle;
            }
        }
        // No usable direction left: close the polygon rather than walk on.
        if (choice == count || choice == r0) {
            pushEdge(hull.edges, u, r0);
            break;
        }
        face.indices.push_back(static_cast<std::uint16_t>(choice));
        pushEdge(hull.edges, u, choice);
        previous = u;
        u = choice;
    }
    face.normal[0] = n[0];
    face.normal[1] = n[1];
    face.normal[2] = n[2];
    hull.faces.push_back(std::move(face));
    return true;
}

// ---- computePolyhedronHull ------------------------------------------------------------------
Scene::PolyhedronHullComponent computePolyhedronHull(const std::vector<V3>& points, const V3& centre)
{
    Scene::PolyhedronHullComponent hull;
    const std::size_t count = points.size();
    // Four points are the fewest that can enclose a volume. The upper limit keeps every index
    // within 16 bits.
    if (count < 4 || count > 65535) {
        hull.status = Scene::HullStatus::BadVertexCount;
        return hull;
    }

    // Centring: stored vertices relative to the centre, working copy relative to the centroid.
    hull.vertices.reserve(count);
    // Two frames are in use from here on: the stored vertices are relative to the given centre,
    // while q is relative to the centroid. With the origin of q at the centroid, -q[i] points
    // inward from any point, which the seeds and orientation tests rely on.
    V3 sum{0.0f, 0.0f, 0.0f};
    for (const V3& p : points) {
        const V3 v = sub(p, centre);
        hull.vertices.push_back(v);
        sum = {sum[0] + v[0], sum[1] + v[1], sum[2] + v[2]};
    }
    const float fn = static_cast<float>(count);
    const V3 mean{sum[0] / fn, sum[1] / fn, sum[2] / fn};
    std::vector<V3> q(count);
    for (std::size_t i = 0; i < count; ++i)
        q[i] = sub(hull.vertices[i], mean);

    // First seed: the point farthest from the centroid.
    std::size_t f = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (norm2(q[i]) > norm2(q[f]))
            f = i;
    const float lengthF = std::sqrt(norm2(q[f]));
    // Catches a set whose points all coincide and, through the negated comparison, NaN
    // coordinates.
    if (!(lengthF >= 1e-4f)) {
        hull.status = Scene::HullStatus::Degenerate;
        return hull;
    }

    // Second seed: the widest angle at f between the centroid and the point.
    const V3 towardCentroid = neg(q[f]);
    // An index equal to count stands for none found, here and in the later searches. The widest
    // angle away from the centroid puts the edge from f to s on the outside of the hull.
    std::size_t s = count;
    float best = -1.0f;
    for (std::size_t j = 0; j < count; ++j) {
        if (j == f)
            continue;
        const V3 d = sub(q[j], q[f]);
        const float length = std::sqrt(norm2(d));
        if (!(length >= 1e-4f))
            continue;
        const float angle = std::acos(clampCos(dot(towardCentroid, d) / (length * lengthF)));
        // The margin lets an earlier point win near ties, so rounding noise does not change the
        // seed.
        if (angle > best + 1e-4f) {
            s = j;
            best = angle;
        }
    }
    if (s == count) {
        hull.status = Scene::HullStatus::Degenerate;
        return hull;
    }

    // Third seed: a point whose plane with f and s has every other point on its inner side.
    const V3 fs = sub(q[s], q[f]);
    std::size_t t = count;
    V3 n{0.0f, 0.0f, 0.0f};
    // Tries each remaining point as the third corner. The loop does not stop at the first success,
    // so the last point that qualifies becomes the seed.
    for (std::size_t k = 0; k < count; ++k) {
        if (k == f || k == s)
            continue;
        const V3 fk = sub(q[k], q[f]);
        const V3 v = cross(fs, fk);
        // A cross product this short means that k lies on the line through f and s, or on f
        // itself, and spans no plane.
        if (norm2(v) < 9.999999e-9f)
            continue;
        bool outside = false;
        // v is normal to the candidate plane; a point more than the tolerance along it lies
        // outside and rules the candidate out.
        for (std::size_t l = 0; l < count && !outside; ++l)
            if (l != f && l != s && l != k && dot(sub(q[l], q[f]), v) > 1e-4f)
                outside = true;
        if (outside)
            continue;
        const float c = dot(fs, fk) / (std::sqrt(norm2(fs)) * std::sqrt(norm2(fk)));
        if (c < 1.0f) {
            t = k;
            n = normalise(v);
        }
    }
    if (t == count) {
        hull.status = Scene::HullStatus::Degenerate;
        return hull;
    }
    // A positive value means the normal points at the centroid and must be turned outward. A value
    // near 0 means the centroid lies in the seed plane, as it does when all points are coplanar,
    // and gives no inside to go by.
    const float side = dot(n, towardCentroid);
    bool flip = side >= 1e-8f;
    if (!flip && side > -1e-8f) {
        // In-plane seed normal: point an axis-aligned normal to the positive axis.
        int small = 0;
        for (float component : n)
            small += std::fabs(component) < 1e-8f ? 1 : 0;
        // With two components near 0, the sum is in effect the third one. For n = (0, 0, -1) it is
        // -1, so the normal flips to (0, 0, 1).
        flip = small == 2 && n[0] + n[1] + n[2] < 0.0f;
    }
    if (flip) {
        // Swapping two corners reverses the winding to match the negated normal.
        std::swap(s, t);
        n = neg(n);
    }

    // Flat sets are handled first because wrapping folds planes around a solid and needs points
    // off the seed plane.
    if (buildPlanarHullFace(hull, q, n, f, s, t)) {
        hull.status = Scene::HullStatus::Built;
        return hull;
    }

    // Wrapping: take the smallest open edge and fold the plane around it to the next point.
    std::vector<Triangle> triangles;
    triangles.push_back({static_cast<std::uint16_t>(f), static_cast<std::uint16_t>(s),
                         static_cast<std::uint16_t>(t), n});
    std::map<EdgeKey, std::uint16_t> open;
    // The seed triangle is the only one so far, so all three of its edges still lack a second
    // triangle.
    open.emplace(edgeKey(f, s), static_cast<std::uint16_t>(t));
    open.emplace(edgeKey(s, t), static_cast<std::uint16_t>(f));
    open.emplace(edgeKey(f, t), static_cast<std::uint16_t>(s));
    int stepsLeft = kWrapSteps;
    // In a tetrahedron seeded with 0, 1, 2, edge 0–1 folds to 3 and opens 0–3 and 1–3. Edge 0–2
    // then folds to 3, closing 0–3 and opening 2–3. Edge 1–2 folds to 3 and closes the last two,
    // leaving four triangles and no open edge.
    while (!open.empty()) {
        const auto first = open.begin();
        const std::uint16_t a = first->first.first;
        const std::uint16_t b = first->first.second;
        const std::uint16_t c = first->second;
        // The edge is used up here whether or not a triangle follows, so only the two new sides
        // are toggled below.
        open.erase(first);
        const V3 ab = sub(q[b], q[a]);
        const V3 owner = normalise(cross(ab, sub(q[c], q[a])));
        std::size_t p = count;
        // Lies below every possible angle even after the tie margin, so the first usable point is
        // accepted.
        float widest = -10.0f;
        for (std::size_t l = 0; l < count; ++l) {
            if (l == a || l == b || l == c)
                continue;
            const V3 w = normalise(cross(ab, sub(q[l], q[a])));
            if (norm2(w) < 9.999999e-9f)
                continue;
            // Measures the fold between the owner triangle and the candidate. With ab along x and
            // c towards +y, a point towards +z gives 90 degrees and one towards -y gives 180, a
            // flat continuation. The widest fold leaves the other points on the inner side.
            const float angle = std::acos(clampCos(dot(w, owner)));
            // On near ties the later point wins and the best angle follows it.
            if (angle >= widest - 1e-4f) {
                p = l;
                widest = angle;
            }
        }
        if (p != count) {
            const auto pp = static_cast<std::uint16_t>(p);
            const V3 m = normalise(cross(ab, sub(q[p], q[a])));
            // A negative product means m already points away from the centroid. Otherwise two
            // corners are swapped and the normal is negated together, keeping the winding in step.
            const Triangle created = dot(neg(q[a]), m) < 0.0f ? Triangle{a, b, pp, m} : Triangle{a, pp, b, neg(m)};
            const bool known = std::any_of(triangles.begin(), triangles.end(),
                                           [&](const Triangle& x) { return sameCorners(x, a, b, pp); });
            // Adding a triangle twice would duplicate its face and toggle closed edges open again.
            if (!known) {
                triangles.push_back(created);
                toggleEdge(open, a, p, b);
                toggleEdge(open, b, p, a);
            }
        }
        // A step is counted only while edges remain, so a surface that closes on the last step is
        // not a failure. On hitting the limit, the triangles found so far are still merged into
        // faces, but the status marks the hull as unfinished.
        if (!open.empty() && --stepsLeft == 0) {
            hull.status = Scene::HullStatus::IterationLimit;
            break;
        }
    }

    // Merging: triangles with one normal become one polygon face.
    std::vector<std::size_t> groupKeys;
    std::vector<std::vector<std::size_t>> groups;
    // Each triangle is compared with the first one of a group, not with its latest member, so
    // small deviations cannot add up across a group. The cosine tolerance of 1e-4 corresponds to
    // about 0.8 degrees. On a convex surface, equal outward normals mean the same plane.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        std::size_t g = 0;
        for (; g < groupKeys.size(); ++g)
            if (std::fabs(dot(triangles[i].normal, triangles[groupKeys[g]].normal) - 1.0f) < 1e-4f)
                break;
        if (g == groupKeys.size()) {
            groupKeys.push_back(i);
            groups.emplace_back();
        }
        groups[g].push_back(i);
    }
    // Neighbouring faces report their shared edge twice; the set keeps it once, in sorted order.
    // Diagonals between merged triangles are left out because only outline edges are inserted.
    std::set<EdgeKey> edgeSet;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Triangle& key = triangles[groupKeys[g]];
        Scene::HullFace face;
        face.normal[0] = key.normal[0];
        face.normal[1] = key.normal[1];
        face.normal[2] = key.normal[2];
        if (groups[g].size() == 1) {
            face.indices = {key.a, key.b, key.c};
            edgeSet.insert(edgeKey(key.a, key.b));
            edgeSet.insert(edgeKey(key.b, key.c));
            edgeSet.insert(edgeKey(key.a, key.c));
            hull.faces.push_back(std::move(face));
            continue;
        }
        // Shared corners collapse: two triangles forming a quadrilateral list six indices but
        // leave four corners.
        std::set<std::uint16_t> corners;
        for (std::size_t i : groups[g]) {
            corners.insert(triangles[i].a);
            corners.insert(triangles[i].b);
            corners.insert(triangles[i].c);
        }
        V3 msum{0.0f, 0.0f, 0.0f};
        for (std::uint16_t x : corners)
            msum = {msum[0] + q[x][0], msum[1] + q[x][1], msum[2] + q[x][2]};
        const float cn = static_cast<float>(corners.size());
        const V3 mf{msum[0] / cn, msum[1] / cn, msum[2] / cn};
        // Starts at the corner farthest from the mean of this face; among equals the lowest index
        // stays.
        std::uint16_t r0 = *corners.begin();
        for (std::uint16_t x : corners)
            if (norm2(sub(q[x], mf)) > norm2(sub(q[r0], mf)))
                r0 = x;
        std::set<std::uint16_t> candidates = corners;
        candidates.erase(r0);
        std::uint16_t u = r0;
        // Each chosen corner is removed from the candidates, so none repeats. The start is not a
        // candidate: x falls back to it once no usable one is left, which adds the closing edge
        // and ends the loop. A square walked from 0 gives the indices 1, 2, 3, 0, with the start
        // last.
        for (int step = 0; step < kMergedFaceCorners; ++step) {
            std::uint16_t x = r0;
            bool chosen = false;
            float widest = 0.0f;
            for (std::uint16_t candidate : candidates) {
                if (candidate == u)
                    continue;
                const float angle = walkAngle(q, u, candidate);
                if (chosen ? angle > widest : !std::isnan(angle)) {
                    x = candidate;
                    widest = angle;
                    chosen = true;
                }
            }
            edgeSet.insert(edgeKey(u, x));
            face.indices.push_back(x);
            candidates.erase(x);
            if (x == r0)
                break;
            u = x;
        }
        if (face.indices.size() >= 3)
            hull.faces.push_back(std::move(face));
    }
    hull.edges.reserve(2 * edgeSet.size());
    for (const EdgeKey& e : edgeSet)
        pushEdge(hull.edges, e.first, e.second);

    // Only an untouched status becomes Built. Overwriting IterationLimit would make hasValidHull
    // accept an unfinished hull.
    if (hull.status == Scene::HullStatus::NotBuilt)
        hull.status = Scene::HullStatus::Built;
    return hull;
}

// ---- buildPolyhedronHull, Structure::hasValidHull -------------------------------------------
PolyhedronEntity buildPolyhedronHull(PolyhedronEntity polyhedron, const std::vector<V3>& points)
{
    if (polyhedron.isNull())
        return polyhedron;
    Scene::PolyhedronHullComponent hull = computePolyhedronHull(points, polyhedron.getPositionF());
    // The result is stored even when it failed, replacing an earlier hull, so its status tells
    // whether it can be used.
    polyhedron.structure->registry.emplace_or_replace<Scene::PolyhedronHullComponent>(polyhedron.entity,
                                                                                      std::move(hull));
    return polyhedron;
}

// A missing hull and one with a failure status both count as invalid; planar hulls pass, since
// they are marked Built as well.
bool Structure::hasValidHull(const entt::registry& registry, entt::entity entity)
{
    const auto* hull = registry.try_get<Scene::PolyhedronHullComponent>(entity);
    return hull != nullptr && hull->status == Scene::HullStatus::Built;
}
