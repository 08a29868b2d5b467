// Bond-valence parameters from a CIF file such as the published "bvparm" list: the loops with
// the six "_valence_param_" columns are read and merged into the registry.
#pragma once

#include "settings/atomic/BvsParameterRegistry.h"  // BvsParameter, BvsParameterRegistry

#include <cstdint>      // status
#include <string>       // paths
#include <string_view>  // file text
#include <utility>      // key/parameter pairs
#include <vector>       // records

enum class BvsImportStatus : std::uint8_t
{
    Ok,
    EmptyPath,
    Unreadable,    // the file could not be opened or is too large
    NoParameters,  // no complete loop, or no record accepted
};

struct BvsCifRecords
{
    std::vector<std::pair<std::uint32_t, BvsParameter>> parameters;  // in file order
    bool completeLoop = false;   // some loop had the six columns and was read to its end
};

// The records of every loop of the text; a loop whose last record is cut short gives none,
// and within a loop the first record of an ion pair wins.
BvsCifRecords readBvsCifRecords(std::string_view text);

// Reads the file and merges its records; on success the source becomes the file's name and
// the registry is written to `jsonPath` (empty: "BVS.json" of the user's Config directory).
// A file that gives no record leaves the registry, its source and the file unchanged.
[[nodiscard]] BvsImportStatus importBvsParameters(BvsParameterRegistry& registry, const std::string& path,
                                                  const std::string& jsonPath = {});

// The position of the first string equal to `text`, or -1.
int indexOfString(const std::vector<std::string>& strings, std::string_view text);
