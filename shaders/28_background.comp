// Background of a single-sample colour target: a solid colour or a vertical two-colour
// gradient, written into the storage image at binding 12.
#version 460
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 12, rgb10_a2) uniform writeonly image2D target;

// 48 bytes: extent, type (0 solid, 1 vertical gradient), enabled flag, two colours.
layout(push_constant, std430) uniform Background {
    uint width;
    uint height;
    uint type;
    uint enabled;
    vec4 firstColor;
    vec4 secondColor;
} pc;

void main()
{
    const uvec2 p = gl_GlobalInvocationID.xy;
    if (pc.enabled == 0u || p.x >= pc.width || p.y >= pc.height)
        return;
    vec4 colour = pc.firstColor;
    if (pc.type == 1u) {
        const float t = pc.height > 1u ? float(p.y) / float(pc.height - 1u) : 0.0;
        colour = mix(pc.firstColor, pc.secondColor, t);
    }
    imageStore(target, ivec2(p), colour);
}
