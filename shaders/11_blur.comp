// One direction of the separable ambient-occlusion blur: Gaussian weights exp(factor · d²)
// over radius × step pixels on each side (the factor arrives negated).
#version 460
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 20, r8) uniform readonly image2D source;
layout(set = 0, binding = 21, r8) uniform writeonly image2D destination;

layout(push_constant, std430) uniform BlurPush {
    uvec2 size;
    uvec2 scaledExtent;
    uvec2 direction;
    float scale;
    float nearPlane;
    float farPlane;
    float depthRange;
    float depthProduct;
    uint perspective;
    uint radius;
    uint step;
    float factor;
} pc;

void main()
{
    const ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= int(pc.size.x) || p.y >= int(pc.size.y))
        return;
    const int radius = int(min(pc.radius, 16u));
    const int step = int(clamp(pc.step, 1u, 8u));
    const ivec2 direction = ivec2(pc.direction);
    float sum = 0.0;
    float weights = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const ivec2 q = clamp(p + direction * i * step, ivec2(0), ivec2(pc.size) - 1);
        const float d = float(i);
        const float w = exp(pc.factor * d * d);
        sum += imageLoad(source, q).r * w;
        weights += w;
    }
    imageStore(destination, p, vec4(sum / max(weights, 1e-6)));
}
