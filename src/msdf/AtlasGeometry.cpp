// Glyph boxes and their packing. Boxes are padded by half the distance range on each side and
// one pixel of rounding, so the field reaches its full range before the box edge.
#include "msdf/AtlasGeometry.h"

#include <algorithm>  // std::sort, std::max
#include <cmath>      // std::ceil, std::sqrt

namespace Tolmerand::Msdf {

// Turns font outlines into padded pixel boxes and packs these into a square atlas. Loading a
// charset appends glyphs to a list held through a pointer and remembers their indices by
// codepoint; the packer then sizes each box with wrapBox and positions it with placeBox. The
// projection and quad bounds are derived from that box, so they are meaningful only after a
// successful pack. A glyph's own fields are assigned only once its outline has loaded, so a failed
// load leaves them as they were.
bool GlyphGeometry::load(FontHandle* font, double scale, uint32_t unicode, bool preprocess)
{
    // Written as a negation so that a NaN scale is refused too.
    if (font == nullptr || !(scale > 0.0))
        return false;
    Shape loaded;
    double glyphAdvance = 0.0;
    if (!loadGlyph(loaded, font, unicode, &glyphAdvance))
        return false;
    // An edge of degree d has d + 1 control points, hence the inclusive bound.
    if (scale != 1.0)
        for (Contour& contour : loaded.contours)
            for (EdgeSegment& e : contour.edges)
                for (int i = 0; i <= e.degree; ++i)
                    e.p[i] = scale * e.p[i];
    loaded.normalize();
    if (preprocess)
        loaded.orientContours();
    codepoint = unicode;
    geometryScale = scale;
    advance = glyphAdvance * scale;
    shape = std::move(loaded);
    // The box starts inverted so that any point can widen it. A glyph without contours would keep
    // these extremes, so its bounds are set to zero below.
    bounds[0] = bounds[1] = 1e240;
    bounds[2] = bounds[3] = -1e240;
    shape.bound(bounds[0], bounds[1], bounds[2], bounds[3]);
    if (shape.contours.empty())
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
    return true;
}

void GlyphGeometry::edgeColoring(EdgeColoringFunction function, double angleThreshold, uint64_t seed)
{
    if (function != nullptr)
        function(shape, angleThreshold, seed);
}

// Corners are not extended beyond the range padding, so the miter limit changes nothing.
void GlyphGeometry::wrapBox(double scale, Range pixelRange, [[maybe_unused]] double miterLimit)
{
    box = {};
    box.scale = scale;
    box.range = Range(pixelRange.lower / scale, pixelRange.upper / scale);
    // Blank glyphs keep a 0 × 0 box, which the packer skips and the quad bounds report as all
    // zeros.
    if (isWhitespace() || !(scale > 0.0))
        return;
    // Pixels become geometry units here. With scale 32, a pixel range 4 wide and a glyph 1.0 wide,
    // pad is 0.0625 and w is 32 * 1.125 = 36, so the box is 37 pixels wide. The translation shares
    // the spare pixel equally between both sides.
    const double pad = 0.5 * pixelRange.width() / scale;
    const double l = bounds[0] - pad, b = bounds[1] - pad, r = bounds[2] + pad, t = bounds[3] + pad;
    const double w = scale * (r - l), h = scale * (t - b);
    box.w = static_cast<int>(std::ceil(w)) + 1;
    box.h = static_cast<int>(std::ceil(h)) + 1;
    box.translate = {-l + 0.5 * (box.w - w) / scale, -b + 0.5 * (box.h - h) / scale};
}

void GlyphGeometry::placeBox(int x, int y)
{
    box.x = x;
    box.y = y;
}

void GlyphGeometry::getBoxRect(int& x, int& y, int& w, int& h) const
{
    x = box.x;
    y = box.y;
    w = box.w;
    h = box.h;
}

Projection GlyphGeometry::getBoxProjection() const { return {{box.scale, box.scale}, box.translate}; }

void GlyphGeometry::getQuadPlaneBounds(double& left, double& bottom, double& right, double& top) const
{
    if (box.w == 0 || box.h == 0) {
        left = bottom = right = top = 0.0;
        return;
    }
    // The half-pixel inset matches the one in getQuadAtlasBounds, so both rectangles run between
    // the centres of the outermost pixels and must be changed together.
    left = -box.translate.x + 0.5 / box.scale;
    bottom = -box.translate.y + 0.5 / box.scale;
    right = -box.translate.x + (box.w - 0.5) / box.scale;
    top = -box.translate.y + (box.h - 0.5) / box.scale;
}

void GlyphGeometry::getQuadAtlasBounds(double& left, double& top, double& right, double& bottom) const
{
    if (box.w == 0 || box.h == 0) {
        left = top = right = bottom = 0.0;
        return;
    }
    left = box.x + 0.5;
    top = box.y + 0.5;
    right = box.x + box.w - 0.5;
    bottom = box.y + box.h - 0.5;
}

int FontGeometry::loadCharset(FontHandle* font, double fontScale, const Charset& charset, bool preprocessGeometry,
                              bool enableKerning)
{
    if (font == nullptr || glyphs == nullptr)
        return 0;
    FontMetrics m;
    if (getFontMetrics(m, font)) {
        metrics = m;
        metrics.ascenderY *= fontScale;
        metrics.descenderY *= fontScale;
        metrics.lineHeight *= fontScale;
        metrics.underlineY *= fontScale;
        metrics.underlineThickness *= fontScale;
    }
    const size_t first = glyphs->size();
    int loaded = 0;
    for (uint32_t codepoint : charset) {
        // A codepoint from an earlier call or repeated in the charset is loaded once, and one that
        // fails to load is left out of the count.
        if (byCodepoint.count(codepoint) != 0)
            continue;
        GlyphGeometry glyph;
        if (!glyph.load(font, fontScale, codepoint, preprocessGeometry))
            continue;
        // The size before push_back is the new glyph's index. Indices stay valid when the vector
        // reallocates, whereas pointers returned by getGlyph do not.
        byCodepoint.emplace(codepoint, glyphs->size());
        glyphs->push_back(std::move(glyph));
        ++loaded;
    }
    // Pairs are looked up only among glyphs added by this call, in both orders, since (a, b) and
    // (b, a) can differ. The cost grows with the square of their number.
    if (enableKerning && hasKerning(font))
        for (size_t i = first; i < glyphs->size(); ++i)
            for (size_t j = first; j < glyphs->size(); ++j) {
                double k = 0.0;
                const uint32_t a = (*glyphs)[i].getCodepoint(), b = (*glyphs)[j].getCodepoint();
                if (Msdf::getKerning(k, font, a, b) && k != 0.0)
                    kerning[{a, b}] = k * fontScale;
            }
    return loaded;
}

const GlyphGeometry* FontGeometry::getGlyph(uint32_t codepoint) const
{
    const auto it = byCodepoint.find(codepoint);
    return it == byCodepoint.end() || glyphs == nullptr ? nullptr : &(*glyphs)[it->second];
}

// Both glyphs must be loaded, otherwise the output is left untouched. A pair without a kerning
// entry gives the plain advance of the first glyph.
bool FontGeometry::getAdvance(double& advance, uint32_t codepoint1, uint32_t codepoint2) const
{
    const GlyphGeometry* a = getGlyph(codepoint1);
    if (a == nullptr || getGlyph(codepoint2) == nullptr)
        return false;
    advance = a->getAdvance();
    const auto it = kerning.find({codepoint1, codepoint2});
    if (it != kerning.end())
        advance += it->second;
    return true;
}

namespace {

// Shelf packing of the boxes in `order` into a side × side square; false when one does not fit.
bool shelfPack(GlyphGeometry* glyphs, const std::vector<int>& order, int side)
{
    int x = 0, y = 0, shelf = 0;
    for (int i : order) {
        int bx, by, w, h;
        glyphs[i].getBoxRect(bx, by, w, h);
        if (w == 0 || h == 0)
            continue;
        if (w > side || h > side)
            return false;
        // A full row starts a new shelf below the tallest box of the current one.
        if (x + w > side) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > side)
            return false;
        glyphs[i].placeBox(x, y);
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

} // namespace

int TightAtlasPacker::pack(GlyphGeometry* glyphs, int count)
{
    // Both dimensions stay -1 unless a side is found that holds every box.
    width = height = -1;
    if (glyphs == nullptr || count <= 0)
        return 0;
    if (!(scale > 0.0))
        return count;
    double area = 0.0;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        glyphs[i].wrapBox(scale, pixelRange, miterLimit);
        int x, y, w, h;
        glyphs[i].getBoxRect(x, y, w, h);
        area += static_cast<double>(w) * h;
        order.push_back(i);
    }
    // Placing tall boxes first wastes less height per shelf. The index breaks ties because
    // std::sort is not stable, which keeps the layout reproducible.
    std::sort(order.begin(), order.end(), [glyphs](int a, int b) {
        return glyphs[a].getBox().h != glyphs[b].getBox().h ? glyphs[a].getBox().h > glyphs[b].getBox().h : a < b;
    });
    // Starts at the smallest power of two whose square covers the total area: 5000 pixels give
    // 128, as 64 * 64 is only 4096. Shelves leave gaps, so the loop below may still have to double
    // it; each attempt overwrites the positions of the one before.
    int side = 1;
    while (side < kMaxAtlasSize && static_cast<double>(side) * side < area)
        side *= 2;
    for (; side <= kMaxAtlasSize; side *= 2)
        if (shelfPack(glyphs, order, side)) {
            width = height = side;
            return 0;
        }
    // No permitted side held everything, so every non-empty box counts as unplaced, even those
    // that the last attempt had positioned.
    int unplaced = 0;
    for (int i = 0; i < count; ++i)
        if (glyphs[i].getBox().w != 0)
            ++unplaced;
    return unplaced > 0 ? unplaced : count;
}

void TightAtlasPacker::getDimensions(int& w, int& h) const
{
    w = width;
    h = height;
}

} // namespace Tolmerand::Msdf
