// The scene of a structure as the renderer draws it, reduced to what a 3D model file holds: unit
// shapes (a sphere per visible atom, a cylinder or two coloured halves per visible bond, and the
// spheres, cylinders and cones the other kinds are drawn with) and triangle meshes (polyhedron
// faces, surfaces), each with its name, placement and colour. The GLB and USDA writers read it.
// Layering: io/document/model3d/ may use io/document/ and what it uses (src/Layers.txt), never the renderer.
#pragma once

#include <array>          // mesh offsets
#include <cstdint>        // sizes, colour indices
#include <string>         // names
#include <unordered_map>  // the builder's colour indices
#include <vector>         // shapes, colours

#include "settings/Color.h"  // ColorRgba

class Structure;

// The largest model written, in bytes: glTF keeps offsets and lengths below 2 GiB, and the
// clipboard copy is the same bytes.
inline constexpr std::uint64_t kModel3dMaxBytes = std::uint64_t{1} << 31;

enum class Model3dShapeKind : std::uint8_t {
    Sphere = 0,    // the unit sphere at the origin
    Cylinder = 1,  // radius 1 around the local z axis, from z = −0.5 to z = 0.5
    Cone = 2,      // its base of radius 1 at z = −0.5, its apex at z = 0.5
};
inline constexpr std::size_t kModel3dShapeKinds = 3;
// "Sphere", "Cylinder", "Cone": the names of the GLB's shared meshes and the USD prim types.
[[nodiscard]] const char* toString(Model3dShapeKind kind);

// A unit shape placed by scale, then rotation, then translation (Å, the structure's Cartesian
// frame).
struct Model3dShape {
    Model3dShapeKind kind = Model3dShapeKind::Sphere;
    std::uint32_t colour = 0;                    // index into Model3dScene::colours
    std::string name;                            // atom label; "A-B" for a bond
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};            // unit quaternion x, y, z, w
    float scale[3] = {1, 1, 1};
};

// A triangle mesh in Å (the structure's Cartesian frame), drawn once at each of its offsets.
struct Model3dMesh {
    std::uint32_t colour = 0;               // index into Model3dScene::colours
    std::string name;
    std::vector<float> positions;           // x, y, z per vertex
    std::vector<float> normals;             // unit, x, y, z per vertex
    std::vector<std::uint32_t> indices;     // counter-clockwise triangles seen from where the normals point
    std::vector<std::array<float, 3>> offsets{{0.0f, 0.0f, 0.0f}};
};

// Three floats a vertex in both arrays, a whole number of triangles, every index naming a vertex.
bool isConsistentMesh(const Model3dMesh& mesh);

struct Model3dScene {
    std::string name;                  // the structure's name
    std::vector<ColorRgba> colours;    // distinct by their 8-bit RGBA values, in first-use order
    std::vector<Model3dShape> shapes;  // atoms first (their list order), then bonds, then the other kinds
    std::vector<Model3dMesh> meshes;   // polyhedron faces, then surfaces
};

// Adds shapes and meshes to a scene, giving colours that pack to the same 8-bit RGBA value one
// index (the scene's colours so far included). References stay valid until the next add.
class Model3dSceneBuilder {
public:
    explicit Model3dSceneBuilder(Model3dScene& scene);
    Model3dShape& addShape(Model3dShapeKind kind, const ColorRgba& colour, std::string name);
    Model3dMesh& addMesh(const ColorRgba& colour, std::string name);

private:
    std::uint32_t colourIndex(const ColorRgba& colour);

    Model3dScene& scene;
    std::unordered_map<std::uint32_t, std::uint32_t> indices;
};

enum class Model3dStatus : std::uint8_t {
    Ok = 0,
    TooLarge = 1,      // the model would pass kModel3dMaxBytes (or the limit given)
    NoStructure = 2,   // the structure is gone
};
[[nodiscard]] const char* toString(Model3dStatus status);

// The visible atoms and bonds of the structure under one shared hold of its lock, chosen by the
// renderer's rule (scene/atoms/AtomVisibility.h, scene/bonds/BondVisibility.h; the atoms and
// bonds switches of the view) with its per-atom and per-bond values (model matrix, colour, bond
// radius × bond scale, two halves for two colours).
// Refuses with TooLarge before collecting when even the smallest encoding of that many shapes
// (minimumBytesPerShape each) would pass `limit`. The caller holds no structure lock. The other
// kinds are the renderer's to add (app/DrawnModel3dScene.h).
[[nodiscard]] Model3dStatus collectModel3dScene(Structure& structure, Model3dScene& scene,
                                                std::uint64_t minimumBytesPerShape,
                                                std::uint64_t limit = kModel3dMaxBytes);

// Places a unit shape by a column-major 4 × 4 matrix (decomposeColumns and its translation).
void placeShape(Model3dShape& shape, const float (&matrix)[16]);

// The unit quaternion (x, y, z, w) and the three scale factors of a 3×3 block whose columns are
// orthogonal (a rotation times a diagonal scale), read from a column-major 4×4 matrix. A
// reflection is folded into the third axis (the shapes are mirror-symmetric).
void decomposeColumns(const float (&matrix)[16], float (&rotation)[4], float (&scale)[3]);

// sRGB-encoded channel (the program's colours) to linear light (glTF and USD colours).
float srgbToLinear(float channel);
