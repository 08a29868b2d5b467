// Shared JSON value encodings of the structure sections.
#include "scene/JsonEncoding.h"

#include <algorithm>  // std::clamp
#include <string_view>  // member names

#include "scene/Components.h"    // tag, note and flag components
#include "scene/EntityHandle.h"  // flag setters
#include "scene/Structure.h"     // the registry

using nlohmann::json;

namespace {

// Scales a colour fraction to a byte, rounding to nearest with halves going up: 0.5 gives 127.5,
// which becomes 128.
std::uint64_t colorByte(float x)
{
    float v = 255.0f * x;
    // NaN passes both range tests below unchanged, and lround has no defined result for it, so it
    // is settled first.
    if (std::isnan(v))
        return 0;
    if (v < 0.0f)
        v = 0.0f;
    // With both bounds applied before rounding, infinities land on 0 or 255 and the mask below
    // changes nothing.
    v = std::min(255.0f, v);
    return static_cast<std::uint64_t>(std::lround(v)) & 0xFFu;
}

// Reads n components from an array whose every element must be a number.
bool colorComponentsFromJson(const json& value, std::size_t n, float* out)
{
    if (!value.is_array() || value.size() < n)
        return false;
    // One float anywhere makes the whole array fractions, so [1, 0, 0.5] keeps its 1 as full red,
    // while [1, 0, 0] means 1/255. Elements past the first n count too: [255, 0, 0, 1.0] read as
    // RGB is taken as fractions, and 255 clamps to 1.
    bool anyFloat = false;
    for (const json& element : value) {
        if (!element.is_number())
            return false;
        anyFloat = anyFloat || element.is_number_float();
    }
    for (std::size_t i = 0; i < n; ++i) {
        float v = value[i].get<float>();
        if (!anyFloat)
            v /= 255.0f;
        // std::clamp would return NaN as it is, because its comparisons are false, hence the
        // separate test.
        out[i] = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    }
    return true;
}

}  // namespace

json colorToJson(const ColorRgb& color)
{
    return json::array({colorByte(color.r), colorByte(color.g), colorByte(color.b)});
}

json colorRgbaToJson(const ColorRgba& color)
{
    return json::array({colorByte(color.r), colorByte(color.g), colorByte(color.b), colorByte(color.a)});
}

bool colorFromJson(const json& value, ColorRgb& color)
{
    // Parsed into a local array so that a refused value never half-writes the caller's colour.
    float c[3];
    if (!colorComponentsFromJson(value, 3, c))
        return false;
    color = {c[0], c[1], c[2]};
    return true;
}

bool colorRgbaFromJson(const json& value, ColorRgba& color)
{
    float c[4];
    if (!colorComponentsFromJson(value, 4, c))
        return false;
    color = {c[0], c[1], c[2], c[3]};
    return true;
}

double roundDecimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    return std::round(x * scale) / scale;
}

// Widening before rounding drops the float's binary tail: 0.1f is about 0.1000000015 as a double,
// scales to 1000.000015, rounds to 1000 and comes back as 0.1.
double roundForJson(float x) { return roundDecimals(static_cast<double>(x), 4); }

json vec3dToJson(double x, double y, double z) { return json::array({x, y, z}); }
json vec3dToJson(const std::array<double, 3>& v) { return vec3dToJson(v[0], v[1], v[2]); }

bool vec3dFromJson(const json& value, std::array<double, 3>& out)
{
    if (!value.is_array() || value.size() < 3)
        return false;
    // Elements past the third are ignored as values, yet a non-number among them still refuses the
    // array.
    for (const json& element : value)
        if (!element.is_number())
            return false;
    out = {value[0].get<double>(), value[1].get<double>(), value[2].get<double>()};
    return true;
}

bool matrix3FromJson(const json& value, std::array<double, 9>& out)
{
    if (!value.is_array() || value.size() != 9)
        return false;
    for (const json& element : value)
        if (!element.is_number())
            return false;
    for (std::size_t k = 0; k < 9; ++k)
        out[k] = value[k].get<double>();
    return true;
}

void writeTagAndNote(json& object, const EntityHandle& entity)
{
    // A null handle adds no members; the test comes before its structure is dereferenced.
    if (entity.isNull())
        return;
    const entt::registry& registry = entity.structure->registry;
    if (const auto* tag = registry.try_get<Scene::TagComponent>(entity.entity))
        object["tag"] = tag->tag;
    if (const auto* note = registry.try_get<Scene::NoteComponent>(entity.entity))
        object["note"] = note->note;
}

void entityFlagsToJson(json& object, const EntityHandle& entity, bool full)
{
    if (entity.isNull())
        return;
    writeTagAndNote(object, entity);
    const entt::registry& registry = entity.structure->registry;
    if (registry.all_of<Scene::SelectedComponent>(entity.entity))
        object["selected"] = true;
    // The short form ends here, with tag, note and selection only.
    if (!full)
        return;
    // Written from the component's absence, so a visible entity gets no member. The reader leaves
    // a flag alone when its member is missing, which works because omitted members stand for a new
    // entity's state.
    if (!registry.all_of<Scene::VisibleComponent>(entity.entity))
        object["hidden"] = true;
    if (!registry.all_of<Scene::EnableLightingComponent>(entity.entity))
        object["lighting"] = false;
    if (registry.all_of<Scene::FlatShadingComponent>(entity.entity))
        object["flatShading"] = true;
}

void readTagAndNote(const json& object, EntityHandle& entity)
{
    auto tag = object.find("tag");
    if (tag != object.end() && tag->is_string())
        entity.setTag(tag->get_ref<const std::string&>());
    auto note = object.find("note");
    if (note != object.end() && note->is_string())
        entity.setNote(note->get_ref<const std::string&>());
}

void entityFlagsFromJson(const json& object, EntityHandle& entity, bool full)
{
    readTagAndNote(object, entity);
    // A member that is missing or not a boolean is skipped, leaving the entity's current state; 0
    // or 1 does not count as a flag.
    auto flag = [&](const char* key, auto&& apply) {
        auto it = object.find(key);
        if (it != object.end() && it->is_boolean())
            apply(it->get<bool>());
    };
    flag("selected", [&](bool v) { entity.setSelected(v); });
    if (!full)
        return;
    // The file stores the opposite of the setter's argument: "hidden": true calls
    // setVisible(false).
    flag("hidden", [&](bool v) { entity.setVisible(!v); });
    flag("lighting", [&](bool v) { entity.setLighting(v); });
    flag("flatShading", [&](bool v) { entity.setFlatShading(v); });
}

nlohmann::json entityMarksOf(const json& object)
{
    static constexpr std::string_view kKeys[] = {"tag", "note", "selected", "hidden", "lighting", "flatShading"};
    json marks;
    if (!object.is_object())
        return marks;
    for (const auto& [key, value] : object.get_ref<const json::object_t&>())
        for (std::string_view name : kKeys)
            if (key == name) {
                // The first assignment turns the null value into an object. Values are copied
                // unchecked, since the readers test their types.
                marks[key] = value;
                break;
            }
    return marks;
}

ColorRgba unpackRgba8(std::uint32_t v)
{
    // 0xFF0000FF unpacks to red 1, green 0, blue 0, alpha 1.
    return {static_cast<float>(v & 0xFFu) / 255.0f, static_cast<float>((v >> 8) & 0xFFu) / 255.0f,
        static_cast<float>((v >> 16) & 0xFFu) / 255.0f, static_cast<float>(v >> 24) / 255.0f};
}

std::int64_t jsonNumberToInt64(const json& value)
{
    // Must precede the integer test, which is also true for unsigned numbers; reading a value
    // above INT64_MAX as signed would wrap it negative.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float())
        return saturatingCast<std::int64_t>(value.get<double>());
    return 0;
}

bool jsonIntegerToInt64(const json& value, std::int64_t& out)
{
    if (!value.is_number_integer())  // true for both integer kinds, false for floats
        return false;
    out = jsonNumberToInt64(value);
    return true;
}

bool jsonToDouble(const json* value, double& out)
{
    if (value == nullptr || !value->is_number())
        return false;
    const double v = value->get<double>();
    if (std::isnan(v))
        return false;
    out = v;
    return true;
}

bool jsonToInt32(const json* value, std::int32_t& out)
{
    if (value == nullptr || !value->is_number())
        return false;
    // Narrowed in two saturating steps: 3e9 fits 64 bits and then clamps to 2147483647, while -2.7
    // becomes -2.
    out = static_cast<std::int32_t>(std::clamp<std::int64_t>(jsonNumberToInt64(*value), INT32_MIN, INT32_MAX));
    return true;
}

bool jsonToIndex(const json* value, std::uint64_t& out)
{
    if (value == nullptr || !value->is_number())
        return false;
    // Taken directly, because jsonNumberToInt64 would cap indices above INT64_MAX.
    if (value->is_number_unsigned()) {
        out = value->get<std::uint64_t>();
        return true;
    }
    const std::int64_t v = jsonNumberToInt64(*value);
    // The comparison is negated so that NaN, which converts to 0, is refused. -0.5 is cut to 0 and
    // accepted, while -1.0 fails the first test.
    if (v < 0 || (value->is_number_float() && !(value->get<double>() > -1.0)))
        return false;
    out = static_cast<std::uint64_t>(v);
    return true;
}

bool AtomPositionLookup::find(entt::entity atom, std::uint32_t& position)
{
    // The table is built once and never refreshed, so positions keep matching the list as it stood
    // at the first lookup.
    if (!table_) {
        const std::vector<entt::entity> atoms = structure_.entityLists.copyOf(list_);
        table_.emplace();
        table_->reserve(atoms.size());
        // emplace does not overwrite an existing key, which keeps the first position of a repeated
        // entity.
        for (std::size_t i = 0; i < atoms.size(); ++i)
            table_->emplace(atoms[i], static_cast<std::uint32_t>(i));
    }
    auto it = table_->find(atom);
    if (it == table_->end())
        return false;
    position = it->second;
    return true;
}

void AtomPositionLookup::writeParent(json& object, entt::entity entity)
{
    const auto* parent = structure_.registry.try_get<Scene::ParentComponent>(entity);
    std::uint32_t position = 0;
    // Without a parent in the list, the object gets no "atom" member.
    if (parent != nullptr && find(parent->parent, position))
        object["atom"] = static_cast<std::uint64_t>(position);
}

std::string dumpJson(const json& value, int indent)
{
    // The default indent of -1 gives a single line. Non-ASCII text stays as UTF-8 instead of being
    // escaped, and the replace handler avoids the exception a strict dump throws on invalid bytes.
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}
