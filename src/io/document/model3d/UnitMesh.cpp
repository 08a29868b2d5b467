// The unit sphere, cylinder and cone meshes of the GLB writer.
#include "io/document/model3d/UnitMesh.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::cos, std::sin

namespace {

// Builds the unit shapes as indexed triangle lists. Each builder appends vertices, then triangles
// that name them by their running number, so the order in which vertices are added fixes the index
// arithmetic. Corners are repeated wherever neighbouring faces need different normals, as between
// a side and its cap. The bounds are taken last, once every position is in place.
constexpr double kPi = 3.14159265358979323846;

void addVertex(UnitMesh& mesh, float x, float y, float z, float nx, float ny, float nz)
{
    mesh.positions.insert(mesh.positions.end(), {x, y, z});
    mesh.normals.insert(mesh.normals.end(), {nx, ny, nz});
}

// Indices narrow to 16 bits, so a mesh must stay within 65536 vertices; the default sphere has 33
// × 17 = 561.
void addTriangle(UnitMesh& mesh, unsigned a, unsigned b, unsigned c)
{
    mesh.indices.insert(mesh.indices.end(),
                        {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
}

void computeBounds(UnitMesh& mesh) { positionBounds(mesh.positions, mesh.min, mesh.max); }

} // namespace

void positionBounds(const std::vector<float>& positions, float (&min)[3], float (&max)[3])
{
    // Starting from the first vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    for (int k = 0; k < 3; ++k)
        min[k] = max[k] = positions.size() < 3 ? 0.0f : positions[static_cast<std::size_t>(k)];
    // An incomplete vertex at the end is ignored.
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], positions[i + k]);
            max[k] = std::max(max[k], positions[i + k]);
        }
}

UnitMesh unitSphereMesh(unsigned segments, unsigned rings)
{
    UnitMesh mesh;
    // Rows of segments + 1 vertices from the north pole (ring 0) to the south pole: the seam
    // column is doubled so that every quad has its own four corners.
    for (unsigned ring = 0; ring <= rings; ++ring) {
        // The product is a double before the division, so no integer truncation occurs: ring 8 of
        // 16 gives π/2, the equator.
        const double theta = kPi * ring / rings;
        for (unsigned s = 0; s <= segments; ++s) {
            const double phi = 2.0 * kPi * s / segments;
            const auto x = static_cast<float>(std::sin(theta) * std::cos(phi));
            const auto y = static_cast<float>(std::sin(theta) * std::sin(phi));
            const auto z = static_cast<float>(std::cos(theta));
            // On a unit sphere the position is also the outward normal.
            addVertex(mesh, x, y, z, x, y, z);
        }
    }
    const unsigned row = segments + 1;
    for (unsigned ring = 0; ring < rings; ++ring)
        for (unsigned s = 0; s < segments; ++s) {
            // a and b lie on the upper row, c and d below them: with 32 segments, ring 1 and s = 0
            // give 33, 34, 66 and 67.
            const unsigned a = ring * row + s, b = a + 1, c = a + row, d = c + 1;
            // At the north pole a and b coincide, and at the south pole c and d do, so the
            // triangle holding both would have no area. Skipping them leaves 32 × 30 = 960
            // triangles by default.
            if (ring > 0)
                addTriangle(mesh, a, c, b);
            if (ring + 1 < rings)
                addTriangle(mesh, b, c, d);
        }
    computeBounds(mesh);
    return mesh;
}

UnitMesh unitCylinderMesh(unsigned segments)
{
    UnitMesh mesh;
    for (unsigned s = 0; s <= segments; ++s) {   // side: bottom and top rows, radial normals
        const double phi = 2.0 * kPi * s / segments;
        const auto x = static_cast<float>(std::cos(phi));
        const auto y = static_cast<float>(std::sin(phi));
        addVertex(mesh, x, y, -0.5f, x, y, 0.0f);
        addVertex(mesh, x, y, 0.5f, x, y, 0.0f);
    }
    for (unsigned s = 0; s < segments; ++s) {
        // Even numbers are the bottom row, odd the top. The repeated last column lets s = 31 use
        // 62 to 65 without wrapping.
        const unsigned a = 2 * s, b = a + 1, c = a + 2, d = a + 3;
        addTriangle(mesh, a, c, b);
        addTriangle(mesh, b, c, d);
    }
    for (const float z : {-0.5f, 0.5f}) {   // caps: a centre and a ring, axial normals
        const float n = z < 0.0f ? -1.0f : 1.0f;
        // With 32 segments the side takes 66 vertices, so the bottom centre is 66, its ring 67 to
        // 98, and the top centre 99.
        const auto centre = static_cast<unsigned>(mesh.positions.size() / 3);
        addVertex(mesh, 0.0f, 0.0f, z, 0.0f, 0.0f, n);
        for (unsigned s = 0; s < segments; ++s) {
            const double phi = 2.0 * kPi * s / segments;
            addVertex(mesh, static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi)), z, 0.0f, 0.0f, n);
        }
        for (unsigned s = 0; s < segments; ++s) {
            // The modulo joins the last ring vertex to the first; a cap needs no doubled seam
            // because its normals are all equal.
            const unsigned a = centre + 1 + s, b = centre + 1 + (s + 1) % segments;
            // The bottom cap is seen from below, so its order is reversed to stay
            // counter-clockwise from outside.
            if (n > 0.0f)
                addTriangle(mesh, centre, a, b);
            else
                addTriangle(mesh, centre, b, a);
        }
    }
    computeBounds(mesh);
    return mesh;
}

UnitMesh unitConeMesh(unsigned segments)
{
    UnitMesh mesh;
    // Side: the base ring and an apex per segment, so that each side triangle gets the slant
    // normal of its middle; with radius and height 1 the slant normal is (cos φ, sin φ, 1)/√2.
    const float slant = static_cast<float>(1.0 / std::sqrt(2.0));
    for (unsigned s = 0; s <= segments; ++s) {
        const double phi = 2.0 * kPi * s / segments;
        const auto x = static_cast<float>(std::cos(phi));
        const auto y = static_cast<float>(std::sin(phi));
        addVertex(mesh, x, y, -0.5f, x * slant, y * slant, slant);
    }
    for (unsigned s = 0; s < segments; ++s) {
        const double middle = 2.0 * kPi * (s + 0.5) / segments;
        // Apexes follow the base ring's segments + 1 vertices: 33 to 64 for 32 segments.
        const auto apex = static_cast<unsigned>(mesh.positions.size() / 3);
        addVertex(mesh, 0.0f, 0.0f, 0.5f, static_cast<float>(std::cos(middle)) * slant,
                  static_cast<float>(std::sin(middle)) * slant, slant);
        addTriangle(mesh, s, s + 1, apex);
    }
    const auto centre = static_cast<unsigned>(mesh.positions.size() / 3);   // the base cap
    addVertex(mesh, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f);
    for (unsigned s = 0; s < segments; ++s) {
        const double phi = 2.0 * kPi * s / segments;
        addVertex(mesh, static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi)), -0.5f, 0.0f, 0.0f, -1.0f);
    }
    // The next ring vertex comes before the current one, which turns the cap's face towards −z.
    for (unsigned s = 0; s < segments; ++s)
        addTriangle(mesh, centre, centre + 1 + (s + 1) % segments, centre + 1 + s);
    computeBounds(mesh);
    return mesh;
}
