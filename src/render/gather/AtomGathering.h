// Gathering of atoms (one sphere record per atom) and displacement ellipsoids (one proxy record
// per "Ellipsoid with Lines" atom) into instance records, with their opaque and transparent
// input selections.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // uint32_t
#include <memory>   // std::weak_ptr
#include <vector>   // std::vector

#include "render/gather/InstanceRecord.h"  // InstanceRecord, RecordSink

class Structure;

namespace Tolmerand::Vulkan {

// The visible atoms the node is to draw, filtered in place (order kept): the hidden style, hidden
// hydrogen atoms, then the pass test on the atom colour's alpha (opaque: alpha ≥ 1; with the
// transparency store off, the opaque node takes all and the transparent one none). Empty when the
// structure is gone. The result is built in `storage` (its contents dropped, its capacity kept).
std::vector<std::uint32_t> selectAtoms(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});
// The same for displacement ellipsoids: only "Ellipsoid with Lines" atoms.
std::vector<std::uint32_t> selectDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});

// Bodies: replace `output` by the records of input[begin, end) (the whole input when end is
// past it). False when the structure is gone. Each takes the structure lock shared once.
bool gatherAtoms(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output, std::size_t begin = 0, std::size_t end = SIZE_MAX);
bool gatherDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                                  std::vector<InstanceRecord>& output, std::size_t begin = 0, std::size_t end = SIZE_MAX);
// The same into a sink (a chunk of a split run).
bool gatherAtoms(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 RecordSink& output, std::size_t begin, std::size_t end);
bool gatherDisplacementEllipsoids(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                                  RecordSink& output, std::size_t begin, std::size_t end);

// √ of the chi-square quantile with three degrees of freedom at probability P (clamped to
// [0.01, 0.999]): the scale of a displacement ellipsoid's principal lengths.
float ellipsoidScale(float probability);

} // namespace Tolmerand::Vulkan
