// The COSMOS format's space-group symbols with their setting choices, mapped to built-in
// space-group settings.
#pragma once

#include <cstdint>      // row fields
#include <span>         // the table
#include <string_view>  // symbols

#include "kernel/crystal/SpaceGroupTable.h"  // SpaceGroupCode

struct CosmosSpaceGroupRow
{
    std::uint8_t number = 0;     // International Tables number
    std::uint8_t choice = 0;     // the file's SPC_CHOICE value, 0 to 2
    SpaceGroupCode code = 0;     // 0: no built-in setting
    std::string_view symbol;     // as the file writes it, case-sensitive
};

// The 289 rows in the format's order.
std::span<const CosmosSpaceGroupRow> cosmosSpaceGroupTable();

// The first row with this symbol (byte for byte) and choice; else the first row with this symbol
// and any choice; null when the symbol is not listed.
const CosmosSpaceGroupRow* findCosmosSpaceGroup(std::string_view symbol, int choice);
