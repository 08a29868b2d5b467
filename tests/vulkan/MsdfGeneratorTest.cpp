#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render_text/MsdfFont.h"
#include "msdf/AtlasGenerator.h"
#include "msdf/AtlasGeometry.h"
#include "msdf/EdgeColoring.h"
#include "msdf/FontLoader.h"
#include "msdf/MsdfGenerator.h"

namespace Msdf = Tolmerand::Msdf;

namespace {

// The label font the program ships (its program directory's Fonts, copied from the system's
// fonts-roboto package at build time).
const std::string kFont = std::string(QUORVIN_PROGRAM_DIR) + "/Fonts/Roboto-Bold.ttf";

Msdf::EdgeSegment line(double x0, double y0, double x1, double y1)
{
    Msdf::EdgeSegment e;
    e.degree = 1;
    e.p[0] = {x0, y0};
    e.p[1] = {x1, y1};
    return e;
}

// A counter-clockwise square from (x, y) with side s.
Msdf::Contour square(double x, double y, double s)
{
    Msdf::Contour c;
    c.edges = {line(x, y, x + s, y), line(x + s, y, x + s, y + s), line(x + s, y + s, x, y + s), line(x, y + s, x, y)};
    return c;
}

float medianAt(const Msdf::Bitmap3& b, int x, int row)
{
    const float* p = &b.pixels[(static_cast<size_t>(row) * b.width + x) * 3];
    return Msdf::median(p[0], p[1], p[2]);
}

struct FontFixture : ::testing::Test {
    void SetUp() override
    {
        library = Msdf::initializeFreetype();
        ASSERT_NE(library, nullptr);
        font = Msdf::loadFont(library, kFont);
        ASSERT_NE(font, nullptr) << kFont;
    }
    void TearDown() override
    {
        Msdf::destroyFont(font);
        Msdf::deinitializeFreetype(library);
    }
    Msdf::FreetypeHandle* library = nullptr;
    Msdf::FontHandle* font = nullptr;
};

} // namespace

// Signed distances of lines and curves: sign by side (left of travel positive), exact values,
// and the pseudo-distance beyond an end along its tangent.
TEST(MsdfShape, SignedDistancesOfSegments)
{
    const Msdf::EdgeSegment l = line(0, 0, 2, 0);
    double param = 0;
    EXPECT_DOUBLE_EQ(l.signedDistance({1, 1}, param).distance, 1.0);
    EXPECT_DOUBLE_EQ(l.signedDistance({1, -0.5}, param).distance, -0.5);
    Msdf::SignedDistance beyond = l.signedDistance({3, 1}, param);
    EXPECT_NEAR(std::abs(beyond.distance), std::sqrt(2.0), 1e-12);
    EXPECT_GT(param, 1.0);
    l.distanceToPseudoDistance(beyond, {3, 1}, param);
    EXPECT_NEAR(beyond.distance, 1.0, 1e-12); // the distance to the extended line

    Msdf::EdgeSegment arc; // quadratic from (0,0) via (1,2) to (2,0): apex (1,1)
    arc.degree = 2;
    arc.p[0] = {0, 0};
    arc.p[1] = {1, 2};
    arc.p[2] = {2, 0};
    EXPECT_NEAR(arc.signedDistance({1, 3}, param).distance, 2.0, 1e-9);
    EXPECT_NEAR(param, 0.5, 1e-6);
    EXPECT_NEAR(arc.signedDistance({1, 0.8}, param).distance, -0.2, 1e-9); // below the apex, inside the bend
    Msdf::EdgeSegment a, b, c;
    arc.splitInThirds(a, b, c);
    EXPECT_NEAR(a.p[2].x, arc.point(1.0 / 3.0).x, 1e-12);
    EXPECT_NEAR(c.p[0].y, arc.point(2.0 / 3.0).y, 1e-12);
    EXPECT_NEAR(c.p[2].x, 2.0, 1e-12);
}

// Orientation for the nonzero fill: a clockwise outline and a counter-clockwise hole are both
// turned; winding and fill agree afterwards.
TEST(MsdfShape, OrientContoursFollowsTheFill)
{
    Msdf::Shape shape;
    shape.contours = {square(0, 0, 10), square(3, 3, 4)};
    shape.contours[0].reverse(); // outer clockwise, hole counter-clockwise: a filled ring (nonzero)
    ASSERT_TRUE(shape.validate());
    EXPECT_TRUE(shape.inside(1, 1));
    EXPECT_FALSE(shape.inside(5, 5));
    shape.orientContours();
    EXPECT_EQ(shape.contours[0].winding(), 1);
    EXPECT_EQ(shape.contours[1].winding(), -1);
    EXPECT_TRUE(shape.inside(1, 1));
    EXPECT_FALSE(shape.inside(5, 5));
}

TEST(EdgeColoring, RunsBetweenCornersDifferAndSmoothContoursStayWhite)
{
    Msdf::Shape shape;
    shape.contours = {square(0, 0, 4), square(10, 0, 4)};
    Msdf::Contour round; // a circle of four quadratic-like cubic arcs: no corners
    const double k = 0.5522847498;
    auto arc = [](Msdf::Vector2 a, Msdf::Vector2 b, Msdf::Vector2 c, Msdf::Vector2 d) {
        Msdf::EdgeSegment e;
        e.degree = 3;
        e.p[0] = a;
        e.p[1] = b;
        e.p[2] = c;
        e.p[3] = d;
        return e;
    };
    round.edges = {arc({1, 0}, {1, k}, {k, 1}, {0, 1}), arc({0, 1}, {-k, 1}, {-1, k}, {-1, 0}),
                   arc({-1, 0}, {-1, -k}, {-k, -1}, {0, -1}), arc({0, -1}, {k, -1}, {1, -k}, {1, 0})};
    shape.contours.push_back(round);
    Msdf::edgeColoringByDistance(shape, 0.1, 0);
    for (int c = 0; c < 2; ++c) {
        const auto& edges = shape.contours[c].edges;
        for (size_t i = 0; i < edges.size(); ++i) {
            EXPECT_NE(edges[i].color, Msdf::EdgeColor::White);
            EXPECT_NE(edges[i].color, edges[(i + 1) % edges.size()].color) << "contour " << c << " edge " << i;
        }
    }
    for (const auto& e : shape.contours[2].edges)
        EXPECT_EQ(e.color, Msdf::EdgeColor::White);
    // One corner: the contour is split into three runs that carry three colourings.
    Msdf::Shape drop;
    drop.contours.emplace_back();
    Msdf::EdgeSegment loop = arc({0, 0}, {4, 4}, {-4, 4}, {0, 0});
    drop.contours[0].edges = {loop};
    Msdf::edgeColoringSimple(drop, 0.1, 0);
    ASSERT_EQ(drop.contours[0].edges.size(), 3u);
    EXPECT_NE(drop.contours[0].edges[0].color, drop.contours[0].edges[2].color);
}

// The field of a square: above 0.5 inside, below outside, 0.5 on the outline, and the corner
// stays sharp (the median at a pixel just outside the corner diagonal is below 0.5).
TEST(MsdfGenerator, SquareFieldAndSharpCorner)
{
    Msdf::Shape shape;
    shape.contours = {square(0, 0, 8)};
    Msdf::edgeColoringSimple(shape, 0.1, 0);
    Msdf::Bitmap3 bitmap;
    bitmap.resize(16, 16);
    Msdf::Projection projection{{1.0, 1.0}, {4.0, 4.0}}; // the square covers pixels 4 … 11
    Msdf::generateMSDF(bitmap.ref(), shape, projection, Msdf::Range(-2.0, 2.0), {}, true);
    EXPECT_GT(medianAt(bitmap, 8, 8), 0.9f);  // centre, 4 units inside (clamped range ±2)
    EXPECT_LT(medianAt(bitmap, 1, 1), 0.1f);  // far outside
    EXPECT_NEAR(medianAt(bitmap, 7, 4), 0.5f + 0.5f / 4.0f, 0.02f); // row 4 = y 11.5: 0.5 inside the top edge
    EXPECT_LT(medianAt(bitmap, 12, 3), 0.5f); // outside the top-right corner
    EXPECT_GT(medianAt(bitmap, 11, 4), 0.5f); // the corner pixel itself is inside
}

// Overlap support: two overlapping squares show no edge inside their union.
TEST(MsdfGenerator, OverlappingContoursHaveNoInnerEdge)
{
    Msdf::Shape shape;
    shape.contours = {square(0, 0, 8), square(4, 0, 8)};
    Msdf::edgeColoringSimple(shape, 0.1, 0);
    Msdf::Bitmap3 bitmap;
    bitmap.resize(20, 12);
    Msdf::generateMSDF(bitmap.ref(), shape, {{1.0, 1.0}, {2.0, 2.0}}, Msdf::Range(-2.0, 2.0), {}, true);
    // x = 8 (pixel 10) lies on the first square's right edge, inside the second square.
    for (int row = 3; row <= 8; ++row)
        EXPECT_GT(medianAt(bitmap, 10, row), 0.75f) << row;
}

TEST_F(FontFixture, GlyphOutlinesInEmUnits)
{
    Msdf::Shape a;
    double advance = 0;
    ASSERT_TRUE(Msdf::loadGlyph(a, font, 'A', &advance));
    EXPECT_EQ(a.contours.size(), 2u);
    EXPECT_GT(advance, 0.4);
    EXPECT_LT(advance, 1.0);
    EXPECT_TRUE(a.validate());
    double l = 1e9, b = 1e9, r = -1e9, t = -1e9;
    a.bound(l, b, r, t);
    EXPECT_GE(l, -0.01);
    EXPECT_NEAR(b, 0.0, 0.01);
    EXPECT_GT(t, 0.6); // cap height of Roboto ≈ 0.71 em
    EXPECT_LT(t, 0.8);
    Msdf::Shape blank;
    ASSERT_TRUE(Msdf::loadGlyph(blank, font, ' ', &advance));
    EXPECT_TRUE(blank.contours.empty());
    EXPECT_GT(advance, 0.1);
    EXPECT_FALSE(Msdf::loadGlyph(blank, font, 0x10FFFD, nullptr)); // not in the font
    Msdf::FontMetrics metrics;
    ASSERT_TRUE(Msdf::getFontMetrics(metrics, font));
    EXPECT_EQ(metrics.emSize, 2048.0);
    EXPECT_GT(metrics.lineHeight, 1.0);
}

// Files that are not fonts are refused without a crash.
TEST(FontLoader, MalformedFilesAreRefused)
{
    Msdf::FreetypeHandle* library = Msdf::initializeFreetype();
    ASSERT_NE(library, nullptr);
    const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    const std::string truncated = dir + "/truncated.ttf", garbage = dir + "/garbage.ttf";
    std::FILE* in = std::fopen(kFont.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<char> head(1200);
    ASSERT_EQ(std::fread(head.data(), 1, head.size(), in), head.size());
    std::fclose(in);
    std::FILE* out = std::fopen(truncated.c_str(), "wb");
    std::fwrite(head.data(), 1, head.size(), out);
    std::fclose(out);
    out = std::fopen(garbage.c_str(), "wb");
    std::fputs("not a font at all", out);
    std::fclose(out);
    for (const std::string& path : {truncated, garbage, dir + "/missing.ttf"}) {
        Msdf::FontHandle* font = Msdf::loadFont(library, path);
        Msdf::Shape shape;
        if (font != nullptr) { // a truncated face may open; its glyphs must then fail cleanly
            EXPECT_FALSE(Msdf::loadGlyph(shape, font, 'A', nullptr)) << path;
        }
        Msdf::destroyFont(font);
    }
    EXPECT_EQ(Msdf::loadFont(nullptr, kFont), nullptr);
    Msdf::deinitializeFreetype(library);
}

// The label font's road: charset, glyph geometry, colouring, packing and generation on several
// threads through the per-glyph step; boxes do not overlap and each glyph's field is inside at
// its ink and outside at its box corners.
TEST_F(FontFixture, AtlasOfACharsetPacksAndGenerates)
{
    Msdf::Charset charset;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        charset.add(c);
    charset.add(0x3B1); // α
    std::vector<Msdf::GlyphGeometry> glyphs;
    Msdf::FontGeometry geometry(&glyphs);
    ASSERT_EQ(geometry.loadCharset(font, 1.0, charset, true, true), 96);
    for (auto& glyph : glyphs)
        glyph.edgeColoring(&Msdf::edgeColoringByDistance, 0.1, 0);
    Msdf::TightAtlasPacker packer;
    packer.setScale(48.0);
    packer.setPixelRange(Msdf::Range(-1.0, 1.0));
    packer.setMiterLimit(1.0);
    ASSERT_EQ(packer.pack(glyphs.data(), static_cast<int>(glyphs.size())), 0);
    int width = 0, height = 0;
    packer.getDimensions(width, height);
    EXPECT_EQ(width, height);
    EXPECT_EQ(width & (width - 1), 0); // power of two
    EXPECT_GE(width, 256);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        int x, y, w, h;
        glyphs[i].getBoxRect(x, y, w, h);
        ASSERT_LE(x + w, width);
        ASSERT_LE(y + h, height);
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            int x2, y2, w2, h2;
            glyphs[j].getBoxRect(x2, y2, w2, h2);
            const bool apart = x + w <= x2 || x2 + w2 <= x || y + h <= y2 || y2 + h2 <= y;
            ASSERT_TRUE(apart || w == 0 || w2 == 0) << glyphs[i].getCodepoint() << " " << glyphs[j].getCodepoint();
        }
    }
    double advance = 0;
    EXPECT_TRUE(geometry.getAdvance(advance, 'A', 'V')); // Roboto kerns in GPOS only: the plain advance
    EXPECT_DOUBLE_EQ(advance, geometry.getGlyph('A')->getAdvance() + (geometry.getKerning().count({'A', 'V'}) ? geometry.getKerning().at({'A', 'V'}) : 0.0));
    EXPECT_FALSE(geometry.getAdvance(advance, 'A', 0x4E00)); // no CJK glyph loaded

    Msdf::ImmediateAtlasGenerator generator(width, height);
    generator.setThreadCount(4);
    ASSERT_TRUE(generator.generate(glyphs.data(), static_cast<int>(glyphs.size()), &Tolmerand::Vulkan::generateAtlasGlyph));
    const Msdf::BitmapAtlasStorage& atlas = generator.atlasStorage();
    auto atlasMedian = [&](int px, int py) {
        const uint8_t* p = &atlas.pixels()[(static_cast<size_t>(py) * width + px) * 3];
        return Msdf::median(p[0], p[1], p[2]);
    };
    for (uint32_t c : {uint32_t('l'), uint32_t('I'), uint32_t('.')}) {
        const Msdf::GlyphGeometry* g = geometry.getGlyph(c);
        ASSERT_NE(g, nullptr);
        int x, y, w, h;
        g->getBoxRect(x, y, w, h);
        EXPECT_GT(atlasMedian(x + w / 2, y + h / 2), 160) << char(c); // the stroke's middle
        EXPECT_LT(atlasMedian(x, y), 96) << char(c);
        EXPECT_LT(atlasMedian(x + w - 1, y + h - 1), 96) << char(c);
    }
    const Msdf::GlyphGeometry* blank = geometry.getGlyph(' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->isWhitespace());
    EXPECT_EQ(blank->getBox().w, 0);
}

TEST(TightAtlasPacker, RefusesWithoutAScale)
{
    std::vector<Msdf::GlyphGeometry> none;
    Msdf::TightAtlasPacker packer;
    EXPECT_EQ(packer.pack(none.data(), 0), 0);
    int w = 0, h = 0;
    packer.getDimensions(w, h);
    EXPECT_EQ(w, -1);
    std::vector<Msdf::GlyphGeometry> one(1);
    EXPECT_NE(packer.pack(one.data(), 1), 0); // scale 0
}
