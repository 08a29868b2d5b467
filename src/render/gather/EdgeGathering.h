// Gathering of the kinds drawn as edges and corners: box edges and corners, lines, polyhedron
// edges and vertices, and the bounding boxes of surfaces. Edges and lines become cylinder
// records, corners sphere records.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // uint32_t
#include <memory>   // std::weak_ptr
#include <vector>   // std::vector

#include "render/gather/InstanceRecord.h"  // InstanceRecord

class Structure;

namespace Tolmerand::Vulkan {

// Input selections: the kind's visible list with the pass test only (with the transparency
// store on, the opaque node keeps what passes the opaque test and the transparent node the
// rest; with it off, the opaque node keeps all). Opaque tests: boxes and lines alpha ≥ 1;
// polyhedra and surfaces the line colour's alpha within 1e-8 of 1. Empty when the structure
// is gone. Built in `storage` (its contents dropped, its capacity kept).
std::vector<std::uint32_t> selectBoxes(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});
std::vector<std::uint32_t> selectLines(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});
std::vector<std::uint32_t> selectPolyhedra(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});
std::vector<std::uint32_t> selectSurfaceBoxes(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});

// Bodies: replace `output` by the records of the input list, under one shared hold of the
// structure lock. False when the structure is gone. The box bodies draw only boxes of their
// node's pass (`opaque`) while the transparency store is on.
bool gatherBoxEdges(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                    std::vector<InstanceRecord>& output, bool opaque);
bool gatherBoxCorners(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                      std::vector<InstanceRecord>& output, bool opaque);
bool gatherLines(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output);
// Edge and vertex centres are moved by (k, k, k) × 5e-7, k counting the records of the run, so
// that edges shared by two polyhedra do not fight in the depth test.
bool gatherPolyhedronEdges(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                           std::vector<InstanceRecord>& output);
bool gatherPolyhedronVertices(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                              std::vector<InstanceRecord>& output);
bool gatherSurfaceBoxEdges(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                           std::vector<InstanceRecord>& output);
bool gatherSurfaceBoxCorners(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                             std::vector<InstanceRecord>& output);

} // namespace Tolmerand::Vulkan
