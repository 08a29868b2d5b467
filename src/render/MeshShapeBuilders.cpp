// Shape builders of the primitive mesh library and the reference axes.
//
// Index: helpers (ring points, circle, fan triangulation, snapping) · spheres · cylinders ·
// tori · arrows.
#include "render/MeshShapeBuilders.h"

#include <cmath>  // std::cos, std::sin, std::atan2, std::fabs

namespace Tolmerand::Vulkan {

namespace {

// Builds triangle meshes as flat float arrays with 16-bit indices. The bipyramid starts its mesh
// afresh and the subdivision refines the mesh it is given, both with three floats of position per
// vertex. Cylinders, tori and arrows append to the output mesh, with position and normal in six
// floats per vertex, and offset their indices by the vertices already there. An arrow is put
// together from cylinder calls: a shaft, and a head whose top radius is zero.
constexpr double kTwoPi = 6.283185307179586;

// φi = 2πi/n, computed in double precision and kept as f32.
float ringAngle(unsigned i, unsigned n)
{
    return static_cast<float>(kTwoPi * static_cast<double>(i) / static_cast<double>(n));
}

std::uint16_t vertexCount(const ShapeMesh& mesh, unsigned stride)
{
    // The stride is the number of floats per vertex, 3 or 6 here. The count is narrowed to the
    // index type, so a mesh has to stay within 65535 vertices for the result to hold.
    return static_cast<std::uint16_t>(mesh.vertices.size() / stride);
}

void pushVertex(ShapeMesh& mesh, float x, float y, float z, float nx, float ny, float nz)
{
    mesh.vertices.insert(mesh.vertices.end(), {x, y, z, nx, ny, nz});
}

void pushTriangle(std::vector<std::uint16_t>& out, unsigned a, unsigned b, unsigned c)
{
    out.insert(out.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------

std::uint16_t EdgeMidpointCache::lookupOrInsert(std::uint16_t newIndex, std::uint16_t a, std::uint16_t b, bool& inserted)
{
    // Sorting the pair makes edge (7, 3) and edge (3, 7) one key, so two triangles that share an
    // edge get the same midpoint whichever way they run along it.
    const auto key = a < b ? std::pair(a, b) : std::pair(b, a);
    const auto [it, added] = midpoints.try_emplace(key, newIndex);
    inserted = added;
    return it->second;
}

void appendRingPoints(std::vector<float>& out, unsigned n, float height, float bottomRadius, float topRadius)
{
    // The side normal leans by the slope of the wall: not at all for equal radii, and 45 degrees
    // towards +z for a bottom radius of 1, a top radius of 0 and a height of 1.
    const float theta = std::atan2(bottomRadius - topRadius, height);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    for (unsigned i = 0; i <= n; ++i) {
        const float phi = ringAngle(i, n);
        out.insert(out.end(), {c * std::cos(phi), c * std::sin(phi), s});
    }
}

void appendUnitCircle(std::vector<float>& out, unsigned n)
{
    for (unsigned i = 0; i <= n; ++i) {
        const float phi = ringAngle(i, n);
        out.insert(out.end(), {std::cos(phi), std::sin(phi)});
    }
}

void triangulateFan(std::vector<std::uint16_t>& out, unsigned a, unsigned d, unsigned n)
{
    if (d < 3 || n == 0)
        return;
    while (d > 2) {
        // Splits the d consecutive ring vertices from a at the middle: one triangle spans both
        // halves, the recursion fills the first f + 1 vertices, and the loop goes on with the
        // rest. With a = 0, d = 5 and n = 8 this gives (0, 2, 4), (0, 1, 2) and (2, 3, 4), that is
        // d - 2 triangles.
        const unsigned f = d / 2;
        pushTriangle(out, a % n, (a + f) % n, (a + d - 1) % n);
        triangulateFan(out, a, f + 1, n);
        d -= f;
        a += f;
    }
}

void appendCapTriangulation(std::vector<std::uint16_t>& out, unsigned s)
{
    // The two halves share the chord from 0 to s / 2. For s = 8 they cover vertices 0 to 4 and 4
    // to 8, where 8 wraps to 0, giving 3 + 3 triangles.
    triangulateFan(out, 0, s / 2 + 1, s);
    triangulateFan(out, s / 2, s - s / 2 + 1, s);
}

void snapSmallComponents(ShapeMesh& mesh)
{
    for (float& value : mesh.vertices)
        if (std::fabs(value) < 1e-6f)
            value = 0.0f;
}

// ---------------------------------------------------------------------------------------
// Spheres
// ---------------------------------------------------------------------------------------

void buildSubdividedSphere(ShapeMesh& mesh, unsigned levels)
{
    for (unsigned level = 0; level < levels; ++level) {
        // A fresh cache per level is enough, since the edges split here do not occur in the next
        // level's triangles.
        EdgeMidpointCache cache;
        std::vector<std::uint16_t> next;
        next.reserve(mesh.indices.size() * 4);
        auto midpoint = [&](std::uint16_t a, std::uint16_t b) {
            bool inserted = false;
            const std::uint16_t index = cache.lookupOrInsert(vertexCount(mesh, 3), a, b, inserted);
            if (inserted) {
                const float* va = &mesh.vertices[3u * a];
                const float* vb = &mesh.vertices[3u * b];
                // Computed into a local array first, because the insert may reallocate the storage
                // that va and vb point into.
                const float m[3] = {(va[0] + vb[0]) * 0.5f, (va[1] + vb[1]) * 0.5f, (va[2] + vb[2]) * 0.5f};
                mesh.vertices.insert(mesh.vertices.end(), m, m + 3);
            }
            return index;
        };
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint16_t a = mesh.indices[t];
            const std::uint16_t b = mesh.indices[t + 1];
            const std::uint16_t c = mesh.indices[t + 2];
            const std::uint16_t ab = midpoint(a, b);
            const std::uint16_t bc = midpoint(b, c);
            const std::uint16_t ca = midpoint(c, a);
            // One triangle becomes three corners and a centre, each with the parent's winding. An
            // octahedron of 6 vertices and 8 triangles has 12 edges, so one level gives 18
            // vertices and 32 triangles.
            pushTriangle(next, a, ab, ca);
            pushTriangle(next, ab, b, bc);
            pushTriangle(next, ca, bc, c);
            pushTriangle(next, ab, bc, ca);
        }
        mesh.indices = std::move(next);
    }
}

void buildBipyramid(ShapeMesh& mesh, unsigned n, float radius)
{
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, radius, 0.0f, 0.0f, -radius});
    for (unsigned i = 0; i < n; ++i) {
        const float phi = ringAngle(i, n);
        mesh.vertices.insert(mesh.vertices.end(), {std::cos(phi) * radius, std::sin(phi) * radius, 0.0f});
    }
    if (n < 2)
        return;
    for (unsigned i = 0; i + 2 <= n; ++i)
        pushTriangle(mesh.indices, 0, i + 2, i + 3);
    pushTriangle(mesh.indices, 0, n + 1, 2);
    // The lower half swaps the last two indices so that its faces also point outwards.
    for (unsigned i = 0; i + 2 <= n; ++i)
        pushTriangle(mesh.indices, 1, i + 3, i + 2);
    pushTriangle(mesh.indices, 1, 2, n + 1);
}

// ---------------------------------------------------------------------------------------
// Cylinders and cones
// ---------------------------------------------------------------------------------------

void buildCylinderMesh(ShapeMesh& out, const CylinderParams& params)
{
    const unsigned s = params.segments;
    const unsigned k = params.stacks;
    if (s == 0 || k == 0)
        return;
    const float h = params.height;
    const float rb = params.bottomRadius;
    const float rt = params.topRadius;
    std::vector<float> normals;
    std::vector<float> circle;
    appendRingPoints(normals, s, h, rb, rt);
    appendUnitCircle(circle, s);

    const std::size_t firstFloat = out.vertices.size();
    const unsigned v = vertexCount(out, 6);
    const float z0 = params.centred ? -h / 2.0f : 0.0f;
    for (unsigned i = 0; i <= k; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(k);
        const float r = rb + (rt - rb) * t;
        const float z = z0 + static_cast<float>(i) * h / static_cast<float>(k);
        for (unsigned j = 0; j < s; ++j)
            pushVertex(out, r * circle[2 * j], r * circle[2 * j + 1], z, normals[3 * j], normals[3 * j + 1], normals[3 * j + 2]);
    }
    for (unsigned i = 0; i < k; ++i) {
        const unsigned m = v + s * i;
        const unsigned o = m + s;
        for (unsigned j = 0; j < s; ++j) {
            // The last column joins back to column 0, so a ring needs only s vertices and the
            // repeated closing entry of the circle is not used.
            const unsigned jn = (j + 1) % s;
            pushTriangle(out.indices, m + j, m + jn, o + j);
            pushTriangle(out.indices, o + j, m + jn, o + jn);
        }
    }
    std::vector<std::uint16_t> cap;
    appendCapTriangulation(cap, s);

    unsigned t = vertexCount(out, 6);
    for (unsigned j = 0; j < s; ++j)
        pushVertex(out, rb * circle[2 * j], rb * circle[2 * j + 1], z0, 0.0f, 0.0f, -1.0f);
    // The fan runs counter-clockwise seen from +z, so the bottom cap swaps two indices to face -z;
    // the top cap takes them as they are.
    for (std::size_t c = 0; c + 2 < cap.size(); c += 3)
        pushTriangle(out.indices, t + cap[c], t + cap[c + 2], t + cap[c + 1]);

    t = vertexCount(out, 6);
    for (unsigned j = 0; j < s; ++j)
        pushVertex(out, rt * circle[2 * j], rt * circle[2 * j + 1], z0 + h, 0.0f, 0.0f, 1.0f);
    for (std::size_t c = 0; c + 2 < cap.size(); c += 3)
        pushTriangle(out.indices, t + cap[c], t + cap[c + 1], t + cap[c + 2]);

    for (std::size_t f = firstFloat; f < out.vertices.size(); ++f)
        if (std::fabs(out.vertices[f]) < 1e-6f)
            out.vertices[f] = 0.0f;
    // Vertices on the axis (the apex of a cone) have no side normal; they face along the axis.
    for (std::size_t f = firstFloat; f + 5 < out.vertices.size(); f += 6) {
        float* vertex = &out.vertices[f];
        if (std::fabs(vertex[0]) < 1e-8f && std::fabs(vertex[1]) < 1e-8f) {
            vertex[3] = 0.0f;
            vertex[4] = 0.0f;
            // The sign follows the height of the axis vertex: above z = 0 it faces +z, otherwise
            // -z. An uncentred cone standing on its point has that point at z = 0, so it faces
            // down.
            vertex[5] = vertex[2] > 0.0f ? 1.0f : -1.0f;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Tori
// ---------------------------------------------------------------------------------------

void buildTorusMesh(ShapeMesh& out, const TorusParams& params)
{
    const unsigned bigM = params.majorSegments;
    const unsigned m = params.minorSegments;
    if (bigM == 0 || m == 0)
        return;
    ShapeMesh raw;
    for (unsigned a = 0; a <= bigM; ++a) {
        const float phi = ringAngle(a, bigM);
        for (unsigned i = 0; i <= m; ++i) {
            const float theta = ringAngle(i, m);
            const float rho = params.majorRadius + params.minorRadius * std::cos(theta);
            pushVertex(raw, rho * std::cos(phi), rho * std::sin(phi), params.minorRadius * std::sin(theta),
                       std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta));
        }
    }
    for (unsigned e = 0; e < bigM; ++e)
        for (unsigned i = 0; i < m; ++i) {
            const unsigned d = i + (m + 1) * e;
            pushTriangle(raw.indices, d, d + m + 1, d + 1);
            pushTriangle(raw.indices, d + m + 1, d + m + 2, d + 1);
        }
    snapSmallComponents(raw);

    // Welding: the seam rows repeat their first row; the first kept vertex at a position wins.
    ShapeMesh welded;
    std::vector<int> remap(raw.vertices.size() / 6, -1);
    for (std::uint16_t index : raw.indices) {
        if (remap[index] < 0) {
            const float* p = &raw.vertices[6u * index];
            int found = -1;
            for (std::size_t kept = 0; kept * 6 < welded.vertices.size() && found < 0; ++kept) {
                const float* q = &welded.vertices[6 * kept];
                const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
                // The distance is absolute, so neighbouring vertices have to lie at least 0.001
                // apart to stay separate. With 16 by 8 segments, the 17 * 9 = 153 grid vertices
                // then weld to 128.
                if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.001f)
                    found = static_cast<int>(kept);
            }
            if (found < 0) {
                found = static_cast<int>(welded.vertices.size() / 6);
                welded.vertices.insert(welded.vertices.end(), p, p + 6);
            }
            remap[index] = found;
        }
        welded.indices.push_back(static_cast<std::uint16_t>(remap[index]));
    }
    const unsigned base = vertexCount(out, 6);
    out.vertices.insert(out.vertices.end(), welded.vertices.begin(), welded.vertices.end());
    for (std::uint16_t index : welded.indices)
        out.indices.push_back(static_cast<std::uint16_t>(base + index));
}

// ---------------------------------------------------------------------------------------
// Arrows
// ---------------------------------------------------------------------------------------

void buildArrowMesh(ShapeMesh& out, const ArrowParams& params)
{
    const float headLength = params.headLength;
    // The heads are part of the total length: 10 with heads of 2 leaves a shaft of 6 when
    // double-headed and 8 otherwise.
    const float shaftLength = params.doubleHeaded ? params.length - 2.0f * headLength : params.length - headLength;

    const std::size_t shaftStart = out.vertices.size();
    buildCylinderMesh(out, {params.segments, params.stacks, shaftLength, params.shaftRadius, params.shaftRadius, params.centred});
    // The lower head fills 0 to headLength, so the shaft moves up by that much; the loop steps
    // through the z components only.
    if (params.doubleHeaded && !params.centred)
        for (std::size_t f = shaftStart + 2; f < out.vertices.size(); f += 6)
            out.vertices[f] += headLength;

    ShapeMesh head;
    buildCylinderMesh(head, {params.segments, params.stacks, headLength, params.headRadius, 0.0f, true});
    // The upper head starts at the top of the shaft. Centring applies to the shaft: a
    // single-headed arrow of length 10 with a head of 2 has its shaft from -4 to 4 and its tip at
    // 6.
    float base = params.centred ? shaftLength / 2.0f : shaftLength;
    if (params.doubleHeaded && !params.centred)
        base += headLength;

    unsigned offset = vertexCount(out, 6);
    for (std::size_t f = 0; f + 5 < head.vertices.size(); f += 6) {
        const float* p = &head.vertices[f];
        pushVertex(out, p[0], p[1], p[2] + base + headLength / 2.0f, p[3], p[4], p[5]);
    }
    for (std::uint16_t index : head.indices)
        out.indices.push_back(static_cast<std::uint16_t>(offset + index));

    if (!params.doubleHeaded)
        return;
    // Chosen so that the head's wide end meets the shaft: uncentred with a headLength of 2, c is
    // 1, and head z from -1 to 1 maps to 2 down to 0, with the tip at 0.
    const float c = params.centred ? -shaftLength / 2.0f - headLength / 2.0f : headLength / 2.0f;
    offset = vertexCount(out, 6);
    for (std::size_t f = 0; f + 5 < head.vertices.size(); f += 6) {
        const float* p = &head.vertices[f];
        // Negating x and z is a half turn about the y axis, not a mirror image, so the triangles
        // keep their winding and the head's index order is reused unchanged.
        pushVertex(out, -p[0], p[1], c - p[2], -p[3], p[4], -p[5]);
    }
    for (std::uint16_t index : head.indices)
        out.indices.push_back(static_cast<std::uint16_t>(offset + index));
}

} // namespace Tolmerand::Vulkan
