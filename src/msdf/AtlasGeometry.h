// Glyph geometry for font atlases (msdf-atlas-gen's concepts): the character set, one glyph's
// shape, metrics and atlas box, a font's glyphs with metrics and kerning, and the packer that
// sizes the atlas and places every glyph's box in it.
// Atlas coordinates are pixels with y pointing down (row 0 at the top), as the image is stored.
#pragma once
#include <cstdint>  // uint32_t
#include <map>      // std::map
#include <set>      // std::set
#include <unordered_map> // std::unordered_map
#include <utility>  // std::pair
#include <vector>   // std::vector

#include "msdf/EdgeColoring.h"
#include "msdf/FontLoader.h"
#include "msdf/MsdfGenerator.h"
#include "msdf/MsdfShape.h"

namespace Tolmerand::Msdf {

// A set of Unicode code points, iterated in ascending order.
class Charset {
public:
    void add(uint32_t codepoint) { codepoints.insert(codepoint); }
    size_t size() const { return codepoints.size(); }
    std::set<uint32_t>::const_iterator begin() const { return codepoints.begin(); }
    std::set<uint32_t>::const_iterator end() const { return codepoints.end(); }

private:
    std::set<uint32_t> codepoints;
};

struct GlyphBox {
    int x = 0, y = 0, w = 0, h = 0; // rectangle in the atlas (pixels, y down)
    double scale = 1.0;             // pixels per em
    Range range;                    // distance range in em units
    Vector2 translate;              // em units: pixel = (shape + translate) × scale, y up in the box
};

class GlyphGeometry {
public:
    // Loads the outline of `codepoint` at `geometryScale` (1.0 = em units); with `preprocess` the
    // contours are oriented for the nonzero fill. False when the font lacks the glyph.
    bool load(FontHandle* font, double geometryScale, uint32_t codepoint, bool preprocess);
    void edgeColoring(EdgeColoringFunction function, double angleThreshold, uint64_t seed);
    // Sizes the box for `scale` pixels per em and a distance range in pixels; blanks get 0 × 0.
    void wrapBox(double scale, Range pixelRange, double miterLimit);
    void placeBox(int x, int y);

    bool isWhitespace() const { return shape.contours.empty(); }
    uint32_t getCodepoint() const { return codepoint; }
    double getAdvance() const { return advance; }
    const Shape& getShape() const { return shape; }
    const GlyphBox& getBox() const { return box; }
    void getBoxRect(int& x, int& y, int& w, int& h) const;
    Projection getBoxProjection() const;
    // Quad edges of the glyph relative to its origin (em units, y up) and in the atlas (pixels,
    // y down: left, top, right, bottom), both half a pixel inside the box.
    void getQuadPlaneBounds(double& left, double& bottom, double& right, double& top) const;
    void getQuadAtlasBounds(double& left, double& top, double& right, double& bottom) const;

private:
    uint32_t codepoint = 0;
    double geometryScale = 1.0;
    double advance = 0.0;
    Shape shape;
    double bounds[4] = {0, 0, 0, 0}; // left, bottom, right, top in em units
    GlyphBox box;
};

// A font's glyphs, kept in a caller-owned vector (loading appends to it), with look-up by code
// point, the font metrics and the kerning pairs among the loaded glyphs.
class FontGeometry {
public:
    explicit FontGeometry(std::vector<GlyphGeometry>* storage) : glyphs(storage) {}
    // Loads every code point of the charset the font has; returns how many were loaded.
    int loadCharset(FontHandle* font, double fontScale, const Charset& charset, bool preprocessGeometry = true,
                    bool enableKerning = true);
    const FontMetrics& getMetrics() const { return metrics; }
    const GlyphGeometry* getGlyph(uint32_t codepoint) const;
    // Advance from codepoint1 to codepoint2 including kerning; false when either is missing.
    bool getAdvance(double& advance, uint32_t codepoint1, uint32_t codepoint2) const;
    const std::map<std::pair<uint32_t, uint32_t>, double>& getKerning() const { return kerning; }

private:
    std::vector<GlyphGeometry>* glyphs;
    FontMetrics metrics;
    std::unordered_map<uint32_t, size_t> byCodepoint;
    std::map<std::pair<uint32_t, uint32_t>, double> kerning;
};

// Packs glyph boxes into the smallest power-of-two square atlas (up to kMaxAtlasSize).
class TightAtlasPacker {
public:
    void setScale(double value) { scale = value; }
    void setPixelRange(Range value) { pixelRange = value; }
    void setMiterLimit(double value) { miterLimit = value; }
    // Sizes and places every box; 0 on success, otherwise the number of glyphs that found no
    // place (the atlas would exceed kMaxAtlasSize, or the scale is not positive).
    int pack(GlyphGeometry* glyphs, int count);
    void getDimensions(int& width, int& height) const;

    static constexpr int kMaxAtlasSize = 8192;

private:
    double scale = 0.0;
    Range pixelRange;
    double miterLimit = 0.0;
    int width = -1, height = -1;
};

} // namespace Tolmerand::Msdf
