// The shared meshes of a GLB model: the unit sphere, cylinder and cone, with normals and
// 16-bit triangle indices, in the frames Model3dShapeKind describes.
#pragma once

#include <cstdint>  // uint16_t
#include <vector>   // vertex and index arrays

struct UnitMesh {
    std::vector<float> positions;          // x, y, z per vertex
    std::vector<float> normals;            // x, y, z per vertex, unit length
    std::vector<std::uint16_t> indices;    // counter-clockwise triangles seen from outside
    float min[3] = {0, 0, 0};              // bounds of the positions
    float max[3] = {0, 0, 0};
};

// A latitude-longitude sphere of radius 1: every vertex lies on the unit sphere.
UnitMesh unitSphereMesh(unsigned segments = 32, unsigned rings = 16);
// A closed cylinder of radius 1 around z from −0.5 to 0.5 (side and two flat caps).
UnitMesh unitCylinderMesh(unsigned segments = 32);
// A closed cone around z: its base of radius 1 at z = −0.5 (a flat cap), its apex at z = 0.5.
UnitMesh unitConeMesh(unsigned segments = 32);

// The smallest and largest x, y and z of positions given three floats a vertex (zeros for none):
// what glTF's POSITION accessors carry.
void positionBounds(const std::vector<float>& positions, float (&min)[3], float (&max)[3]);
