/*
 * Converts an atom's look to a JSON object and writes such an object back onto an atom. Each
 * direction holds the structure lock from its first read of the atom to its last access, shared
 * for reading and exclusive for writing. Pasted values pass a type test and then a clamp before
 * they reach the atom's setters, and a key that fails its test leaves that property as it was.
 */
#include "scene/atoms/AtomStyleJson.h"

#include <algorithm>
#include <cmath>

#include "scene/Components.h"
#include "scene/Structure.h"

nlohmann::json atomStyleToJson(const AtomEntity& atom)
{
    std::shared_lock hold(atom.structure->lock);
    const ColorRgba color = atom.getColor();
    const bool lighting = atom.structure->registry.all_of<Scene::EnableLightingComponent>(atom.entity);
    nlohmann::json style = nlohmann::json::object();
    style["color"] = {static_cast<double>(color.r), static_cast<double>(color.g), static_cast<double>(color.b),
                      static_cast<double>(color.a)};
    style["lighting"] = lighting;
    // The double keeps this a floating-point JSON number even for a whole radius such as 1.0;
    // atomStyleFromJson skips an integer here.
    style["radius"] = static_cast<double>(atom.getRadius());
    style["style"] = static_cast<std::uint8_t>(atom.getStyle());
    return nlohmann::json{{"atomStyle", std::move(style)}};
}

namespace {

// Clipboard text is outside input: a colour channel is clamped to 0 … 1 (NaN becomes 0) so that
// no pasted value can make the atom's colour meaningless to the renderer.
float clampChannel(double c)
{
    // Comparisons with NaN are false, so the negated form sends NaN the same way as -0.2, to 0.
    if (!(c >= 0.0))
        return 0.0f;
    return static_cast<float>(std::min(c, 1.0));
}

// Clamped in double before the conversion, so that a huge or NaN number cannot overflow the int.
int clampStyle(double style)
{
    if (!(style >= 0.0))
        return 0;
    // The fraction is cut off after the clamp: 3.9 gives 3, and 1e300 gives 6.
    return static_cast<int>(std::min(style, 6.0));
}

}  // namespace

bool atomStyleFromJson(AtomEntity& atom, const nlohmann::json& value)
{
    std::unique_lock hold(atom.structure->lock);
    const nlohmann::json* style = nullptr;
    if (value.is_object()) {
        const auto it = value.find("atomStyle");
        if (it != value.end() && it->is_object())
            style = &*it;
    }
    // Without an "atomStyle" object nothing is applied, yet the matrix is still recomputed and the
    // answer is still true.
    if (style != nullptr) {
        const auto color = style->find("color");
        // Integers pass as channels too. Elements after the fourth are not used, but they must be
        // numbers or the whole colour is skipped.
        if (color != style->end() && color->is_array() && color->size() >= 4 &&
            std::all_of(color->begin(), color->end(), [](const nlohmann::json& c) { return c.is_number(); })) {
            atom.setColor({clampChannel((*color)[0].get<double>()), clampChannel((*color)[1].get<double>()),
                           clampChannel((*color)[2].get<double>()), clampChannel((*color)[3].get<double>())});
        }
        const auto kind = style->find("style");
        if (kind != style->end() && kind->is_number())
            atom.setStyle(static_cast<AtomStyle>(clampStyle(kind->get<double>())));
        const auto radius = style->find("radius");
        if (radius != style->end() && radius->is_number_float()) {
            const double r = radius->get<double>();
            // Limited while still a double, so the narrowing to float cannot overflow: -2 and NaN
            // give 0, 5000 gives 1000.
            atom.setRadius(static_cast<float>(!(r >= 0.0) ? 0.0 : std::min(r, 1000.0)));
        }
        const auto lighting = style->find("lighting");
        if (lighting != style->end() && lighting->is_boolean()) {
            // Both calls accept the component being present or absent, so pasting the same look
            // twice is harmless.
            if (lighting->get<bool>())
                atom.structure->registry.emplace_or_replace<Scene::EnableLightingComponent>(atom.entity);
            else
                atom.structure->registry.remove<Scene::EnableLightingComponent>(atom.entity);
        }
    }
    atom.updateModelMatrix();
    return true;
}
