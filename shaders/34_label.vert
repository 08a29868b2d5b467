// Scene labels: glyph quads facing the viewer at their anchor, sized in pixels.
#version 460
#define LABEL_VERTEX
#include "include/Common.glsl"
#include "include/Label.glsl"

layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 weight;
layout(location = 2) in vec3 anchor;
layout(location = 3) in vec3 offset;
layout(location = 4) in vec2 atlasMin;
layout(location = 5) in vec2 atlasMax;
layout(location = 6) in vec4 colour;
layout(location = 7) in float pixelsPerEm;
layout(location = 8) in uint entity;
layout(location = 9) in uint flags;

layout(push_constant, scalar) uniform LabelPush {
    vec2 viewSize;
    vec2 atlasSize;
    float pixelRange;
    float fontSize;
    vec2 renderScale;
    int inspected;
    uint pass;
    uint capacity;
    uint eight;
    uint style;
} pc;
layout(set = 0, binding = 1, scalar) uniform ViewBlock { ViewData view; };

void main()
{
    vec4 clip = view.modelViewProjection * vec4(anchor, 1.0);
    const vec2 pixels = (corner * pixelsPerEm + offset.xy) * pc.renderScale;
    clip.xy += pixels * 2.0 / max(pc.viewSize, vec2(1.0)) * vec2(1.0, -1.0) * clip.w;
    clip.z += offset.z * clip.w;
    gl_Position = clip;
    vAtlas = mix(atlasMin, atlasMax, weight) / max(pc.atlasSize, vec2(1.0));
    vColour = colour;
    vEntity = entity;
    vFlags = (flags & 0xFFu) << 16;
    vPixelsPerEm = pixelsPerEm * pc.renderScale.y;
}
