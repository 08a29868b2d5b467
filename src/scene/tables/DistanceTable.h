// The distance table of a structure: per element pair a histogram of the interatomic distances
// up to 5 Å, kept as a registry context value. The structure model holds the record; analysis
// builds it (analysis/DistanceTableBuilder.h).
#pragma once

#include <cstdint>   // element bytes, counts
#include <limits>    // the empty minimum and maximum
#include <string>    // pair labels
#include <vector>    // bins, entries

// One element pair: 500 bins of 0.01 Å from 0 to 5 Å, statistics at bin resolution.
struct DistanceTableEntry {
    float rangeMin = 0.0f;
    float rangeMax = 5.0f;
    float binWidth = 0.01f;
    std::vector<float> binCentres;
    std::vector<float> binCounts;
    std::uint64_t count = 0;
    float minimum = std::numeric_limits<float>::max();      // centre of the lowest occupied bin
    float maximum = -std::numeric_limits<float>::max();     // centre of the highest occupied bin
    float mean = 0.0f;
    std::string label;              // "Si···O"
    float minBondDistance = 0.0f;   // 0.8 (r1 + r2)
    float maxBondDistance = 0.0f;   // r1 + r2 + thrCov
    std::uint8_t element1 = 0;
    std::uint8_t element2 = 0;
};

namespace Scene {

// The stored table, in ascending label order. Named apart from Scene::BondStatistics, the
// bond determination's own record. `edits` is the structure's atom and bond edit count
// (BondAngleJob::editCount) when the table was built: a table whose count differs is stale.
struct DistanceTable {
    std::vector<DistanceTableEntry> entries;
    std::uint64_t edits = 0;
};

}  // namespace Scene
