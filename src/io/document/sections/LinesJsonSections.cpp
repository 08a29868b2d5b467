// "lines": writers, the load reader and the paste reader.
#include "io/document/sections/LinesJsonSections.h"

#include <algorithm>  // std::min

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "scene/Components.h"          // colour, width
#include "scene/KindComponents.h"      // Scene::LineDataComponent
#include "scene/lines/LineEntity.h"    // LineEntity
#include "scene/lines/LineManager.h"   // createLine
#include "scene/Structure.h"           // Structure

using nlohmann::json;

namespace {

// Converts line entities to the "lines" array and back. writeLines encodes the full or the
// selected list through lineToJson; readLines serves loading and pasting, which differ only in the
// shift added to the end points. Width and points are required on reading and therefore always
// written, while colour and fragment count may be absent.
json lineToJson(Structure& structure, entt::entity entity)
{
    const entt::registry& registry = structure.registry;
    json object = json::object();
    const auto* width = registry.try_get<Scene::WidthComponent>(entity);
    // A missing component still yields a width of 0, because readLines refuses an element without
    // "width".
    object["width"] = roundForJson(width != nullptr ? width->width : 0.0f);
    const auto* color = registry.try_get<Scene::ColorComponent>(entity);
    object["color"] = colorRgbaToJson(color != nullptr ? color->color : ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    // Taken as a copy so that a default-constructed component can stand in for a missing one.
    const Scene::LineDataComponent data = [&] {
        const auto* d = registry.try_get<Scene::LineDataComponent>(entity);
        return d != nullptr ? *d : Scene::LineDataComponent{};
    }();
    // A count of 0 or 1 is left out; the reader likewise ignores such values.
    if (data.fragments > 1)
        object["fragments"] = static_cast<std::uint64_t>(data.fragments);
    object["points"] = json::array({vec3dToJson(data.origin[0], data.origin[1], data.origin[2]),
        vec3dToJson(data.end[0], data.end[1], data.end[2])});
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writeLines(Structure& structure, json& target, const EntityLists::List EntityLists::*list)
{
    return writeEntityArray(target, "lines", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return lineToJson(structure, entity); });
}

// `shift` is zero for a load.
bool readLines(Structure& structure, const json* section, const std::array<double, 3>& shift)
{
    return readEntityArray(section, [&](const json& object) {
        ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
        // A missing colour means opaque white, but one that is present and unreadable rejects the
        // element.
        if (const json* c = jsonMember(object, "color"); c != nullptr && !colorRgbaFromJson(*c, color))
            return false;
        const json* points = jsonMember(object, "points");
        std::array<double, 3> start{}, end{};
        // The size test has to come before the two index accesses; exactly two points are
        // accepted.
        if (points == nullptr || !points->is_array() || points->size() != 2 || !vec3dFromJson((*points)[0], start)
            || !vec3dFromJson((*points)[1], end))
            return false;
        // Both ends get the same shift, so the line keeps its direction and length.
        for (int k = 0; k < 3; ++k) {
            start[k] += shift[k];
            end[k] += shift[k];
        }
        double width = 0.0;
        if (!jsonToDouble(jsonMember(object, "width"), width))
            return false;
        // The checks on the element's keys are done by now, so a malformed element creates no
        // line.
        LineEntity line = structure.lineManager.createLine(start, end, color, static_cast<float>(width));
        if (line.isNull())
            return false;
        std::int32_t fragments = 0;
        if (jsonToInt32(jsonMember(object, "fragments"), fragments) && fragments > 1)
            if (auto* data = structure.registry.try_get<Scene::LineDataComponent>(line.entity))
                data->fragments = static_cast<std::uint8_t>(std::min(fragments, 255));
        entityFlagsFromJson(object, line, true);
        return true;
    });
}

}  // namespace

bool LinesJsonWriter::execute(Structure& structure) { return writeLines(structure, *target, &EntityLists::allLines); }

bool SelectedLinesJsonWriter::execute(Structure& structure)
{
    return writeLines(structure, *target, &EntityLists::selectedLines);
}

bool LinesJsonReader::execute(Structure& structure) { return readLines(structure, find("lines"), {0.0, 0.0, 0.0}); }

bool PastedLinesJsonReader::execute(Structure& structure)
{
    return readLines(structure, find("lines"), shift);
}
