// Setting variables: a named, typed value with its default, an optional validator and
// flags. The store that holds them is SettingsStore; this header has no Qt.
#pragma once

#include "settings/Color.h"  // ColorRgb, ColorRgba

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// The kind of a value; the numbers are the tags of the stored form (5 is not used).
enum class CVarType : std::uint8_t {
    Int32 = 0,
    UInt64 = 1,
    Double = 2,
    String = 3,
    Bool = 4,
    Rgb = 6,
    Rgba = 7,
};

std::string_view toString(CVarType type);

// What the store's operations answer.
enum class [[nodiscard]] CVarResult : std::uint8_t {
    Ok = 0,
    UnknownName = 1,     // no variable of that name, or the name is empty
    AlreadyDefined = 2,  // registerCVar found the name defined
    ReadOnly = 3,        // setCVar on a variable with flags bit 0
    WrongType = 4,       // value kind differs from the variable's, or a getter asked for another kind
    Rejected = 5,        // the validator refused the value
};

std::string_view toString(CVarResult result);

// Flags of a definition.
inline constexpr std::uint32_t kCVarReadOnly = 1u << 0;

// A tagged value. Changing the kind replaces the payload as a whole (the variant
// never leaves a half-built value, since nothing here throws).
class CVarValue
{
public:
    CVarValue() : payload_(std::string()) {}
    CVarValue(std::int32_t v) : payload_(v) {}
    CVarValue(std::uint64_t v) : payload_(v) {}
    CVarValue(double v) : payload_(v) {}
    CVarValue(bool v) : payload_(v) {}
    CVarValue(std::string v) : payload_(std::move(v)) {}
    CVarValue(const char* v) : payload_(std::string(v)) {}
    CVarValue(ColorRgb v) : payload_(v) {}
    CVarValue(ColorRgba v) : payload_(v) {}

    CVarType type() const;

    // Copies another value: in place when the kinds agree, else the payload is replaced.
    void assign(const CVarValue& other) { payload_ = other.payload_; }
    // Makes the value a String holding the text.
    void setString(std::string_view text) { payload_ = std::string(text); }

    // The payload when the value is of that kind, else null.
    const std::int32_t* asInt32() const { return std::get_if<std::int32_t>(&payload_); }
    const std::uint64_t* asUInt64() const { return std::get_if<std::uint64_t>(&payload_); }
    const double* asDouble() const { return std::get_if<double>(&payload_); }
    const std::string* asString() const { return std::get_if<std::string>(&payload_); }
    const bool* asBool() const { return std::get_if<bool>(&payload_); }
    const ColorRgb* asRgb() const { return std::get_if<ColorRgb>(&payload_); }
    const ColorRgba* asRgba() const { return std::get_if<ColorRgba>(&payload_); }
    std::int32_t* asInt32() { return std::get_if<std::int32_t>(&payload_); }
    std::uint64_t* asUInt64() { return std::get_if<std::uint64_t>(&payload_); }
    double* asDouble() { return std::get_if<double>(&payload_); }
    std::string* asString() { return std::get_if<std::string>(&payload_); }
    bool* asBool() { return std::get_if<bool>(&payload_); }
    ColorRgb* asRgb() { return std::get_if<ColorRgb>(&payload_); }
    ColorRgba* asRgba() { return std::get_if<ColorRgba>(&payload_); }

    friend bool operator==(const CVarValue&, const CVarValue&) = default;

private:
    std::variant<std::int32_t, std::uint64_t, double, std::string, bool, ColorRgb, ColorRgba> payload_;
};

using CVarValidator = bool (*)(CVarValue& candidate);    // may change the value; false refuses it
using CVarOnChange = void (*)(const CVarValue& stored);  // after a value was stored

// The definition of one variable; `value` is its default and fixes its kind for good.
struct CVar
{
    std::string name;          // dotted, e.g. "Bonds.Threshold"
    CVarValue value;
    std::string description;
    CVarValidator validator = nullptr;
    CVarOnChange onChange = nullptr;
    std::uint32_t flags = 0;   // kCVarReadOnly
};

// A definition record with no validator and no change callback.
CVar defineCVar(std::string_view name, CVarValue value, std::string_view description, std::uint32_t flags);

// Validators: each is only given a value of its variable's kind; all answer true.
bool clampRgb01(CVarValue& value);              // r, g, b to 0 … 1
bool clampRgba01(CVarValue& value);             // r, g, b, a to 0 … 1
bool clampBackgroundType(CVarValue& value);     // 0 … 5
bool clampInitialStructure(CVarValue& value);   // 0 … 6
