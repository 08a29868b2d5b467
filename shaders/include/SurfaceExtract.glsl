// Marching cubes over a surface's grid, one invocation per (x, y) column of cells walking z.
// Pass 0 extracts the positive level (corners above the iso value are inside), pass 1 the
// negative level (corners below its negative are inside). The counting variant adds the level's
// vertices to its draw command; the generating variants (SURFACE_GENERATE, with SURFACE_HALF
// for 12-byte vertices) allocate from the same count (reset by the block write before the run)
// and write positions in grid fractions with normals from the value gradient.
#include "Common.glsl"
layout(local_size_x = 16, local_size_y = 16) in;

layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer TableRef {
    uint8_t corners[24];
    uint16_t edges[256];
    uint8_t triangleCounts[256];
    uint8_t edgeCorners[24];
    int8_t triangles[4096];
};
layout(buffer_reference, scalar, buffer_reference_align = 4) readonly buffer VolumeRef { float values[]; };
layout(buffer_reference, scalar, buffer_reference_align = 4) buffer ParameterRef {
    uint commands[8]; // two VkDrawIndirectCommand
    uvec3 gridSize;
    vec2 isoValues;
};
#ifdef SURFACE_HALF
layout(buffer_reference, scalar, buffer_reference_align = 4) writeonly buffer VertexRef { uvec3 vertices[]; };
#else
layout(buffer_reference, scalar, buffer_reference_align = 4) writeonly buffer VertexRef { vec3 vertices[]; };
#endif

layout(push_constant, scalar) uniform SurfaceExtractPush {
    uint64_t table;
    uint64_t volume;
    uint64_t parameters;
    uint64_t vertexBuffer;
    uint pass;
    uint modeIsOne;
    uint skewedGrid;
    mat3 inverseGrid;
} pc;

float valueAt(VolumeRef volume, uvec3 n, ivec3 q)
{
    q = clamp(q, ivec3(0), ivec3(n) - 1);
    return volume.values[uint(q.x) + n.x * (uint(q.y) + n.y * uint(q.z))];
}

vec3 gradientAt(VolumeRef volume, uvec3 n, ivec3 q)
{
    return vec3(valueAt(volume, n, q + ivec3(1, 0, 0)) - valueAt(volume, n, q - ivec3(1, 0, 0)),
                valueAt(volume, n, q + ivec3(0, 1, 0)) - valueAt(volume, n, q - ivec3(0, 1, 0)),
                valueAt(volume, n, q + ivec3(0, 0, 1)) - valueAt(volume, n, q - ivec3(0, 0, 1)));
}

void main()
{
    TableRef table = TableRef(pc.table);
    VolumeRef volume = VolumeRef(pc.volume);
    ParameterRef parameters = ParameterRef(pc.parameters);
    const uvec3 n = parameters.gridSize;
    const uvec2 xy = gl_GlobalInvocationID.xy;
    if (n.x < 2u || n.y < 2u || n.z < 2u || xy.x + 1u >= n.x || xy.y + 1u >= n.y)
        return;
    const uint level = min(pc.pass, 1u);
    const float iso = parameters.isoValues[level];
    const vec3 cellScale = 1.0 / vec3(n - 1u);
    for (uint z = 0u; z + 1u < n.z; ++z) {
        const ivec3 cell = ivec3(xy, z);
        float values[8];
        uint configuration = 0u;
        for (uint c = 0u; c < 8u; ++c) {
            const ivec3 corner = cell + ivec3(table.corners[c * 3u], table.corners[c * 3u + 1u], table.corners[c * 3u + 2u]);
            values[c] = valueAt(volume, n, corner);
            const bool inside = level == 0u ? values[c] > iso : values[c] < iso;
            if (inside)
                configuration |= 1u << c;
        }
        const uint triangles = uint(table.triangleCounts[configuration]);
        if (triangles == 0u)
            continue;
#ifndef SURFACE_GENERATE
        atomicAdd(parameters.commands[level * 4u], triangles * 3u);
#else
        const uint first = level == 0u ? 0u : parameters.commands[6];
        const uint slot = atomicAdd(parameters.commands[level * 4u], triangles * 3u);
        VertexRef vertices = VertexRef(pc.vertexBuffer);
        for (uint t = 0u; t < triangles * 3u; ++t) {
            const uint edge = uint(int(table.triangles[configuration * 16u + t]) & 15);
            const uint a = uint(table.edgeCorners[edge * 2u]);
            const uint b = uint(table.edgeCorners[edge * 2u + 1u]);
            const ivec3 ca = cell + ivec3(table.corners[a * 3u], table.corners[a * 3u + 1u], table.corners[a * 3u + 2u]);
            const ivec3 cb = cell + ivec3(table.corners[b * 3u], table.corners[b * 3u + 1u], table.corners[b * 3u + 2u]);
            const float span = values[b] - values[a];
            const float f = abs(span) > 1e-30 ? clamp((iso - values[a]) / span, 0.0, 1.0) : 0.5;
            const vec3 grid = mix(vec3(ca), vec3(cb), f);
            vec3 gradient = mix(gradientAt(volume, n, ca), gradientAt(volume, n, cb), f);
            // Index-space gradient to Cartesian (the inverse grid is the identity while counting).
            gradient = transpose(pc.inverseGrid) * gradient;
            // Normals point away from the inside: down the gradient for the positive level.
            vec3 normal = level == 0u ? -gradient : gradient;
            normal = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, 1.0);
            const vec3 position = grid * cellScale;
#ifdef SURFACE_HALF
            vertices.vertices[first + slot + t] = uvec3(packHalf2x16(position.xy), packHalf2x16(vec2(position.z, normal.x)),
                                                        packHalf2x16(normal.yz));
#else
            vertices.vertices[(first + slot + t) * 2u] = position;
            vertices.vertices[(first + slot + t) * 2u + 1u] = normal;
#endif
        }
#endif
    }
}
