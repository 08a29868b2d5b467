// "surfaces": writers, the load reader and the paste reader.
//
//   writing   surfaceToJson
//   reading   SurfaceFields, readSurfaceFields, makeSurface
#include "io/document/sections/SurfacesJsonSections.h"

#include <algorithm>  // std::clamp
#include <optional>   // optional style values
#include <utility>    // std::move
#include <vector>     // grid values

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "scene/Components.h"          // style components
#include "scene/KindComponents.h"      // grid components
#include "scene/Structure.h"           // Structure
#include "scene/surfaces/SurfaceEntity.h" // SurfaceEntity, kMaxSurfaceGridPoints
#include "scene/surfaces/SurfaceManager.h" // createSurface

using nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

json surfaceToJson(Structure& structure, entt::entity entity)
{
    const entt::registry& registry = structure.registry;
    json object = json::object();
    const auto* size = registry.try_get<Scene::SurfaceGridSizeComponent>(entity);
    const Scene::SurfaceGridSizeComponent n = size != nullptr ? *size : Scene::SurfaceGridSizeComponent{};
    object["size"] = json::array({static_cast<std::uint64_t>(n.n[0]), static_cast<std::uint64_t>(n.n[1]),
        static_cast<std::uint64_t>(n.n[2])});
    json data = json::array();
    if (const auto* values = registry.try_get<Scene::SurfaceVolumetricDataComponent>(entity)) {
        auto& out = data.get_ref<json::array_t&>();
        out.reserve(values->values.size());
        for (double v : values->values)
            out.emplace_back(v);
    }
    object["data"] = std::move(data);
    const auto* o = registry.try_get<Scene::OriginComponent>(entity);
    object["xyz"] = o != nullptr ? vec3dToJson(o->x, o->y, o->z) : vec3dToJson(0.0, 0.0, 0.0);
    const auto* s = registry.try_get<Scene::SpatialShiftComponent>(entity);
    object["shift"] = s != nullptr ? vec3dToJson(s->x, s->y, s->z) : vec3dToJson(0.0, 0.0, 0.0);
    if (const auto* colors = registry.try_get<Scene::SurfaceColorComponent>(entity)) {
        object["positiveColor"] = colorToJson(colors->positive);
        object["negativeColor"] = colorToJson(colors->negative);
    }
    if (const auto* iso = registry.try_get<Scene::IsoValueComponent>(entity))
        object["isoValue"] = roundForJson(iso->value);
    if (const auto* mode = registry.try_get<Scene::UnionStyleComponent>(entity); mode != nullptr && mode->style != 0)
        object["mode"] = static_cast<std::int64_t>(mode->style);
    if (const auto* opacity = registry.try_get<Scene::OpacityComponent>(entity))
        object["opacity"] = roundForJson(opacity->opacity);
    if (const auto* width = registry.try_get<Scene::LineWidthComponent>(entity))
        object["lineWidth"] = roundForJson(width->width);
    if (const auto* lineColor = registry.try_get<Scene::LineColorComponent>(entity))
        object["lineColor"] = colorRgbaToJson(lineColor->color);
    if (const auto* repeat = registry.try_get<Scene::RepeatComponent>(entity)) {
        json range = json::array();
        for (const auto& axis : repeat->range)
            for (std::int8_t v : axis)
                range.push_back(static_cast<std::int64_t>(v));
        object["repeat"] = std::move(range);
    }
    const auto* grid = registry.try_get<Scene::SurfaceGridVectorsComponent>(entity);
    const Scene::SurfaceGridVectorsComponent m = grid != nullptr ? *grid : Scene::SurfaceGridVectorsComponent{};
    object["grid"] = json::array({m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8]});
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

bool writeSurfaces(Structure& structure, json& target, const EntityLists::List EntityLists::*list)
{
    return writeEntityArray(target, "surfaces", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return surfaceToJson(structure, entity); });
}

// ---------------------------------------------------------------------------------------------
// Reading

struct SurfaceFields
{
    std::uint32_t n[3] = {0, 0, 0};
    std::vector<double> values;
    std::array<double, 3> origin{0.0, 0.0, 0.0};
    std::array<double, 3> spatialShift{0.0, 0.0, 0.0};
    std::array<double, 9> grid{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::optional<ColorRgb> positive, negative;
    std::optional<float> isoValue, opacity, lineWidth;
    std::optional<ColorRgba> lineColor;
    std::optional<std::array<std::int8_t, 8>> repeat;
    std::int32_t mode = 0;
};

// Absent or no array: the default stays; an array must hold three numbers.
bool optionalVector(const json& object, const char* key, std::array<double, 3>& out)
{
    const json* v = jsonMember(object, key);
    return v == nullptr || !v->is_array() || vec3dFromJson(*v, out);
}

bool readGridSize(const json* size, std::uint32_t n[3])
{
    if (size == nullptr || !size->is_array() || size->size() != 3)
        return false;
    for (std::size_t k = 0; k < 3; ++k) {
        double v = 0.0;
        if (!jsonToDouble(&(*size)[k], v) || v < 2.0)
            return false;
        n[k] = saturatingCast<std::uint32_t>(v);
    }
    return true;
}

// The value list is allocated only once its length is known to match the counts, so a
// document cannot ask for more memory than its own values take.
bool readGridValues(const json* data, std::uint64_t count, std::vector<double>& out)
{
    if (data == nullptr || !data->is_array() || data->size() != count)
        return false;
    out.resize(static_cast<std::size_t>(count));
    std::size_t i = 0;
    for (const json& element : *data) {
        if (element.is_number())
            out[i] = element.get<double>();
        else if (element.is_null())
            out[i] = 0.0;
        else
            return false;
        ++i;
    }
    return true;
}

bool readSurfaceFields(const json& object, SurfaceFields& f)
{
    if (!readGridSize(jsonMember(object, "size"), f.n))
        return false;
    // The product is a 32-bit quantity of the model; two counts below 2^32 cannot wrap 64 bits.
    const std::uint64_t plane = std::uint64_t{f.n[0]} * f.n[1];
    if (plane > kMaxSurfaceGridPoints || plane * f.n[2] > kMaxSurfaceGridPoints)
        return false;
    const std::uint64_t count = plane * f.n[2];
    if (!readGridValues(jsonMember(object, "data"), count, f.values))
        return false;
    double v = 0.0;
    if (jsonToDouble(jsonMember(object, "isoValue"), v))
        f.isoValue = clampToFloat(v, 0.001, 10.0);
    if (!optionalVector(object, "xyz", f.origin) || !optionalVector(object, "shift", f.spatialShift))
        return false;
    if (const json* grid = jsonMember(object, "grid"); grid != nullptr && grid->is_array() && grid->size() == 9
        && !matrix3FromJson(*grid, f.grid))
        return false;
    ColorRgb color;
    if (const json* c = jsonMember(object, "positiveColor")) {
        if (!colorFromJson(*c, color))
            return false;
        f.positive = color;
    }
    if (const json* c = jsonMember(object, "negativeColor")) {
        if (!colorFromJson(*c, color))
            return false;
        f.negative = color;
    }
    if (jsonToDouble(jsonMember(object, "opacity"), v))
        f.opacity = clampToFloat(v, 0.0, 1.0);
    if (jsonToDouble(jsonMember(object, "lineWidth"), v))
        f.lineWidth = clampToFloat(v, 0.0, 0.5);
    ColorRgba lineColor;
    if (const json* c = jsonMember(object, "lineColor"); c != nullptr && colorRgbaFromJson(*c, lineColor))
        f.lineColor = lineColor;
    if (const json* r = jsonMember(object, "repeat"); r != nullptr && r->is_array() && r->size() == 6) {
        std::array<std::int8_t, 8> range{0, 1, 0, 1, 0, 1, 0, 1};
        for (std::size_t k = 0; k < 6; ++k) {
            std::int32_t value = 0;
            if (jsonToInt32(&(*r)[k], value))
                range[k] = static_cast<std::int8_t>(std::clamp(value, -10, 10));
        }
        f.repeat = range;
    }
    // Only the integer kinds count for the mode.
    if (const json* mode = jsonMember(object, "mode"); mode != nullptr && mode->is_number_integer()) {
        std::int32_t value = 0;
        jsonToInt32(mode, value);
        f.mode = std::clamp(value, 0, 2);
    }
    return true;
}

bool makeSurface(Structure& structure, const json& object, SurfaceFields& f)
{
    SurfaceEntity surface = structure.surfaceManager.createSurface();
    if (surface.isNull())
        return false;
    entt::registry& registry = structure.registry;
    if (auto* o = registry.try_get<Scene::OriginComponent>(surface.entity))
        *o = {f.origin[0], f.origin[1], f.origin[2]};
    if (auto* s = registry.try_get<Scene::SpatialShiftComponent>(surface.entity))
        *s = {f.spatialShift[0], f.spatialShift[1], f.spatialShift[2]};
    surface.setGridSize(f.n[0], f.n[1], f.n[2]);
    surface.setMode(f.mode);
    if (f.positive && f.negative)
        surface.setColors(*f.positive, *f.negative);
    else if (f.positive)
        surface.setPositiveColor(*f.positive);
    else if (f.negative)
        surface.setNegativeColor(*f.negative);
    if (f.isoValue)
        SurfaceEntity::setIsoValue(registry, surface.entity, *f.isoValue);
    if (f.opacity)
        SurfaceEntity::setOpacity(registry, surface.entity, *f.opacity);
    if (f.lineWidth)
        registry.emplace_or_replace<Scene::LineWidthComponent>(surface.entity, *f.lineWidth);
    if (f.lineColor)
        surface.setLineColor(*f.lineColor);
    if (f.repeat)
        surface.setRepeat(*f.repeat);
    surface.getData() = std::move(f.values);
    std::copy(f.grid.begin(), f.grid.end(), surface.getGridVectors().m);
    entityFlagsFromJson(object, surface, true);
    surface.updateMinMax();
    surface.updateModelMatrix();
    surface.requestUpdate(3);  // geometry and appearance
    return true;
}

// `shift` is zero for a load.
bool readSurfaces(Structure& structure, const json* section, const std::array<double, 3>& shift)
{
    return readEntityArray(section, [&](const json& object) {
        SurfaceFields f;
        if (!readSurfaceFields(object, f))
            return false;
        for (int k = 0; k < 3; ++k)
            f.origin[k] += shift[k];
        return makeSurface(structure, object, f);
    });
}

}  // namespace

bool SurfacesJsonWriter::execute(Structure& structure)
{
    return writeSurfaces(structure, *target, &EntityLists::allSurfaces);
}

bool SelectedSurfacesJsonWriter::execute(Structure& structure)
{
    return writeSurfaces(structure, *target, &EntityLists::selectedSurfaces);
}

bool SurfacesJsonReader::execute(Structure& structure)
{
    return readSurfaces(structure, find("surfaces"), {0.0, 0.0, 0.0});
}

bool PastedSurfacesJsonReader::execute(Structure& structure)
{
    return readSurfaces(structure, find("surfaces"), shift);
}
