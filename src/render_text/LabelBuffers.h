// The laid-out labels of one render view: one GPU block per label (an indexed-indirect draw
// command, the label's instance record, its glyph quads and their indices) and three draw
// lists by category, each sorted by font name. Filled by layoutLabelText, drawn by the label
// passes of the object draws.
#pragma once

#include <array>                 // the draw lists
#include <cstdint>               // fixed-width fields
#include <memory>                // std::unique_ptr
#include <mutex>                 // std::mutex
#include <string>                // font names
#include <unordered_map>         // entries
#include <vector>                // lists and bytes
#include <vulkan/vulkan_core.h>  // VkIndexType

#include "vulkan/resources/GpuBufferClasses.h"  // ExternalDataBuffer, GpuArrayBuffer

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct FontCache;

// 0 on-screen (label type 0); 1 in-structure opaque (alpha ≥ 1); 2 in-structure transparent
// (alpha below 1 or not a number).
enum class LabelCategory : std::uint32_t { OnScreen = 0, Opaque = 1, Transparent = 2 };

// The per-instance record of a label block, read by the label pipelines from byte 20.
struct LabelInstance {
    float position[3] = {0, 0, 0}; // in-structure: the coordinate; on-screen: (x, 1 − y, 0)
    float offset[3] = {0, 0, 0};   // the label's spatial shift
    float box[2] = {0, 0};         // extent of all glyph quads, layout units
    float pivot[2] = {0, 0};       // pivot x, pivot y − 1
    float colour[4] = {1, 1, 1, 1};
    float rotation = 0.0f;         // −degrees × π / 180
    std::uint32_t flags = 0;       // bit 0 visible, bit 1 selected, bit 2 lighting
    std::uint32_t entity = 0;
};
static_assert(sizeof(LabelInstance) == 68);

// Two floats of position (layout units, y down) and two of atlas coordinates (0..1).
struct LabelVertex {
    float x = 0, y = 0, u = 0, v = 0;
};
static_assert(sizeof(LabelVertex) == 16);

inline constexpr std::uint32_t kLabelInstanceOffset = 20;
inline constexpr std::uint32_t kLabelVertexOffset = 88;

struct LabelGeometry {
    std::unique_ptr<ExternalDataBuffer> buffer; // holds the label's block once laid out
    std::string font = "Roboto Bold";           // the font the label asked for at its last layout
    std::uint32_t drawCount = 0;                // 0 until the first layout: the draws skip the entry
    VkIndexType indexType = VK_INDEX_TYPE_UINT16;
    std::uint32_t indexOffset = 0;
    std::uint32_t vertexOffset = 0;
    LabelCategory category = LabelCategory::OnScreen;
    std::int32_t labelType = 0;
    bool laidOut = true;
    std::vector<std::uint8_t> block; // the bytes last handed to the buffer
};

struct LabelBuffers {
    // `fonts` is the scene renderer's font cache (may be null: every label then keeps an empty
    // block). No GPU object is made until the first layout.
    LabelBuffers(VulkanContext* owner, FontCache* fonts);
    ~LabelBuffers(); // release()
    LabelBuffers(const LabelBuffers&) = delete;
    LabelBuffers& operator=(const LabelBuffers&) = delete;

    // Destroys the entity buffer and every entry's buffer and forgets every entry.
    void release();
    // Destroys one entry's buffer and forgets the entry (also in the draw lists); false when
    // the entity has none.
    bool erase(std::uint32_t entity);
    const std::vector<std::uint32_t>& drawList(LabelCategory category) const
    {
        return drawLists[static_cast<std::size_t>(category)];
    }

    std::mutex mutex; // held by the caller for a whole layout pass
    VulkanContext* owner;
    FontCache* fonts;
    std::unordered_map<std::uint32_t, LabelGeometry> entries;
    std::array<std::vector<std::uint32_t>, 3> drawLists;
    std::unique_ptr<GpuArrayBuffer<std::uint32_t>> entityBuffer; // the entity of every entry
    bool rebuildAll = true;
};

} // namespace Tolmerand::Vulkan
