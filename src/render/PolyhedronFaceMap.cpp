// Polyhedron face gathering.
#include "render/PolyhedronFaceMap.h"

#include <cmath>         // std::sqrt
#include <cstring>       // std::memcpy
#include <shared_mutex>  // std::shared_lock

#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "scene/Components.h"         // flags, ColorComponent, CoordinateComponent
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/Structure.h"          // Structure
#include "vulkan/VulkanContext.h"     // hasDeviceCapability

namespace Tolmerand::Vulkan {

namespace {

template<typename T>
void put(std::vector<std::uint8_t>& bytes, const T& value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void padTo4(std::vector<std::uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

struct FaceVertex {
    float p[3];
    float n[3];
};

} // namespace

void PolyhedronFaceMap::release()
{
    for (auto& [entity, record] : records)
        if (record.faceBuffer)
            record.faceBuffer->destroy();
    records.clear();
    opaqueSmooth.clear();
    opaqueFlat.clear();
    transparentSmooth.clear();
    transparentFlat.clear();
}

PolyhedronFaceBytes buildPolyhedronFaceBytes(const PolyhedronFaceInput& in)
{
    PolyhedronFaceBytes out;
    std::vector<FaceVertex> vertices;
    std::vector<std::uint32_t> indices; // the restart marker is 0xFFFFFFFF until narrowed
    vertices.reserve(256);
    indices.reserve(256);
    constexpr std::uint32_t kRestart = 0xFFFFFFFFu;
    const Scene::PolyhedronHullComponent* hull = in.hull;
    if (hull != nullptr && hull->status == Scene::HullStatus::Built) {
        const std::size_t hullSize = hull->vertices.size();
        bool first = true;
        for (const Scene::HullFace& face : hull->faces) {
            const std::size_t m = face.indices.size();
            if (m < 3)
                continue;
            bool inRange = true; // a hull from a file may name vertices it does not have
            for (const std::uint16_t index : face.indices)
                inRange = inRange && index < hullSize;
            if (!inRange)
                continue;
            if (!first)
                indices.push_back(kRestart);
            first = false;
            const auto vertex = [&](const std::array<float, 3>& p) {
                FaceVertex v{{p[0], p[1], p[2]}, {face.normal[0], face.normal[1], face.normal[2]}};
                if (!in.flat) {
                    const float l2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
                    if (l2 >= 1e-8f) {
                        const float s = 1.0f / std::sqrt(l2);
                        v.n[0] = p[0] * s, v.n[1] = p[1] * s, v.n[2] = p[2] * s;
                    } else {
                        v.n[0] = p[0], v.n[1] = p[1], v.n[2] = p[2];
                    }
                }
                return v;
            };
            const std::uint32_t a = static_cast<std::uint32_t>(vertices.size());
            if (m == 3 || m == 4) {
                for (const std::uint16_t index : face.indices)
                    vertices.push_back(vertex(hull->vertices[index]));
                if (m == 3) {
                    indices.insert(indices.end(), {a, a + 1, a + 2});
                } else {
                    indices.insert(indices.end(), {a, a + 1, a + 2, kRestart, a, a + 2, a + 3});
                }
                continue;
            }
            // Five or more: a fan around the mean position, which carries the face normal.
            FaceVertex centre{{0, 0, 0}, {face.normal[0], face.normal[1], face.normal[2]}};
            for (const std::uint16_t index : face.indices)
                for (int r = 0; r < 3; ++r)
                    centre.p[r] += hull->vertices[index][r];
            for (int r = 0; r < 3; ++r)
                centre.p[r] /= static_cast<float>(m);
            vertices.push_back(centre);
            for (const std::uint16_t index : face.indices)
                vertices.push_back(vertex(hull->vertices[index]));
            vertices.push_back(vertex(hull->vertices[face.indices[0]]));
            for (std::uint32_t i = 0; i < m + 2; ++i)
                indices.push_back(a + i);
        }
    }

    out.vertexCount = static_cast<std::uint32_t>(vertices.size());
    out.indexCount = static_cast<std::uint32_t>(indices.size());
    std::vector<std::uint8_t>& bytes = out.bytes;
    bytes.reserve(1024);
    const bool uint8 = in.uint8Indices && out.vertexCount <= 254;
    const bool uint32 = !uint8 && out.vertexCount > 65534;
    // The draw binds the index buffer at byte 0 and the command's first index points at byte
    // 56: lavapipe drops the index buffer's bind offset in indexed indirect draws (every face
    // after the first fan came from the header bytes), and 56 is a whole number of indices of
    // each width.
    const std::uint32_t indexSize = uint8 ? 1u : (uint32 ? 4u : 2u);
    const VkDrawIndexedIndirectCommand command{out.indexCount, 1, kFaceIndexOffset / indexSize, 0, 0};
    put(bytes, command);
    for (const float v : in.position)
        put(bytes, v);
    for (const float v : in.colour)
        put(bytes, v);
    put(bytes, in.renderFlags);
    put(bytes, in.entity);
    if (uint8) {
        out.indexType = VK_INDEX_TYPE_UINT8_EXT;
        for (const std::uint32_t i : indices)
            put(bytes, static_cast<std::uint8_t>(i == kRestart ? 0xFFu : i));
    } else if (uint32) {
        out.indexType = VK_INDEX_TYPE_UINT32;
        for (const std::uint32_t i : indices)
            put(bytes, i);
    } else {
        out.indexType = VK_INDEX_TYPE_UINT16;
        for (const std::uint32_t i : indices)
            put(bytes, static_cast<std::uint16_t>(i == kRestart ? 0xFFFFu : i));
    }
    padTo4(bytes);
    out.vertexOffset = static_cast<std::uint32_t>(bytes.size());
    for (const FaceVertex& v : vertices) {
        if (in.float16) {
            for (const float f : v.p)
                put(bytes, toHalf(f));
            for (const float f : v.n)
                put(bytes, toHalf(f));
        } else {
            for (const float f : v.p)
                put(bytes, f);
            for (const float f : v.n)
                put(bytes, f);
        }
    }
    padTo4(bytes);
    return out;
}

bool gatherPolyhedronFaces(PolyhedronFaceMap& map, Structure& structure, const std::vector<std::uint32_t>& polyhedra)
{
    for (const std::uint32_t entity : polyhedra)
        if (map.records.find(entity) == map.records.end()) {
            PolyhedronFaceRecord record;
            record.entity = entity;
            record.faceBuffer = std::make_unique<ExternalDataBuffer>(map.context);
            map.records.emplace(entity, std::move(record));
        }
    std::vector<std::uint32_t>* lists[4] = {&map.opaqueSmooth, &map.opaqueFlat, &map.transparentSmooth, &map.transparentFlat};
    for (std::vector<std::uint32_t>* list : lists) {
        list->clear();
        list->reserve(map.records.size());
    }
    const bool uint8Indices = map.context != nullptr && hasDeviceCapability(*map.context, DeviceCapability::IndexTypeUint8);
    const bool float16 = map.context != nullptr && hasDeviceCapability(*map.context, DeviceCapability::ShaderFloat16);
    bool result = true;
    for (auto& [id, record] : map.records) {
        const auto entity = static_cast<entt::entity>(id);
        if (entity == entt::null)
            continue;
        PolyhedronFaceBytes built;
        bool flat = false;
        {
            std::shared_lock hold(structure.lock);
            const entt::registry& registry = structure.registry;
            if (!registry.valid(entity) || !registry.all_of<Scene::VisibleComponent>(entity))
                continue;
            flat = registry.all_of<Scene::FlatShadingComponent>(entity);
            const PolyhedronEntity polyhedron(&structure, entity);
            // The flags live in the face bytes: a selection or lighting change alone rebuilds them.
            const std::uint32_t renderFlags = entityRenderFlagsNoLock(polyhedron);
            if (!map.polyhedraDirty && record.built && record.renderFlags == renderFlags
                && !registry.all_of<Scene::UpdateRequestComponent>(entity)) {
                lists[(flat ? 1 : 0) + (record.opaque ? 0 : 2)]->push_back(id);
                continue;
            }
            if (!Structure::hasValidHull(registry, entity))
                continue;
            PolyhedronFaceInput in;
            const Scene::PolyhedronHullComponent hull = registry.get<Scene::PolyhedronHullComponent>(entity);
            in.hull = &hull;
            const auto position = polyhedron.getPositionF();
            const ColorRgba colour = polyhedron.getColor();
            in.position[0] = position[0], in.position[1] = position[1], in.position[2] = position[2];
            in.colour[0] = colour.r, in.colour[1] = colour.g, in.colour[2] = colour.b, in.colour[3] = colour.a;
            in.renderFlags = renderFlags;
            record.renderFlags = renderFlags;
            in.entity = id;
            in.flat = flat;
            in.uint8Indices = uint8Indices;
            in.float16 = float16;
            built = buildPolyhedronFaceBytes(in);
            record.opaque = colour.a >= 1.0f ? 1 : 0;
        }
        record.indexType = built.indexType;
        record.indexOffset = kFaceIndexOffset;
        record.vertexOffset = built.vertexOffset;
        record.faceBuffer->pointer = built.bytes.data();
        record.faceBuffer->count = built.bytes.size();
        record.faceBuffer->dirty = true;
        result = record.faceBuffer->sync() && result;
        record.built = 1;
        lists[(flat ? 1 : 0) + (record.opaque ? 0 : 2)]->push_back(id);
    }
    return result;
}

} // namespace Tolmerand::Vulkan
