// Gathering of vector objects: the shaft of each arrow as a cylinder record and its heads as
// cone records, sized so that the whole arrow keeps its total length.
#pragma once

#include <cstdint>  // uint32_t
#include <memory>   // std::weak_ptr
#include <vector>   // std::vector

#include "render/gather/InstanceRecord.h"  // InstanceRecord

class Structure;

namespace Tolmerand::Vulkan {

// VectorType: where the arrow starts and how many heads it has.
enum class VectorType : std::int32_t {
    NoArrowhead = 0,
    SingleHeaded = 1,
    DoubleHeaded = 2,
    SingleHeadedCentered = 3,
    DoubleHeadedCentered = 4,
    NoArrowheadCentered = 5,
};

// The visible vectors with the pass test on the colour's alpha (opaque: within 1e-8 of 1); the
// head selection also drops the types without a head (0 and 5). Empty when the structure is gone.
// Built in `storage` (its contents dropped, its capacity kept).
std::vector<std::uint32_t> selectVectorShafts(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});
std::vector<std::uint32_t> selectVectorHeads(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});

// Bodies: one shaft record per vector whose shortened shaft is longer than 0; one head per
// headed vector (a shorter vector gets a proportionally smaller head) and a second, reversed one
// for the double-headed types when the vector is at least one head long. False when the
// structure is gone.
bool gatherVectorShafts(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                        std::vector<InstanceRecord>& output);
bool gatherVectorHeads(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                       std::vector<InstanceRecord>& output);

} // namespace Tolmerand::Vulkan
