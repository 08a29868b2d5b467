// The Inspector's tab of a vector: name and note, tail position, direction and length, and its
// style (type, colour, shaft radius, length, head length and head width), each either its own or
// the structure's default; the style is copied, pasted and applied to other vectors as JSON.
#pragma once

#include <array>                             // directions
#include <cstdint>                           // the enums' underlying types
#include <vector>                            // style targets

#include "ui/properties/EntityTab.h"         // EntityTab
#include "ui/properties/PropertyContext.h"   // PropertyContext
#include "ui/properties/TypedPropertyRow.h"  // OptionalValue

namespace Tolmerand::UI {

class VectorEntityTab final : public EntityTab {
public:
    explicit VectorEntityTab(const PropertyContext& context);
    ~VectorEntityTab() override = default;

    PropertyContext context;
};

// Every function below works on a live vector only, takes the structure lock itself and must be
// called without it.

// The direction d stored with its unit direction, rotation and the length |d|.
void setVectorDirection(Structure& structure, entt::entity vector, const std::array<double, 3>& direction);
// The direction normalised (unchanged when shorter than 1e-4), then the length |length|.
void setVectorLength(Structure& structure, entt::entity vector, double length);

// The optional float values of the style.
enum class VectorOptional : std::uint8_t {
    Radius = 0,
    LengthScale = 1,
    HeadLength = 2,
    HeadWidth = 3,
};
// {value in effect, own component present}.
OptionalValue<float> readVectorOptional(Structure& structure, entt::entity vector, VectorOptional which);
// On stores the value in effect (the default) as the vector's own; off removes it.
void enableVectorOptional(Structure& structure, entt::entity vector, VectorOptional which, bool on);
void writeVectorOptional(Structure& structure, entt::entity vector, VectorOptional which, float value);
void restoreVectorOptional(Structure& structure, entt::entity vector, VectorOptional which,
                           const OptionalValue<float>& value);

// The type and the colour: {in effect, own}; on stores the default as the vector's own.
OptionalValue<std::int32_t> readVectorType(Structure& structure, entt::entity vector);
void restoreVectorType(Structure& structure, entt::entity vector, const OptionalValue<std::int32_t>& type);
OptionalValue<ColorRgba> readVectorColor(Structure& structure, entt::entity vector);
void restoreVectorColor(Structure& structure, entt::entity vector, const OptionalValue<ColorRgba>& color);

// The targets of the Apply popup (never the source itself).
enum class VectorTargets : std::uint8_t {
    All = 0,           // every vector of the structure
    SameElement = 1,   // the vectors attached to an atom of the source's parent's element
    Selected = 2,      // the selected vectors
};
std::vector<entt::entity> vectorStyleTargets(Structure& structure, entt::entity source, VectorTargets which);
// The source's own style given to each target (which loses its own values first); false for
// no targets.
bool applyVectorStyle(Structure& structure, entt::entity source, const std::vector<entt::entity>& targets);

// The clipboard side: false, with nothing changed, for an entity that is no vector, without a
// clipboard, or (paste) for a text that is no "vectorStyle" style of at most 1024 characters.
[[nodiscard]] bool copyVectorStyle(const PropertyContext& context, Structure& structure, entt::entity vector);
[[nodiscard]] bool pasteVectorStyle(const PropertyContext& context, Structure& structure, entt::entity vector);

} // namespace Tolmerand::UI
