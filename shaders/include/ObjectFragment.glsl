// Shading of the object passes. Opaque pass: attachment 0 the view-space normal and the
// coverage (encodeSceneNormal; all 0 = no object), attachment 1 the colour, attachment 2 the
// entity id; lighting, ambient occlusion and highlights are applied by the composite pass. Transparent pass: the
// fragment goes into the store and nothing is written to the attachments.
#include "Common.glsl"
#include "ObjectPush.glsl"
#include "ObjectVarying.glsl"
#include "Store.glsl"

// Depth and stencil tests before the shader. The store writes would otherwise force the tests
// after it, so every fragment of every hidden object would be shaded. Nothing changes in
// the result: the opaque pass never discards, and the transparent pass writes no depth.
layout(early_fragment_tests) in;

layout(location = 0) out vec4 outNormal;
layout(location = 1) out vec4 outColour;
layout(location = 2) out uint outEntity;

void writeObjectFragment(vec3 normal, vec4 colour)
{
    if ((highlight.switches & 1u) != 0u && (vFlags & kFlagSelected) != 0u)
        colour.rgb = selectionTint(colour.rgb, highlight, gl_FragCoord.xy);
    normal = normalize(gl_FrontFacing ? normal : -normal);
    if (pc.pass == 0u) {
        const uvec2 p = uvec2(gl_FragCoord.xy);
        storeFragment(p.y * pc.width + p.x, pc.pixelCount, pc.capacity, colour, normal, gl_FragCoord.z, vEntity,
                      vFlags);
        discard;
    }
    outNormal = encodeSceneNormal(normal, (vFlags & kFlagLighting) != 0u);
    outColour = vec4(colour.rgb, 1.0);
    outEntity = vEntity;
}
