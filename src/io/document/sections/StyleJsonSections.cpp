// "scene". Each group is a table of fields, so the writer's default test and the reader's
// clamp come from one place.
#include "io/document/sections/StyleJsonSections.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::abs, std::sqrt

#include "scene/JsonEncoding.h"        // colours, rounding, saturatingCast
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

using nlohmann::json;
using Scene::SceneContext;

namespace {

// Saves and restores the scene-wide display settings as the "scene" object. Tables of member
// pointers describe the grouped numbers, colours, visibility bits and image settings, and
// StyleJsonWriter and StyleJsonReader walk the same tables, so one row covers both directions. The
// writer mostly stores what differs from a default. The reader changes the SceneContext directly
// as it goes: absent keys leave the current value, and a failure part way keeps what was already
// applied.
struct FloatField
{
    const char* key;
    float SceneContext::*field;
    float defaultValue, lo, hi;
};

enum class ColorKind : std::uint8_t { Rgb, Rgba };

// The default is RGBA for both kinds; for an RGB member its alpha is not compared.
struct ColorField
{
    const char* key;
    ColorRgba SceneContext::*rgba;  // one of the two is set
    ColorRgb SceneContext::*rgb;
    ColorRgba defaultValue;
};

// An initializer_list does not own its elements. The tables work because they are initialised in
// place at namespace scope; a Group assigned from temporary lists would point to dead arrays.
struct Group
{
    const char* key;
    std::initializer_list<ColorField> colorsFirst;  // written before the floats
    std::initializer_list<FloatField> floats;
    std::initializer_list<ColorField> colorsLast;   // written after the floats
};

// A float row gives key, member, default, lowest and highest value, so atomScale defaults to 1 and
// is read within 0.1 to 2. A colour row gives key, RGBA member, RGB member and default, with
// nullptr for the unused member. Empty braces hold the place of an absent list.
const Group kGroups[] = {
    {"scaling", {},
        {{"atoms", &SceneContext::atomScale, 1.0f, 0.1f, 2.0f}, {"bonds", &SceneContext::bondScale, 1.0f, 0.1f, 2.0f},
            {"boxes", &SceneContext::boxScale, 1.0f, 0.1f, 2.0f},
            {"labels", &SceneContext::labelScale, 1.0f, 0.1f, 2.0f},
            {"lines", &SceneContext::lineScale, 1.0f, 0.1f, 2.0f},
            {"vectors", &SceneContext::vectorScale, 1.0f, 0.1f, 2.0f}},
        {}},
    {"ellipsoids",
        {{"colorA", &SceneContext::ellipsoidColorA, nullptr, {0.0f, 0.0f, 0.0f, 1.0f}},
            {"colorB", &SceneContext::ellipsoidColorB, nullptr, {0.6275f, 0.6275f, 0.6275f, 1.0f}}},
        {{"probability", &SceneContext::ellipsoidProbability, 0.5f, 0.01f, 0.999f},
            {"lineWidth", &SceneContext::ellipsoidLineWidth, 0.02f, 0.0f, 0.15f}},
        {}},
    {"boxes", {}, {{"radius", &SceneContext::boxRadius, 0.04f, 0.0f, 0.5f}},
        {{"color", &SceneContext::boxColor, nullptr, {0.2f, 0.2f, 0.2f, 1.0f}}}},
    {"surfaces", {},
        {{"isoValue", &SceneContext::surfaceIsoValue, 0.05f, 0.001f, 10.0f},
            {"opacity", &SceneContext::surfaceOpacity, 1.0f, 0.0f, 1.0f}},
        {{"positiveColor", nullptr, &SceneContext::surfacePositiveColor, {1.0f, 0.0f, 0.0f, 1.0f}},
            {"negativeColor", nullptr, &SceneContext::surfaceNegativeColor, {0.0f, 0.0f, 1.0f, 1.0f}},
            {"lineColor", &SceneContext::surfaceLineColor, nullptr, {0.0f, 0.0f, 0.0f, 1.0f}}}},
    {"ssao", {},
        {{"radius", &SceneContext::ssaoRadius, 2.0f, 0.1f, 8.0f},
            {"intensity", &SceneContext::ssaoIntensity, 1.0f, 0.0f, 2.0f},
            {"exponent", &SceneContext::ssaoExponent, 1.0f, 0.1f, 2.0f}},
        {}},
    {"polyhedra", {{"lineColor", &SceneContext::polyhedronLineColor, nullptr, {0.0f, 0.0f, 0.0f, 1.0f}}},
        {{"lineWidth", &SceneContext::polyhedronLineWidth, 0.04f, 0.0f, 0.5f}}, {}},
    {"vectors", {{"color", &SceneContext::vectorColor, nullptr, {0.0f, 0.0f, 1.0f, 1.0f}}},
        {{"radius", &SceneContext::vectorRadius, 0.07f, 0.0f, 2.0f},
            {"lengthScale", &SceneContext::vectorLengthScale, 1.0f, 0.1f, 100.0f},
            {"headLength", &SceneContext::vectorHeadLength, 4.0f, 1.0f, 8.0f},
            {"headWidth", &SceneContext::vectorHeadWidth, 2.0f, 1.0f, 8.0f}},
        {}},
};

// The surface line width lives with the surface colours in the file but is a float.
const FloatField kSurfaceLineWidth{"lineWidth", &SceneContext::surfaceLineWidth, 0.0f, 0.0f, 0.5f};

struct VisibilityKey
{
    const char* key;
    Scene::VisibilityBit bit;
};

// The key is the name in the file and need not match the bit's name, as with "drawing" and
// OnScreenDrawings. Renaming a key would make existing documents lose that setting.
constexpr VisibilityKey kVisibility[] = {
    {"atoms", Scene::VisibilityBit::Atoms}, {"axes", Scene::VisibilityBit::ReferenceAxes},
    {"bonds", Scene::VisibilityBit::Bonds}, {"boxes", Scene::VisibilityBit::Boxes},
    {"hydrogen", Scene::VisibilityBit::HydrogenAtoms}, {"labels", Scene::VisibilityBit::Labels},
    {"lines", Scene::VisibilityBit::Lines}, {"multipleBonds", Scene::VisibilityBit::MultipleBonds},
    {"drawing", Scene::VisibilityBit::OnScreenDrawings}, {"polyhedra", Scene::VisibilityBit::Polyhedra},
    {"vectors", Scene::VisibilityBit::Vectors},
};

// Values are read within 0 to hi.
struct ImageKey
{
    const char* key;
    std::int64_t hi;
};

// The position in this table is the case number in imageValue and setImageValue. A new or moved
// entry needs the same change in both switches, otherwise it lands on another field or on the
// default case, imageCrop.
constexpr ImageKey kImageKeys[] = {{"width", 16000}, {"height", 16000}, {"axes", 2}, {"bgType", 4},
    {"colorDepth", 2}, {"embed", 2}, {"aspect", 2}, {"crop", 2}};

std::int64_t imageValue(const SceneContext& s, std::size_t i)
{
    switch (i) {
    case 0: return s.imageWidth;
    case 1: return s.imageHeight;
    case 2: return s.imageAxes;
    case 3: return s.imageBackgroundType;
    case 4: return s.imageColorDepth;
    case 5: return s.imageEmbed;
    case 6: return s.imageAspect;
    default: return s.imageCrop;
    }
}

// The reader clamps v to the table's range first, at most 16000, so the narrowing to 32 bits loses
// nothing.
void setImageValue(SceneContext& s, std::size_t i, std::int64_t v)
{
    const auto n = static_cast<std::int32_t>(v);
    switch (i) {
    case 0: s.imageWidth = n; break;
    case 1: s.imageHeight = n; break;
    case 2: s.imageAxes = n; break;
    case 3: s.imageBackgroundType = n; break;
    case 4: s.imageColorDepth = n; break;
    case 5: s.imageEmbed = n; break;
    case 6: s.imageAspect = n; break;
    default: s.imageCrop = static_cast<std::uint32_t>(n); break;
    }
}

// Euclidean distance between the channels; without alpha the fourth difference counts as zero.
float colorDistance(const ColorRgba& a, const ColorRgba& b, bool withAlpha)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = withAlpha ? a.a - b.a : 0.0f;
    return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

void writeFloat(json& group, const SceneContext& s, const FloatField& f)
{
    if (std::abs(s.*f.field - f.defaultValue) >= 1e-8f)
        group[f.key] = roundForJson(s.*f.field);
}

void writeColor(json& group, const SceneContext& s, const ColorField& c)
{
    if (c.rgba != nullptr) {
        if (colorDistance(s.*c.rgba, c.defaultValue, true) >= 0.1f)
            group[c.key] = colorRgbaToJson(s.*c.rgba);
    } else {
        const ColorRgb& v = s.*c.rgb;
        if (colorDistance({v.r, v.g, v.b, 1.0f}, c.defaultValue, false) >= 0.1f)
            group[c.key] = colorToJson(v);
    }
}

// A missing or non-numeric value keeps the current setting. NaN becomes the lower bound, because
// std::clamp would let it through.
void readFloat(const json& group, SceneContext& s, const FloatField& f)
{
    auto it = group.find(f.key);
    if (it != group.end() && it->is_number()) {
        const float v = it->get<float>();
        s.*f.field = std::isnan(v) ? f.lo : std::clamp(v, f.lo, f.hi);
    }
}

// Only an array that cannot be decoded is an error; a missing key or another JSON type counts as
// not given and returns true.
bool readColor(const json& group, SceneContext& s, const ColorField& c)
{
    auto it = group.find(c.key);
    if (it == group.end() || !it->is_array())
        return true;
    return c.rgba != nullptr ? colorRgbaFromJson(*it, s.*c.rgba) : colorFromJson(*it, s.*c.rgb);
}

}  // namespace

bool StyleJsonWriter::execute(Structure& structure)
{
    const SceneContext& s = getSceneContext(structure);
    json scene = json::object();
    if (!s.name.empty())
        scene["tag"] = s.name;
    if (!s.note.empty())
        scene["note"] = s.note;
    if (!s.created.empty())
        scene["created"] = s.created;
    for (const Group& g : kGroups) {
        json group = json::object();
        for (const ColorField& c : g.colorsFirst)
            writeColor(group, s, c);
        for (const FloatField& f : g.floats)
            writeFloat(group, s, f);
        for (const ColorField& c : g.colorsLast)
            writeColor(group, s, c);
        // Compares the text; == on the bare pointers would compare addresses. The width sits
        // outside the table because it follows the colours in this group.
        if (std::string_view(g.key) == "surfaces")
            writeFloat(group, s, kSurfaceLineWidth);
        // A group whose values are at their defaults produces no key at all.
        if (!group.empty())
            scene[g.key] = std::move(group);
    }
    json visibility = json::object();
    // Only hidden kinds are stored, as false; a visible kind is recognised by its missing key.
    for (const VisibilityKey& v : kVisibility)
        if ((s.visibility & static_cast<std::uint32_t>(v.bit)) == 0)
            visibility[v.key] = false;
    if (!visibility.empty())
        scene["visibility"] = std::move(visibility);
    json image = json::object();
    // Zero counts as unset and is left out.
    for (std::size_t i = 0; i < std::size(kImageKeys); ++i)
        if (const std::int64_t v = imageValue(s, i); v != 0)
            image[kImageKeys[i].key] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
    if (!image.empty())
        scene["imageSettings"] = std::move(image);
    // Both background keys are written unconditionally, so the scene object is never empty and
    // this writer has no "nothing written" result.
    scene["bgColors"] = json::array({colorRgbaToJson(s.backgroundFirstColor), colorRgbaToJson(s.backgroundSecondColor)});
    scene["bgType"] = static_cast<std::uint64_t>(s.backgroundType);
    // The flag, not the colour value, tells whether a tab colour exists, so black can be stored
    // too.
    if (s.hasTabColor != 0)
        scene["color"] = json::array({s.tabColor[0], s.tabColor[1], s.tabColor[2]});
    (*target)["scene"] = std::move(scene);
    return true;
}

bool StyleJsonReader::execute(Structure& structure)
{
    const json* scene = find("scene");
    // A document without the section is valid and leaves the settings as they are.
    if (scene == nullptr)
        return true;
    if (!scene->is_object())
        return false;
    SceneContext& s = getSceneContext(structure);
    auto text = [&](const char* key, std::string& out) {
        auto it = scene->find(key);
        if (it != scene->end() && it->is_string())
            out = it->get<std::string>();
    };
    text("tag", s.name);
    text("note", s.note);
    text("created", s.created);
    for (const Group& g : kGroups) {
        auto it = scene->find(g.key);
        if (it == scene->end() || !it->is_object())
            continue;
        // Floats are applied before the colours, so they stay changed even if a colour of the same
        // group then fails the read.
        for (const FloatField& f : g.floats)
            readFloat(*it, s, f);
        for (const ColorField& c : g.colorsFirst)
            if (!readColor(*it, s, c))
                return false;
        for (const ColorField& c : g.colorsLast)
            if (!readColor(*it, s, c))
                return false;
        if (std::string_view(g.key) == "surfaces")
            readFloat(*it, s, kSurfaceLineWidth);
    }
    if (auto it = scene->find("visibility"); it != scene->end() && it->is_object()) {
        for (const VisibilityKey& v : kVisibility) {
            auto b = it->find(v.key);
            // A missing or non-boolean key leaves the bit alone, so visibility not mentioned in
            // the file is whatever the context held before.
            if (b == it->end() || !b->is_boolean())
                continue;
            if (b->get<bool>())
                s.visibility |= static_cast<std::uint32_t>(v.bit);
            else
                s.visibility &= ~static_cast<std::uint32_t>(v.bit);
        }
    }
    if (auto it = scene->find("imageSettings"); it != scene->end() && it->is_object()) {
        for (std::size_t i = 0; i < std::size(kImageKeys); ++i) {
            auto v = it->find(kImageKeys[i].key);
            // Clamped while still 64 bits wide: a width of 20000 becomes 16000 and -5 becomes 0.
            if (v != it->end() && v->is_number())
                setImageValue(s, i, std::clamp<std::int64_t>(jsonNumberToInt64(*v), 0, kImageKeys[i].hi));
        }
    }
    if (auto it = scene->find("bgType"); it != scene->end() && it->is_number_integer()) {
        const std::int64_t v = jsonNumberToInt64(*it);
        // Out-of-range types go to 5 rather than to the nearest bound, so both -1 and 9 give 5.
        s.backgroundType = static_cast<std::uint8_t>(v < 0 || v > 5 ? 5 : v);
    }
    if (auto it = scene->find("bgColors"); it != scene->end() && it->is_array()) {
        ColorRgba* targets[2] = {&s.backgroundFirstColor, &s.backgroundSecondColor};
        // A single entry sets just the first colour, and entries past the second are ignored.
        for (std::size_t i = 0; i < 2 && i < it->size(); ++i)
            if (!(*it)[i].is_array() || !colorRgbaFromJson((*it)[i], *targets[i]))
                return false;
    }
    if (auto it = scene->find("color"); it != scene->end() && it->is_array() && it->size() == 3) {
        std::uint8_t rgb[3];
        for (std::size_t i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number())
                return false;
            // Keeps the low byte, so values wrap instead of being clamped: 300 becomes 44 and -1
            // becomes 255.
            rgb[i] = static_cast<std::uint8_t>(jsonNumberToInt64((*it)[i]) & 0xFF);
        }
        // Copied once the three channels have been read, so a bad channel cannot leave a mixed tab
        // colour; the flag follows last.
        for (std::size_t i = 0; i < 3; ++i)
            s.tabColor[i] = rgb[i];
        s.hasTabColor = 1;
    }
    return true;
}
