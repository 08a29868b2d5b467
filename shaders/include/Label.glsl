// Label glyphs: quad corners per vertex, one 68-byte glyph record per instance.
// Per vertex: location 0 the corner in em units relative to the glyph origin, location 1 the
// corner's weights (0 or 1) between the glyph's atlas box corners.
// Per instance: location 2 the anchor (structure coordinates; for overlay labels the position
// in view pixels), 3 an offset in pixels (x, y; z is a depth bias for scene labels), 4 and 5 the
// glyph's atlas box corners in atlas pixels, 6 the colour, 7 the size in pixels per em, 8 the
// entity, 9 the render flags (bits 0 to 2).
#ifdef LABEL_VERTEX
#define VARYING out
#else
#define VARYING in
#endif
layout(location = 0) VARYING vec2 vAtlas;      // atlas coordinates, normalised
layout(location = 1) VARYING vec4 vColour;
layout(location = 2) flat VARYING uint vEntity;
layout(location = 3) flat VARYING uint vFlags;
layout(location = 4) flat VARYING float vPixelsPerEm;
#undef VARYING

// The signed distance in atlas pixel-range units from the median of the three channels.
float msdfCoverage(sampler2D atlas, vec2 uv, float pixelRange, float fontSize, float pixelsPerEm)
{
    const vec3 s = texture(atlas, uv).rgb;
    const float median = max(min(s.r, s.g), min(max(s.r, s.g), s.b));
    // The atlas was generated at fontSize pixels per em with a distance range of pixelRange
    // atlas pixels; on screen one range spans pixelRange × pixelsPerEm / fontSize pixels.
    const float screenRange = max(pixelRange * pixelsPerEm / fontSize, 1.0);
    return clamp(screenRange * (median - 0.5) + 0.5, 0.0, 1.0);
}
