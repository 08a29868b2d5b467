/*
 * Names the kinds and results of setting variables, builds their definition records and supplies
 * the clamping validators a definition can carry. defineCVar leaves validator and callback null,
 * so a clamp function has to be assigned to the record afterwards. Each validator edits the
 * candidate in place through the typed accessors of CVarValue and answers true, so an out-of-range
 * value is corrected, not refused.
 */
#include "settings/CVar.h"

#include <algorithm>  // std::clamp

std::string_view toString(CVarType type)
{
    switch (type) {
    case CVarType::Int32: return "Int32";
    case CVarType::UInt64: return "UInt64";
    case CVarType::Double: return "Double";
    case CVarType::String: return "String";
    case CVarType::Bool: return "Bool";
    case CVarType::Rgb: return "Rgb";
    case CVarType::Rgba: return "Rgba";
    }
    // Reached for a number cast to the enum that has no enumerator, such as the skipped tag 5.
    return "?";
}

std::string_view toString(CVarResult result)
{
    switch (result) {
    case CVarResult::Ok: return "Ok";
    case CVarResult::UnknownName: return "UnknownName";
    case CVarResult::AlreadyDefined: return "AlreadyDefined";
    case CVarResult::ReadOnly: return "ReadOnly";
    case CVarResult::WrongType: return "WrongType";
    case CVarResult::Rejected: return "Rejected";
    }
    return "?";
}

CVarType CVarValue::type() const
{
    // Variant alternatives in tag order, with the unused tag 5 skipped.
    static constexpr CVarType kTypes[] = {CVarType::Int32, CVarType::UInt64, CVarType::Double, CVarType::String,
                                          CVarType::Bool,  CVarType::Rgb,    CVarType::Rgba};
    // index() follows the variant's declaration order, so a new alternative needs its tag at the
    // same place in the table; ColorRgb has index 5 and yields tag 6.
    return kTypes[payload_.index()];
}

CVar defineCVar(std::string_view name, CVarValue value, std::string_view description, std::uint32_t flags)
{
    CVar cvar;
    cvar.name = std::string(name);
    cvar.value = std::move(value);
    cvar.description = std::string(description);
    cvar.flags = flags;
    return cvar;
}

namespace {

// Negative values and NaN give 0, 1.7 gives 1 and 0.4 stays.
float clamp01(float v)
{
    // NaN stays NaN under std::clamp; a colour channel has no use for it.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

bool clampRgb01(CVarValue& value)
{
    if (ColorRgb* c = value.asRgb()) {
        c->r = clamp01(c->r);
        c->g = clamp01(c->g);
        c->b = clamp01(c->b);
    }
    return true;
}

bool clampRgba01(CVarValue& value)
{
    if (ColorRgba* c = value.asRgba()) {
        c->r = clamp01(c->r);
        c->g = clamp01(c->g);
        c->b = clamp01(c->b);
        c->a = clamp01(c->a);
    }
    return true;
}

bool clampBackgroundType(CVarValue& value)
{
    if (std::int32_t* v = value.asInt32())
        *v = std::clamp(*v, 0, 5);
    return true;
}

bool clampInitialStructure(CVarValue& value)
{
    if (std::int32_t* v = value.asInt32())
        *v = std::clamp(*v, 0, 6);
    return true;
}
