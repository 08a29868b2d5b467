// Collecting the drawn atoms and bonds of a structure into a Model3dScene.
#include "io/document/model3d/Model3dScene.h"

#include <algorithm>      // std::clamp
#include <array>          // the derived bond direction
#include <cmath>          // std::sqrt, std::fabs, std::pow
#include <memory>         // std::shared_ptr
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // colour indices

#include "scene/Components.h"                  // ModelMatrixComponent, RadiusComponent, TagComponent, …
#include "scene/EntityLists.h"                 // EntityLists::visibleAtoms, visibleBonds
#include "scene/Structure.h"                   // Structure
#include "scene/atoms/AtomEntity.h"            // AtomEntity
#include "scene/atoms/AtomVisibility.h"        // isAtomShown, hasDrawnRadius, isDrawnRadius
#include "scene/bonds/BondComponents.h"        // Scene::RotationMatrixComponent
#include "scene/bonds/BondEntity.h"            // BondEntity
#include "scene/bonds/BondVisibility.h"        // isBondShown, drawnBondRadius, bondLineCount, isBondDrawn
#include "scene/contexts/StructureContexts.h"  // getSceneContext

const char* toString(Model3dStatus status)
{
    switch (status) {
    case Model3dStatus::Ok: return "Ok";
    case Model3dStatus::TooLarge: return "TooLarge";
    case Model3dStatus::NoStructure: return "NoStructure";
    }
    return "?";
}

const char* toString(Model3dShapeKind kind)
{
    switch (kind) {
    case Model3dShapeKind::Sphere: return "Sphere";
    case Model3dShapeKind::Cylinder: return "Cylinder";
    case Model3dShapeKind::Cone: return "Cone";
    }
    return "Sphere";
}

float srgbToLinear(float channel)
{
    if (!(channel > 0.0f))   // negative and NaN
        return 0.0f;
    const float c = std::min(channel, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void decomposeColumns(const float (&m)[16], float (&rotation)[4], float (&scale)[3])
{
    float axis[3][3];
    for (int c = 0; c < 3; ++c) {
        const float x = m[4 * c], y = m[4 * c + 1], z = m[4 * c + 2];
        scale[c] = std::sqrt(x * x + y * y + z * z);
        const float inv = scale[c] > 0.0f ? 1.0f / scale[c] : 0.0f;
        axis[c][0] = x * inv;
        axis[c][1] = y * inv;
        axis[c][2] = z * inv;
    }
    // A collapsed axis (scale 0) takes the direction that completes a right-handed frame, and a
    // left-handed frame turns its third axis round: the unit shapes are symmetric under both.
    const auto cross = [](const float* a, const float* b, float* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    if (scale[0] == 0.0f || scale[1] == 0.0f || scale[2] == 0.0f) {
        const bool valid[3] = {scale[0] > 0.0f, scale[1] > 0.0f, scale[2] > 0.0f};
        if (!valid[0] && !valid[1] && !valid[2]) {
            rotation[0] = rotation[1] = rotation[2] = 0.0f;
            rotation[3] = 1.0f;
            return;
        }
        if (valid[0] + valid[1] + valid[2] == 1) {   // one axis: any frame around it
            const int k = valid[0] ? 0 : (valid[1] ? 1 : 2);
            const float* a = axis[k];
            const float helper[3] = {std::fabs(a[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(a[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
            float u[3];
            cross(a, helper, u);
            const float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            for (float& v : u)
                v /= n;
            std::copy(u, u + 3, axis[(k + 1) % 3]);
            cross(a, u, axis[(k + 2) % 3]);
        } else {
            const int k = !valid[0] ? 0 : (!valid[1] ? 1 : 2);
            cross(axis[(k + 1) % 3], axis[(k + 2) % 3], axis[k]);
        }
    }
    float third[3];
    cross(axis[0], axis[1], third);
    if (third[0] * axis[2][0] + third[1] * axis[2][1] + third[2] * axis[2][2] < 0.0f)
        for (float& v : axis[2])
            v = -v;
    // Quaternion of the rotation whose columns are the axes (Shepperd's choice of the largest
    // diagonal term keeps it accurate).
    const float r00 = axis[0][0], r11 = axis[1][1], r22 = axis[2][2];
    const float r01 = axis[1][0], r10 = axis[0][1], r02 = axis[2][0], r20 = axis[0][2];
    const float r12 = axis[2][1], r21 = axis[1][2];
    float q[4];
    const float trace = r00 + r11 + r22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q[3] = 0.25f * s;
        q[0] = (r21 - r12) / s;
        q[1] = (r02 - r20) / s;
        q[2] = (r10 - r01) / s;
    } else if (r00 > r11 && r00 > r22) {
        const float s = std::sqrt(1.0f + r00 - r11 - r22) * 2.0f;
        q[3] = (r21 - r12) / s;
        q[0] = 0.25f * s;
        q[1] = (r01 + r10) / s;
        q[2] = (r02 + r20) / s;
    } else if (r11 > r22) {
        const float s = std::sqrt(1.0f + r11 - r00 - r22) * 2.0f;
        q[3] = (r02 - r20) / s;
        q[0] = (r01 + r10) / s;
        q[1] = 0.25f * s;
        q[2] = (r12 + r21) / s;
    } else {
        const float s = std::sqrt(1.0f + r22 - r00 - r11) * 2.0f;
        q[3] = (r10 - r01) / s;
        q[0] = (r02 + r20) / s;
        q[1] = (r12 + r21) / s;
        q[2] = 0.25f * s;
    }
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
        rotation[i] = q[i] / n;
}

namespace {

// The renderer's 8-bit packing (channels clamped, rounded): colours that it draws alike share
// one material.
std::uint32_t packColour(const ColorRgba& c)
{
    const auto channel = [](float value) -> std::uint32_t {
        if (!(value > 0.0f))
            return 0;
        return static_cast<std::uint32_t>(std::min(value, 1.0f) * 255.0f + 0.5f);
    };
    return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16) | (channel(c.a) << 24);
}

std::string tagOf(const Structure& structure, entt::entity entity)
{
    const auto* tag = entity != entt::null && structure.registry.valid(entity)
                          ? structure.registry.try_get<Scene::TagComponent>(entity)
                          : nullptr;
    return tag ? tag->tag : std::string();
}

// Atoms as the renderer draws them: shown by the shared rule (style, hidden hydrogen atoms) and
// with a drawn radius; placed by their model matrix, in their colour.
void collectAtoms(Structure& structure, bool hydrogenHidden, Model3dSceneBuilder& builder)
{
    for (const entt::entity entity : structure.entityLists.visibleAtoms) {
        const AtomEntity atom(&structure, entity);
        if (!isAtomShown(atom, hydrogenHidden) || !hasDrawnRadius(structure, entity))
            continue;
        static const Scene::ModelMatrixComponent kIdentity;
        const auto* model = structure.registry.try_get<Scene::ModelMatrixComponent>(entity);
        placeShape(builder.addShape(Model3dShapeKind::Sphere, atom.getColor(), tagOf(structure, entity)),
              (model ? *model : kIdentity).m);
    }
}

// Bonds as the renderer draws them (the shared rule: hidden hydrogen ends, the drawn radius, the
// fragments and lines): one cylinder by the model matrix when both halves have one colour, else
// two halves of the bond's rotation, radius and half length. Dashes and the lines of multiple
// bonds are written as the one bond they stand for; a bond the renderer builds from its geometry
// is left out without that geometry, as the renderer leaves it.
void collectBonds(Structure& structure, bool hydrogenHidden, Model3dSceneBuilder& builder)
{
    const entt::registry& registry = structure.registry;
    const Scene::SceneContext& context = getSceneContext(structure);
    const bool multiple = Scene::isShown(context, Scene::VisibilityBit::MultipleBonds);
    for (const entt::entity entity : structure.entityLists.visibleBonds) {
        const BondEntity bond(&structure, entity);
        if (!isBondShown(bond, hydrogenHidden))
            continue;
        const float r = drawnBondRadius(structure, entity, context.bondScale);
        if (!isDrawnRadius(r))
            continue;
        const ColorRgba first = bond.getFirstColor();
        const ColorRgba second = bond.getSecondColor();
        const bool alike = bondHalvesAlike(first, second);
        const auto* type = registry.try_get<Scene::BondTypeComponent>(entity);
        const unsigned fragments = type ? type->fragments : 1u;
        const unsigned lines = bondLineCount(type ? type->type : std::uint8_t{1}, multiple);
        if (!isBondDrawn(lines, fragments, alike))
            continue;
        const auto* length = registry.try_get<Scene::LengthComponent>(entity);
        const auto* mid = registry.try_get<Scene::CoordinateComponent>(entity);
        const bool geometry = length && mid;
        if (!geometry && !isDrawnByModelMatrix(lines, fragments, alike))
            continue;
        const std::string name = tagOf(structure, bond.getAtomA()) + "-" + tagOf(structure, bond.getAtomB());
        if (alike) {
            placeShape(builder.addShape(Model3dShapeKind::Cylinder, first, name), bond.getModelMatrix().m);
            continue;
        }
        const double centre[3] = {mid->x, mid->y, mid->z};
        const std::array<double, 3> d = bond.getDirection();
        const Scene::RotationMatrixComponent rotation = bond.getRotation();
        for (int half = 0; half < 2; ++half) {
            float matrix[16];
            const float columnScale[3] = {r, r, length->length * 0.5f};
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 4; ++row)
                    matrix[4 * c + row] = rotation.m[4 * c + row] * columnScale[c];
            const double offset = half == 0 ? -0.25 : 0.25;   // the halves' centres at ¼ and ¾
            for (int k = 0; k < 3; ++k)
                matrix[12 + k] = static_cast<float>(centre[k] + offset * d[k]);
            matrix[15] = 1.0f;
            placeShape(builder.addShape(Model3dShapeKind::Cylinder, half == 0 ? first : second, name), matrix);
        }
    }
}

} // namespace

bool isConsistentMesh(const Model3dMesh& mesh)
{
    if (mesh.positions.size() % 3 != 0 || mesh.normals.size() != mesh.positions.size() || mesh.indices.size() % 3 != 0)
        return false;
    const std::size_t vertices = mesh.positions.size() / 3;
    return std::all_of(mesh.indices.begin(), mesh.indices.end(), [vertices](std::uint32_t i) { return i < vertices; });
}

void placeShape(Model3dShape& shape, const float (&matrix)[16])
{
    decomposeColumns(matrix, shape.rotation, shape.scale);
    shape.translation[0] = matrix[12];
    shape.translation[1] = matrix[13];
    shape.translation[2] = matrix[14];
}

Model3dSceneBuilder::Model3dSceneBuilder(Model3dScene& scene) : scene(scene)
{
    for (std::size_t i = 0; i < scene.colours.size(); ++i)
        indices.try_emplace(packColour(scene.colours[i]), static_cast<std::uint32_t>(i));
}

std::uint32_t Model3dSceneBuilder::colourIndex(const ColorRgba& colour)
{
    const auto [found, inserted] = indices.try_emplace(packColour(colour), static_cast<std::uint32_t>(scene.colours.size()));
    if (inserted)
        scene.colours.push_back(colour);
    return found->second;
}

Model3dShape& Model3dSceneBuilder::addShape(Model3dShapeKind kind, const ColorRgba& colour, std::string name)
{
    const std::uint32_t index = colourIndex(colour);
    Model3dShape& shape = scene.shapes.emplace_back();
    shape.kind = kind;
    shape.colour = index;
    shape.name = std::move(name);
    return shape;
}

Model3dMesh& Model3dSceneBuilder::addMesh(const ColorRgba& colour, std::string name)
{
    const std::uint32_t index = colourIndex(colour);
    Model3dMesh& mesh = scene.meshes.emplace_back();
    mesh.colour = index;
    mesh.name = std::move(name);
    return mesh;
}

Model3dStatus collectModel3dScene(Structure& structure, Model3dScene& scene, std::uint64_t minimumBytesPerShape,
                                  std::uint64_t limit)
{
    scene = Model3dScene{};
    std::shared_lock hold(structure.lock);
    const EntityLists& lists = structure.entityLists;
    // Refused before anything is allocated; a two-coloured bond adds a second shape later.
    const std::uint64_t least = static_cast<std::uint64_t>(lists.visibleAtoms.size()) +
                                static_cast<std::uint64_t>(lists.visibleBonds.size());
    if (minimumBytesPerShape > 0 && least > limit / minimumBytesPerShape)
        return Model3dStatus::TooLarge;
    const Scene::SceneContext& context = getSceneContext(structure);
    scene.name = context.name;
    const bool hydrogenHidden = !Scene::isShown(context, Scene::VisibilityBit::HydrogenAtoms);
    scene.shapes.reserve(static_cast<std::size_t>(least));
    Model3dSceneBuilder builder(scene);
    // The view draws no atoms (no bonds) while their switch is off.
    if (Scene::isShown(context, Scene::VisibilityBit::Atoms))
        collectAtoms(structure, hydrogenHidden, builder);
    if (Scene::isShown(context, Scene::VisibilityBit::Bonds))
        collectBonds(structure, hydrogenHidden, builder);
    return Model3dStatus::Ok;
}
