// Label text layout.
//
// Index of this file:
// - Text: metadata placeholders, UTF-8 decoding
// - Glyphs: lookupGlyphQuad
// - Blocks: buildLabelBlock
// - Layout pass: layoutLabelText, compareLabelFonts
#include "render_text/LabelTextLayout.h"

#include <algorithm>     // std::sort, std::min, std::max
#include <cmath>         // std::isnan
#include <cstring>       // std::memcpy
#include <limits>        // the box's start values
#include <mutex>         // std::shared_lock
#include <shared_mutex>  // the metadata map's lock

#include <QLoggingCategory>  // qCWarning

#include "base/Logging.h"           // logCategoryApp
#include "render/FrameDataHelpers.h"    // entityRenderFlagsNoLock
#include "render_text/FontCache.h"     // FontCache, createMsdfFont
#include "scene/Components.h"           // the label's components
#include "scene/KindComponents.h"       // LabelDataComponent
#include "scene/Structure.h"            // Structure
#include "scene/contexts/StructureContexts.h" // the scene and metadata contexts
#include "vulkan/VulkanContext.h"       // hasDeviceCapability

namespace Tolmerand::Vulkan {

// ---------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------

namespace {

// Plain ASCII ranges keep the result independent of the locale and of the sign of char.
bool isKeyCharacter(char c)
{
    return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Appends up to the bound; false once the bound is reached.
bool appendBounded(std::string& out, std::string_view piece)
{
    // The inner min keeps the unsigned subtraction from wrapping. A piece that does not fit is cut
    // at the byte bound, possibly inside a UTF-8 sequence; decodeUtf8 turns such a remainder into
    // U+FFFD.
    const std::size_t room = kMaxExpandedLabelBytes - std::min(out.size(), kMaxExpandedLabelBytes);
    out.append(piece.substr(0, room));
    return piece.size() <= room;
}

// Makes a single pass over the text. Inserted values are not scanned again, so a value that
// contains a placeholder cannot cause recursion. A placeholder whose key is unknown is copied
// unchanged, braces included.
template<typename Lookup>
std::string expandWith(const std::string& text, Lookup&& lookup)
{
    std::string out;
    out.reserve(std::min(text.size(), kMaxExpandedLabelBytes));
    std::size_t i = 0;
    while (i < text.size()) {
        // "{_" followed by one or more key characters and "}".
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '_') {
            std::size_t end = i + 2;
            while (end < text.size() && isKeyCharacter(text[end]))
                ++end;
            // The last test demands a character after the underscore: "{_}" leaves end at i + 2
            // and is treated as plain text.
            if (end < text.size() && text[end] == '}' && end > i + 2) {
                // The key keeps its underscore: for "{_name}" at i = 0, end is 6 and substr(1, 5)
                // gives "_name". The map must therefore hold its keys with the underscore.
                const std::string key = text.substr(i + 1, end - i - 1);
                const std::string* value = lookup(key);
                if (!appendBounded(out, value != nullptr ? std::string_view(*value)
                                                         : std::string_view(text).substr(i, end - i + 1)))
                    return out;
                i = end + 1;
                continue;
            }
        }
        // After a failed match only the current byte is copied, so the scan resumes right behind
        // it: in "{{_a}" the first brace is literal and the inner placeholder is still found.
        if (!appendBounded(out, std::string_view(text).substr(i, 1)))
            return out;
        ++i;
    }
    return out;
}

} // namespace

std::string expandMetadataPlaceholders(const std::string& text,
                                       const std::unordered_map<std::string, std::string>& values)
{
    if (values.empty())
        return text;
    return expandWith(text, [&](const std::string& key) -> const std::string* {
        // The pointer refers into the map, so the map must not change until expandWith has copied
        // the value.
        const auto found = values.find(key);
        return found != values.end() ? &found->second : nullptr;
    });
}

std::string expandMetadataPlaceholders(const std::string& text, Structure& structure)
{
    // One read lock for the whole expansion, which is bounded (kMaxExpandedLabelBytes).
    Scene::MetadataContext& metadata = getMetadataContext(structure);
    // The hold must outlive the call below, which reads the map through pointers to its values.
    std::shared_lock hold(metadata.mutex);
    return expandMetadataPlaceholders(text, metadata.values);
}

std::vector<std::uint32_t> decodeUtf8(std::string_view bytes)
{
    // Decoded here rather than through the C library so that the result does not depend on
    // the process locale; malformed input (possible through metadata values) still advances.
    std::vector<std::uint32_t> out;
    // Each code point consumes at least one byte, so this capacity is enough for the whole result.
    out.reserve(bytes.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = byteAt(i);
        std::size_t length = 0;
        std::uint32_t codepoint = 0;
        // The smallest code point that needs this many bytes; anything lower is an overlong form.
        // The bytes C0 80, for example, decode to 0, which is below 0x80.
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, codepoint = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codepoint = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codepoint = lead & 0x07u, minimum = 0x10000;
        }
        // A length of 0 marks a stray continuation byte or an impossible lead byte. The size test
        // also keeps the loop below from reading past the end of a truncated sequence.
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const std::uint8_t next = byteAt(i + k);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and
            // ends as 0x20AC.
            codepoint = (codepoint << 6) | (next & 0x3Fu);
        }
        valid = valid && codepoint >= minimum && codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF);
        if (valid) {
            out.push_back(codepoint);
            i += length;
        } else {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character behind a broken sequence
            // survives: C3 41 gives U+FFFD and then 'A'.
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------------------

bool lookupGlyphQuad(const GlyphLayoutContext& context, LabelVertex quad[4], float& penX, float& penY,
                     ScriptState& script, std::uint32_t codepoint)
{
    // The result only says whether quad was written. The pen and the script state can change on a
    // false return too, so the caller has to pass the same variables for each code point of a
    // label, in text order.
    if (context.geometry == nullptr)
        return false;
    const float lineHeight = static_cast<float>(context.geometry->getMetrics().lineHeight);
    switch (codepoint) {
    case 0x20:
        // Blanks ignore the script scale: a space inside a superscript is as wide as one outside
        // it.
        penX += context.labelScale * context.kerning * context.spaceAdvance;
        return false;
    case 0x09:
        penX += context.labelScale * context.kerning * 4.0f * context.spaceAdvance;
        return false;
    case 0x0A:
        // Here y still points up, so a new line lowers the pen; buildLabelBlock flips the axis
        // later. The script state is left alone and carries over to the next line.
        penX = 0.0f;
        penY -= context.labelScale * lineHeight * context.lineSpacing;
        return false;
    case '^':
        // The markers toggle and draw nothing: "x^2^" raises the 2 and then returns to normal.
        // Clearing the other flag means the two are never set together, so '~' inside a
        // superscript switches straight to subscript.
        script.superscript = !script.superscript;
        script.subscript = false;
        return false;
    case '~':
        script.subscript = !script.subscript;
        script.superscript = false;
        return false;
    default:
        break;
    }
    // Remaining control characters vanish here instead of reaching the '?' fallback below.
    if (codepoint < 0x20)
        return false;
    const Msdf::GlyphGeometry* glyph = context.geometry->getGlyph(codepoint);
    if (glyph == nullptr)
        glyph = context.geometry->getGlyph('?');
    if (glyph == nullptr)
        return false;
    const bool scripted = script.superscript || script.subscript;
    const float scale = script.superscript ? script.superscriptScale : script.subscript ? script.subscriptScale : 1.0f;
    // Turns glyph units into pen units. It includes the script scale, so a smaller glyph also
    // advances the pen less.
    const float k = context.labelScale * scale;
    bool written = false;
    // A glyph without an outline writes no quad but still moves the pen below.
    if (!glyph->isWhitespace()) {
        double left = 0, bottom = 0, right = 0, top = 0;
        glyph->getQuadPlaneBounds(left, bottom, right, top);
        double atlasLeft = 0, atlasTop = 0, atlasRight = 0, atlasBottom = 0;
        glyph->getQuadAtlasBounds(atlasLeft, atlasTop, atlasRight, atlasBottom);
        const float l = penX + static_cast<float>(left) * k;
        const float r = penX + static_cast<float>(right) * k;
        float b = penY + static_cast<float>(bottom) * k;
        float t = penY + static_cast<float>(top) * k;
        if (scripted) {
            // The shift moves the quad only, not the pen, so text after the script returns to the
            // same baseline.
            const float shift = script.superscript
                ? context.labelScale * script.superscriptRise * lineHeight * script.superscriptScale
                : -context.labelScale * script.subscriptDrop * lineHeight * script.subscriptScale;
            b += shift;
            t += shift;
        }
        // A divisor of 1 keeps the coordinates finite when the atlas size is not set.
        const float w = context.atlasWidth > 0.0f ? context.atlasWidth : 1.0f;
        const float h = context.atlasHeight > 0.0f ? context.atlasHeight : 1.0f;
        const float u0 = static_cast<float>(atlasLeft) / w, u1 = static_cast<float>(atlasRight) / w;
        const float vBottom = static_cast<float>(atlasBottom) / h, vTop = static_cast<float>(atlasTop) / h;
        // The font size is applied to the quad alone; the pen stays in unsized units between
        // calls.
        const float s = context.size;
        // The order left-bottom, left-top, right-bottom, right-top lets four consecutive indices
        // form a triangle strip.
        quad[0] = {l * s, b * s, u0, vBottom};
        quad[1] = {l * s, t * s, u0, vTop};
        quad[2] = {r * s, b * s, u1, vBottom};
        quad[3] = {r * s, t * s, u1, vTop};
        written = true;
    }
    // Glyph pairs are not kerned: the advance alone moves the pen.
    penX += static_cast<float>(glyph->getAdvance()) * k * context.kerning;
    return written;
}

// ---------------------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------------------

namespace {

// An empty line has first equal to end.
struct LineRange {
    std::size_t first; // vertex index of the line's first glyph vertex
    std::size_t end;   // one past its last
};

// Narrowing turns the restart marker 0xFFFFFFFF into 0xFF or 0xFFFF, the restart value of the
// chosen width. The caller must pick a width in which no real vertex index reaches that value.
template<typename Index>
void appendIndices(std::vector<std::uint8_t>& bytes, const std::vector<std::uint32_t>& indices)
{
    // Appended, not resized and filled: GCC 12 at -O3 cannot bound the size of a resize here.
    bytes.reserve(bytes.size() + indices.size() * sizeof(Index));
    for (const std::uint32_t index : indices) {
        const Index value = static_cast<Index>(index); // the restart value keeps all its low bits set
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(Index));
    }
}

} // namespace

// Works in a fixed order: lay out the quads with y up, measure their box, move and flip the
// vertices, align the lines within the box, then write the bytes. Alignment needs the final box
// width, and the vertex count decides the index width.
LabelBlockLayout buildLabelBlock(const GlyphLayoutContext& context, const std::vector<std::uint32_t>& codepoints,
                                 LabelInstance instance, float pivotX, float pivotY, bool allowUint8Indices)
{
    constexpr std::uint32_t kRestart = 0xFFFFFFFFu;
    // The first four vertices are reserved for the box quad, whose corners are known only after
    // all glyphs are placed.
    std::vector<LabelVertex> vertices(4);
    std::vector<std::uint32_t> indices = {0, 1, 2, 3, kRestart};
    std::vector<LineRange> lines;
    // Starts behind the box quad, so that line alignment never moves the box.
    std::size_t lineStart = 4;
    float penX = 0.0f, penY = 0.0f;
    ScriptState script;
    constexpr float kLargest = std::numeric_limits<float>::max();
    // Inverted start values let the first vertex replace both the minimum and the maximum.
    float minX = kLargest, minY = kLargest, maxX = -kLargest, maxY = -kLargest;
    std::size_t glyphs = 0;
    for (const std::uint32_t c : codepoints) {
        LabelVertex quad[4];
        // Once the glyph limit is reached the look-up is no longer called, so pen and script state
        // freeze. Only written quads count towards the limit; blanks and line breaks do not.
        if (glyphs < kMaxLabelGlyphs && lookupGlyphQuad(context, quad, penX, penY, script, c)) {
            const std::uint32_t b = static_cast<std::uint32_t>(vertices.size());
            for (const LabelVertex& v : quad) {
                vertices.push_back(v);
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            }
            // Each glyph adds four vertices and five indices to the initial four and five. One
            // glyph uses vertices 4 to 7 and makes 8 vertices and 10 indices in all.
            indices.insert(indices.end(), {kRestart, b, b + 1, b + 2, b + 3});
            ++glyphs;
        } else if (c == 0x0A) {
            // The look-up has already moved the pen and returned false for the line break; here
            // only the vertex range is closed. Consecutive breaks record empty ranges.
            lines.push_back({lineStart, vertices.size()});
            lineStart = vertices.size();
        }
    }
    // Closes a last line that has no line break behind it; a trailing break adds no further line.
    if (vertices.size() > lineStart)
        lines.push_back({lineStart, vertices.size()});
    // A text without any glyph quad (blanks and line breaks only) gets an empty box at the
    // origin, not one spanning the whole float range.
    if (glyphs == 0)
        minX = minY = maxX = maxY = 0.0f;
    // Corners run top-left, top-right, bottom-left, bottom-right. maxY is the top because the flip
    // is still to come.
    vertices[0] = {minX, maxY, 0.0f, 0.0f};
    vertices[1] = {maxX, maxY, 0.0f, 0.0f};
    vertices[2] = {minX, minY, 0.0f, 0.0f};
    vertices[3] = {maxX, minY, 0.0f, 0.0f};
    const float boxWidth = maxX - minX, boxHeight = maxY - minY;
    // x from 0 to the box width, y from −box height (top) to 0 (bottom): y points down.
    for (LabelVertex& v : vertices) {
        // With minX = 3, minY = -2 and maxY = 10, a corner at (3, 10) becomes (0, -12) and one at
        // (3, -2) becomes (0, 0).
        v.x -= minX;
        v.y = minY - v.y;
    }
    // Pivot x also sets the alignment of lines that are narrower than the box: 0 leaves them at
    // the left, 0.5 centres them and 1 moves them to the right edge. A single line has nothing to
    // align against.
    if (lines.size() >= 2 && pivotX > 0.0f)
        for (const LineRange& line : lines) {
            // An empty range has no vertex of its own, so reading first or end - 1 would touch
            // another line's vertices or run past the array.
            if (line.end <= line.first)
                continue;
            float smallest = vertices[line.first].x;
            for (std::size_t i = line.first; i < line.end; ++i)
                smallest = std::min(smallest, vertices[i].x);
            const float shift = (boxWidth - (vertices[line.end - 1].x - smallest)) * pivotX;
            for (std::size_t i = line.first; i < line.end; ++i)
                vertices[i].x += shift;
        }

    instance.box[0] = boxWidth;
    instance.box[1] = boxHeight;
    instance.pivot[0] = pivotX;
    // The box runs from -height to 0 in y, so the pivot is moved to the matching range: 0 becomes
    // -1 and 1 becomes 0.
    instance.pivot[1] = pivotY - 1.0f;

    LabelBlockLayout out;
    out.vertexCount = static_cast<std::uint32_t>(vertices.size());
    out.indexCount = static_cast<std::uint32_t>(indices.size());
    // Eight vertices give 88 + 16 × 8 = 216. The offset is a multiple of 8, so it divides evenly
    // by each index size below.
    out.indexOffset = kLabelVertexOffset + 16u * out.vertexCount;
    // The limits keep the restart value free. 62 glyphs make 252 vertices and fit one byte; 63
    // make 256 and need two. Likewise 16382 glyphs make 65532 vertices and fit two bytes, and one
    // more needs four.
    const bool narrow = out.vertexCount <= 254 && allowUint8Indices;
    const std::uint32_t indexSize = narrow ? 1u : out.vertexCount <= 65534 ? 2u : 4u;
    // The draws bind the block as index buffer at offset 0 and start at the first index: the
    // offset form (binding at indexOffset) is ignored by lavapipe's indirect indexed draws.
    const std::uint32_t command[5] = {out.indexCount, 1, out.indexOffset / indexSize, 0, 0};
    out.bytes.resize(out.indexOffset);
    // The five words are the index count, instance count, first index, vertex offset and first
    // instance of an indexed indirect draw. They fill the 20 bytes before the instance record.
    // With eight vertices the first index is 216 for one-byte and 108 for two-byte indices.
    std::memcpy(out.bytes.data(), command, sizeof command);
    std::memcpy(out.bytes.data() + kLabelInstanceOffset, &instance, sizeof instance);
    std::memcpy(out.bytes.data() + kLabelVertexOffset, vertices.data(), vertices.size() * sizeof(LabelVertex));
    if (narrow) {
        out.indexType = VK_INDEX_TYPE_UINT8_EXT;
        appendIndices<std::uint8_t>(out.bytes, indices);
    } else if (out.vertexCount <= 65534) {
        out.indexType = VK_INDEX_TYPE_UINT16;
        appendIndices<std::uint16_t>(out.bytes, indices);
    } else {
        out.indexType = VK_INDEX_TYPE_UINT32;
        appendIndices<std::uint32_t>(out.bytes, indices);
    }
    // Pads to a multiple of four: 216 + 10 = 226 bytes become 228. The index count in the command
    // is already fixed, so the padding is not drawn.
    out.bytes.resize((out.bytes.size() + 3) & ~std::size_t{3}, 0);
    return out;
}

// For any type other than 1 and 2 the alpha value plays no part.
LabelCategory labelCategory(std::int32_t labelType, float alpha)
{
    if (labelType != 1 && labelType != 2)
        return LabelCategory::OnScreen;
    return alpha >= 1.0f ? LabelCategory::Opaque : LabelCategory::Transparent; // NaN compares false
}

// ---------------------------------------------------------------------------------------
// Layout pass
// ---------------------------------------------------------------------------------------

namespace {

// What the layout reads of one label, copied out under one shared hold.
struct LabelSnapshot {
    // Stays false when the entity no longer exists; the other fields then hold their defaults.
    bool valid = false;
    Scene::LabelDataComponent data;
    std::int32_t type = 0;
    ColorRgba colour;
    double position[3] = {0, 0, 0};
    double offset[3] = {0, 0, 0};
    float rotation = 0.0f;
    std::uint32_t flags = 0;
};

bool hasUpdateRequest(const Structure& structure, std::uint32_t entity)
{
    const entt::entity e = static_cast<entt::entity>(entity);
    if (e == entt::null)
        return false;
    std::shared_lock hold(structure.lock);
    // The registry may be asked for components only of a valid entity, so the order of the two
    // tests matters.
    return structure.registry.valid(e) && structure.registry.all_of<Scene::UpdateRequestComponent>(e);
}

// Returns copies, so the structure's lock is free again before fonts are loaded or buffers
// uploaded. A missing component leaves the default of its field.
LabelSnapshot readLabel(Structure& structure, std::uint32_t entity)
{
    LabelSnapshot s;
    const entt::entity e = static_cast<entt::entity>(entity);
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    if (e == entt::null || !registry.valid(e))
        return s;
    if (const auto* data = registry.try_get<Scene::LabelDataComponent>(e))
        s.data = *data;
    if (const auto* style = registry.try_get<Scene::UnionStyleComponent>(e))
        s.type = style->style;
    if (const auto* colour = registry.try_get<Scene::ColorComponent>(e))
        s.colour = colour->color;
    if (const auto* c = registry.try_get<Scene::CoordinateComponent>(e))
        s.position[0] = c->x, s.position[1] = c->y, s.position[2] = c->z;
    if (const auto* shift = registry.try_get<Scene::SpatialShiftComponent>(e))
        s.offset[0] = shift->x, s.offset[1] = shift->y, s.offset[2] = shift->z;
    if (const auto* rotation = registry.try_get<Scene::OSDRotationComponent>(e))
        s.rotation = rotation->angle;
    // The variant without a lock is needed because this function already holds the lock, and a
    // thread must not lock a shared mutex it already owns.
    s.flags = entityRenderFlagsNoLock(EntityHandle(&structure, e));
    s.valid = true;
    return s;
}

float labelScaleOf(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    return getSceneContext(structure).labelScale;
}

// Leaves box and pivot at their defaults; buildLabelBlock fills them in.
LabelInstance instanceOf(const LabelSnapshot& s, std::uint32_t entity)
{
    LabelInstance instance;
    if (s.type == 1 || s.type == 2) {
        for (int i = 0; i < 3; ++i)
            instance.position[i] = static_cast<float>(s.position[i]);
    } else {
        instance.position[0] = static_cast<float>(s.position[0]);
        // Turns the vertical axis over: y = 0.25 becomes 0.75.
        instance.position[1] = 1.0f - static_cast<float>(s.position[1]);
        instance.position[2] = 0.0f;
    }
    for (int i = 0; i < 3; ++i)
        instance.offset[i] = static_cast<float>(s.offset[i]);
    instance.colour[0] = s.colour.r, instance.colour[1] = s.colour.g;
    instance.colour[2] = s.colour.b, instance.colour[3] = s.colour.a;
    // A rotation of 90 degrees becomes about -1.5708 radians.
    instance.rotation = -s.rotation * 3.14159265358979f / 180.0f;
    instance.flags = s.flags;
    instance.entity = entity;
    return instance;
}

} // namespace

// The labels passed in only add entries; the pass then visits every entry of the view, including
// those not named in this call. It reads rebuildAll and the update requests but clears neither. A
// failed upload makes the result false without stopping the remaining labels.
bool layoutLabelText(LabelBuffers& buffers, Structure& structure, const std::vector<entt::entity>& labels)
{
    // 1. Entries of labels seen for the first time.
    bool changed = false;
    for (const entt::entity label : labels) {
        const std::uint32_t id = static_cast<std::uint32_t>(label);
        if (buffers.entries.count(id) != 0)
            continue;
        // A fresh entry counts as laid out, so without rebuildAll it gets its geometry only on an
        // update request. Until then its draw count stays 0.
        LabelGeometry entry;
        entry.buffer = std::make_unique<ExternalDataBuffer>(buffers.owner);
        buffers.entries.emplace(id, std::move(entry));
        changed = true;
    }
    // 2.
    for (std::vector<std::uint32_t>& list : buffers.drawLists) {
        // The lists are rebuilt in each pass, which also removes an entity from the list of its
        // former category.
        list.clear();
        list.reserve(buffers.entries.size());
    }
    const bool uint8Indices = buffers.owner != nullptr && hasDeviceCapability(*buffers.owner, DeviceCapability::IndexTypeUint8);
    const float labelScale = labelScaleOf(structure);
    bool result = true;
    for (auto& [id, entry] : buffers.entries) {
        const bool requested = hasUpdateRequest(structure, id);
        // 3. Labels that keep their geometry stay in the list of their current category.
        if (!buffers.rebuildAll && entry.laidOut && !requested) {
            // Colour or type may have changed without a layout request, so the category is worked
            // out anew. An entity that has gone keeps the category of its last layout.
            const LabelSnapshot s = readLabel(structure, id);
            const LabelCategory category = s.valid ? labelCategory(s.type, s.colour.a) : entry.category;
            buffers.drawLists[static_cast<std::size_t>(category)].push_back(id);
            continue;
        }
        // 4. to 16.
        const LabelSnapshot s = readLabel(structure, id);
        entry.category = labelCategory(s.type, s.colour.a);
        entry.labelType = s.type;
        entry.font = s.data.font;
        FontCache* fonts = buffers.fonts;
        const MsdfFont* font = nullptr;
        if (fonts != nullptr) {
            // Loads a font on first use. The count test comes first because createMsdfFont also
            // returns false for a loaded font, which would log a false failure. A name without a
            // record skips the load and its warning, and find then supplies the fallback.
            if (fonts->fonts.count(entry.font) == 0 && findFontRecord(fonts->records, entry.font) != nullptr
                && !createMsdfFont(*fonts, entry.font))
                qCWarning(logCategoryApp(), "Failed to load font %s.", entry.font.c_str());
            font = fonts->find(entry.font);
        }
        GlyphLayoutContext context;
        // Without glyph data the context has no geometry and each look-up returns false, so the
        // block holds just an empty box quad.
        if (font != nullptr && font->glyphs) {
            context.geometry = &font->glyphs->geometry;
            context.atlasWidth = static_cast<float>(font->atlasWidth);
            context.atlasHeight = static_cast<float>(font->atlasHeight);
            if (const Msdf::GlyphGeometry* space = context.geometry->getGlyph(0x20))
                context.spaceAdvance = static_cast<float>(space->getAdvance());
        }
        context.labelScale = labelScale;
        context.kerning = s.data.kerning;
        context.lineSpacing = s.data.lineSpacing;
        // On-screen labels take their size directly, the others are scaled: a fontSize of 0.5
        // gives 24.
        context.size = entry.category == LabelCategory::OnScreen ? s.data.fontSizePx : 48.0f * s.data.fontSize;
        // Placeholders are expanded before decoding, so '^', '~' and line breaks inside a metadata
        // value act like those in the label's own text.
        const std::vector<std::uint32_t> codepoints = decodeUtf8(expandMetadataPlaceholders(s.data.text, structure));
        LabelBlockLayout block = buildLabelBlock(context, codepoints, instanceOf(s, id), s.data.pivotX, s.data.pivotY,
                                                 uint8Indices);
        entry.indexType = block.indexType;
        entry.indexOffset = block.indexOffset;
        entry.vertexOffset = kLabelVertexOffset;
        entry.drawCount = 1;
        entry.laidOut = true;
        // The entry takes over the bytes because the buffer below keeps a pointer to them rather
        // than to the local block. The pointer has to be set again after each layout, since the
        // storage changes.
        entry.block = std::move(block.bytes);
        changed = true;
        if (entry.buffer) {
            entry.buffer->pointer = entry.block.data();
            entry.buffer->count = entry.block.size();
            entry.buffer->dirty = true;
            // sync() stands on the left so that it still runs after an earlier label has failed.
            result = entry.buffer->sync() && result;
        }
        buffers.drawLists[static_cast<std::size_t>(entry.category)].push_back(id);
    }
    // 17. The entity of every entry, for the view output pass.
    if (changed && !buffers.entries.empty()) {
        if (!buffers.entityBuffer)
            buffers.entityBuffer = std::make_unique<GpuArrayBuffer<std::uint32_t>>(
                buffers.owner, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT
                                   | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
        std::vector<std::uint32_t>& ids = buffers.entityBuffer->data;
        // The ids follow the map's iteration order, not the order of the draw lists.
        ids.clear();
        ids.reserve(buffers.entries.size());
        for (const auto& [id, entry] : buffers.entries)
            ids.push_back(id);
        buffers.entityBuffer->dirty = true;
        result = buffers.entityBuffer->sync() && result;
    }
    // 18.
    for (std::vector<std::uint32_t>& list : buffers.drawLists)
        std::sort(list.begin(), list.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return compareLabelFonts(buffers, a, b); });
    return result;
}

// Gives std::sort a strict ordering. Two entities without entries compare equal, and so do two
// labels with the same font name, so labels sharing a font end up next to each other but in no
// fixed order among themselves.
bool compareLabelFonts(const LabelBuffers& buffers, std::uint32_t first, std::uint32_t second)
{
    const auto a = buffers.entries.find(first);
    const auto b = buffers.entries.find(second);
    if (a == buffers.entries.end() || b == buffers.entries.end())
        return b == buffers.entries.end() && a != buffers.entries.end(); // an entity without entry sorts last
    // std::string compares its bytes as unsigned values, a proper prefix first.
    return a->second.font < b->second.font;
}

} // namespace Tolmerand::Vulkan
