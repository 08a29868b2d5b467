// Scene labels: MSDF coverage of the glyph quads (the bounding-box quad is not shaded). The
// opaque pass (pass 1) blends into the colour attachments and writes the entity; the
// transparent pass (pass 0) stores each glyph fragment in the transparency store
// (lock-bitmap store). Selected labels get the selection stripes, the inspected one its tint.
#version 460

#include "include/Common.glsl"
#include "include/Label.glsl"
#include "include/Store.glsl"

layout(set = 0, binding = 0) uniform sampler2D atlas;
layout(set = 0, binding = 4, scalar) uniform HighlightBlock { HighlightData highlight; };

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
    if ((highlight.switches & 1u) != 0u && (vFlags & kFlagSelected) != 0u)
        colour = selectionTint(colour, highlight, gl_FragCoord.xy);
    if (pc.inspected >= 0 && uint(pc.inspected) == vEntity)
        colour = mix(colour, highlight.inspectionColor.rgb, highlight.inspectionColor.a);
    if (pc.pass == 0u) {
        const uvec2 size = uvec2(pc.viewSize);
        const uvec2 p = uvec2(gl_FragCoord.xy);
        storeFragment(p.y * size.x + p.x, size.x * size.y, pc.capacity, vec4(colour, alpha), vec3(0.0, 0.0, 1.0),
                      gl_FragCoord.z, vEntity, vFlags & ~(kFlagLighting | kFlagBox));
        discard;
    }
    outNormal = vec4(0.5, 0.5, 1.0, alpha * (2.0 / 3.0));
    outColour = vec4(colour, alpha);
    outEntity = vEntity;
}
