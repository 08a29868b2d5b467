// The drawn scene of a structure, collected for the 3D model writers.
#include "app/DrawnModel3dScene.h"

#include <shared_mutex>  // std::shared_lock
#include <string>        // names

#include "render/DrawnSurface.h"           // drawnSurfaces
#include "render/PolyhedronFaceMap.h"      // drawnPolyhedronFaces, kFaceRestart
#include "render/PrimitiveMeshSet.h"       // kConeBaseRadius
#include "render/gather/TaskGraph.h"       // gatherDrawnShapes
#include "scene/Components.h"              // TagComponent
#include "scene/Structure.h"               // Structure
#include "scene/contexts/StructureContexts.h"  // getSceneContext

namespace Vk = Tolmerand::Vulkan;

namespace {

// The least a triangle takes in either file: its three 32-bit indices.
constexpr std::uint64_t kLeastBytesPerTriangle = 12;

// One kind of drawn object, the visibility switch that must be on for it, and the unit shape that
// stands for it in the model.
struct ShapeKindRow {
    Vk::ObjectKind kind;
    Scene::VisibilityBit shownBy;
    Model3dShapeKind shape;
};
// The kinds drawn as unit shapes, with the switch the object draws test for each.
constexpr ShapeKindRow kShapeKinds[] = {
    {Vk::ObjectKind::BoxEdges, Scene::VisibilityBit::Boxes, Model3dShapeKind::Cylinder},
    {Vk::ObjectKind::BoxCorners, Scene::VisibilityBit::Boxes, Model3dShapeKind::Sphere},
    {Vk::ObjectKind::Lines, Scene::VisibilityBit::Lines, Model3dShapeKind::Cylinder},
    {Vk::ObjectKind::PolyhedronEdges, Scene::VisibilityBit::Polyhedra, Model3dShapeKind::Cylinder},
    {Vk::ObjectKind::PolyhedronVertices, Scene::VisibilityBit::Polyhedra, Model3dShapeKind::Sphere},
    {Vk::ObjectKind::SurfaceBoxEdges, Scene::VisibilityBit::Surfaces, Model3dShapeKind::Cylinder},
    {Vk::ObjectKind::SurfaceBoxCorners, Scene::VisibilityBit::Surfaces, Model3dShapeKind::Sphere},
    {Vk::ObjectKind::VectorShafts, Scene::VisibilityBit::Vectors, Model3dShapeKind::Cylinder},
    {Vk::ObjectKind::VectorHeads, Scene::VisibilityBit::Vectors, Model3dShapeKind::Cone},
};

// Splits a packed colour into four floats from 0 to 1, lowest byte first: 0xFF0000FF gives 1, 0,
// 0, 1.
ColorRgba unpackColour(std::uint32_t packed)
{
    const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
    return {channel(0), channel(8), channel(16), channel(24)};
}

// The entity's tag; the caller holds the structure lock.
std::string tagOf(const Structure& structure, entt::entity entity)
{
    // Validity is tested first because EnTT's try_get requires a valid entity. A stale entity or
    // one without a tag gets an empty name.
    const auto* tag = structure.registry.valid(entity) ? structure.registry.try_get<Scene::TagComponent>(entity) : nullptr;
    return tag ? tag->tag : std::string();
}

// Adds one shape per drawn instance of each visible kind. Answers false once the scene would hold
// more than maxShapes; the kinds added before that stay in the scene, so the caller must give it
// up.
bool addShapeKinds(const std::shared_ptr<Structure>& structure, const Scene::SceneContext& shown, std::uint64_t maxShapes,
                   Model3dScene& scene)
{
    Model3dSceneBuilder builder(scene);
    std::vector<Vk::InstanceRecord> records;
    for (const ShapeKindRow& row : kShapeKinds) {
        if (!Scene::isShown(shown, row.shownBy) || !Vk::gatherDrawnShapes(row.kind, structure, records))
            continue;
        // Counts the shapes already in the scene, atoms and bonds included, and tests before any
        // of this kind is added: with a maximum of 1000, 990 present and 12 gathered make 1002 and
        // are refused.
        if (scene.shapes.size() + records.size() > maxShapes)
            return false;
        // Taken after the gathering and released before the next kind's, so it covers only the tag
        // reads. An entity may have gone in between, which tagOf answers with an empty name.
        std::shared_lock hold(structure->lock);
        for (const Vk::InstanceRecord& record : records) {
            // A copy, since the record is const and the cone case scales the first eight entries;
            // entries 8 to 15 stay as gathered.
            float matrix[16];
            std::copy(std::begin(record.transform), std::end(record.transform), matrix);
            // The renderer's cone has a narrower base than the model's unit cone.
            if (row.shape == Model3dShapeKind::Cone)
                for (int i = 0; i < 8; ++i)
                    matrix[i] *= Vk::kConeBaseRadius;
            placeShape(builder.addShape(row.shape, unpackColour(record.color),
                                        tagOf(*structure, static_cast<entt::entity>(record.entity))),
                       matrix);
        }
    }
    return true;
}

// The faces' fans as triangles, moved to the polyhedron's centre.
void addPolyhedronFaces(Structure& structure, Model3dScene& scene)
{
    // Gathered before the lock is taken; the lock below is for the tags.
    const std::vector<Vk::DrawnPolyhedronFaces> drawn = Vk::drawnPolyhedronFaces(structure);
    Model3dSceneBuilder builder(scene);
    std::shared_lock hold(structure.lock);
    for (const Vk::DrawnPolyhedronFaces& faces : drawn) {
        if (faces.fans.indices.empty())
            continue;
        Model3dMesh& mesh = builder.addMesh(faces.colour, tagOf(structure, faces.entity));
        const std::vector<float>& v = faces.fans.vertices;
        // Six floats per vertex, position then normal, so 12 floats give two vertices. Only the
        // position is moved, as a shift leaves normals unchanged. The bound i + 5 skips an
        // incomplete last vertex.
        for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
            mesh.positions.insert(mesh.positions.end(),
                                  {v[i] + faces.position[0], v[i + 1] + faces.position[1], v[i + 2] + faces.position[2]});
            mesh.normals.insert(mesh.normals.end(), {v[i + 3], v[i + 4], v[i + 5]});
        }
        // The vertices were copied in their order into a mesh of their own, so the fan indices
        // hold without an offset.
        const std::vector<std::uint32_t>& fans = faces.fans.indices;
        for (std::size_t start = 0; start < fans.size();) {
            std::size_t end = start;
            // Finds the end of this fan: the next restart marker or the end of the list.
            while (end < fans.size() && fans[end] != Vk::kFaceRestart)
                ++end;
            // Each triangle joins the fan's first vertex to two neighbours. The indices 0 1 2 3,
            // restart, 4 5 6 give (0,1,2), (0,2,3) and (4,5,6); a fan of fewer than three indices
            // gives nothing.
            for (std::size_t k = start + 1; k + 1 < end; ++k)
                mesh.indices.insert(mesh.indices.end(), {fans[start], fans[k], fans[k + 1]});
            // Steps over the marker. After the last fan this passes the list's size, which ends
            // the loop.
            start = end + 1;
        }
    }
}

// Adds up to two meshes per surface, one for each level that has triangles. Answers false, with
// nothing added to the scene, when drawnSurfaces refuses under maxTriangles.
bool addSurfaces(Structure& structure, std::uint64_t maxTriangles, Model3dScene& scene)
{
    std::vector<Vk::DrawnSurface> drawn;
    if (!Vk::drawnSurfaces(structure, drawn, maxTriangles))
        return false;
    Model3dSceneBuilder builder(scene);
    std::shared_lock hold(structure.lock);
    for (Vk::DrawnSurface& surface : drawn) {
        const std::string name = tagOf(structure, surface.entity);
        for (int level = 0; level < 2; ++level) {
            Vk::SurfaceLevelMesh& from = surface.levels[level];
            if (from.indices.empty())
                continue;
            // The second level is told apart by its name: a surface tagged "density" gives
            // "density" and "density negative".
            Model3dMesh& mesh = builder.addMesh(from.colour, level == 0 ? name : name + " negative");
            // The mesh arrays are moved to avoid copying them, as `drawn` is not used afterwards.
            // The shifts are copied because both levels need them.
            mesh.positions = std::move(from.positions);
            mesh.normals = std::move(from.normals);
            mesh.indices = std::move(from.indices);
            mesh.offsets = surface.shifts;
        }
    }
    return true;
}

} // namespace

// Collects atoms and bonds first, then the other shapes, polyhedron faces and surfaces, each only
// if shown. The byte limit becomes a count by dividing it by the least size of an item: 1200 bytes
// allow at most 100 triangles of 12 bytes. On any status but Ok the scene may be partly filled.
Model3dStatus collectDrawnModel3dScene(const std::shared_ptr<Structure>& structure, Model3dFormat format,
                                       Model3dScene& scene, std::uint64_t limit)
{
    const std::uint64_t perShape = model3dMinimumBytesPerShape(format);
    const Model3dStatus atomsAndBonds = collectModel3dScene(*structure, scene, perShape, limit);
    if (atomsAndBonds != Model3dStatus::Ok)
        return atomsAndBonds;
    // The switches are copied under a short lock, so the later steps all see the same visibility
    // even if it changes meanwhile. The lock must be released before them, as they lock the
    // structure themselves.
    Scene::SceneContext shown;
    {
        std::shared_lock hold(structure->lock);
        shown.visibility = getSceneContext(*structure).visibility;
    }
    if (!addShapeKinds(structure, shown, limit / perShape, scene))
        return Model3dStatus::TooLarge;
    if (Scene::isShown(shown, Scene::VisibilityBit::Polyhedra))
        addPolyhedronFaces(*structure, scene);
    if (Scene::isShown(shown, Scene::VisibilityBit::Surfaces) && !addSurfaces(*structure, limit / kLeastBytesPerTriangle, scene))
        return Model3dStatus::TooLarge;
    return Model3dStatus::Ok;
}

Model3dStatus writeDrawnModel3d(const std::shared_ptr<Structure>& structure, Model3dFormat format, std::vector<char>& out,
                                std::uint64_t limit)
{
    // Cleared first, so a failed collection leaves no earlier content in `out`.
    out.clear();
    Model3dScene scene;
    const Model3dStatus collected = collectDrawnModel3dScene(structure, format, scene, limit);
    if (collected != Model3dStatus::Ok)
        return collected;
    // The counts above rest on least sizes, so the writer gets the byte limit as well.
    return writeModel3dScene(scene, format, out, limit);
}
