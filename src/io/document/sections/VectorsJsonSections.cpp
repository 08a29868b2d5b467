// "vectors": writers, the load reader and the paste reader.
#include "io/document/sections/VectorsJsonSections.h"

#include <algorithm>  // std::clamp

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "scene/Components.h"          // position, direction, length, style components, parent
#include "scene/Structure.h"           // Structure
#include "scene/vectors/VectorEntity.h" // VectorEntity
#include "scene/vectors/VectorManager.h" // createVector

using nlohmann::json;

namespace {

json vectorToJson(Structure& structure, entt::entity entity,
    AtomPositionLookup& atoms)
{
    const entt::registry& registry = structure.registry;
    json object = json::object();
    const auto* d = registry.try_get<Scene::DirectionComponent>(entity);
    object["directon"] = d != nullptr ? vec3dToJson(d->x, d->y, d->z) : vec3dToJson(0.0, 0.0, 0.0);
    const auto* p = registry.try_get<Scene::CoordinateComponent>(entity);
    object["xyz"] = p != nullptr ? vec3dToJson(p->x, p->y, p->z) : vec3dToJson(0.0, 0.0, 0.0);
    const auto* length = registry.try_get<Scene::LengthComponent>(entity);
    object["length"] = roundDecimals(static_cast<double>(length != nullptr ? length->length : 0.0f), 5);
    if (const auto* style = registry.try_get<Scene::UnionStyleComponent>(entity))
        object["style"] = static_cast<std::int64_t>(style->style);
    if (const auto* color = registry.try_get<Scene::ColorComponent>(entity))
        object["color"] = colorRgbaToJson(color->color);
    if (const auto* width = registry.try_get<Scene::WidthComponent>(entity))
        object["width"] = roundForJson(width->width);
    if (const auto* scale = registry.try_get<Scene::LengthScaleComponent>(entity))
        object["lengthScale"] = roundForJson(scale->scale);
    if (const auto* scale = registry.try_get<Scene::HeadLengthScaleComponent>(entity))
        object["headLength"] = roundForJson(scale->scale);
    if (const auto* scale = registry.try_get<Scene::HeadWidthScaleComponent>(entity))
        object["headWidth"] = roundForJson(scale->scale);
    atoms.writeParent(object, entity);
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writeVectors(Structure& structure, json& target, const EntityLists::List EntityLists::*list,
    const EntityLists::List EntityLists::*atomList)
{
    AtomPositionLookup atoms(structure, atomList);
    return writeEntityArray(target, "vectors", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return vectorToJson(structure, entity, atoms); });
}

// `shift` is zero for a load. Only "directon" and "xyz" can refuse an element.
bool readVectors(Structure& structure, const json* section, const std::vector<entt::entity>* atoms,
    const std::array<double, 3>& shift)
{
    return readEntityArray(section, [&](const json& object) {
        std::array<double, 3> direction{}, position{};
        const json* d = jsonMember(object, "directon");
        if (d == nullptr || !vec3dFromJson(*d, direction))
            return false;
        const json* p = jsonMember(object, "xyz");
        if (p == nullptr || !vec3dFromJson(*p, position))
            return false;
        for (int k = 0; k < 3; ++k)
            position[k] += shift[k];
        VectorEntity vector = structure.vectorManager.createVector(position, direction);
        if (vector.isNull())
            return false;
        entityFlagsFromJson(object, vector, true);
        entt::registry& registry = structure.registry;
        double v = 0.0;
        if (jsonToDouble(jsonMember(object, "length"), v))
            vector.setLengthF(static_cast<float>(v));
        ColorRgba color;
        if (const json* c = jsonMember(object, "color"); c != nullptr && colorRgbaFromJson(*c, color))
            vector.setColor(color);
        if (jsonToDouble(jsonMember(object, "width"), v))
            vector.setWidth(clampToFloat(v, 0.0, 2.0));
        if (jsonToDouble(jsonMember(object, "lengthScale"), v))
            registry.emplace_or_replace<Scene::LengthScaleComponent>(vector.entity, clampToFloat(v, 0.1, 100.0));
        if (jsonToDouble(jsonMember(object, "headLength"), v))
            registry.emplace_or_replace<Scene::HeadLengthScaleComponent>(vector.entity, clampToFloat(v, 1.0, 8.0));
        if (jsonToDouble(jsonMember(object, "headWidth"), v))
            registry.emplace_or_replace<Scene::HeadWidthScaleComponent>(vector.entity, clampToFloat(v, 1.0, 8.0));
        std::int32_t style = 0;
        if (jsonToInt32(jsonMember(object, "style"), style))
            vector.setType(std::clamp(style, 0, 6));
        std::uint64_t index = 0;
        if (atoms != nullptr && jsonToIndex(jsonMember(object, "atom"), index) && index < atoms->size())
            EntityHandle(&structure, (*atoms)[static_cast<std::size_t>(index)]).addChild(vector.entity);
        return true;
    });
}

}  // namespace

bool VectorsJsonWriter::execute(Structure& structure)
{
    return writeVectors(structure, *target, &EntityLists::allVectors, &EntityLists::allAtoms);
}

bool SelectedVectorsJsonWriter::execute(Structure& structure)
{
    return writeVectors(structure, *target, &EntityLists::selectedVectors, &EntityLists::selectedAtoms);
}

bool VectorsJsonReader::execute(Structure& structure)
{
    return readVectors(structure, find("vectors"), atoms, {0.0, 0.0, 0.0});
}

bool PastedVectorsJsonReader::execute(Structure& structure)
{
    return readVectors(structure, find("vectors"), atoms, shift);
}
