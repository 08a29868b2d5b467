// Resolves a Hermann–Mauguin symbol text (as read from a CIF file) to a space-group setting or
// a space-group number, updating the four space-group fields of a reader's data block.
#pragma once

#include <cstdint>      // field widths
#include <string_view>  // symbol text

#include "kernel/crystal/SpaceGroupTable.h"  // SpaceGroupCode

// The space-group knowledge of a data block, with the values of a new block.
struct SpaceGroupFields {
    std::uint16_t spaceGroupMin = 1;
    std::uint16_t spaceGroupMax = 230;
    SpaceGroupCode spaceGroupCode = 0;
    bool spaceGroupKnown = false;
};

// Answers false only for a symbol that names just a number contradicting a number fixed before;
// a symbol that matches nothing leaves the fields unchanged and answers true.
bool parseHermannMauguin(SpaceGroupFields& fields, std::string_view symbol);

// The same for any block that carries the four fields under these names (the CIF data block).
template <class Block>
    requires requires(Block& b) {
        b.spaceGroupMin;
        b.spaceGroupMax;
        b.spaceGroupCode;
        b.spaceGroupKnown;
    }
bool parseHermannMauguin(Block& block, std::string_view symbol) {
    SpaceGroupFields fields{static_cast<std::uint16_t>(block.spaceGroupMin),
                            static_cast<std::uint16_t>(block.spaceGroupMax),
                            static_cast<SpaceGroupCode>(block.spaceGroupCode), static_cast<bool>(block.spaceGroupKnown)};
    const bool answer = parseHermannMauguin(fields, symbol);
    block.spaceGroupMin = fields.spaceGroupMin;
    block.spaceGroupMax = fields.spaceGroupMax;
    block.spaceGroupCode = fields.spaceGroupCode;
    block.spaceGroupKnown = fields.spaceGroupKnown;
    return answer;
}
