// Screen-space ambient occlusion at the reduced resolution. For each pixel the view-space
// position is rebuilt from depth, and up to 64 kernel offsets (rotated per pixel by one of the
// sixteen kernel rotations) are tested against the depth buffer within the structure's radius.
// The result is (1 − occlusion × intensity) ^ exponent in the R8 target.
// Define AO_PERSPECTIVE for the perspective variant.
#extension GL_EXT_scalar_block_layout : require
#include "SceneNormal.glsl"
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 9, std140) uniform SampleKernel {
    uvec4 rotations[4]; // sixteen (cos, sin) half pairs
    uvec4 offsets[16];  // sixty-four (x, y) signed 16-bit pairs in the unit disc
} kernel;
layout(set = 0, binding = 10) uniform sampler2D depthImage;
layout(set = 0, binding = 11) uniform sampler2D normalImage;
layout(set = 0, binding = 20, r8) uniform writeonly image2D occlusionImage;

layout(push_constant, scalar) uniform AmbientOcclusionPush {
    float viewRotation[9];
    vec4 extentScale; // 2·sw/w, 2·sh/h, w/(2·sw), h/(2·sh)
    vec2 texel;       // 1 / (sw · s), 1 / (sh · s)
    vec4 projection;  // P[0], P[5], P[11], P[15]
    vec2 inverseXY;   // P⁻¹[0], P⁻¹[5]
    vec2 inverseZW;   // orthographic P⁻¹[10], P⁻¹[14]; perspective P⁻¹[11], P⁻¹[15]
    uvec2 size;       // aoWidth, aoHeight
    uint samples;
    float radius;
    float bias;
    float intensity;
    float exponent;
} pc;

// View-space position of the attachment coordinate uv with its depth.
vec3 viewPosition(vec2 uv, float depth)
{
    const vec2 ndc = uv * pc.extentScale.xy - 1.0;
#ifdef AO_PERSPECTIVE
    const float w = depth * pc.inverseZW.x + pc.inverseZW.y;
    return vec3(ndc.x * pc.inverseXY.x, ndc.y * pc.inverseXY.y, -1.0) / (abs(w) > 1e-20 ? w : 1e-20);
#else
    return vec3(ndc.x * pc.inverseXY.x, ndc.y * pc.inverseXY.y, depth * pc.inverseZW.x + pc.inverseZW.y);
#endif
}

vec2 attachmentCoordinate(vec3 position)
{
    const float w = pc.projection.z * position.z + pc.projection.w;
    const vec2 ndc = vec2(pc.projection.x * position.x, pc.projection.y * position.y) / (abs(w) > 1e-20 ? w : 1e-20);
    return (ndc + 1.0) * pc.extentScale.zw;
}

vec2 kernelOffset(uint i)
{
    const uint word = kernel.offsets[(i >> 2) & 15u][i & 3u];
    return unpackSnorm2x16(word);
}

void main()
{
    const uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= pc.size.x || p.y >= pc.size.y)
        return;
    const vec2 uv = (vec2(p) + 0.5) * pc.texel;
    const float depth = textureLod(depthImage, uv, 0.0).r;
    const vec4 encoded = textureLod(normalImage, uv, 0.0);
    if (depth <= 0.0 || sceneCoverage(encoded) <= 0.0) {
        imageStore(occlusionImage, ivec2(p), vec4(1.0));
        return;
    }
    const vec3 position = viewPosition(uv, depth);
    const vec3 normal = decodeSceneNormal(encoded);
    const uint k = (p.y & 3u) * 4u + (p.x & 3u);
    const uint r = kernel.rotations[k >> 2][k & 3u];
    const vec2 rotation = unpackHalf2x16(r);
    const mat2 turn = mat2(rotation.x, rotation.y, -rotation.y, rotation.x);
    const uint n = clamp(pc.samples, 1u, 64u);
    float occluded = 0.0;
    for (uint i = 0u; i < n; ++i) {
        const vec2 d = turn * kernelOffset(i);
        // A hemisphere sample: the disc offset lifted along the normal.
        vec3 s = vec3(d, sqrt(max(1.0 - dot(d, d), 0.0)));
        s = s * (float(i + 1u) / float(n));
        const vec3 sampleDirection = dot(s, normal) < 0.0 ? -s : s;
        const vec3 samplePosition = position + sampleDirection * pc.radius;
        const vec2 sampleUv = attachmentCoordinate(samplePosition);
        const float sceneDepth = textureLod(depthImage, sampleUv, 0.0).r;
        if (sceneDepth <= 0.0)
            continue;
        const vec3 scene = viewPosition(sampleUv, sceneDepth);
        const float range = smoothstep(0.0, 1.0, pc.radius / max(abs(position.z - scene.z), 1e-6));
        occluded += (scene.z >= samplePosition.z + pc.bias ? 1.0 : 0.0) * range;
    }
    const float visibility = pow(clamp(1.0 - occluded / float(n) * pc.intensity, 0.0, 1.0), max(pc.exponent, 0.0));
    imageStore(occlusionImage, ivec2(p), vec4(visibility));
}
