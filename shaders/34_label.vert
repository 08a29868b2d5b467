// Scene labels (in-structure, types 1 and 2): the glyph quads of one label block, facing the
// viewer at the label's anchor.
// Inputs: the label block's vertices and instance record (include/Label.glsl); the view block
// (binding 1); the label push block (48.0 is the atlas scale: layout units ÷ 48 are Å).
// Output: clip position; labels of style 2 ("on top") are moved to the near plane (depth 1,
// reversed depth) so that every object test lets them through.
#version 460
#define LABEL_VERTEX
#include "include/Common.glsl"
#include "include/Label.glsl"

layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 anchor;
layout(location = 3) in vec3 shift;
layout(location = 4) in vec2 box;
layout(location = 5) in vec2 pivot;
layout(location = 6) in vec4 colour;
layout(location = 7) in float rotation;
layout(location = 8) in uint flags;
layout(location = 9) in uint entity;

layout(push_constant, scalar) uniform LabelPush {
    vec2 viewSize;
    vec2 atlasSize;
    float pixelRange;
    float atlasScale;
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
    passLabelVaryings(uv, colour, entity, flags);
    if ((flags & 1u) == 0u) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // hidden: outside the clip volume
        return;
    }
    vec4 eye = view.modelView * vec4(anchor + shift, 1.0);
    // The camera's eye space is turned by 180° against the screen (its projection negates x, and
    // Vulkan's clip space points y down): screen right and up are −x and −y there.
    eye.xy -= pivotedCorner(corner, box, pivot, rotation) / pc.atlasScale;
    vec4 clip = view.projection * eye;
    if (pc.style == 2u)
        clip.z = clip.w;
    gl_Position = clip;
}
