// FreeType glyph loading: outlines are read unscaled (font units) and divided by the units per
// em, so every shape is in em units whatever the font's design grid.
#include "msdf/FontLoader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace Tolmerand::Msdf {

struct FreetypeHandle {
    FT_Library library = nullptr;
};

// unitsPerEm is a double so that the divisions by it keep their fraction; loadFont refuses a face
// where it would be zero.
struct FontHandle {
    FT_Face face = nullptr;
    double unitsPerEm = 1.0;
};

namespace {

// State passed through FreeType's callbacks. The contour pointer points into shape->contours,
// position is the pen in em units, and edges counts over the whole glyph, not per contour.
struct DecomposeContext {
    Shape* shape;
    Contour* contour = nullptr;
    Vector2 position;
    double scale;
    int edges = 0;
};

Vector2 toVector(const FT_Vector* v, double scale) { return {v->x * scale, v->y * scale}; }

// False makes the calling callback return 1, which stops FT_Outline_Decompose and lets loadGlyph
// discard the outline. The count rises before the zero-length test, so dropped lines count too:
// edge 4096 is accepted and 4097 refused.
bool addEdge(DecomposeContext& c, const EdgeSegment& e)
{
    if (c.contour == nullptr || ++c.edges > kMaxGlyphEdges)
        return false;
    // Zero-length lines carry no direction; dropping them keeps the colouring's corners sound.
    if (e.degree == 1 && e.p[0].x == e.p[1].x && e.p[0].y == e.p[1].y)
        return true;
    c.contour->edges.push_back(e);
    return true;
}

int moveTo(const FT_Vector* to, void* user)
{
    auto& c = *static_cast<DecomposeContext*>(user);
    // A contour that is still empty is reused, so consecutive moves do not pile up empty contours.
    // After emplace_back the pointer must be taken again, since the vector may have moved its
    // elements.
    if (c.contour == nullptr || !c.contour->edges.empty()) {
        c.shape->contours.emplace_back();
        c.contour = &c.shape->contours.back();
    }
    c.position = toVector(to, c.scale);
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto& c = *static_cast<DecomposeContext*>(user);
    EdgeSegment e;
    e.degree = 1;
    e.p[0] = c.position;
    e.p[1] = toVector(to, c.scale);
    c.position = e.p[1];
    return addEdge(c, e) ? 0 : 1;
}

// Points are stored in drawing order with the end at p[degree]; loadGlyph depends on this to find
// a contour's last point.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& c = *static_cast<DecomposeContext*>(user);
    EdgeSegment e;
    e.degree = 2;
    e.p[0] = c.position;
    e.p[1] = toVector(control, c.scale);
    e.p[2] = toVector(to, c.scale);
    c.position = e.p[2];
    return addEdge(c, e) ? 0 : 1;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& c = *static_cast<DecomposeContext*>(user);
    EdgeSegment e;
    e.degree = 3;
    e.p[0] = c.position;
    e.p[1] = toVector(control1, c.scale);
    e.p[2] = toVector(control2, c.scale);
    e.p[3] = toVector(to, c.scale);
    c.position = e.p[3];
    return addEdge(c, e) ? 0 : 1;
}

} // namespace

FreetypeHandle* initializeFreetype()
{
    auto* handle = new FreetypeHandle;
    if (FT_Init_FreeType(&handle->library) != 0) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void deinitializeFreetype(FreetypeHandle* library)
{
    if (library == nullptr)
        return;
    // This also destroys faces still open in the library, so call destroyFont on every font first;
    // a later FT_Done_Face would touch freed memory.
    FT_Done_FreeType(library->library);
    delete library;
}

FontHandle* loadFont(FreetypeHandle* library, const std::string& path)
{
    if (library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    // Face index 0 picks the first face when the file is a collection.
    if (FT_New_Face(library->library, path.c_str(), 0, &face) != 0)
        return nullptr;
    // Bitmap-only fonts have no outlines to read, and a zero em size would break every later
    // division. No FontHandle owns the face yet, so it is released here.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new FontHandle;
    font->face = face;
    font->unitsPerEm = face->units_per_EM;
    return font;
}

void destroyFont(FontHandle* font)
{
    if (font == nullptr)
        return;
    FT_Done_Face(font->face);
    delete font;
}

bool getFontMetrics(FontMetrics& metrics, const FontHandle* font)
{
    if (font == nullptr)
        return false;
    const FT_Face f = font->face;
    // With 2048 units per em, an ascender of 1900 becomes about 0.928. Only emSize stays in font
    // units.
    const double s = 1.0 / font->unitsPerEm;
    metrics.emSize = font->unitsPerEm;
    metrics.ascenderY = f->ascender * s;
    metrics.descenderY = f->descender * s;
    metrics.lineHeight = f->height * s;
    metrics.underlineY = f->underline_position * s;
    metrics.underlineThickness = f->underline_thickness * s;
    return true;
}

// The output is cleared first and again when decomposing fails, so a false result leaves it empty.
// The advance is written before the outline is examined and may therefore be set even when the
// result is false.
bool loadGlyph(Shape& output, FontHandle* font, uint32_t unicode, double* advance)
{
    output.contours.clear();
    if (font == nullptr)
        return false;
    // FreeType returns index 0 for a code point the font does not map.
    const FT_UInt index = FT_Get_Char_Index(font->face, unicode);
    if (index == 0)
        return false;
    // Without scaling, coordinates and advance arrive in font units and no character size has to
    // be set: an advance of 1139 at 2048 units per em gives 0.556.
    if (FT_Load_Glyph(font->face, index, FT_LOAD_NO_SCALE) != 0)
        return false;
    const double scale = 1.0 / font->unitsPerEm;
    if (advance != nullptr)
        *advance = font->face->glyph->advance.x * scale;
    if (font->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    DecomposeContext context{&output, nullptr, {}, scale, 0};
    // Zero initialisation matters: the shift and delta members must be 0 for the points to arrive
    // unaltered.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &moveTo;
    funcs.line_to = &lineTo;
    funcs.conic_to = &conicTo;
    funcs.cubic_to = &cubicTo;
    if (FT_Outline_Decompose(&font->face->glyph->outline, &funcs, &context) != 0) {
        output.contours.clear();
        return false;
    }
    // Close every contour whose last point does not return to its start.
    for (Contour& contour : output.contours) {
        if (contour.edges.empty())
            continue;
        // Start and end are copied because push_back below may reallocate the edges, after which
        // the reference last would dangle.
        const Vector2 start = contour.edges.front().p[0];
        const EdgeSegment& last = contour.edges.back();
        const Vector2 end = last.p[last.degree];
        if (start.x != end.x || start.y != end.y) {
            EdgeSegment closing;
            closing.degree = 1;
            closing.p[0] = end;
            closing.p[1] = start;
            contour.edges.push_back(closing);
        }
    }
    // GlyphGeometry::isWhitespace tests for a shape without contours, so contours that gained no
    // edges must go.
    std::erase_if(output.contours, [](const Contour& c) { return c.edges.empty(); });
    return true;
}

bool hasKerning(const FontHandle* font) { return font != nullptr && FT_HAS_KERNING(font->face); }

// The output is 0 on every failure. True means only that the query succeeded, and the kerning may
// still be 0. A code point the font lacks is looked up as glyph 0 rather than refused here.
bool getKerning(double& output, FontHandle* font, uint32_t unicode1, uint32_t unicode2)
{
    output = 0.0;
    if (font == nullptr || !FT_HAS_KERNING(font->face))
        return false;
    FT_Vector kerning{};
    if (FT_Get_Kerning(font->face, FT_Get_Char_Index(font->face, unicode1), FT_Get_Char_Index(font->face, unicode2),
                       FT_KERNING_UNSCALED, &kerning)
        != 0)
        return false;
    // Unscaled kerning is in font units, so -152 at 2048 units per em gives about -0.074. Only the
    // horizontal part is used.
    output = kerning.x / font->unitsPerEm;
    return true;
}

} // namespace Tolmerand::Msdf
