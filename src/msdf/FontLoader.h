// Glyph outlines from font files through FreeType, in em units (one em = 1.0), the way
// msdfgen's FreeType loader offers them: a library handle, a font handle, glyph shapes with
// their advances, font metrics and kerning.
#pragma once
#include <cstdint>  // uint32_t
#include <string>   // std::string

#include "msdf/MsdfShape.h"

namespace Tolmerand::Msdf {

struct FreetypeHandle; // owns an FT_Library
struct FontHandle;     // owns an FT_Face

struct FontMetrics {
    double emSize = 0.0;             // font units per em
    double ascenderY = 0.0;          // em units
    double descenderY = 0.0;         // em units (negative below the baseline)
    double lineHeight = 0.0;         // em units
    double underlineY = 0.0;         // em units
    double underlineThickness = 0.0; // em units
};

// Null when FreeType cannot be initialised.
FreetypeHandle* initializeFreetype();
void deinitializeFreetype(FreetypeHandle* library);
// Null when the file cannot be opened or is not a scalable font FreeType reads.
FontHandle* loadFont(FreetypeHandle* library, const std::string& path);
void destroyFont(FontHandle* font);

bool getFontMetrics(FontMetrics& metrics, const FontHandle* font);
// The outline of the code point's glyph (empty for blanks) and its advance in em units; false
// when the font has no glyph for it or the outline is unreadable or larger than kMaxGlyphEdges.
bool loadGlyph(Shape& output, FontHandle* font, uint32_t unicode, double* advance = nullptr);
// Whether the font has a kerning table that getKerning reads.
bool hasKerning(const FontHandle* font);
// Kerning between two code points in em units (0 without a kerning table).
bool getKerning(double& output, FontHandle* font, uint32_t unicode1, uint32_t unicode2);

// Outlines with more edges are refused, which bounds the generator's work per glyph.
inline constexpr int kMaxGlyphEdges = 4096;

} // namespace Tolmerand::Msdf
