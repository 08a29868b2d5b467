// Label text layout without a GPU: glyph quads with their script shifts, the block bytes and
// index widths, line alignment, placeholders, UTF-8 decoding and the label categories. The
// glyph geometry is Roboto Bold's, loaded and packed as the font cache does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render_text/LabelTextLayout.h"
#include "render_text/MsdfFont.h"
#include "scene/contexts/StructureContexts.h"
#include "msdf/AtlasGeometry.h"
#include "msdf/FontLoader.h"
#include "render/RenderFixture.h"

namespace Vk = Tolmerand::Vulkan;
namespace Msdf = Tolmerand::Msdf;

namespace {

const std::string kFont = std::string(QUORVIN_PROGRAM_DIR) + "/Fonts/Roboto-Bold.ttf";

// Printable ASCII of Roboto Bold, packed at 48 pixels per em like a label atlas.
struct Glyphs {
    // Loading goes through data.geometry, while the packer works on the same glyphs in
    // data.storage.
    Vk::MsdfGlyphData data;
    int width = 0, height = 0;
    // Any failure leaves width and height at 0. The tests that depend on the font assert a width
    // above 0 before they use a glyph.
    Glyphs()
    {
        Msdf::FreetypeHandle* library = Msdf::initializeFreetype();
        Msdf::FontHandle* font = library ? Msdf::loadFont(library, kFont) : nullptr;
        if (font != nullptr) {
            Msdf::Charset charset;
            for (std::uint32_t c = 0x20; c <= 0x7E; ++c)
                charset.add(c);
            data.geometry.loadCharset(font, 1.0, charset, true, true);
            Msdf::TightAtlasPacker packer;
            packer.setScale(48.0);
            packer.setPixelRange(Msdf::Range(-1.0, 1.0));
            packer.setMiterLimit(1.0);
            // pack returns 0 on success, and only then are the atlas dimensions meaningful.
            if (packer.pack(data.storage.data(), static_cast<int>(data.storage.size())) == 0)
                packer.getDimensions(width, height);
            // The font goes before the library, because a FreeType face must not outlive the
            // library that opened it.
            Msdf::destroyFont(font);
        }
        if (library != nullptr)
            Msdf::deinitializeFreetype(library);
    }
};

// Loads the font on first use and keeps it for the whole run. The object is never deleted, so the
// geometry pointers held by the contexts stay valid until the process exits.
const Glyphs& glyphs()
{
    static const auto* loaded = new Glyphs();
    return *loaded;
}

// Builds the layout input from the shared glyphs. The space advance is stored unscaled, so a space
// moves the pen by this value times the label scale and the kerning.
Vk::GlyphLayoutContext context(float labelScale = 1.5f, float size = 1.0f)
{
    Vk::GlyphLayoutContext c;
    c.geometry = &glyphs().data.geometry;
    c.atlasWidth = static_cast<float>(glyphs().width);
    c.atlasHeight = static_cast<float>(glyphs().height);
    c.labelScale = labelScale;
    const Msdf::GlyphGeometry* space = c.geometry->getGlyph(' ');
    c.spaceAdvance = space != nullptr ? static_cast<float>(space->getAdvance()) : 0.0f;
    c.size = size;
    return c;
}

// Like plane below, this works in the font's own units before any label scale and expects a loaded
// character, 0x20 to 0x7E.
double advance(std::uint32_t c) { return glyphs().data.geometry.getGlyph(c)->getAdvance(); }
double lineHeight() { return glyphs().data.geometry.getMetrics().lineHeight; }
struct Plane {
    double left, bottom, right, top;
};
Plane plane(std::uint32_t c)
{
    Plane p{};
    glyphs().data.geometry.getGlyph(c)->getQuadPlaneBounds(p.left, p.bottom, p.right, p.top);
    return p;
}

// What laying out a text leaves behind: one quad for each glyph drawn, and the final pen position.
struct Laid {
    std::vector<std::array<Vk::LabelVertex, 4>> quads;
    float penX = 0, penY = 0;
};
// Pen and script state carry over from one character to the next. A script switch, a blank or a
// control character yields no quad but may still change them, so quads can be fewer than
// characters.
Laid lay(const Vk::GlyphLayoutContext& c, const std::u32string& text)
{
    Laid out;
    Vk::ScriptState script;
    for (const char32_t ch : text) {
        std::array<Vk::LabelVertex, 4> quad{};
        if (Vk::lookupGlyphQuad(c, quad.data(), out.penX, out.penY, script, static_cast<std::uint32_t>(ch)))
            out.quads.push_back(quad);
    }
    return out;
}

std::vector<std::uint32_t> codepoints(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Reads vertex i of a block, 16 bytes each from kLabelVertexOffset on. Vertices 0 to 3 are the
// box, and glyph n starts at vertex 4 + 4 * n. Copying avoids reading a struct through a byte
// pointer.
Vk::LabelVertex vertexAt(const Vk::LabelBlockLayout& b, std::size_t i)
{
    Vk::LabelVertex v;
    std::memcpy(&v, b.bytes.data() + Vk::kLabelVertexOffset + 16 * i, 16);
    return v;
}

std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

} // namespace

TEST(LabelGlyphs, ScriptsShrinkAndShiftWithoutDrawingTheSwitches)
{
    ASSERT_GT(glyphs().width, 0) << kFont;
    const Vk::GlyphLayoutContext c = context(1.5f);
    // Scripts are drawn at 0.6 of the label scale, so here a full glyph is scaled by 1.5 and a
    // script glyph by 0.9.
    const double k = 1.5, ks = 1.5 * 0.6, lh = lineHeight();
    // H~2~O: the '~' are neither drawn nor advance; the 2 is small and dropped.
    const Laid water = lay(c, U"H~2~O");
    ASSERT_EQ(water.quads.size(), 3u);
    const Plane two = plane('2');
    const auto& sub = water.quads[1];
    // A subscript sinks by a quarter of the line height at script size, 0.9 * 0.25 = 0.225 line
    // heights here.
    const double drop = 1.5 * 0.25 * lh * 0.6;
    // Within a quad, vertex 0 is bottom left, vertex 1 is top left and vertex 3 lies on the right
    // edge. The 2 starts where the full-size H left the pen.
    EXPECT_NEAR(sub[0].x, advance('H') * k + two.left * ks, 1e-4);
    EXPECT_NEAR(sub[0].y, two.bottom * ks - drop, 1e-4);
    EXPECT_NEAR(sub[1].y, two.top * ks - drop, 1e-4);
    EXPECT_NEAR(water.penX, (advance('H') + advance('O')) * k + advance('2') * ks, 1e-4);
    // x^2^: a raised small 2; '^' while subscript is on ends it and starts superscript.
    const double rise = 1.5 * 0.75 * lh * 0.6;
    for (const std::u32string text : {U"x^2^", U"x~^2"}) {
        const Laid square = lay(c, text);
        ASSERT_EQ(square.quads.size(), 2u);
        EXPECT_NEAR(square.quads[1][0].y, two.bottom * ks + rise, 1e-4);
        EXPECT_NEAR(square.quads[1][3].x, advance('x') * k + two.right * ks, 1e-4);
    }
}

TEST(LabelGlyphs, BlanksControlsAndMissingGlyphs)
{
    ASSERT_GT(glyphs().width, 0) << kFont;
    Vk::GlyphLayoutContext c = context(2.0f);
    // Neither factor is 1, so leaving out the kerning or the line spacing would change the
    // results.
    c.kerning = 1.5f;
    c.lineSpacing = 0.5f;
    const float space = 2.0f * 1.5f * c.spaceAdvance;
    EXPECT_NEAR(lay(c, U" ").penX, space, 1e-5);
    // A tab counts as four spaces. With scale 2 and kerning 1.5 a space is 3 times its plain
    // advance, and a tab 12 times.
    EXPECT_NEAR(lay(c, U"\t").penX, 4 * space, 1e-5);
    const Laid ignored = lay(c, U"\r\x01");
    EXPECT_TRUE(ignored.quads.empty());
    EXPECT_EQ(ignored.penX, 0.0f);
    const Laid broken = lay(c, U"AB\n");
    EXPECT_EQ(broken.penX, 0.0f);
    // A newline takes the pen back to x = 0 and down, which is negative y at this stage. The step
    // is scale times line height times line spacing, 2 * 0.5 = one line height here.
    EXPECT_NEAR(broken.penY, -2.0 * lineHeight() * 0.5, 1e-5);
    // The character spacing scales the advance.
    EXPECT_NEAR(lay(c, U"A").penX, advance('A') * 2.0 * 1.5, 1e-5);
    // A code point the font lacks is drawn as '?'; without geometry nothing is drawn.
    const Laid missing = lay(c, U"\u4E00");
    const Laid question = lay(c, U"?");
    ASSERT_EQ(missing.quads.size(), 1u);
    for (int i = 0; i < 4; ++i) {
        // Exact equality is right here, because both texts take the same path through the same
        // glyph from the same pen position.
        EXPECT_EQ(missing.quads[0][i].x, question.quads[0][i].x);
        EXPECT_EQ(missing.quads[0][i].v, question.quads[0][i].v);
    }
    c.geometry = nullptr;
    EXPECT_TRUE(lay(c, U"A").quads.empty());
}

TEST(LabelBlock, BytesFollowTheBlockLayout)
{
    ASSERT_GT(glyphs().width, 0) << kFont;
    Vk::LabelInstance instance;
    instance.entity = 77;
    const Vk::LabelBlockLayout b = Vk::buildLabelBlock(context(1.0f, 10.0f), codepoints("AB"), instance, 0.25f, 0.75f, false);
    // Four vertices for the box and four for each of the two glyphs. The 15 indices are these 12
    // plus three restart values.
    ASSERT_EQ(b.vertexCount, 12u);
    ASSERT_EQ(b.indexCount, 15u);
    EXPECT_EQ(b.indexType, VK_INDEX_TYPE_UINT16);
    // The vertices start at byte 88, after the draw command and the instance, so the indices start
    // at 88 + 192 = 280.
    EXPECT_EQ(b.indexOffset, 88u + 16u * 12u);
    EXPECT_EQ(b.bytes.size() % 4, 0u);
    // The indices end at 280 + 30 = 310, and the block is padded to 312, the next multiple of
    // four.
    EXPECT_EQ(b.bytes.size(), (b.indexOffset + 2u * 15u + 3u) & ~3u);
    // The five words follow VkDrawIndexedIndirectCommand: index count, instance count, first
    // index, vertex offset, first instance.
    const std::uint32_t command[5] = {wordAt(b.bytes, 0), wordAt(b.bytes, 4), wordAt(b.bytes, 8), wordAt(b.bytes, 12),
                                      wordAt(b.bytes, 16)};
    EXPECT_EQ(command[0], 15u);
    EXPECT_EQ(command[1], 1u);
    // The first index is counted in indices, not bytes: 280 / 2 = 140 for 16-bit indices.
    EXPECT_EQ(command[2], b.indexOffset / 2); // the first index: the indices follow the vertices
    EXPECT_EQ(command[3] + command[4], 0u);
    Vk::LabelInstance stored;
    std::memcpy(&stored, b.bytes.data() + 20, sizeof stored);
    EXPECT_EQ(stored.entity, 77u);
    EXPECT_FLOAT_EQ(stored.pivot[0], 0.25f);
    // The box runs from y = -h to 0, so a point three quarters of the way from its top lies at
    // -0.25 h. The x pivot is stored as given.
    EXPECT_FLOAT_EQ(stored.pivot[1], -0.25f);
    const std::uint16_t R = 0xFFFF;
    // Each quad is a strip of its own, ended by the restart value. Two restarts follow the box and
    // a single one separates the glyphs, so glyph indices begin at position 6.
    const std::uint16_t expected[15] = {0, 1, 2, 3, R, R, 4, 5, 6, 7, R, 8, 9, 10, 11};
    std::uint16_t indices[15];
    std::memcpy(indices, b.bytes.data() + b.indexOffset, sizeof indices);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(indices[i], expected[i]) << i;
    // The box quad spans the whole box: x from 0 to its width, y from −height (top) to 0.
    const float w = stored.box[0], h = stored.box[1];
    EXPECT_GT(w, 0.0f);
    EXPECT_GT(h, 0.0f);
    const Vk::LabelVertex corners[4] = {vertexAt(b, 0), vertexAt(b, 1), vertexAt(b, 2), vertexAt(b, 3)};
    EXPECT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[0].y, -h);
    EXPECT_FLOAT_EQ(corners[3].x, w);
    EXPECT_EQ(corners[3].y, 0.0f);
    // The glyph vertices must stay inside the box, apart from rounding, and their texture
    // coordinates inside the atlas.
    for (std::size_t i = 4; i < 12; ++i) {
        const Vk::LabelVertex v = vertexAt(b, i);
        EXPECT_GE(v.x, -1e-4f);
        EXPECT_LE(v.x, w + 1e-4f);
        EXPECT_GE(v.y, -h - 1e-4f);
        EXPECT_LE(v.y, 1e-4f);
        EXPECT_GT(v.u, 0.0f);
        EXPECT_LT(v.u, 1.0f);
    }
    // The glyph's top edge (y up in the font) is the smaller y of the block (y down).
    EXPECT_LT(vertexAt(b, 5).y, vertexAt(b, 4).y);
}

// The highest index must stay below the restart value. 62 glyphs make 4 + 4 * 62 = 252 vertices
// with a highest index of 251. One more glyph brings it to 255, the 8-bit restart value, so the
// type has to widen. The same happens at 65535 for 16 bits.
TEST(LabelBlock, SmallestIndexTypeThatFits)
{
    const struct {
        std::size_t glyphs;
        bool uint8Allowed;
        VkIndexType expected;
    } cases[] = {
        {62, true, VK_INDEX_TYPE_UINT8_EXT}, // 252 vertices
        {63, true, VK_INDEX_TYPE_UINT16},    // 256 vertices
        {62, false, VK_INDEX_TYPE_UINT16},
        {16382, false, VK_INDEX_TYPE_UINT16}, // 65 532 vertices
        {16383, false, VK_INDEX_TYPE_UINT32}, // 65 536 vertices
    };
    for (const auto& c : cases) {
        const Vk::LabelBlockLayout b =
            Vk::buildLabelBlock(context(), std::vector<std::uint32_t>(c.glyphs, 'A'), {}, 0.0f, 0.0f, c.uint8Allowed);
        EXPECT_EQ(b.indexType, c.expected) << c.glyphs;
        EXPECT_EQ(b.vertexCount, 4 + 4 * c.glyphs);
        const std::size_t width = c.expected == VK_INDEX_TYPE_UINT8_EXT ? 1 : c.expected == VK_INDEX_TYPE_UINT16 ? 2 : 4;
        // The restart value has every bit set in the chosen width.
        std::uint32_t restart = 0;
        // Position 4 is the first restart, right after the four box indices. Only `width` bytes
        // are copied into the zeroed word, so on a little-endian machine the value lands in its
        // low bytes.
        std::memcpy(&restart, b.bytes.data() + b.indexOffset + 4 * width, width);
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(restart, width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1) << c.glyphs;
    }
}

TEST(LabelBlock, LinesAlignWithinTheBoxByPivotX)
{
    // The first line holds only the letter I, so its left and right edges, vertices 4 and 7, give
    // the centre of the line.
    const auto firstLineCentre = [](const Vk::LabelBlockLayout& b) {
        return 0.5f * (vertexAt(b, 4).x + vertexAt(b, 7).x);
    };
    // The second line is much wider and sets the box width, which leaves the first line room to
    // move.
    const std::vector<std::uint32_t> text = codepoints("I\nMMMM");
    Vk::LabelInstance stored;
    const Vk::LabelBlockLayout centred = Vk::buildLabelBlock(context(), text, {}, 0.5f, 0.5f, false);
    std::memcpy(&stored, centred.bytes.data() + 20, sizeof stored);
    // The tolerance of a twentieth of the box width allows for a quad that does not sit exactly in
    // the middle of its line.
    EXPECT_NEAR(firstLineCentre(centred), 0.5f * stored.box[0], 0.05f * stored.box[0]);
    EXPECT_EQ(vertexAt(centred, 3).x, stored.box[0]); // the box quad does not move
    const Vk::LabelBlockLayout left = Vk::buildLabelBlock(context(), text, {}, 0.0f, 0.5f, false);
    // With pivot 0 the line stays at the left edge, so its centre falls within the first quarter
    // of the box.
    EXPECT_LT(firstLineCentre(left), 0.25f * stored.box[0]);
    // A single line is never moved, whatever the pivot.
    const Vk::LabelBlockLayout one = Vk::buildLabelBlock(context(), codepoints("MM"), {}, 1.0f, 0.5f, false);
    EXPECT_EQ(vertexAt(one, 4).x, vertexAt(Vk::buildLabelBlock(context(), codepoints("MM"), {}, 0.0f, 0.5f, false), 4).x);
}

TEST(LabelBlock, TextWithoutGlyphsHasAnEmptyBox)
{
    const Vk::LabelBlockLayout b = Vk::buildLabelBlock(context(), codepoints(" \n\t "), {}, 0.5f, 0.5f, true);
    // The box quad is always written, even when no glyph is drawn.
    EXPECT_EQ(b.vertexCount, 4u);
    Vk::LabelInstance stored;
    std::memcpy(&stored, b.bytes.data() + 20, sizeof stored);
    EXPECT_EQ(stored.box[0], 0.0f);
    EXPECT_EQ(stored.box[1], 0.0f);
    // Bounds taken over no glyphs must end as zeros, not as infinite starting values that would
    // reach the vertices.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(vertexAt(b, i).x) && std::isfinite(vertexAt(b, i).y));
}

TEST(LabelText, MetadataPlaceholders)
{
    // The keys include the leading underscore that marks a placeholder.
    const std::unordered_map<std::string, std::string> values = {{"_name", "NaCl"}, {"_a-1", "x"}};
    // Whatever does not form a placeholder with a known key stays as it is: a name without an
    // underscore, an underscore alone, a name with a space, an unknown key or a missing closing
    // brace. In "{{_name}}" only the inner pair is replaced.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{_name}", "NaCl"},      {"a{_name}b{_a-1}c", "aNaClbxc"}, {"{{_name}}", "{NaCl}"},
        {"{name}", "{name}"},     {"{_}", "{_}"},                   {"{_na me}", "{_na me}"},
        {"{_missing}", "{_missing}"}, {"{_name", "{_name"},         {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vk::expandMetadataPlaceholders(c.text, values), c.expected) << c.text;
    EXPECT_EQ(Vk::expandMetadataPlaceholders("{_name}", {}), "{_name}");
    // A hostile value cannot grow the text without bound.
    const std::unordered_map<std::string, std::string> huge = {{"_x", std::string(Vk::kMaxExpandedLabelBytes / 2, 'a')}};
    // Four values of half the limit would make twice the limit; the result is cut to exactly the
    // limit.
    EXPECT_EQ(Vk::expandMetadataPlaceholders("{_x}{_x}{_x}{_x}", huge).size(), Vk::kMaxExpandedLabelBytes);
    // Through a structure's metadata map.
    rendertest::Fixture f;
    // The overload for a structure reads the values from its metadata context, so an entry set
    // there is found at once.
    getMetadataContext(*f.structure).values["_formula"] = "SiO2";
    EXPECT_EQ(Vk::expandMetadataPlaceholders("Q {_formula}", *f.structure), "Q SiO2");
}

TEST(LabelText, Utf8DecodingAlwaysAdvances)
{
    using V = std::vector<std::uint32_t>;
    // The bytes are a std::string so that one case can hold a zero byte, which needs its length
    // given explicitly.
    const struct {
        std::string bytes;
        V expected;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
        {std::string("a\0b", 3), {'a', 0, 'b'}},
        {"\xC3", {0xFFFD}},                          // truncated at the end
        {"\xE2\x82x", {0xFFFD, 0xFFFD, 'x'}},        // truncated in the middle
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xFF\x80", {0xFFFD, 0xFFFD}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vk::decodeUtf8(c.bytes), c.expected);
}

TEST(LabelCategory, ByTypeAndAlpha)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Types 1 and 2 are opaque from alpha 1 upward and transparent below. NaN fails every ordered
    // comparison, so it must end up as transparent. Type 0 and the unknown type 7 are on screen
    // whatever their alpha.
    const struct {
        std::int32_t type;
        float alpha;
        Vk::LabelCategory expected;
    } cases[] = {
        {0, 0.5f, Vk::LabelCategory::OnScreen},  {1, 1.0f, Vk::LabelCategory::Opaque},
        {2, 1.5f, Vk::LabelCategory::Opaque},    {1, 0.99f, Vk::LabelCategory::Transparent},
        {2, nan, Vk::LabelCategory::Transparent}, {7, 1.0f, Vk::LabelCategory::OnScreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vk::labelCategory(c.type, c.alpha), c.expected) << c.type << " " << c.alpha;
}

TEST(LabelBuffers, DrawOrderComparesFontNamesBytewise)
{
    // The comparison needs only the entries map, so the buffers are built from null arguments.
    Vk::LabelBuffers buffers(nullptr, nullptr);
    // The third name starts with byte 0xC3, which sorts after "R" (0x52) as an unsigned value.
    // Compared as signed characters it would be negative and come first.
    const char* fonts[] = {"Roboto Mono", "Roboto", "\xC3\x89lan", "Roboto Bold", "Arial"};
    for (std::uint32_t i = 0; i < 5; ++i)
        buffers.entries[i].font = fonts[i];
    // Index 9 has no entry. The comparison must still give a consistent order for it, as std::sort
    // requires.
    std::vector<std::uint32_t> order = {0, 1, 2, 3, 4, 9};
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return Vk::compareLabelFonts(buffers, a, b); });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 1, 3, 0, 2, 9})); // a proper prefix first; no entry last
    // erase reports whether there was an entry to remove, so a second call for the same index
    // returns false.
    EXPECT_TRUE(buffers.erase(1));
    EXPECT_FALSE(buffers.erase(1));
}
