// The USDA writer.
#include "io/document/model3d/UsdaWriter.h"

#include <algorithm>      // std::min
#include <array>          // mesh offsets
#include <cmath>          // std::isfinite, std::fabs
#include <string>         // names
#include <string_view>    // pieces of text
#include <unordered_map>  // the next suffix of a name
#include <unordered_set>  // names in use

#include <fmt/format.h>  // fmt::format_to

namespace {

float finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Prim names must be unique among siblings: a repeated name gets "_2", "_3", …. The next
// suffix is kept per name, so a structure whose atoms all share one label costs no more than
// one with distinct labels.
class NameSet {
public:
    explicit NameSet(std::size_t names) { used.reserve(names); }

    std::string unique(const std::string& name)
    {
        std::string base = usdIdentifier(name);
        if (used.insert(base).second)
            return base;
        unsigned& next = nextSuffix.try_emplace(base, 2u).first->second;
        for (;; ++next) {
            std::string candidate = fmt::format("{}_{}", base, next);
            if (used.insert(candidate).second) {
                ++next;
                return candidate;
            }
        }
    }

private:
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, unsigned> nextSuffix;
};

bool uniform(const float (&s)[3])
{
    const float tolerance = 1e-6f * std::fabs(s[0]);
    return std::fabs(s[1] - s[0]) <= tolerance && std::fabs(s[2] - s[0]) <= tolerance;
}

// The text goes to a memory buffer: formatting through a string's back inserter copies every
// piece through a buffer of its own.
using Text = fmt::memory_buffer;

void append(Text& text, std::string_view piece) { text.append(piece.data(), piece.data() + piece.size()); }

// The prim's colour (linear), its opacity when below 1, and both sides drawn when translucent:
// the renderer draws translucent objects without culling.
void appendColour(Text& text, const ColorRgba& colour)
{
    const fmt::appender to(text);
    fmt::format_to(to, "        color3f[] primvars:displayColor = [({}, {}, {})]\n", srgbToLinear(colour.r),
                   srgbToLinear(colour.g), srgbToLinear(colour.b));
    const float alpha = colour.a > 0.0f ? std::min(colour.a, 1.0f) : 0.0f;
    if (alpha < 1.0f) {
        fmt::format_to(to, "        float[] primvars:displayOpacity = [{}]\n", alpha);
        append(text, "        uniform bool doubleSided = 1\n");
    }
}

void appendShape(Text& text, const Model3dShape& shape, const std::string& name, const ColorRgba& colour)
{
    const fmt::appender to(text);
    const bool sphere = shape.kind == Model3dShapeKind::Sphere;
    fmt::format_to(to, "\n    def {} \"{}\"\n    {{\n", toString(shape.kind), name);
    // A round sphere is its radius; an ellipsoid is the unit sphere scaled. A cylinder or cone
    // keeps its radius and height as attributes and its axis along z.
    bool scaled = false;
    if (sphere) {
        scaled = !uniform(shape.scale);
        fmt::format_to(to, "        double radius = {}\n", scaled ? 1.0f : finite(shape.scale[0]));
    } else {
        scaled = std::fabs(shape.scale[1] - shape.scale[0]) > 1e-6f * std::fabs(shape.scale[0]);
        fmt::format_to(to, "        uniform token axis = \"Z\"\n        double height = {}\n        double radius = {}\n",
                       finite(shape.scale[2]), scaled ? 1.0f : finite(shape.scale[0]));
    }
    const float* t = shape.translation;
    const float* q = shape.rotation;
    fmt::format_to(to, "        double3 xformOp:translate = ({}, {}, {})\n", finite(t[0]), finite(t[1]), finite(t[2]));
    fmt::format_to(to, "        quatf xformOp:orient = ({}, {}, {}, {})\n", finite(q[3]), finite(q[0]), finite(q[1]),
                   finite(q[2]));
    if (scaled) {
        const float* s = shape.scale;
        fmt::format_to(to, "        float3 xformOp:scale = ({}, {}, {})\n", finite(s[0]), finite(s[1]),
                       sphere ? finite(s[2]) : 1.0f);
        append(text, "        uniform token[] xformOpOrder = [\"xformOp:translate\", \"xformOp:orient\", \"xformOp:scale\"]\n");
    } else {
        append(text, "        uniform token[] xformOpOrder = [\"xformOp:translate\", \"xformOp:orient\"]\n");
    }
    appendColour(text, colour);
    append(text, "    }\n");
}

// One Mesh prim: its triangles, vertex normals and points, placed at `offset`. False once the
// text passes `limit` (checked as the arrays grow, so a huge mesh stops early).
bool appendMesh(Text& text, const Model3dMesh& mesh, const std::array<float, 3>& offset, const std::string& name,
                const ColorRgba& colour, std::uint64_t limit)
{
    const fmt::appender to(text);
    fmt::format_to(to, "\n    def Mesh \"{}\"\n    {{\n        int[] faceVertexCounts = [", name);
    const std::size_t triangles = mesh.indices.size() / 3;
    for (std::size_t i = 0; i < triangles; ++i) {
        append(text, i ? ", 3" : "3");
        if (i % 4096 == 0 && text.size() > limit)
            return false;
    }
    append(text, "]\n        int[] faceVertexIndices = [");
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        fmt::format_to(to, "{}{}", i ? ", " : "", mesh.indices[i]);
        if (i % 4096 == 0 && text.size() > limit)
            return false;
    }
    const auto vectors = [&](const char* declaration, const std::vector<float>& values) {
        fmt::format_to(to, "]\n        {} = [", declaration);
        for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
            fmt::format_to(to, "{}({}, {}, {})", i ? ", " : "", finite(values[i]), finite(values[i + 1]), finite(values[i + 2]));
            if (i % 4096 == 0 && text.size() > limit)
                return false;
        }
        return true;
    };
    if (!vectors("normal3f[] normals", mesh.normals))
        return false;
    append(text, "] (\n            interpolation = \"vertex\"\n        )\n");
    if (!vectors("point3f[] points", mesh.positions))
        return false;
    append(text, "]\n        uniform token subdivisionScheme = \"none\"\n");
    fmt::format_to(to, "        double3 xformOp:translate = ({}, {}, {})\n", finite(offset[0]), finite(offset[1]),
                   finite(offset[2]));
    append(text, "        uniform token[] xformOpOrder = [\"xformOp:translate\"]\n");
    appendColour(text, colour);
    append(text, "    }\n");
    return text.size() <= limit;
}

} // namespace

std::string usdIdentifier(const std::string& name)
{
    std::string id;
    id.reserve(name.size() + 1);
    for (const char ch : name) {
        const bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        id += keep ? ch : '_';
    }
    if (id.empty() || (id[0] >= '0' && id[0] <= '9'))
        id.insert(id.begin(), '_');
    return id;
}

Model3dStatus writeUsda(const Model3dScene& scene, std::vector<char>& out, std::uint64_t limit)
{
    out.clear();
    Text text;
    // About 360 bytes a prim; never more than the limit allows.
    text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(512 + scene.shapes.size() * std::uint64_t{360}, limit)));
    const std::string root = usdIdentifier(scene.name.empty() ? std::string("Structure") : scene.name);
    // 1 unit = 1 Å = 1e-10 m; z up as in the structure's Cartesian frame.
    fmt::format_to(fmt::appender(text),
                   "#usda 1.0\n(\n    defaultPrim = \"{0}\"\n    doc = \"Written by Quorvin\"\n"
                   "    metersPerUnit = 1e-10\n    upAxis = \"Z\"\n)\n\ndef Xform \"{0}\"\n{{",
                   root);
    NameSet names(scene.shapes.size() + scene.meshes.size());
    static const ColorRgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    const auto colourOf = [&](std::uint32_t index) -> const ColorRgba& {
        return index < scene.colours.size() ? scene.colours[index] : kWhite;
    };
    for (const Model3dShape& shape : scene.shapes) {
        appendShape(text, shape, names.unique(shape.name), colourOf(shape.colour));
        if (text.size() > limit)
            return Model3dStatus::TooLarge;
    }
    for (const Model3dMesh& mesh : scene.meshes) {
        if (mesh.indices.empty() || !isConsistentMesh(mesh))
            continue;
        for (const std::array<float, 3>& offset : mesh.offsets)
            if (!appendMesh(text, mesh, offset, names.unique(mesh.name), colourOf(mesh.colour), limit))
                return Model3dStatus::TooLarge;
    }
    append(text, "}\n");
    if (text.size() > limit)
        return Model3dStatus::TooLarge;
    out.assign(text.data(), text.data() + text.size());
    return Model3dStatus::Ok;
}
