// "boxes": writers, the load reader and the paste reader.
#include "io/document/sections/BoxesJsonSections.h"

#include <cmath>   // std::abs

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "io/document/sections/ViewCamera.h"    // vec3fToJson
#include "scene/boxes/BoxEntity.h"     // BoxEntity
#include "scene/boxes/BoxManager.h"    // createBox
#include "scene/Components.h"          // colour, width, origin, style
#include "scene/KindComponents.h"      // Scene::BoxLengthComponent
#include "scene/Structure.h"           // Structure

using nlohmann::json;

namespace {

// Carries boxes between the registry and the "boxes" array of structure JSON. Writing leaves out
// an origin near zero, unit lengths and style 0, which are the values the reader assumes for
// absent keys. Load and paste share readBoxes, which checks origin and lengths before it creates
// the box, so an element with bad vectors leaves nothing behind. The style is read early as well,
// because it decides which paste offset moves the origin.
json boxToJson(Structure& structure, entt::entity entity)
{
    const entt::registry& registry = structure.registry;
    json object = json::object();
    if (const auto* color = registry.try_get<Scene::ColorComponent>(entity))
        object["color"] = colorRgbaToJson(color->color);
    if (const auto* width = registry.try_get<Scene::LineWidthComponent>(entity))
        object["width"] = roundDecimals(static_cast<double>(width->width), 3);
    // The squared distance is compared, so the limit is 1e-4 in length: an origin of (0.00005, 0,
    // 0) is left out, one of (0.001, 0, 0) is written.
    if (const auto* o = registry.try_get<Scene::OriginComponent>(entity); o != nullptr
        && o->x * o->x + o->y * o->y + o->z * o->z >= 1e-8)
        object["origin"] = vec3dToJson(o->x, o->y, o->z);
    if (const auto* l = registry.try_get<Scene::BoxLengthComponent>(entity)) {
        const float* n = l->lengths;
        // One edge that differs from 1 is enough to write all three. The floats next to 1 are
        // about 6e-8 away or more, so the tolerance hides no real difference.
        if (std::abs(n[0] - 1.0f) >= 1e-8f || std::abs(n[1] - 1.0f) >= 1e-8f || std::abs(n[2] - 1.0f) >= 1e-8f)
            object["lengths"] = vec3fToJson(n);
    }
    if (const auto* s = registry.try_get<Scene::UnionStyleComponent>(entity); s != nullptr && s->style != 0)
        object["style"] = static_cast<std::int64_t>(s->style);
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writeBoxes(Structure& structure, json& target, const EntityLists::List EntityLists::*list)
{
    return writeEntityArray(target, "boxes", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return boxToJson(structure, entity); });
}

// Any number: truncated, then below 1 lattice, 1 Cartesian, above 1 system 2.
std::int32_t boxStyle(const json* value)
{
    std::int32_t style = 0;
    // A failed conversion counts as lattice, like an absent key. Otherwise -4 gives 0, 1 gives 1
    // and 7 gives 2.
    if (!jsonToInt32(value, style) || style < 1)
        return 0;
    return style == 1 ? 1 : 2;
}

// `shift` and `fractionalShift` are zero for a load.
bool readBoxes(Structure& structure, const json* section, const std::array<double, 3>& shift,
    const std::array<double, 3>& fractionalShift)
{
    return readEntityArray(section, [&](const json& object) {
        std::array<double, 3> origin{0.0, 0.0, 0.0};
        // An absent origin means zero, but a malformed one refuses the element, which also ends
        // the section; boxes made from earlier elements stay.
        if (const json* o = jsonMember(object, "origin"); o != nullptr && !vec3dFromJson(*o, origin))
            return false;
        const std::int32_t style = boxStyle(jsonMember(object, "style"));
        // The offset has to be in the units of the origin: a lattice origin of 0.5 with a
        // fractional shift of 0.1 becomes 0.6.
        const std::array<double, 3>& offset = style == 0 ? fractionalShift : shift;
        if (style != 2)
            for (int k = 0; k < 3; ++k)
                origin[k] += offset[k];
        std::array<double, 3> lengths{1.0, 1.0, 1.0};
        if (const json* l = jsonMember(object, "lengths"); l != nullptr && !vec3dFromJson(*l, lengths))
            return false;
        BoxEntity box = structure.boxManager.createBox();
        if (box.isNull())
            return false;
        if (auto* stored = structure.registry.try_get<Scene::OriginComponent>(box.entity))
            *stored = {origin[0], origin[1], origin[2]};
        box.setLength(lengths[0], lengths[1], lengths[2]);
        box.setCoordinateSystem(style);
        double width = 0.0;
        // A width of 0.8 is stored as 0.5. The component is added if the new box has none, and
        // without a readable width it is left alone.
        if (jsonToDouble(jsonMember(object, "width"), width))
            structure.registry.emplace_or_replace<Scene::LineWidthComponent>(box.entity, clampToFloat(width, 0.0, 0.5));
        ColorRgba color;
        // Unlike the origin and the lengths, an unreadable colour refuses nothing; the box keeps
        // the colour it has.
        if (const json* c = jsonMember(object, "color"); c != nullptr && colorRgbaFromJson(*c, color))
            box.setColor(color);
        entityFlagsFromJson(object, box, true);
        return true;
    });
}

}  // namespace

bool BoxesJsonWriter::execute(Structure& structure) { return writeBoxes(structure, *target, &EntityLists::allBoxes); }

bool SelectedBoxesJsonWriter::execute(Structure& structure)
{
    return writeBoxes(structure, *target, &EntityLists::selectedBoxes);
}

bool BoxesJsonReader::execute(Structure& structure)
{
    return readBoxes(structure, find("boxes"), {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
}

bool PastedBoxesJsonReader::execute(Structure& structure)
{
    return readBoxes(structure, find("boxes"), shift, fractionalShift);
}
