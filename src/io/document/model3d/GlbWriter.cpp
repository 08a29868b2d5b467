// The GLB writer. The JSON chunk is written as text directly: a model of a million shapes would
// cost several times its size as a JSON tree.
#include "io/document/model3d/GlbWriter.h"

#include <algorithm>  // std::clamp
#include <cmath>    // std::isfinite
#include <cstring>  // std::memcpy
#include <iterator>  // std::back_inserter
#include <array>    // mesh offsets
#include <string>   // the JSON text

#include <fmt/format.h>  // fmt::format_to

#include "io/document/model3d/UnitMesh.h"  // the unit meshes, positionBounds

namespace {

// Turns a scene of instanced shapes and triangle meshes into one GLB byte buffer, or reports that
// the result would pass a byte limit. BinaryLayout collects vertex and index data together with
// the JSON text describing it, so the indices its methods return can be written straight into mesh
// entries. writeGlb first fills that layout, then writes nodes, meshes, materials, accessors and
// views as text, and finally frames both chunks. Size is checked at several points, from a cheap
// estimate to the exact total, and the output is filled only after the last check.
constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Rounds up to a multiple of 4, the alignment GLB chunks need: 5 becomes 8, while 8 stays 8.
std::uint64_t padded(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

// Shortest round-trip text; JSON has no NaN or infinity.
float finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Appends the text as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8
// names stay as they are.
void appendEscaped(std::string& json, const std::string& text)
{
    json += '"';
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass the control character test
        // below; the unsigned copy prevents that.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += ch;
        } else if (c < 0x20) {
            fmt::format_to(std::back_inserter(json), "\\u{:04x}", c);
        } else {
            json += ch;
        }
    }
    json += '"';
}

// The byte buffer and the two JSON array bodies grow in step. Each counter is both the index of
// the next entry and the test for whether a comma must precede it.
struct BinaryLayout {
    std::vector<char> bytes;
    std::string bufferViews;
    std::string accessors;
    int views = 0;
    int accessorCount = 0;

    // Copies the data to the end of the buffer and returns the index of its view.
    int addView(const void* data, std::size_t size, int target)
    {
        const std::size_t offset = bytes.size();
        // Padding the end keeps every next offset a multiple of 4. Six bytes at offset 0 grow the
        // buffer to 8, yet the view still states byteLength 6.
        bytes.resize(static_cast<std::size_t>(padded(offset + size)), 0);
        std::memcpy(bytes.data() + offset, data, size);
        fmt::format_to(std::back_inserter(bufferViews), "{}{{\"buffer\":0,\"byteOffset\":{},\"byteLength\":{},\"target\":{}}}",
                       views ? "," : "", offset, size, target);
        return views++;
    }

    // Describes a view as typed elements and returns the accessor's index. Count is in elements,
    // not floats or bytes. Bounds are written only when both pointers are given; glTF requires
    // them for positions.
    int addAccessor(int view, int componentType, std::size_t count, const char* type, const float* min = nullptr,
                    const float* max = nullptr)
    {
        fmt::format_to(std::back_inserter(accessors), "{}{{\"bufferView\":{},\"componentType\":{},\"count\":{},\"type\":\"{}\"",
                       accessorCount ? "," : "", view, componentType, count, type);
        if (min && max)
            fmt::format_to(std::back_inserter(accessors), ",\"min\":[{},{},{}],\"max\":[{},{},{}]", min[0], min[1], min[2],
                           max[0], max[1], max[2]);
        accessors += '}';
        return accessorCount++;
    }

    // Position, normal and index accessors of one mesh.
    struct Mesh { int position, normal, indices; };
    Mesh addMesh(const UnitMesh& mesh)
    {
        Mesh m{};
        const int p = addView(mesh.positions.data(), mesh.positions.size() * sizeof(float), kArrayBuffer);
        // Three floats make one VEC3, so 24 floats count as 8 vertices.
        m.position = addAccessor(p, 5126, mesh.positions.size() / 3, "VEC3", mesh.min, mesh.max);
        const int n = addView(mesh.normals.data(), mesh.normals.size() * sizeof(float), kArrayBuffer);
        m.normal = addAccessor(n, 5126, mesh.normals.size() / 3, "VEC3");
        const int i = addView(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint16_t), kElementArrayBuffer);
        // The component type has to match the stored index width: 16 bits here, unlike the scene's
        // own meshes, which use 32.
        m.indices = addAccessor(i, 5123, mesh.indices.size(), "SCALAR");
        return m;
    }
};

// Appends the value lowest byte first, as GLB demands, whatever the byte order of the host.
void appendWord(std::vector<char>& out, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    out.insert(out.end(), bytes, bytes + 4);
}

// The bytes the binary chunk gives a mesh (positions, normals, 32-bit indices, each padded).
std::uint64_t meshBinaryBytes(const Model3dMesh& mesh)
{
    // Has to agree with the three addView calls writeGlb makes for a mesh, since the early size
    // check relies on this sum.
    return padded(mesh.positions.size() * sizeof(float)) + padded(mesh.normals.size() * sizeof(float))
        + padded(mesh.indices.size() * sizeof(std::uint32_t));
}

// Both the size estimate and the loop that copies meshes ask this, so they cover the same meshes.
// Without an offset a mesh would get no node, so it is left out.
bool isDrawableMesh(const Model3dMesh& mesh, std::size_t colours)
{
    return mesh.colour < colours && !mesh.indices.empty() && !mesh.offsets.empty() && isConsistentMesh(mesh);
}

} // namespace

// Returns Ok with the complete file in out, or TooLarge with out empty. A file of exactly limit
// bytes is accepted.
Model3dStatus writeGlb(const Model3dScene& scene, std::vector<char>& out, std::uint64_t limit)
{
    out.clear();
    const std::size_t colours = scene.colours.size();
    // The binary chunk is known before it is built: a model past the limit is refused before
    // its meshes are copied.
    std::uint64_t meshBytes = 0;
    for (const Model3dMesh& mesh : scene.meshes)
        if (isDrawableMesh(mesh, colours))
            meshBytes += meshBinaryBytes(mesh);
    if (meshBytes > limit)
        return Model3dStatus::TooLarge;
    BinaryLayout binary;
    const BinaryLayout::Mesh unit[kModel3dShapeKinds] = {binary.addMesh(unitSphereMesh()), binary.addMesh(unitCylinderMesh()),
                                                          binary.addMesh(unitConeMesh())};
    // 12 bytes of file header and 8 for each of the two chunk headers. The buffer holds just the
    // unit meshes here, so adding meshBytes gives the final binary size.
    if (12 + 8 + 8 + binary.bytes.size() + meshBytes > limit)
        return Model3dStatus::TooLarge;

    // A mesh per (shape kind, colour) in use: glTF puts the material on the mesh, and each
    // references the same shared accessors.
    std::vector<int> meshOf(kModel3dShapeKinds * colours, -1);
    std::string meshes;
    int meshCount = 0;
    for (const Model3dShape& shape : scene.shapes) {
        // Numbers the (colour, kind) pairs row by row: with three kinds, colour 2 and kind 1 give
        // 2 * 3 + 1 = 7.
        const std::size_t key = kModel3dShapeKinds * shape.colour + static_cast<std::size_t>(shape.kind);
        // The order matters: meshOf is read only after colour and kind have proved to be in range.
        if (shape.colour >= colours || static_cast<std::size_t>(shape.kind) >= kModel3dShapeKinds || meshOf[key] >= 0)
            continue;
        const BinaryLayout::Mesh& m = unit[static_cast<std::size_t>(shape.kind)];
        fmt::format_to(std::back_inserter(meshes),
                       "{}{{\"name\":\"{}{}\",\"primitives\":[{{\"attributes\":{{\"POSITION\":{},\"NORMAL\":{}}},"
                       "\"indices\":{},\"material\":{},\"mode\":4}}]}}",
                       meshCount ? "," : "", toString(shape.kind), shape.colour, m.position, m.normal, m.indices,
                       shape.colour);
        meshOf[key] = meshCount++;
    }
    // Each triangle mesh has accessors of its own and a node per offset.
    std::vector<int> ownMesh(scene.meshes.size(), -1);
    std::size_t meshNodes = 0;
    // Runs before any node is written, because the root needs the node count and the nodes need
    // the mesh indices. Skipped meshes keep -1 in ownMesh.
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const Model3dMesh& mesh = scene.meshes[i];
        if (!isDrawableMesh(mesh, colours))
            continue;
        float min[3], max[3];
        positionBounds(mesh.positions, min, max);
        const int p = binary.addView(mesh.positions.data(), mesh.positions.size() * sizeof(float), kArrayBuffer);
        const int position = binary.addAccessor(p, 5126, mesh.positions.size() / 3, "VEC3", min, max);
        const int n = binary.addView(mesh.normals.data(), mesh.normals.size() * sizeof(float), kArrayBuffer);
        const int normal = binary.addAccessor(n, 5126, mesh.normals.size() / 3, "VEC3");
        const int x = binary.addView(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t), kElementArrayBuffer);
        const int indices = binary.addAccessor(x, 5125, mesh.indices.size(), "SCALAR");
        meshes += meshCount ? "," : "";
        meshes += R"({"name":)";
        appendEscaped(meshes, mesh.name);
        fmt::format_to(std::back_inserter(meshes),
                       ",\"primitives\":[{{\"attributes\":{{\"POSITION\":{},\"NORMAL\":{}}},\"indices\":{},"
                       "\"material\":{},\"mode\":4}}]}}",
                       position, normal, indices, mesh.colour);
        ownMesh[i] = meshCount++;
        meshNodes += mesh.offsets.size();
    }
    // The binary data is complete from here on, so the checks in the node loops need only add the
    // growing JSON text.
    const std::uint64_t fixedBytes = 12 + 8 + 8 + binary.bytes.size();

    std::string json;
    // About 96 bytes a node; never more than the limit allows.
    json.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(4096 + scene.shapes.size() * std::uint64_t{96}, limit)));
    json += R"({"asset":{"version":"2.0","generator":"Quorvin"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)";
    // The root node: the structure's z axis up (a −90° turn about x), its shapes as children.
    json += R"({"name":)";
    appendEscaped(json, scene.name.empty() ? std::string("Structure") : scene.name);
    // The quaternion is in x, y, z, w order and carries (0,0,1) to (0,1,0), the up direction of
    // glTF.
    json += R"(,"rotation":[-0.70710677,0,0,0.70710677])";
    const std::size_t children = scene.shapes.size() + meshNodes;
    if (children > 0) {
        json += R"(,"children":[)";
        // The root is node 0, so its children start at 1: two shapes and one mesh with three
        // offsets give 1 to 5. The two loops below must append exactly this many nodes.
        for (std::size_t i = 0; i < children; ++i)
            fmt::format_to(std::back_inserter(json), "{}{}", i ? "," : "", i + 1);
        json += ']';
    }
    json += '}';
    for (const Model3dShape& shape : scene.shapes) {
        json += R"(,{"name":)";
        appendEscaped(json, shape.name);
        const std::size_t key = kModel3dShapeKinds * shape.colour + static_cast<std::size_t>(shape.kind);
        // A shape with an unknown colour or kind still gets a node, only without a mesh; dropping
        // it would leave the root's child list pointing past the last node.
        if (shape.colour < colours && static_cast<std::size_t>(shape.kind) < kModel3dShapeKinds)
            fmt::format_to(std::back_inserter(json), ",\"mesh\":{}", meshOf[key]);
        const float* t = shape.translation;
        fmt::format_to(std::back_inserter(json), ",\"translation\":[{},{},{}]", finite(t[0]), finite(t[1]), finite(t[2]));
        const float* q = shape.rotation;
        // A zero vector part means no turn, and glTF takes a missing rotation as identity, so the
        // text is saved.
        if (q[0] != 0.0f || q[1] != 0.0f || q[2] != 0.0f)
            fmt::format_to(std::back_inserter(json), ",\"rotation\":[{},{},{},{}]", finite(q[0]), finite(q[1]),
                           finite(q[2]), finite(q[3]));
        const float* s = shape.scale;
        fmt::format_to(std::back_inserter(json), ",\"scale\":[{},{},{}]}}", finite(s[0]), finite(s[1]), finite(s[2]));
        // Stops as soon as the limit is passed instead of building the text of all remaining
        // nodes. Meshes, materials and accessors are not yet counted; the total further down is
        // exact.
        if (fixedBytes + json.size() > limit)
            return Model3dStatus::TooLarge;
    }
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        if (ownMesh[i] < 0)
            continue;
        // The nodes of one mesh share its index, so its vertices are stored once however many
        // offsets it has.
        for (const std::array<float, 3>& offset : scene.meshes[i].offsets) {
            json += R"(,{"name":)";
            appendEscaped(json, scene.meshes[i].name);
            fmt::format_to(std::back_inserter(json), ",\"mesh\":{},\"translation\":[{},{},{}]}}", ownMesh[i],
                           finite(offset[0]), finite(offset[1]), finite(offset[2]));
            if (fixedBytes + json.size() > limit)
                return Model3dStatus::TooLarge;
        }
    }
    json += ']';
    // glTF forbids empty arrays: a model without shapes or meshes has neither meshes nor materials.
    if (meshCount > 0) {
        json += R"(,"meshes":[)";
        json += meshes;
        json += ']';
    }
    if (colours > 0)
        json += R"(,"materials":[)";
    // Materials follow the order of scene.colours, which lets the meshes above use a colour index
    // directly as their material index.
    for (std::size_t i = 0; i < colours; ++i) {
        const ColorRgba& c = scene.colours[i];
        // glTF expects linear colour factors, hence the conversion; alpha is not gamma-coded and
        // is only clamped. An alpha of 0.5 also switches on blending and both faces, while 1 adds
        // nothing.
        fmt::format_to(std::back_inserter(json),
                       "{}{{\"name\":\"Colour{}\",\"pbrMetallicRoughness\":{{\"baseColorFactor\":[{},{},{},{}],"
                       "\"metallicFactor\":0,\"roughnessFactor\":0.5}}{}}}",
                       i ? "," : "", i, srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b),
                       std::clamp(finite(c.a), 0.0f, 1.0f),
                       c.a < 1.0f ? ",\"alphaMode\":\"BLEND\",\"doubleSided\":true" : "");
    }
    if (colours > 0)
        json += ']';
    // The unit meshes are added for every scene, so neither this array nor the views are empty
    // even when nothing is drawn.
    json += R"(,"accessors":[)";
    json += binary.accessors;
    json += R"(],"bufferViews":[)";
    json += binary.bufferViews;
    fmt::format_to(std::back_inserter(json), "],\"buffers\":[{{\"byteLength\":{}}}]}}", binary.bytes.size());

    const std::uint64_t jsonBytes = padded(json.size());
    const std::uint64_t total = 12 + 8 + jsonBytes + 8 + binary.bytes.size();
    if (total > limit)
        return Model3dStatus::TooLarge;
    // Trailing spaces are valid JSON whitespace, so the padded text still parses.
    json.resize(static_cast<std::size_t>(jsonBytes), ' ');   // the JSON chunk is padded with spaces
    out.reserve(static_cast<std::size_t>(total));
    appendWord(out, kMagic);
    appendWord(out, 2);
    appendWord(out, static_cast<std::uint32_t>(total));
    // A chunk's length includes its padding but not its own 8 header bytes.
    appendWord(out, static_cast<std::uint32_t>(jsonBytes));
    appendWord(out, kJsonChunk);
    out.insert(out.end(), json.begin(), json.end());
    appendWord(out, static_cast<std::uint32_t>(binary.bytes.size()));   // already a multiple of 4
    appendWord(out, kBinChunk);
    out.insert(out.end(), binary.bytes.begin(), binary.bytes.end());
    return Model3dStatus::Ok;
}
