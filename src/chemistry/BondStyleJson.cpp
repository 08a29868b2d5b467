/*
 * Carries the look of one bond to and from JSON. Both directions test the handle first, because
 * the lock they then take belongs to the structure it points to. Writing goes through the bond's
 * getters; reading checks each key by itself, so a malformed one is skipped while the rest still
 * apply. Numbers out of range are clamped, not refused, except colours, which pass unchanged.
 */
#include "chemistry/BondStyleJson.h"

#include <algorithm>   // std::clamp, std::all_of
#include <cmath>       // std::trunc
#include <mutex>       // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "scene/bonds/BondComponents.h" // Scene::BondTypeComponent, Scene::BondColorComponent
#include "scene/Components.h"       // Scene::BondComponent, Scene::EnableLightingComponent
#include "scene/Structure.h"        // Structure

namespace {

// The order matters: the null test guards the registry access, and valid() must hold before all_of
// may be asked about the entity.
bool isLiveBond(const BondEntity& bond)
{
    return bond.structure != nullptr && bond.entity != entt::null && bond.structure->registry.valid(bond.entity)
        && bond.structure->registry.all_of<Scene::BondComponent, Scene::BondTypeComponent>(bond.entity);
}

nlohmann::json colorArray(const ColorRgba& c)
{
    return nlohmann::json::array({static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b),
        static_cast<double>(c.a)});
}

// An array of at least four elements that are all numbers; a boolean or any other element
// rejects the whole array.
bool readColor(const nlohmann::json& style, const char* key, ColorRgba& out)
{
    const auto it = style.find(key);
    if (it == style.end() || !it->is_array() || it->size() < 4
        || !std::all_of(it->begin(), it->end(), [](const nlohmann::json& c) { return c.is_number(); }))
        return false;
    // Written only after every check has passed, so a rejected key leaves the caller's colour as
    // it was.
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    return true;
}

// Any JSON number, its fraction cut, clamped in double so that no value can overflow the int.
bool readClampedInteger(const nlohmann::json& style, const char* key, double low, double high, int& out)
{
    const auto it = style.find(key);
    if (it == style.end() || !it->is_number())
        return false;
    const double v = std::trunc(it->get<double>());
    // The negated comparison also sends NaN to low. With limits 1 and 255, 300.7 is cut to 300 and
    // becomes 255, and -2 becomes 1.
    out = static_cast<int>(!(v >= low) ? low : std::min(v, high));
    return true;
}

}  // namespace

nlohmann::json bondStyleToJson(const BondEntity& bond)
{
    nlohmann::json style = nlohmann::json::object();
    if (isLiveBond(bond)) {
        std::shared_lock hold(bond.structure->lock);
        const entt::registry& r = bond.structure->registry;
        style["fragments"] = r.get<Scene::BondTypeComponent>(bond.entity).fragments;
        style["radius"] = static_cast<double>(bond.getRadius());
        // Keeps the written number within the 0 to 3 that bondStyleFromJson accepts.
        style["style"] = std::clamp(bond.getStyle(), 0, 3);
        style["firstColor"] = colorArray(bond.getFirstColor());
        style["secondColor"] = colorArray(bond.getSecondColor());
        style["lighting"] = r.all_of<Scene::EnableLightingComponent>(bond.entity);
    }
    return nlohmann::json{{"bondStyle", std::move(style)}};
}

bool bondStyleFromJson(BondEntity& bond, const nlohmann::json& value)
{
    if (!isLiveBond(bond))
        return true;
    std::unique_lock hold(bond.structure->lock);
    entt::registry& r = bond.structure->registry;
    const nlohmann::json* style = nullptr;
    if (value.is_object()) {
        const auto it = value.find("bondStyle");
        if (it != value.end() && it->is_object())
            style = &*it;
    }
    if (style != nullptr) {
        // Starts from the stored colours, not the getters' answers, which for style 0 are the
        // atoms' colours; a missing key then keeps what the bond had.
        Scene::BondColorComponent colors = storedBondColors(r, bond.entity);
        readColor(*style, "firstColor", colors.first);
        readColor(*style, "secondColor", colors.second);
        bond.setColors(colors.first, colors.second);
        int number = 0;
        if (readClampedInteger(*style, "fragments", 1.0, 255.0, number))
            bond.setFragments(static_cast<std::uint8_t>(number));
        const auto radius = style->find("radius");
        // An integer is ignored here: 1.0 sets the radius, 1 does not.
        if (radius != style->end() && radius->is_number_float()) {
            const double v = radius->get<double>();
            bond.setRadius(static_cast<float>(!(v >= 0.0) ? 0.0 : std::min(v, 5.0)));
        }
        if (readClampedInteger(*style, "style", 0.0, 3.0, number))
            bond.setStyle(number);
        const auto lighting = style->find("lighting");
        // Lighting is stored as the presence of a component, so true adds it and false removes it;
        // repeating either is harmless.
        if (lighting != style->end() && lighting->is_boolean()) {
            if (lighting->get<bool>())
                r.emplace_or_replace<Scene::EnableLightingComponent>(bond.entity);
            else
                r.remove<Scene::EnableLightingComponent>(bond.entity);
        }
    }
    // Comes after all setters and still under the exclusive lock.
    bond.updateGeometry();
    return true;
}
