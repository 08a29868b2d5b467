// Background of a multisampled colour target: every sample of the pixel gets the colour.
#version 460
layout(local_size_x = 16, local_size_y = 16) in;
#include "include/Background.glsl"

layout(set = 0, binding = 12, rgb10_a2) uniform writeonly image2DMS target;

void main()
{
    const uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= pc.width || p.y >= pc.height)
        return;
    const vec2 uv = (vec2(p) + 0.5) / vec2(max(pc.width, 1u), max(pc.height, 1u));
    const vec4 colour = backgroundColour(uv);
    for (uint s = 0u; s < clamp(pc.samples, 1u, 64u); ++s)
        imageStore(target, ivec2(p), int(s), colour);
}
