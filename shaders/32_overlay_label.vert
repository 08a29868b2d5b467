// Overlay labels: glyph quads at a position in view pixels, drawn over the scene.
#version 460
#define LABEL_VERTEX
#include "include/Common.glsl"
#include "include/Label.glsl"

layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 weight;
layout(location = 2) in vec2 anchor;
layout(location = 3) in vec2 offset;
layout(location = 4) in vec2 atlasMin;
layout(location = 5) in vec2 atlasMax;
layout(location = 6) in vec4 colour;
layout(location = 7) in float pixelsPerEm;
layout(location = 8) in uint entity;
layout(location = 9) in uint flags;

layout(push_constant, scalar) uniform OverlayLabelPush {
    vec2 viewSize;
    vec2 atlasSize;
    float pixelRange;
    float fontSize;
    vec2 renderScale;
    int inspected;
} pc;

void main()
{
    const vec2 pixels = (anchor + (corner * pixelsPerEm + offset)) * pc.renderScale;
    gl_Position = vec4(pixels / max(pc.viewSize, vec2(1.0)) * 2.0 - 1.0, 1.0, 1.0);
    vAtlas = mix(atlasMin, atlasMax, weight) / max(pc.atlasSize, vec2(1.0));
    vColour = colour;
    vEntity = entity;
    vFlags = (flags & 0xFFu) << 16;
    vPixelsPerEm = pixelsPerEm * pc.renderScale.y;
}
