// Label text layout: turns every label of a structure into one GPU block of glyph quads (see
// LabelBuffers.h). Texts may hold metadata placeholders "{_key}", the superscript and subscript
// switches '^' and '~', tabs and line breaks. Runs on the GUI thread at the end of a frame; the
// labels laid out then are drawn in the next frame.
#pragma once

#include <cstddef>      // size_t
#include <cstdint>      // fixed-width fields
#include <string>       // texts
#include <string_view>  // decodeUtf8's bytes
#include <unordered_map> // metadata values
#include <vector>       // code points, vertices

#include "ecs/Entity.h"  // entt::entity

#include "render_text/LabelBuffers.h"  // LabelBuffers, LabelInstance, LabelVertex

class Structure;

namespace Tolmerand::Msdf {
class FontGeometry;
}

namespace Tolmerand::Vulkan {

// What lookupGlyphQuad needs of one label.
struct GlyphLayoutContext {
    const Msdf::FontGeometry* geometry = nullptr;
    float atlasWidth = 0.0f;
    float atlasHeight = 0.0f;
    float labelScale = 1.0f;   // the structure's label scale factor
    float spaceAdvance = 0.0f; // advance of the font's blank, em units
    float kerning = 1.0f;      // character spacing factor
    float lineSpacing = 1.0f;
    float size = 48.0f;        // in-structure: 48 × font size in Å; on-screen: font size in pixels
};

// Superscript and subscript state of one label; both off at its start.
struct ScriptState {
    float subscriptScale = 0.6f;
    float superscriptScale = 0.6f;
    float subscriptDrop = 0.25f;
    float superscriptRise = 0.75f;
    bool subscript = false;
    bool superscript = false;
};

// The pen and script state advance across one label's code points; a quad is written for
// every visible glyph (the glyph of '?' stands in for a code point the font lacks). True when
// `quad` was written.
bool lookupGlyphQuad(const GlyphLayoutContext& context, LabelVertex quad[4], float& penX, float& penY,
                     ScriptState& script, std::uint32_t codepoint);

// One label's block: the draw command, the instance (its box and pivot y filled in here), the
// vertices and the indices in the smallest index type that fits (8-bit only when allowed).
struct LabelBlockLayout {
    std::vector<std::uint8_t> bytes;
    VkIndexType indexType = VK_INDEX_TYPE_UINT16;
    std::uint32_t indexOffset = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
};
// `pivotX` and `pivotY` are the label's pivot (0..1); lines are aligned within the box by pivot x.
LabelBlockLayout buildLabelBlock(const GlyphLayoutContext& context, const std::vector<std::uint32_t>& codepoints,
                                 LabelInstance instance, float pivotX, float pivotY, bool allowUint8Indices);

// Replaces every "{_key}" whose key (underscore included; characters '-', digits, letters and
// '_') is in the structure's metadata by its value; others stay as written. The result is
// bounded (kMaxExpandedLabelBytes): expansion stops there.
std::string expandMetadataPlaceholders(const std::string& text, Structure& structure);
std::string expandMetadataPlaceholders(const std::string& text,
                                       const std::unordered_map<std::string, std::string>& values);
inline constexpr std::size_t kMaxExpandedLabelBytes = 1u << 20;

// UTF-8 to code points; every byte that does not start a valid sequence yields U+FFFD and
// advances by one byte; an embedded NUL yields 0.
std::vector<std::uint32_t> decodeUtf8(std::string_view bytes);

// Glyph quads beyond this many per label are not laid out (a label's block stays bounded
// whatever its text).
inline constexpr std::size_t kMaxLabelGlyphs = 65536;

// The category of a label of this type and colour alpha.
LabelCategory labelCategory(std::int32_t labelType, float alpha);

// One layout pass over `labels` (see the algorithm in the source): creates missing entries,
// lays out the labels that changed, uploads their blocks and the entity buffer, and rebuilds
// the three draw lists sorted by font. The caller holds `buffers.mutex`, has removed entries of
// labels no longer listed and clears `rebuildAll` afterwards. True when every upload succeeded.
bool layoutLabelText(LabelBuffers& buffers, Structure& structure, const std::vector<entt::entity>& labels);

// Byte-wise order of the two entries' font names (a proper prefix first).
bool compareLabelFonts(const LabelBuffers& buffers, std::uint32_t first, std::uint32_t second);

} // namespace Tolmerand::Vulkan
