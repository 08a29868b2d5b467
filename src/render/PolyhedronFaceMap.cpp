// Polyhedron face gathering.
#include "render/PolyhedronFaceMap.h"

#include <cmath>         // std::sqrt
#include <cstring>       // std::memcpy
#include <shared_mutex>  // std::shared_lock

#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "scene/Components.h"         // flags, ColorComponent, CoordinateComponent
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/EntityLists.h"        // EntityLists::allPolyhedra
#include "scene/Structure.h"          // Structure
#include "vulkan/VulkanContext.h"     // hasDeviceCapability

namespace Tolmerand::Vulkan {

namespace {

// Appends the raw bytes of a value. Copying with memcpy lets a value land at an offset that does
// not suit its alignment; T has to be trivially copyable.
template<typename T>
void put(std::vector<std::uint8_t>& bytes, const T& value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Appends zero bytes up to the next multiple of 4, so a size of 61 becomes 64 and a size of 64
// stays.
void padTo4(std::vector<std::uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

} // namespace

// Destroys the buffers while their records still exist, then empties the four draw lists too,
// since they hold ids that refer to those records.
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

// Writes each hull face as one or more triangle fans, separated by kFaceRestart, with 6 floats per
// vertex: position, then normal. Corners are not shared between faces, because with flat shading
// the same hull vertex needs a different normal in each face. A null hull, or one that is not
// built, gives empty arrays.
PolyhedronFaceFans buildPolyhedronFaceFans(const Scene::PolyhedronHullComponent* hull, bool flat)
{
    PolyhedronFaceFans fans;
    std::vector<float>& vertices = fans.vertices;
    std::vector<std::uint32_t>& indices = fans.indices;
    vertices.reserve(6 * 256);
    indices.reserve(256);
    if (hull == nullptr || hull->status != Scene::HullStatus::Built)
        return fans;
    const std::size_t hullSize = hull->vertices.size();
    bool first = true;
    for (const Scene::HullFace& face : hull->faces) {
        const std::size_t m = face.indices.size();
        if (m < 3)
            continue;
        bool inRange = true; // a hull from a file may name vertices it does not have
        for (const std::uint16_t index : face.indices)
            inRange = inRange && index < hullSize;
        // The whole face is dropped before anything is appended, so a bad index leaves neither a
        // partial fan nor a stray restart behind.
        if (!inRange)
            continue;
        // The restart goes in front of every face but the first one kept, so the index list
        // neither begins nor ends with one.
        if (!first)
            indices.push_back(kFaceRestart);
        first = false;
        const auto push = [&](const float (&p)[3], const float (&n)[3]) {
            vertices.insert(vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
        };
        const auto vertex = [&](const std::array<float, 3>& at) {
            const float p[3] = {at[0], at[1], at[2]};
            float n[3] = {face.normal[0], face.normal[1], face.normal[2]};
            if (!flat) {
                // Smooth normals point from the origin of the hull's coordinates through the
                // vertex, so faces meeting at a corner agree there. A vertex closer than 1e-4 to
                // the origin keeps its unscaled position as normal, which avoids a division by
                // zero.
                const float l2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
                const float s = l2 >= 1e-8f ? 1.0f / std::sqrt(l2) : 1.0f;
                n[0] = p[0] * s, n[1] = p[1] * s, n[2] = p[2] * s;
            }
            push(p, n);
        };
        // Index of this face's first vertex; it has to be taken before the face appends any.
        const auto a = static_cast<std::uint32_t>(vertices.size() / 6);
        // A triangle is a single fan. A quad is split along the diagonal from corner 0 to corner 2
        // into two fans of one triangle each.
        if (m == 3 || m == 4) {
            for (const std::uint16_t index : face.indices)
                vertex(hull->vertices[index]);
            if (m == 3)
                indices.insert(indices.end(), {a, a + 1, a + 2});
            else
                indices.insert(indices.end(), {a, a + 1, a + 2, kFaceRestart, a, a + 2, a + 3});
            continue;
        }
        // Five or more: a fan around the mean position, which carries the face normal.
        float centre[3] = {0, 0, 0};
        for (const std::uint16_t index : face.indices)
            for (int r = 0; r < 3; ++r)
                centre[r] += hull->vertices[index][r];
        for (float& c : centre)
            c /= static_cast<float>(m);
        const float normal[3] = {face.normal[0], face.normal[1], face.normal[2]};
        push(centre, normal);
        for (const std::uint16_t index : face.indices)
            vertex(hull->vertices[index]);
        // The first corner is repeated to close the fan. With m = 5 there are 1 + 5 + 1 = 7
        // vertices, so the consecutive indices a to a + 6 draw five triangles.
        vertex(hull->vertices[face.indices[0]]);
        for (std::uint32_t i = 0; i < m + 2; ++i)
            indices.push_back(a + i);
    }
    return fans;
}

// Packs one polyhedron into a single byte block: the indirect draw command (20 bytes), position
// (12), colour (16), render flags and entity (4 each), then the indices and last the vertices. The
// header has to end exactly at kFaceIndexOffset, because the command's first index is computed
// from that constant and not from the bytes written.
PolyhedronFaceBytes buildPolyhedronFaceBytes(const PolyhedronFaceInput& in)
{
    PolyhedronFaceBytes out;
    const PolyhedronFaceFans fans = buildPolyhedronFaceFans(in.hull, in.flat);
    const std::vector<std::uint32_t>& indices = fans.indices;
    out.vertexCount = static_cast<std::uint32_t>(fans.vertices.size() / 6);
    out.indexCount = static_cast<std::uint32_t>(indices.size());
    std::vector<std::uint8_t>& bytes = out.bytes;
    bytes.reserve(1024);
    // The limits keep real indices clear of the restart value: 254 vertices use indices up to 253,
    // below 0xFF. From 255 vertices on, 16-bit indices are used, and from 65535 on, 32-bit ones.
    const bool uint8 = in.uint8Indices && out.vertexCount <= 254;
    const bool uint32 = !uint8 && out.vertexCount > 65534;
    // The draw binds the index buffer at byte 0 and the command's first index points at byte
    // 56: lavapipe drops the index buffer's bind offset in indexed indirect draws (every face
    // after the first fan came from the header bytes), and 56 is a whole number of indices of
    // each width.
    const std::uint32_t indexSize = uint8 ? 1u : (uint32 ? 4u : 2u);
    // The first index counts indices, not bytes: 56 becomes 56, 28 or 14 for widths of 1, 2 or 4
    // bytes. An empty hull gives an index count of 0, so the command draws nothing.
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
        // The restart marker becomes the all-ones value of the narrower type, which is what
        // primitive restart compares against.
        for (const std::uint32_t i : indices)
            put(bytes, static_cast<std::uint8_t>(i == kFaceRestart ? 0xFFu : i));
    } else if (uint32) {
        out.indexType = VK_INDEX_TYPE_UINT32;
        for (const std::uint32_t i : indices)
            put(bytes, i);
    } else {
        out.indexType = VK_INDEX_TYPE_UINT16;
        for (const std::uint32_t i : indices)
            put(bytes, static_cast<std::uint16_t>(i == kFaceRestart ? 0xFFFFu : i));
    }
    // Narrow indices can end off a 4-byte boundary: seven 1-byte indices end at byte 63, so the
    // vertices start at 64.
    padTo4(bytes);
    out.vertexOffset = static_cast<std::uint32_t>(bytes.size());
    for (const float f : fans.vertices) {
        if (in.float16)
            put(bytes, toHalf(f));
        else
            put(bytes, f);
    }
    padTo4(bytes);
    return out;
}

// Validity is tested first, because the registry may not be asked about the components of a dead
// entity. Takes no lock itself; drawnPolyhedronFaces calls it with the structure's lock held.
bool polyhedronHasFaces(const entt::registry& registry, entt::entity entity)
{
    return registry.valid(entity) && !registry.all_of<Scene::DeletedComponent>(entity)
        && Structure::hasValidHull(registry, entity);
}

std::vector<DrawnPolyhedronFaces> drawnPolyhedronFaces(Structure& structure)
{
    // The list is copied before the lock is taken, so an entity may be gone by the time the loop
    // reaches it; the check in the loop skips it.
    const EntityLists::List polyhedra = structure.entityLists.copyOf(&EntityLists::allPolyhedra);
    std::vector<DrawnPolyhedronFaces> drawn;
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    for (const entt::entity entity : polyhedra) {
        if (!polyhedronHasFaces(registry, entity) || !registry.all_of<Scene::VisibleComponent>(entity))
            continue;
        const PolyhedronEntity polyhedron(&structure, entity);
        DrawnPolyhedronFaces& faces = drawn.emplace_back();
        faces.entity = entity;
        faces.colour = polyhedron.getColor();
        faces.position = polyhedron.getPositionF();
        faces.fans = buildPolyhedronFaceFans(&registry.get<Scene::PolyhedronHullComponent>(entity),
                                             registry.all_of<Scene::FlatShadingComponent>(entity));
    }
    return drawn;
}

// Rebuilds the four draw lists and re-encodes only the polyhedra whose bytes may have changed. The
// main loop runs over the map's records, not over `polyhedra`, so entities from earlier calls are
// looked at again too. Returns false if any buffer failed to sync, but still handles the rest.
bool gatherPolyhedronFaces(PolyhedronFaceMap& map, Structure& structure, const std::vector<std::uint32_t>& polyhedra)
{
    for (const std::uint32_t entity : polyhedra)
        if (map.records.find(entity) == map.records.end()) {
            PolyhedronFaceRecord record;
            record.entity = entity;
            record.faceBuffer = std::make_unique<ExternalDataBuffer>(map.context);
            map.records.emplace(entity, std::move(record));
        }
    // The order matches the index computed below: 1 for flat plus 2 for transparent, so a flat
    // transparent polyhedron goes to list 3.
    std::vector<std::uint32_t>* lists[4] = {&map.opaqueSmooth, &map.opaqueFlat, &map.transparentSmooth, &map.transparentFlat};
    for (std::vector<std::uint32_t>* list : lists) {
        list->clear();
        list->reserve(map.records.size());
    }
    // Without a context both capabilities count as absent, which leaves 16- or 32-bit indices and
    // full floats.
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
            // Locked anew for each record and only while the registry is read and the bytes are
            // built; the buffer sync below runs after the release.
            std::shared_lock hold(structure.lock);
            const entt::registry& registry = structure.registry;
            if (!registry.valid(entity) || !registry.all_of<Scene::VisibleComponent>(entity))
                continue;
            flat = registry.all_of<Scene::FlatShadingComponent>(entity);
            const PolyhedronEntity polyhedron(&structure, entity);
            // The flags live in the face bytes: a selection or lighting change alone rebuilds them.
            const std::uint32_t renderFlags = entityRenderFlagsNoLock(polyhedron);
            // With nothing changed the existing buffer is kept and the id is only listed again,
            // using the opacity stored at the last build.
            if (!map.polyhedraDirty && record.built && record.renderFlags == renderFlags
                && !registry.all_of<Scene::UpdateRequestComponent>(entity)) {
                lists[(flat ? 1 : 0) + (record.opaque ? 0 : 2)]->push_back(id);
                continue;
            }
            // Without a valid hull the polyhedron enters no list and so is not drawn, but its
            // record and buffer stay in the map.
            if (!Structure::hasValidHull(registry, entity))
                continue;
            PolyhedronFaceInput in;
            const Scene::PolyhedronHullComponent hull = registry.get<Scene::PolyhedronHullComponent>(entity);
            // Points at the local copy, so the bytes have to be built before this block ends.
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
            // Only full alpha counts as opaque; a value of 0.99 already sends the polyhedron to a
            // transparent list.
            record.opaque = colour.a >= 1.0f ? 1 : 0;
        }
        record.indexType = built.indexType;
        record.indexOffset = kFaceIndexOffset;
        record.vertexOffset = built.vertexOffset;
        // The bytes belong to `built`, which lives until the end of this iteration, so the sync
        // has to happen within it.
        record.faceBuffer->pointer = built.bytes.data();
        record.faceBuffer->count = built.bytes.size();
        record.faceBuffer->dirty = true;
        // The sync stands on the left of &&, so an earlier failure does not short-circuit the
        // upload of later records.
        result = record.faceBuffer->sync() && result;
        record.built = 1;
        lists[(flat ? 1 : 0) + (record.opaque ? 0 : 2)]->push_back(id);
    }
    return result;
}

} // namespace Tolmerand::Vulkan
