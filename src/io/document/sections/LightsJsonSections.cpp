// "lights".
#include "io/document/sections/LightsJsonSections.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::abs

#include "scene/JsonEncoding.h"        // colours, rounding, tag and note
#include "io/document/sections/ViewCamera.h"    // vec3fToJson
#include "scene/KindComponents.h"      // Scene::LightDataComponent
#include "scene/lights/LightManager.h" // LightEntity
#include "scene/Structure.h"           // Structure

using nlohmann::json;

// Stores the structure's lights as the "lights" array and recreates them from it. The writer
// always emits position and colour, which the reader insists on, and leaves out other settings
// that equal their default. The reader fills a complete LightDataComponent per element and creates
// the light only once that element has passed its checks, then copies the data in and adds tag and
// note.
bool LightsJsonWriter::execute(Structure& structure)
{
    const EntityLists::List lights = structure.entityLists.copyOf(&EntityLists::allLights);
    if (lights.empty())
        return false;
    json list = json::array();
    for (entt::entity entity : lights) {
        LightEntity light(&structure, entity);
        const auto* d = structure.registry.try_get<Scene::LightDataComponent>(entity);
        // An entity without light data is skipped, so the array can be shorter than the entity
        // list.
        if (d == nullptr)
            continue;
        json object = json::object();
        if (d->enabled == 0)
            object["enabled"] = false;
        // An omitted number comes back as the initial value of LightDataComponent, so the defaults
        // tested here and below have to agree with that type.
        if (std::abs(d->intensity - 1.0f) >= 1e-8f)
            object["intensity"] = roundForJson(d->intensity);
        object["position"] = vec3fToJson(d->position);
        object["color"] = colorToJson({d->color[0], d->color[1], d->color[2]});
        if (std::abs(d->ambient - 0.5f) >= 1e-8f)
            object["ambient"] = roundForJson(d->ambient);
        if (std::abs(d->diffuse - 0.5f) >= 1e-8f)
            object["diffuse"] = roundForJson(d->diffuse);
        if (std::abs(d->specular - 1.5f) >= 1e-8f)
            object["specular"] = roundForJson(d->specular);
        if (std::abs(d->shininess - 96.0f) >= 1e-8f)
            object["shininess"] = roundForJson(d->shininess);
        writeTagAndNote(object, light);
        list.push_back(std::move(object));
    }
    (*target)["lights"] = std::move(list);
    return true;
}

bool LightsJsonReader::execute(Structure& structure)
{
    const json* section = find("lights");
    if (section == nullptr)
        return true;
    if (!section->is_array())
        return false;
    for (const json& object : *section) {
        // The first malformed element ends the read. With three elements and a bad second one, the
        // first light stays and the third is not reached.
        if (!object.is_object())
            return false;
        // A fresh component per element, so absent keys keep its initial values and nothing
        // carries over from the previous light.
        Scene::LightDataComponent data;
        std::array<double, 3> position{};
        auto p = object.find("position");
        if (p == object.end() || !vec3dFromJson(*p, position))
            return false;
        ColorRgb color;
        auto c = object.find("color");
        if (c == object.end() || !colorFromJson(*c, color))
            return false;
        for (int k = 0; k < 3; ++k)
            data.position[k] = static_cast<float>(position[k]);
        data.color[0] = color.r;
        data.color[1] = color.g;
        data.color[2] = color.b;
        if (auto e = object.find("enabled"); e != object.end() && e->is_boolean())
            data.enabled = e->get<bool>() ? 1 : 0;
        // Leaves the value alone when the key is missing or not a number, otherwise clamps it: an
        // intensity of 5 becomes 3. NaN is handled apart because std::clamp would hand it back
        // unchanged.
        auto number = [&](const char* key, float& out, float lo, float hi) {
            auto it = object.find(key);
            if (it != object.end() && it->is_number()) {
                const float v = it->get<float>();
                out = std::isnan(v) ? lo : std::clamp(v, lo, hi);
            }
        };
        number("intensity", data.intensity, 0.0f, 3.0f);
        number("ambient", data.ambient, 0.0f, 3.0f);
        number("diffuse", data.diffuse, 0.0f, 3.0f);
        number("specular", data.specular, 0.0f, 3.0f);
        number("shininess", data.shininess, 1.0f, 256.0f);
        LightEntity light = structure.lightManager.createLight();
        if (light.isNull())
            return false;
        // Replaces the whole component, so the settings createLight chose do not survive next to
        // the decoded ones.
        if (Scene::LightDataComponent* stored = light.getData())
            *stored = data;
        readTagAndNote(object, light);
    }
    return true;
}
