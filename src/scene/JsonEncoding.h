// The value encodings every structure-JSON section shares: colours as integer arrays, rounded
// floats, 3-vectors, 3×3 matrices and the common entity flags, plus a saturating conversion of
// JSON numbers to integers so that out-of-range values clamp instead of being undefined.
#pragma once

#include <array>                  // colours, vectors
#include <cmath>                  // std::isnan
#include <cstdint>                // packed colours
#include <limits>                 // saturation bounds

#include <optional>               // the lazy position table
#include <unordered_map>          // AtomPositionLookup
#include <vector>                 // entity lists

#include <nlohmann/json.hpp>      // nlohmann::json

#include "ecs/Entity.h"           // entt::entity

#include "settings/Color.h"       // ColorRgb, ColorRgba

class EntityHandle;
class EntityLists;
class Structure;

nlohmann::json colorToJson(const ColorRgb& color);       // [r, g, b] as integers 0 … 255
nlohmann::json colorRgbaToJson(const ColorRgba& color);  // [r, g, b, a] as integers 0 … 255
// An array of at least 3 (4) numbers, every element a number; fractions when any element is a
// float, else bytes / 255; clamped to [0, 1]. False leaves the colour unchanged.
bool colorFromJson(const nlohmann::json& value, ColorRgb& color);
bool colorRgbaFromJson(const nlohmann::json& value, ColorRgba& color);

// round(x · 10^decimals) / 10^decimals in double, halves away from zero; NaN and infinities
// come back unchanged. roundForJson is the four-decimal rule.
double roundDecimals(double x, int decimals);
double roundForJson(float x);

nlohmann::json vec3dToJson(double x, double y, double z);
nlohmann::json vec3dToJson(const std::array<double, 3>& v);
bool vec3dFromJson(const nlohmann::json& value, std::array<double, 3>& out);  // ≥ 3 numbers
bool matrix3FromJson(const nlohmann::json& value, std::array<double, 9>& out); // exactly 9, row-major

// Tag, note and the flags that differ from a new entity's (full: also hidden, lighting, flat
// shading). The writing routines read the registry directly: the caller holds the structure
// lock shared (the writer drivers do). The reading routines take the lock per call, so the
// caller must not hold it.
void writeTagAndNote(nlohmann::json& object, const EntityHandle& entity);
void entityFlagsToJson(nlohmann::json& object, const EntityHandle& entity, bool full);
void readTagAndNote(const nlohmann::json& object, EntityHandle& entity);
void entityFlagsFromJson(const nlohmann::json& object, EntityHandle& entity, bool full);
// The members of an element that entityFlagsFromJson reads, copied into a small object (null
// when there are none): what a reader keeps of an element it does not keep whole.
nlohmann::json entityMarksOf(const nlohmann::json& object);

ColorRgba unpackRgba8(std::uint32_t packed);  // red in the lowest byte

// A double converted to an integer type without undefined behaviour: NaN gives 0, values
// beyond the type's range give its nearest bound, others are truncated toward zero.
template<typename Int>
Int saturatingCast(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// A JSON number of any kind as a 64-bit signed value, saturated; 0 for a non-number.
std::int64_t jsonNumberToInt64(const nlohmann::json& value);
// A JSON integer (signed or unsigned kind) as a 64-bit signed value, unsigned values above
// INT64_MAX saturated. False for floats and non-numbers.
bool jsonIntegerToInt64(const nlohmann::json& value, std::int64_t& out);

// A JSON number other than NaN (which only UBJSON can carry) as a double; false for anything else.
bool jsonToDouble(const nlohmann::json* value, double& out);
// A JSON number as a signed 32-bit integer, fractions cut toward zero, saturated; false for a
// non-number.
bool jsonToInt32(const nlohmann::json* value, std::int32_t& out);
// A JSON number as an index: fractions cut toward zero; false for a non-number or a negative value.
bool jsonToIndex(const nlohmann::json* value, std::uint64_t& out);
// v clamped to [lo, hi] in double, then narrowed.
inline float clampToFloat(double v, double lo, double hi) { return static_cast<float>(v < lo ? lo : (v > hi ? hi : v)); }

// An atom's place in one of the structure's atom lists: the list the "atoms" writer of the same
// run walks, so that sections can name atoms by their position in "atoms". The list is copied
// and indexed on the first lookup; the first position of an entity wins.
class AtomPositionLookup
{
public:
    AtomPositionLookup(Structure& structure, const std::vector<entt::entity> EntityLists::*list)
        : structure_(structure), list_(list)
    {
    }
    bool find(entt::entity atom, std::uint32_t& position);
    // "atom": the place of the entity's parent, when it has one that is in the list. Reads the
    // registry directly (the writer drivers hold the structure lock shared).
    void writeParent(nlohmann::json& object, entt::entity entity);

private:
    Structure& structure_;
    const std::vector<entt::entity> EntityLists::*list_;
    std::optional<std::unordered_map<entt::entity, std::uint32_t>> table_;
};

// The dump used for every text the program writes from the model: invalid UTF-8 in names or
// notes taken from files is replaced instead of ending the program.
std::string dumpJson(const nlohmann::json& value, int indent = -1);
