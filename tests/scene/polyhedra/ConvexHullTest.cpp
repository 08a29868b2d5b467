/*
 * Checks the convex hull built around a set of points: its faces, edges, outward normals and the
 * status of a failed build. Most tests call computePolyhedronHull, which returns a hull without
 * needing a structure; one goes through buildPolyhedronHull, which stores the hull on an entity
 * with vertices relative to its centre. Faces and edges refer to vertices by 16-bit index, and
 * coplanar triangles are merged into one polygon. Regular solids give known counts, and a
 * pseudo-random cloud is tested by properties that hold for any closed convex surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "../SceneFixture.h"
#include "scene/polyhedra/ConvexHull.h"
#include "scene/Structure.h"

using Points = std::vector<std::array<float, 3>>;
using Scene::HullStatus;
using scenetest::Document;

namespace {

const std::array<float, 3> kOrigin{0.0f, 0.0f, 0.0f};

// Bits 0, 1 and 2 of the index choose the sign of x, y and z, so index 5 is (1, −1, 1).
Points cube()
{
    Points p;
    for (int i = 0; i < 8; ++i)
        p.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    return p;
}

Points octahedron()
{
    return {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
}

// Four alternate corners of the cube, which makes all six edges equally long.
Points tetrahedron()
{
    return {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
}

// The hull keeps edges as a flat list of index pairs. Putting the smaller index first makes a-b
// and b-a the same entry, so repeated edges collapse in the set.
std::set<std::pair<int, int>> edgeSet(const Scene::PolyhedronHullComponent& hull)
{
    std::set<std::pair<int, int>> edges;
    for (std::size_t i = 0; i + 1 < hull.edges.size(); i += 2)
        edges.insert({std::min(hull.edges[i], hull.edges[i + 1]), std::max(hull.edges[i], hull.edges[i + 1])});
    return edges;
}

// Every face normal is a unit vector pointing away from the points' centroid, and every corner of
// a face lies in its plane (within planeTolerance: triangles whose normals agree to 1e-4 in cosine
// merge into one face) with every point on the inner side.
void expectOutwardFaces(const Points& points, const Scene::PolyhedronHullComponent& hull, float planeTolerance = 1e-4f)
{
    std::array<float, 3> mean{0, 0, 0};
    // The sum runs over the hull's vertices but is divided by the number of input points, so this
    // relies on the hull keeping every point, inner ones included.
    for (const auto& p : hull.vertices)
        for (int k = 0; k < 3; ++k)
            mean[k] += p[k] / static_cast<float>(points.size());
    for (const Scene::HullFace& face : hull.faces) {
        const float* n = face.normal;
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
        const auto& a = hull.vertices[face.indices[0]];
        // Distance from the centroid to the face plane along the normal. The centroid lies inside
        // a solid hull, so a positive value means that the normal points outwards.
        const float offset = n[0] * (a[0] - mean[0]) + n[1] * (a[1] - mean[1]) + n[2] * (a[2] - mean[2]);
        EXPECT_GT(offset, 0.0f);
        for (const auto& v : hull.vertices)
            EXPECT_LE(n[0] * (v[0] - a[0]) + n[1] * (v[1] - a[1]) + n[2] * (v[2] - a[2]), 1e-4f);
        for (std::uint16_t i : face.indices) {
            const auto& v = hull.vertices[i];
            EXPECT_NEAR(n[0] * (v[0] - a[0]) + n[1] * (v[1] - a[1]) + n[2] * (v[2] - a[2]), 0.0f, planeTolerance);
        }
    }
}

}  // namespace

TEST(ConvexHull, CountsFacesAndEdgesOfRegularSolids)
{
    struct Case {
        const char* name;
        Points points;
        std::size_t faces;
        std::size_t edges;
        std::size_t cornersPerFace;
    };
    // The counts satisfy V − E + F = 2, for the cube 8 − 12 + 6. Its six faces with four corners
    // also show that the two triangles of a side were merged and their diagonal dropped.
    const Case cases[] = {
        {"tetrahedron", tetrahedron(), 4, 6, 3},
        {"octahedron", octahedron(), 8, 12, 3},
        {"cube", cube(), 6, 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene::PolyhedronHullComponent hull = computePolyhedronHull(c.points, kOrigin);
        EXPECT_EQ(hull.status, HullStatus::Built);
        EXPECT_EQ(hull.planar, 0);
        ASSERT_EQ(hull.faces.size(), c.faces);
        EXPECT_EQ(edgeSet(hull).size(), c.edges);
        // Two indices per edge. Together with the size of the set, this shows that no edge is
        // stored twice.
        EXPECT_EQ(hull.edges.size(), 2 * c.edges);
        for (const Scene::HullFace& face : hull.faces)
            EXPECT_EQ(face.indices.size(), c.cornersPerFace);
        expectOutwardFaces(c.points, hull);
    }
}

TEST(ConvexHull, CubeEdgesAreItsSidesAndNormalsFollowTheAxes)
{
    Points points = cube();
    points.push_back({0, 0, 0});   // inner point: kept as vertex, in no face or edge
    const Scene::PolyhedronHullComponent hull = computePolyhedronHull(points, kOrigin);
    ASSERT_EQ(hull.status, HullStatus::Built);
    EXPECT_EQ(hull.vertices.size(), 9u);
    ASSERT_EQ(hull.faces.size(), 6u);
    for (const auto& [a, b] : edgeSet(hull)) {
        // b is the larger index of the pair, so this also rules out an edge to the inner point,
        // which has index 8.
        ASSERT_LT(b, 8);
        // Corners i and j of the cube share a side when their indices differ in one bit.
        const int bits = a ^ b;
        EXPECT_TRUE(bits == 1 || bits == 2 || bits == 4) << a << "-" << b;
    }
    for (const Scene::HullFace& face : hull.faces) {
        EXPECT_EQ(std::count(face.indices.begin(), face.indices.end(), 8), 0);
        int axes = 0;
        for (float c : face.normal)
            axes += std::fabs(std::fabs(c) - 1.0f) < 1e-5f ? 1 : 0;
        // For a unit normal, one component of ±1 means that the face is perpendicular to a
        // coordinate axis.
        EXPECT_EQ(axes, 1);
    }
}

TEST(ConvexHull, UnitSquareIsOnePlanarFace)
{
    const Points square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Scene::PolyhedronHullComponent hull = computePolyhedronHull(square, kOrigin);
    EXPECT_EQ(hull.status, HullStatus::Built);
    EXPECT_EQ(hull.planar, 1);
    ASSERT_EQ(hull.faces.size(), 1u);
    // The corners run round the square in order, counter-clockwise as seen from the tip of the
    // normal (0, 0, 1). The edge list follows the same loop and closes it with 3, 0.
    EXPECT_EQ(hull.faces[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(hull.faces[0].normal[0], 0.0f);
    EXPECT_FLOAT_EQ(hull.faces[0].normal[1], 0.0f);
    EXPECT_FLOAT_EQ(hull.faces[0].normal[2], 1.0f);
    EXPECT_EQ(hull.edges, (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
}

TEST(ConvexHull, FailedBuildsReportTheirStatus)
{
    struct Case {
        const char* name;
        Points points;
        HullStatus status;
        bool verticesKept;
    };
    // A wrong count is refused before anything is stored: three points span no solid, and 65536
    // does not fit in a 16-bit count. Points that are collinear or equal pass the count check and
    // fail on their geometry, and then the vertices are kept.
    const Case cases[] = {
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, HullStatus::BadVertexCount, false},
        {"five collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, HullStatus::Degenerate, true},
        {"all equal", Points(5, {1.5f, -2.0f, 3.0f}), HullStatus::Degenerate, true},
        {"too many", Points(65536, {0.0f, 0.0f, 0.0f}), HullStatus::BadVertexCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene::PolyhedronHullComponent hull = computePolyhedronHull(c.points, kOrigin);
        EXPECT_EQ(hull.status, c.status);
        EXPECT_EQ(hull.vertices.size(), c.verticesKept ? c.points.size() : 0u);
        EXPECT_TRUE(hull.faces.empty());
        EXPECT_TRUE(hull.edges.empty());
    }
}

TEST(ConvexHull, PlanarFaceNeedsDistinctSeedsInRange)
{
    const Points q{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Scene::PolyhedronHullComponent hull;
    // The three seeds must span a plane, so a repeated index is refused. In the next call 3 is
    // past the last point, index 2. Both leave the hull as it was.
    EXPECT_FALSE(buildPlanarHullFace(hull, q, {0, 0, 1}, 0, 0, 1));
    EXPECT_FALSE(buildPlanarHullFace(hull, q, {0, 0, 1}, 0, 1, 3));
    EXPECT_TRUE(hull.faces.empty());
    EXPECT_EQ(hull.planar, 0);
}

TEST(ConvexHull, BuildStoresVerticesRelativeToTheCentreAndReplacesTheHull)
{
    Document doc;
    Structure& s = doc.add();
    PolyhedronEntity polyhedron = s.polyhedronManager.createPolyhedron();
    Points points = octahedron();
    // The shifts are multiples of one half, which floats hold exactly. Subtracting the centre
    // later gives back the original octahedron, so the vertices can be compared for equality.
    for (auto& p : points)
        p = {p[0] + 2.0f, p[1] - 1.0f, p[2] + 0.5f};
    // Taken after createPolyhedron and held to the end, since each build writes to the registry.
    std::unique_lock hold(s.lock);
    EXPECT_FALSE(Structure::hasValidHull(s.registry, polyhedron.entity));

    buildPolyhedronHull(polyhedron, points);   // centre never set: vertices are the points
    EXPECT_EQ(s.registry.get<Scene::PolyhedronHullComponent>(polyhedron.entity).vertices, points);
    EXPECT_TRUE(Structure::hasValidHull(s.registry, polyhedron.entity));

    polyhedron.setPosition({2.0f, -1.0f, 0.5f});
    buildPolyhedronHull(polyhedron, points);
    const auto& hull = s.registry.get<Scene::PolyhedronHullComponent>(polyhedron.entity);
    EXPECT_EQ(hull.vertices, octahedron());
    EXPECT_EQ(hull.faces.size(), 8u);

    // A failed build also replaces the earlier hull. Its status is stored with empty lists, so the
    // octahedron's faces do not linger and the hull no longer counts as valid.
    buildPolyhedronHull(polyhedron, {{0, 0, 0}, {1, 0, 0}});
    const auto& failed = s.registry.get<Scene::PolyhedronHullComponent>(polyhedron.entity);
    EXPECT_EQ(failed.status, HullStatus::BadVertexCount);
    EXPECT_TRUE(failed.vertices.empty() && failed.faces.empty() && failed.edges.empty());
    EXPECT_FALSE(Structure::hasValidHull(s.registry, polyhedron.entity));
}

TEST(ConvexHull, RandomCloudGivesAClosedHullWithOutwardFaces)
{
    // Points on and inside a sphere: every hull edge belongs to exactly two faces (Euler's
    // closed surface), and every point lies inside every face plane.
    Points points;
    // The fixed seed gives the same cloud on every run. The unsigned arithmetic wraps modulo 2^32
    // by definition.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Dividing by 2^24 gives 0 up to just below 1, then
        // stretched to −1 up to just below 1; the middle value 2^23 gives 0.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    while (points.size() < 40) {
        const std::array<float, 3> p{next(), next(), next()};
        // Points of the surrounding box that fall outside the unit sphere are thrown away, so the
        // loop draws until 40 remain.
        if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 1.0f)
            points.push_back(p);
    }
    const Scene::PolyhedronHullComponent hull = computePolyhedronHull(points, kOrigin);
    ASSERT_EQ(hull.status, HullStatus::Built);
    // Faces may merge triangles whose normals differ slightly: a cosine of 1 − 1e-4 is about 0.014
    // radians, so a corner one unit away can lie about 0.014 off the plane. The default tolerance
    // would be too tight.
    expectOutwardFaces(points, hull, 0.02f);
    std::map<std::pair<int, int>, int> uses;
    for (const Scene::HullFace& face : hull.faces)
        for (std::size_t i = 0; i < face.indices.size(); ++i) {
            const int a = face.indices[i];
            // The modulo joins the last corner to the first and so closes the outline of the face.
            const int b = face.indices[(i + 1) % face.indices.size()];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    // A count of 1 would mean a hole in the surface, and more than 2 would mean overlapping faces.
    for (const auto& [edge, count] : uses)
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    // The edges walked from the faces must be as many as the stored ones, so the edge list has
    // none missing or left over.
    EXPECT_EQ(uses.size(), edgeSet(hull).size());
}
