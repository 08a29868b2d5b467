// Label glyphs as the label layout writes them: per vertex (binding 0) the corner in layout
// units (y down) and its atlas coordinates; per label (binding 1, 68 bytes) the anchor, the
// spatial shift, the box size, the pivot (x, y − 1), the colour, the rotation in radians, the
// render flags (bits 0 to 2) and the entity. Vertices 0 to 3 of a block are the label's
// bounding-box quad, which is not shaded.
#ifdef LABEL_VERTEX
#define VARYING out
#else
#define VARYING in
#endif
layout(location = 0) VARYING vec2 vAtlas;      // atlas coordinates, normalised
layout(location = 1) VARYING vec4 vColour;
layout(location = 2) flat VARYING uint vEntity;
layout(location = 3) flat VARYING uint vFlags; // render flags in bits 16 to 18, kFlagBox
#undef VARYING

const uint kFlagBox = 1u << 24;

#ifdef LABEL_VERTEX
// The corner relative to the pivot, y turned up and rotated: layout units.
vec2 pivotedCorner(vec2 corner, vec2 box, vec2 pivot, float rotation)
{
    const vec2 local = corner - box * pivot;
    const vec2 up = vec2(local.x, -local.y);
    const float c = cos(rotation), s = sin(rotation);
    return vec2(c * up.x - s * up.y, s * up.x + c * up.y);
}

void passLabelVaryings(vec2 uv, vec4 colour, uint entity, uint flags)
{
    vAtlas = uv;
    vColour = colour;
    vEntity = entity;
    vFlags = ((flags & 0x7u) << 16) | (gl_VertexIndex < 4 ? kFlagBox : 0u);
}
#else
// Coverage of the multi-channel distance field: the median of the three channels is the
// signed distance, 0.5 on the outline, spanning `pixelRange` atlas pixels from 0 to 1. The
// distance is turned into screen pixels through the screen size of one atlas texel.
float msdfCoverage(sampler2D atlas, vec2 uv, float pixelRange, vec2 atlasSize)
{
    const vec3 s = texture(atlas, uv).rgb;
    const float median = max(min(s.r, s.g), min(max(s.r, s.g), s.b));
    const vec2 unitRange = vec2(pixelRange) / max(atlasSize, vec2(1.0));
    const vec2 screenTexels = vec2(1.0) / max(fwidth(uv), vec2(1e-8));
    const float screenRange = max(0.5 * dot(unitRange, screenTexels), 1.0);
    return clamp(screenRange * (median - 0.5) + 0.5, 0.0, 1.0);
}
#endif
