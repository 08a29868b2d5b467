// On-screen labels (type 0): the glyph quads of one label block at a fixed point of the view.
// Inputs: the label block (include/Label.glsl) with the anchor as (x, 1 − y) of the stored
// position, whose y is measured from the bottom as for the reference axes, so that the anchor is
// in view units from the top-left corner (0..1, y down); corners in pixels of the label's font
// size; the overlay push block.
// Output: clip position on the near plane. The spatial shift of an on-screen label moves it by
// that many pixels (x right, y up).
#version 460
#define LABEL_VERTEX
#include "include/Common.glsl"
#include "include/Label.glsl"

layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec2 anchor;
layout(location = 3) in vec2 shift;
layout(location = 4) in vec2 box;
layout(location = 5) in vec2 pivot;
layout(location = 6) in vec4 colour;
layout(location = 7) in float rotation;
layout(location = 8) in uint flags;
layout(location = 9) in uint entity;

layout(push_constant, scalar) uniform OverlayLabelPush {
    vec2 viewSize;
    vec2 atlasSize;
    float pixelRange;
    float atlasScale;
    vec2 renderScale;
    int inspected;
} pc;

void main()
{
    passLabelVaryings(uv, colour, entity, flags);
    if ((flags & 1u) == 0u) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    const vec2 size = max(pc.viewSize, vec2(1.0));
    // The corner and the shift are y up; the anchor and Vulkan's clip space y down.
    const vec2 up = (pivotedCorner(corner, box, pivot, rotation) + shift) * pc.renderScale;
    const vec2 pixels = anchor * size + vec2(up.x, -up.y);
    gl_Position = vec4(pixels / size * 2.0 - 1.0, 1.0, 1.0);
}
