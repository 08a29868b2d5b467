// On-screen labels: MSDF coverage of the glyph quads blended over the finished scene
// attachments, unlit (the bounding-box quad is not shaded); the inspected label gets its tint.
#version 460
#include "include/Common.glsl"
#include "include/Label.glsl"

layout(set = 0, binding = 0) uniform sampler2D atlas;
layout(set = 0, binding = 4, scalar) uniform HighlightBlock { HighlightData highlight; };

layout(push_constant, scalar) uniform OverlayLabelPush {
    vec2 viewSize;
    vec2 atlasSize;
    float pixelRange;
    float atlasScale;
    vec2 renderScale;
    int inspected;
} pc;

layout(location = 0) out vec4 outNormal;
layout(location = 1) out vec4 outColour;
layout(location = 2) out uint outEntity;

void main()
{
    if ((vFlags & kFlagBox) != 0u)
        discard;
    const float coverage = msdfCoverage(atlas, vAtlas, pc.pixelRange, pc.atlasSize);
    const float alpha = coverage * vColour.a;
    if (alpha < 1.0 / 255.0)
        discard;
    vec3 colour = vColour.rgb;
    if (pc.inspected >= 0 && uint(pc.inspected) == vEntity)
        colour = mix(colour, highlight.inspectionColor.rgb, highlight.inspectionColor.a);
    outNormal = vec4(0.5, 0.5, 1.0, alpha * (2.0 / 3.0));
    outColour = vec4(colour, alpha);
    outEntity = vEntity;
}
