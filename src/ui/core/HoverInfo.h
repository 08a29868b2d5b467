// The hover descriptions of atoms and bonds (scene viewport tooltip, navigator, atom and bond
// lists): the lines as plain data, built under one shared structure lock, and their drawing into
// the current tooltip or window.
#pragma once

#include <cstdint>        // the stored bytes
#include <string>         // lines
#include <string_view>    // words
#include <vector>         // line lists

#include "ecs/Entity.h"   // entt::entity

class Structure;

namespace Tolmerand::UI {

struct HoverLine {
    std::string text;
    bool separator = false;   // a separator instead of text
};

// "+1" … "+9", "−1" … "−9" (U+2212); every other value "0".
std::string_view oxidationStateText(std::int8_t state);
// "s", "sp", "sp²", "sp³", "dsp²", "dsp³", "d²sp³", "d³sp³", "Other"; every other value "Unspecified".
std::string_view hybridizationWord(std::uint8_t hybridization);
// "single" … "metallophilic", "none"; every other value "custom".
std::string_view bondTypeWord(std::uint8_t type);

// The lines of an atom: label and id, Cartesian, and in a valid periodic cell the fractional
// position, Wyckoff site and generating operation; then, after a separator, the displacement,
// occupancy, charge, oxidation state, hybridisation and note the atom has. Empty when the entity
// is no live atom. Takes the structure's shared lock once; the caller must not hold it.
std::vector<HoverLine> atomInfoLines(Structure& structure, entt::entity atom);
// The lines of a bond: its tag (when not empty), length, type and, after a separator, its note.
// Empty when the entity is no live bond. Takes the shared lock once.
std::vector<HoverLine> bondInfoLines(Structure& structure, entt::entity bond);

// Draw the lines unformatted into the current tooltip or window; the caller opens and closes it.
void atomInfoText(Structure& structure, entt::entity atom);
void bondInfoText(Structure& structure, entt::entity bond);

}  // namespace Tolmerand::UI
