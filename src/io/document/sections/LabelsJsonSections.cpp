// "labels": writers, the load reader and the paste reader.
#include "io/document/sections/LabelsJsonSections.h"

#include <algorithm>  // std::clamp
#include <cmath>    // std::abs, std::sqrt
#include <string>   // texts

#include "scene/JsonEncoding.h"        // colours, rounding, vectors, flags, numbers
#include "scene/Components.h"          // position, offset, rotation, colour, type
#include "scene/KindComponents.h"      // Scene::LabelDataComponent
#include "scene/labels/LabelEntity.h"  // LabelEntity, vec2ToJson, jsonToVec2
#include "scene/labels/LabelManager.h" // createLabel
#include "scene/Structure.h"           // Structure

using nlohmann::json;

namespace {

// Turns label entities into the "labels" array and back. Both writers go through writeLabels,
// which picks the full or the selected list and encodes each entity with labelToJson; both readers
// go through readLabels, which decodes an element completely, creates the label and then applies
// the decoded values. The style number steers both directions, since it decides which font size is
// meant and, on a paste, which offset applies. Optional values equal to their default are mostly
// left out, so the reader sets them only when their key is present.
json labelToJson(Structure& structure, entt::entity entity)
{
    const entt::registry& registry = structure.registry;
    static const Scene::LabelDataComponent kDefaults;
    const auto* data = registry.try_get<Scene::LabelDataComponent>(entity);
    // An entity without label data is written from a default-constructed component, so the code
    // below needs no null checks on d.
    const Scene::LabelDataComponent& d = data != nullptr ? *data : kDefaults;
    const auto* typeStyle = registry.try_get<Scene::UnionStyleComponent>(entity);
    const std::int32_t type = typeStyle != nullptr ? typeStyle->style : 0;
    json object = json::object();
    const auto* p = registry.try_get<Scene::CoordinateComponent>(entity);
    // Written even when the component is missing, because readLabels rejects an element without
    // "xyz".
    object["xyz"] = p != nullptr ? vec3dToJson(p->x, p->y, p->z) : vec3dToJson(0.0, 0.0, 0.0);
    // The squared length is compared, so 1e-8 here means a shift shorter than 0.0001 is left out.
    if (const auto* s = registry.try_get<Scene::SpatialShiftComponent>(entity); s != nullptr
        && s->x * s->x + s->y * s->y + s->z * s->z >= 1e-8)
        object["shift"] = vec3dToJson(s->x, s->y, s->z);
    object["font"] = d.font;
    object["style"] = static_cast<std::int64_t>(type);
    object["text"] = d.text;
    if (const auto* c = registry.try_get<Scene::ColorComponent>(entity)) {
        const ColorRgba& k = c->color;
        // Distance from opaque black, the colour that is not written. Black at half opacity gives
        // a = -0.5 and a distance of 0.5, so it is stored.
        const float a = k.a - 1.0f;
        if (std::sqrt(k.r * k.r + k.g * k.g + k.b * k.b + a * a) >= 1e-8f)
            object["color"] = colorRgbaToJson(k);
    }
    // The pivot is measured from the centre (0.5, 0.5), the same value readLabels starts from.
    const float px = d.pivotX - 0.5f, py = d.pivotY - 0.5f;
    if (std::sqrt(px * px + py * py) >= 1e-8f)
        object["pivot"] = vec2ToJson(d.pivotX, d.pivotY);
    if (const auto* r = registry.try_get<Scene::OSDRotationComponent>(entity); r != nullptr && std::abs(r->angle) >= 1e-8f)
        object["rotation"] = roundDecimals(static_cast<double>(r->angle), 3);
    // Both sizes share the key "fontSize": pixels with default 48 for style 0, otherwise fontSize
    // with default 0.4. The number can therefore be interpreted only together with "style", which
    // is always written.
    const bool onScreen = type == 0;
    const float size = onScreen ? d.fontSizePx : d.fontSize;
    if (std::abs(size - (onScreen ? 48.0f : 0.4f)) >= 1e-8f)
        object["fontSize"] = roundForJson(size);
    if (std::abs(d.kerning - 1.0f) >= 1e-8f)
        object["kerning"] = roundForJson(d.kerning);
    if (std::abs(d.lineSpacing - 1.0f) >= 1e-8f)
        object["lineSpacing"] = roundForJson(d.lineSpacing);
    entityFlagsToJson(object, EntityHandle(&structure, entity), true);
    return object;
}

// The member pointer selects the entity list, so the full and the selected writer share one
// encoder.
bool writeLabels(Structure& structure, json& target, const EntityLists::List EntityLists::*list)
{
    return writeEntityArray(target, "labels", structure.entityLists.copyOf(list),
        [&](entt::entity entity) { return labelToJson(structure, entity); });
}

// The offsets are zero for a load.
bool readLabels(Structure& structure, const json* section, const std::array<double, 3>& shift,
    const std::array<float, 2>& screenOffset)
{
    // Each false below is returned before a label exists, so a rejected element leaves nothing
    // behind.
    return readEntityArray(section, [&](const json& object) {
        std::array<double, 3> position{};
        const json* xyz = jsonMember(object, "xyz");
        if (xyz == nullptr || !vec3dFromJson(*xyz, position))
            return false;
        const json* text = jsonMember(object, "text");
        if (text == nullptr || !text->is_string())
            return false;
        const json* font = jsonMember(object, "font");
        std::array<double, 3> offset{};
        const json* shiftValue = jsonMember(object, "shift");
        const bool hasOffset = shiftValue != nullptr && vec3dFromJson(*shiftValue, offset);
        std::int32_t type = 0;
        // Clamped before the style is used to pick an offset, a label kind and a font size: 7
        // becomes 3 and -2 becomes 0.
        if (jsonToInt32(jsonMember(object, "style"), type))
            type = std::clamp(type, 0, 3);
        if (type == 1 || type == 2) {
            for (int k = 0; k < 3; ++k)
                position[k] += shift[k];
        } else if (type == 0) {
            // Screen labels move in x and y only; the third coordinate stays as read. Style 3
            // matches neither branch and keeps its position.
            position[0] += static_cast<double>(screenOffset[0]);
            position[1] += static_cast<double>(screenOffset[1]);
        }
        // The has flags keep an absent key apart from a stored 0, so a missing value leaves what
        // createLabel set.
        double rotation = 0.0, fontSize = 0.0, kerning = 0.0, lineSpacing = 0.0;
        const bool hasRotation = jsonToDouble(jsonMember(object, "rotation"), rotation);
        const bool hasFontSize = jsonToDouble(jsonMember(object, "fontSize"), fontSize);
        const bool hasKerning = jsonToDouble(jsonMember(object, "kerning"), kerning);
        const bool hasLineSpacing = jsonToDouble(jsonMember(object, "lineSpacing"), lineSpacing);
        ColorRgba color;
        const json* c = jsonMember(object, "color");
        const bool hasColor = c != nullptr && colorRgbaFromJson(*c, color);
        float pivotX = 0.5f, pivotY = 0.5f;
        const json* pivot = jsonMember(object, "pivot");
        // A NaN in either coordinate drops the whole pivot, while the label itself is still
        // created.
        const bool hasPivot = pivot != nullptr && jsonToVec2(*pivot, pivotX, pivotY) && !std::isnan(pivotX)
                              && !std::isnan(pivotY);

        // Comes after the required keys have been checked, because there is no step here that
        // would remove a half-built label.
        LabelEntity label = structure.labelManager.createLabel(type);
        if (label.isNull())
            return false;
        entt::registry& registry = structure.registry;
        if (auto* p = registry.try_get<Scene::CoordinateComponent>(label.entity))
            *p = {position[0], position[1], position[2]};
        // This is the label's own "shift" from the file, not the paste shift, which was already
        // added to the position.
        if (hasOffset)
            label.setOffset(offset[0], offset[1], offset[2]);
        // A missing or non-string font falls back to a fixed name instead of rejecting the label.
        if (auto* d = registry.try_get<Scene::LabelDataComponent>(label.entity))
            d->font = font != nullptr && font->is_string() ? font->get<std::string>() : std::string("Roboto Bold");
        label.setText(text->get<std::string>());
        if (hasColor)
            label.setColor(color);
        if (hasPivot)
            label.setPivot(pivotX, pivotY);
        // The angle is limited, not wrapped: 370 becomes 359.999 and -10 becomes 0.
        if (hasRotation)
            label.setRotation(clampToFloat(rotation, 0.0, 359.999));
        // Mirrors the choice in labelToJson: the clamped style decides whether the number is a
        // pixel size (4 to 512) or the other size (0.01 to 512).
        if (hasFontSize) {
            if (type != 0)
                label.setFontSize(clampToFloat(fontSize, 0.01, 512.0));
            else
                label.setFontSizePx(clampToFloat(fontSize, 4.0, 512.0));
        }
        if (hasKerning)
            label.setKerning(clampToFloat(kerning, 0.5, 2.0));
        if (hasLineSpacing)
            label.setLineSpacing(clampToFloat(lineSpacing, 0.5, 2.0));
        entityFlagsFromJson(object, label, true);
        return true;
    });
}

}  // namespace

bool LabelsJsonWriter::execute(Structure& structure)
{
    return writeLabels(structure, *target, &EntityLists::allLabels);
}

bool SelectedLabelsJsonWriter::execute(Structure& structure)
{
    return writeLabels(structure, *target, &EntityLists::selectedLabels);
}

bool LabelsJsonReader::execute(Structure& structure)
{
    // Zero offsets make the shared reader keep the stored positions.
    return readLabels(structure, find("labels"), {0.0, 0.0, 0.0}, {0.0f, 0.0f});
}

bool PastedLabelsJsonReader::execute(Structure& structure)
{
    return readLabels(structure, find("labels"), shift, screenOffset);
}
