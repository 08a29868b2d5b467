// One loaded label font: its multi-channel signed-distance-field atlas on the GPU (image, view
// and sampler) and the glyph geometry the label layout places quads with.
#pragma once

#include <cstddef>               // size_t
#include <cstdint>               // fixed-width fields
#include <memory>                // std::unique_ptr
#include <vector>                // glyph storage
#include <vulkan/vulkan_core.h>  // VkSampler

#include "vulkan/resources/RenderTarget.h"          // RenderTarget
#include "msdf/AtlasGeometry.h"    // GlyphGeometry, FontGeometry

namespace Tolmerand::Msdf { struct AtlasGeneratorJob; }

namespace Tolmerand::Vulkan {

class SceneRenderer;
struct VulkanContext;

// The character set of every label font: six inclusive code-point ranges. The 48 bytes of the
// table, as stored, enter the atlas cache key.
struct CodepointPair {
    std::uint32_t first;
    std::uint32_t last;
};
inline constexpr CodepointPair kLabelCharset[6] = {
    {0x0020, 0x007E}, // printable ASCII
    {0x00A0, 0x00FF}, // Latin-1 supplement, printable part
    {0x0370, 0x03FF}, // Greek and Coptic
    {0x2000, 0x206F}, // General Punctuation
    {0x2190, 0x21FF}, // Arrows
    {0x2200, 0x22FF}, // Mathematical Operators
};

// Glyph shapes, metrics and atlas boxes of one font. Not movable: the geometry points at the
// storage.
struct MsdfGlyphData {
    MsdfGlyphData() : geometry(&storage) {}
    MsdfGlyphData(const MsdfGlyphData&) = delete;
    MsdfGlyphData& operator=(const MsdfGlyphData&) = delete;

    std::vector<Msdf::GlyphGeometry> storage;
    Msdf::FontGeometry geometry;
};

class MsdfFont {
public:
    MsdfFont(SceneRenderer* owner, VulkanContext* context);
    ~MsdfFont(); // destroys the GPU objects
    MsdfFont(const MsdfFont&) = delete;
    MsdfFont& operator=(const MsdfFont&) = delete;

    // Creates the atlas image (when its description changed) and a new sampler, then fills the
    // image with `length` bytes of tightly packed 8-bit RGBA rows through one staging buffer
    // and one blocking submission. False when any step failed; a length of 0 uploads nothing.
    [[nodiscard]] bool uploadAtlas(const std::uint8_t* bytes, std::size_t length);
    // Destroys the sampler, the image and the view (the glyph data stay).
    void destroy();

    SceneRenderer* owner;
    RenderTarget atlas;
    VkSampler sampler = VK_NULL_HANDLE;
    std::unique_ptr<MsdfGlyphData> glyphs;
    std::int32_t atlasWidth = 0;
    std::int32_t atlasHeight = 0;
};

// The per-glyph step of the parallel font atlas generation: generates the glyph's distance
// field into the calling thread's scratch bitmap with that thread's attributes and copies it
// into the glyph's box of the atlas. Blanks are skipped. Always true.
bool generateAtlasGlyph(Msdf::AtlasGeneratorJob& job, int glyphIndex, int threadIndex);

} // namespace Tolmerand::Vulkan
