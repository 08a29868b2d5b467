// "axes": writers, the load reader and the paste reader.
#include "io/document/sections/AxesJsonSections.h"

#include <cmath>   // std::abs, std::sqrt

#include "crystal/ReferenceAxesCommand.h"  // ReferenceAxesCommand
#include "scene/JsonEncoding.h"            // colours, rounding, flags, numbers
#include "scene/axes/AxesEntity.h"         // AxesEntity
#include "scene/axes/AxesManager.h"        // createReferenceAxes
#include "scene/Components.h"              // Scene::UnionStyleComponent
#include "scene/KindComponents.h"          // axes style, type and colours
#include "scene/labels/LabelEntity.h"      // vec2ToJson, jsonToVec2
#include "scene/Structure.h"               // Structure

using nlohmann::json;

namespace {

// Carries reference axes between the registry and the "axes" array of structure JSON. Both writers
// hand an entity list to writeAxes, which builds one object per entity here and leaves out sizes
// and pivots that sit at their defaults. Both readers go through readAxes, which makes new axes
// for each element and then adjusts them with the keys it finds. Load and paste differ only in the
// screen offset, which is zero for a load.
json axesToJson(Structure& structure, entt::entity entity)
{
    const entt::registry& registry = structure.registry;
    // Taken by value with a fallback, so axes that have no style component are written from a
    // default-constructed one.
    const Scene::AxesStyleComponent style = [&] {
        const auto* s = registry.try_get<Scene::AxesStyleComponent>(entity);
        return s != nullptr ? *s : Scene::AxesStyleComponent{};
    }();
    json object = json::object();
    object["xyz"] = vec2ToJson(style.screenX, style.screenY);
    json colors = json::array();
    const Scene::AxesColorComponent defaults;
    const auto* c = registry.try_get<Scene::AxesColorComponent>(entity);
    // Three colours are written even without a colour component, because the reader ignores an
    // array of any other size.
    for (int k = 0; k < 3; ++k)
        colors.push_back(colorRgbaToJson(c != nullptr ? c->colors[k] : defaults.colors[k]));
    object["colors"] = std::move(colors);
    const auto* unionStyle = registry.try_get<Scene::UnionStyleComponent>(entity);
    object["style"] = static_cast<std::int64_t>(unionStyle != nullptr ? unionStyle->style : 0);
    const auto* type = registry.try_get<Scene::AxesTypeComponent>(entity);
    // Any other type is left out; the reader likewise acts on 1 and 2 only.
    if (type != nullptr && (type->type == 1 || type->type == 2))
        object["type"] = static_cast<std::int64_t>(type->type);
    // A length of 2.5 writes no key, while 3.0 does. Without the key the reader leaves the length
    // that createReferenceAxes gave.
    if (std::abs(style.length - 2.5f) >= 1e-8f)
        object["length"] = roundForJson(style.length);
    if (std::abs(style.width - 0.12f) >= 1e-8f)
        object["width"] = roundForJson(style.width);
    if (std::abs(style.arrowSize - 3.0f) >= 1e-8f)
        object["arrowSize"] = roundForJson(style.arrowSize);
    // Both coordinates are judged together by their distance from (0.5, 0.5): a pivot of (0.5,
    // 0.8) is 0.3 away, so both numbers are written.
    const float px = style.pivotX - 0.5f, py = style.pivotY - 0.5f;
    if (std::sqrt(px * px + py * py) >= 1e-8f)
        object["pivot"] = vec2ToJson(style.pivotX, style.pivotY);
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writeAxes(Structure& structure, json& target, const EntityLists::List EntityLists::*list)
{
    return writeEntityArray(target, "axes", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return axesToJson(structure, entity); });
}

// Nothing in an element that is an object refuses it: every key only adjusts the new axes.
bool readAxes(Structure& structure, const json* section, const std::array<float, 2>& screenOffset)
{
    return readEntityArray(section, [&](const json& object) {
        AxesEntity axes = structure.axesManager.createReferenceAxes();
        if (axes.isNull())
            return false;
        entityFlagsFromJson(object, axes, true);
        // Shared by the three size keys. Each setter runs only when its own conversion succeeds,
        // so a value left by an earlier key is not applied to a later one. Values out of range are
        // clamped: a length of 12 becomes 8.
        double v = 0.0;
        if (jsonToDouble(jsonMember(object, "length"), v))
            axes.setLength(clampToFloat(v, 1.0, 8.0));
        std::int32_t style = 0;
        if (jsonToInt32(jsonMember(object, "style"), style))
            axes.setStyle(style);
        if (jsonToDouble(jsonMember(object, "width"), v))
            axes.setWidth(clampToFloat(v, 0.01, 0.3));
        if (jsonToDouble(jsonMember(object, "arrowSize"), v))
            axes.setArrowSize(clampToFloat(v, 1.0, 8.0));
        float x = 0.0f, y = 0.0f;
        // The offset is added only to a position that was read: (0.1, 0.9) with an offset of 0.05
        // each way gives (0.15, 0.95). Without a usable "xyz" the axes stay where they were
        // created, in a paste too.
        if (const json* xyz = jsonMember(object, "xyz"); xyz != nullptr && jsonToVec2(*xyz, x, y)
            && !std::isnan(x) && !std::isnan(y))
            axes.setScreenPosition(x + screenOffset[0], y + screenOffset[1]);
        // The pivot is applied as read, without the screen offset.
        if (const json* pivot = jsonMember(object, "pivot"); pivot != nullptr && jsonToVec2(*pivot, x, y)
            && !std::isnan(x) && !std::isnan(y))
            axes.setPivot(x, y);
        std::int32_t type = 0;
        if (jsonToInt32(jsonMember(object, "type"), type) && (type == 1 || type == 2)) {
            // The type has to be set before the command is filled in, since the command takes it
            // back from the axes and not from the JSON.
            axes.setAxesType(static_cast<std::uint8_t>(type));
            ReferenceAxesCommand command;
            command.axesType = axes.getAxesType();
            command.axes = axes.entity;
            [[maybe_unused]] const bool oriented = command.execute(structure);  // the entity was just made axes
        }
        const json* colors = jsonMember(object, "colors");
        // Looked up after the setters and the command have run, so no pointer into the registry is
        // held across them.
        auto* stored = structure.registry.try_get<Scene::AxesColorComponent>(axes.entity);
        if (colors != nullptr && colors->is_array() && colors->size() == 3 && stored != nullptr)
            for (std::size_t k = 0; k < 3; ++k)
                colorRgbaFromJson((*colors)[k], stored->colors[k]);  // a refused one stays
        return true;
    });
}

}  // namespace

bool AxesJsonWriter::execute(Structure& structure) { return writeAxes(structure, *target, &EntityLists::allAxes); }

bool SelectedAxesJsonWriter::execute(Structure& structure)
{
    return writeAxes(structure, *target, &EntityLists::selectedAxes);
}

bool AxesJsonReader::execute(Structure& structure) { return readAxes(structure, find("axes"), {0.0f, 0.0f}); }

bool PastedAxesJsonReader::execute(Structure& structure)
{
    return readAxes(structure, find("axes"), screenOffset);
}
