// "polyhedra": writers, the load reader and the paste reader.
#include "io/document/sections/PolyhedraJsonSections.h"

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "scene/atoms/AtomComponents.h" // Scene::PolyhedronHullComponent
#include "scene/Components.h"          // position, colours, edge width, parent
#include "scene/polyhedra/ConvexHull.h" // buildPolyhedronHull
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/polyhedra/PolyhedronManager.h" // createPolyhedron
#include "scene/Structure.h"           // Structure

using nlohmann::json;

namespace {

// Converts polyhedra to the "polyhedra" array and back. The writers pair a polyhedron list with an
// atom list, so that a centre atom can be stored as an index; the readers turn that index back
// into an entity through the vector of created atoms. Vertices are absolute in the file but
// relative to the polyhedron's position in the hull component, so writing adds the position and
// reading hands absolute points to the hull builder.
json polyhedronToJson(Structure& structure, entt::entity entity,
    AtomPositionLookup& atoms)
{
    const entt::registry& registry = structure.registry;
    const auto* c = registry.try_get<Scene::CoordinateComponent>(entity);
    const std::array<double, 3> position = c != nullptr ? std::array<double, 3>{c->x, c->y, c->z}
                                                        : std::array<double, 3>{0.0, 0.0, 0.0};
    json object = json::object();
    json vertices = json::array();
    // Adds the position in double precision: a vertex at 1.5 on a polyhedron at 10 is written as
    // 11.5. Without a hull the array stays empty but is still written, since the reader requires
    // the key.
    if (const auto* hull = registry.try_get<Scene::PolyhedronHullComponent>(entity))
        for (const std::array<float, 3>& v : hull->vertices)
            vertices.push_back(vec3dToJson(static_cast<double>(v[0]) + position[0],
                static_cast<double>(v[1]) + position[1], static_cast<double>(v[2]) + position[2]));
    object["vertices"] = std::move(vertices);
    object["xyz"] = vec3dToJson(position);
    const auto* color = registry.try_get<Scene::ColorComponent>(entity);
    object["color"] = colorRgbaToJson(color != nullptr ? color->color : ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    // Edge width and edge colour are written only if the entity has its own component, so their
    // absence survives a round trip.
    if (const auto* width = registry.try_get<Scene::LineWidthComponent>(entity))
        object["lineWidth"] = roundForJson(width->width);
    if (const auto* lineColor = registry.try_get<Scene::LineColorComponent>(entity))
        object["lineColor"] = colorRgbaToJson(lineColor->color);
    atoms.writeParent(object, entity);
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writePolyhedra(Structure& structure, json& target, const EntityLists::List EntityLists::*list,
    const EntityLists::List EntityLists::*atomList)
{
    // Built once and shared by the polyhedra of this section. The atom list must be the one the
    // "atoms" array of the same object is written from, or the stored indices would name other
    // atoms.
    AtomPositionLookup atoms(structure, atomList);
    return writeEntityArray(target, "polyhedra", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return polyhedronToJson(structure, entity, atoms); });
}

// `shift` is zero for a load. Every key is read before the polyhedron is made.
bool readPolyhedra(Structure& structure, const json* section, const std::vector<entt::entity>* atoms,
    const std::array<double, 3>& shift)
{
    return readEntityArray(section, [&](const json& object) {
        std::array<double, 3> position{};
        const json* xyz = jsonMember(object, "xyz");
        if (xyz == nullptr || !vec3dFromJson(*xyz, position))
            return false;
        const json* vertexList = jsonMember(object, "vertices");
        if (vertexList == nullptr || !vertexList->is_array())
            return false;
        std::vector<std::array<float, 3>> vertices;
        vertices.reserve(vertexList->size());
        // One unreadable vertex rejects the polyhedron. The shift is added in double before
        // narrowing to float, which loses less precision than adding it afterwards.
        for (const json& element : *vertexList) {
            std::array<double, 3> v{};
            if (!vec3dFromJson(element, v))
                return false;
            vertices.push_back({static_cast<float>(v[0] + shift[0]), static_cast<float>(v[1] + shift[1]),
                static_cast<float>(v[2] + shift[2])});
        }
        // The position takes the same shift as the vertices, so the shape keeps its place around
        // it.
        for (int k = 0; k < 3; ++k)
            position[k] += shift[k];
        ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
        if (const json* c = jsonMember(object, "color"); c != nullptr && !colorRgbaFromJson(*c, color))
            return false;
        ColorRgba lineColor{};
        // The pointer is kept because it later tells whether an edge colour component has to be
        // attached.
        const json* lc = jsonMember(object, "lineColor");
        if (lc != nullptr && !colorRgbaFromJson(*lc, lineColor))
            return false;
        double lineWidth = 0.0;
        const bool hasLineWidth = jsonToDouble(jsonMember(object, "lineWidth"), lineWidth);
        entt::entity centre = entt::null;
        std::uint64_t index = 0;
        // A missing or out-of-range index does not reject the element; the polyhedron just gets no
        // centre atom. With five created atoms, 4 is accepted and 5 is ignored.
        if (atoms != nullptr && jsonToIndex(jsonMember(object, "atom"), index) && index < atoms->size())
            centre = (*atoms)[static_cast<std::size_t>(index)];

        PolyhedronEntity polyhedron = structure.polyhedronManager.createPolyhedron();
        if (polyhedron.isNull())
            return false;
        entt::registry& registry = structure.registry;
        polyhedron.setColor(color);
        // Set before the hull is built, as the builder receives absolute vertices while the hull
        // component holds them relative to this position.
        if (auto* p = registry.try_get<Scene::CoordinateComponent>(polyhedron.entity))
            *p = {position[0], position[1], position[2]};
        // Works whether or not createPolyhedron already attached the component; the width is
        // limited to 0 to 0.5.
        if (hasLineWidth)
            registry.emplace_or_replace<Scene::LineWidthComponent>(polyhedron.entity, clampToFloat(lineWidth, 0.0, 0.5));
        if (lc != nullptr)
            registry.emplace_or_replace<Scene::LineColorComponent>(polyhedron.entity, lineColor);
        if (centre != entt::null)
            polyhedron.setCenterAtom(centre);
        // An empty vertex list is valid input and leaves the polyhedron without a hull build,
        // matching what the writer emits for a missing hull.
        if (!vertices.empty())
            buildPolyhedronHull(polyhedron, vertices);  // a failed build is kept as such
        entityFlagsFromJson(object, polyhedron, true);
        return true;
    });
}

}  // namespace

bool PolyhedraJsonWriter::execute(Structure& structure)
{
    return writePolyhedra(structure, *target, &EntityLists::allPolyhedra, &EntityLists::allAtoms);
}

bool SelectedPolyhedraJsonWriter::execute(Structure& structure)
{
    return writePolyhedra(structure, *target, &EntityLists::selectedPolyhedra, &EntityLists::selectedAtoms);
}

bool PolyhedraJsonReader::execute(Structure& structure)
{
    // The atoms vector is looked at during this call, so the atoms reader has to have run before;
    // a null pointer means that centre atoms are not restored.
    return readPolyhedra(structure, find("polyhedra"), atoms, {0.0, 0.0, 0.0});
}

bool PastedPolyhedraJsonReader::execute(Structure& structure)
{
    return readPolyhedra(structure, find("polyhedra"), atoms, shift);
}
